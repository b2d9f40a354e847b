#pragma once

#include <QString>
#include <QStringView>

#include "import/FileDataInfo.h"
#include "import/FuenteFilas.h"
#include "import/ImportText.h"
#include "import/Movimientos.h"

class TEstadoCarga;

// Which input a line belongs to: the statement and the ledger differ in a few rules.
enum class TLado { Extracto, Mayor };

// Journal entry texts whose lines are left out, compared with the field exactly as read.
struct TEspeciales {
    QString apertura, regu, cierre;
    bool esEspecial(QStringView t) const { return t == apertura || t == regu || t == cierre; }
};

// The amount rule of core's parseImporte for one field: plain amounts ("-1.234,56") are read
// without building texts, anything else goes through parseImporte itself. Throws TImportError
// with parseImporte's message when the field is not an amount.
double leerImporte(QStringView text);

// Decimal text of a movement key.
QString textoClave(qint64 key);

// The lines of a statement or ledger from `f` on, by the layout's columns, into `movs`, with
// the dates widening `rango` and the sub-account fields going into `st`. Lines whose journal
// entry is a special entry are read but left out. On failure `error` holds the full message.
[[nodiscard]] bool leerLineas(TFuenteFilas& src, bool hoja, TLado lado, const TPatternColumns& pc,
                              int f, const TEspeciales& especiales, TEstadoCarga& st,
                              TMovimientos& movs, TRangoFechas& rango, QString& error);

// The lines of a kept input shown again: dates taken as written, every line kept on the
// statement side, special entries left out on the ledger side; nothing is validated. Throws
// TImportError with the full message on the first line that cannot be read.
void leerLineasVista(TFuenteFilas& src, bool hoja, TLado lado, const TPatternColumns& pc, int f,
                     const TEspeciales& especiales, TMovimientos& movs);
