#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "import/FileDataInfo.h"

struct TPropuestaColumnas;

// The column mapping window, as the loaders see it. The desktop program shows the real window;
// tests script it. On "Guardar y salir" it writes the user's choices into `fileInfo` (see
// saveColumnChoices); on "Salir" it leaves `fileInfo` unchanged, and guardado() tells which of
// the two happened.
class TColumnMapper {
  public:
    virtual ~TColumnMapper() = default;
    // `aHeader` is the window's title ("Información extracto" or "Información mayor contable");
    // `isExtracto` selects the statement amount captions (see captionsImporte).
    virtual void showV2(const QString& aHeader, TFileDataInfo& fileInfo, bool isExtracto) = 0;
    // The same window with its selectors filled from a layout of an earlier reconciliation
    // (`propuesta` may be null): the proposal is applied only if the user saves.
    virtual void showV2Propuesta(const QString& aHeader, TFileDataInfo& fileInfo, bool isExtracto,
                                 const TPropuestaColumnas* propuesta) {
        (void)propuesta;
        showV2(aHeader, fileInfo, isExtracto);
    }
    // Whether the last window was left with "Guardar y salir" (not "Salir" or Escape), so the
    // loader can say why nothing was loaded.
    virtual bool guardado() const { return true; }
};

// Captions of the debit and credit selectors when the window opens.
struct TCaptionsImporte {
    QString debe;
    QString haber;
};
TCaptionsImporte captionsImporte(bool isExtracto);

// What the window holds when the user presses "Guardar y salir": the selector texts (one-based
// column numbers, "0" for no such column), the separators, the header box and the three
// special entries.
struct TColumnChoices {
    bool header = true;
    QString asiento = QStringLiteral("0");
    QString subcuenta = QStringLiteral("0");
    QString nombreSubcuenta = QStringLiteral("0");
    QString concepto = QStringLiteral("0");
    QString debe = QStringLiteral("0");
    QString haber = QStringLiteral("0");
    QString fecha = QStringLiteral("0");
    QString documento = QStringLiteral("0");
    QString separadorMiles = QStringLiteral(".");
    QString separadorDecimal = QStringLiteral(",");
    QString separadorFecha = QStringLiteral("/");
    QString apertura = QStringLiteral("0");
    QString regularizacion = QStringLiteral("0");
    QString cierre = QStringLiteral("0");
};

// "Guardar y salir": writes the choices into `fileInfo` and returns true. A selector that is
// not a column number (a whole number from 0), or a special entry that is neither blank (none)
// nor a whole entry number, fails with its reason in `error` and changes nothing, so the
// window stays open on what the user typed. An empty separator keeps the previous one.
[[nodiscard]] bool saveColumnChoices(const TColumnChoices& choices, TFileDataInfo& fileInfo,
                                     QString& error);

// The window's special entries step is offered only when the journal entry selector holds a
// column number of 1 or more.
bool asientoElegido(const QString& selector);

// The first lines of an input as the window previews them.
struct TPreviewFichero {
    int columnas = 0;          // grid columns "1", "2", ...
    QList<QStringList> filas;  // one list of field texts per previewed line
    int columnaDebe = 0;       // one-based column found by a header word in row 1, 0 if none
    int columnaHaber = 0;
    QString captionDebe;  // caption that goes with that word, empty if none
    QString captionHaber;
};

// Text: lines 0 to 20 of the file split at ";", as many columns as the first line has fields.
// Spreadsheet (fFileType tftXLS): rows 1 to 20 with as many columns as the sheet uses, and the
// amount columns recognised by the words COBROS, PAGOS, HABER and DEBE in row 1 (the rightmost
// match wins). A missing file gives an empty preview.
TPreviewFichero loadPreview(const TFileDataInfo& fileInfo);
