#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <ostream>

#include "core/CustomDateUtils.h"
#include "import/ColumnMapper.h"
#include "import/Movimientos.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// The column mapping window as a test drives it: saves the scripted choices, or leaves as
// "Salir" does when there are none. Records what it was shown.
class TScriptedColumnMapper : public TColumnMapper {
  public:
    struct Call {
        QString header;
        TFileDataInfo fileInfo;
        bool isExtracto = false;
    };

    std::optional<TColumnChoices> choices;
    QList<Call> calls;

    void showV2(const QString& aHeader, TFileDataInfo& fileInfo, bool isExtracto) override {
        calls.append({aHeader, fileInfo, isExtracto});
        if (!choices)
            return;
        QString error;
        if (!saveColumnChoices(*choices, fileInfo, error))
            throw std::runtime_error(error.toStdString());
    }
    bool guardado() const override { return choices.has_value(); }
};

// Choices of the window from one-based column numbers (0 = none).
inline TColumnChoices elegir(int fecha, int concepto, int debe, int haber, int asiento = 0,
                             int subcuenta = 0, int nombre = 0, bool header = true) {
    TColumnChoices c;
    c.fecha = QString::number(fecha);
    c.concepto = QString::number(concepto);
    c.debe = QString::number(debe);
    c.haber = QString::number(haber);
    c.asiento = QString::number(asiento);
    c.subcuenta = QString::number(subcuenta);
    c.nombreSubcuenta = QString::number(nombre);
    c.header = header;
    return c;
}

// One line per movement in load order: "key|date|description|debit|credit|entry".
inline QStringList describe(const TMovimientos& movs) {
    QStringList out;
    for (const auto& n : movs.nodos())
        out.append(QStringLiteral("%1|%2|%3|%4|%5|%6")
                       .arg(n->fId, n->fFechaStr, n->fConcepto)
                       .arg(n->fDebe, 0, 'f', 2)
                       .arg(n->fHaber, 0, 'f', 2)
                       .arg(n->fIdAsiento));
    return out;
}

inline qint64 clave(int y, int m, int d, int pos) {
    return TCustomDateUtils::dateToLong(y, m, d) + pos;
}

// Norma 43 movement record: value date YYMMDD, five concept-code characters, the debit/credit
// key, fourteen amount digits (twelve whole units and two hundredths), padded to 80.
inline QByteArray r22(const char* fechaValor, const char* conceptos, const char* clave,
                      const char* importe) {
    QByteArray line = "22    0001" + QByteArray("190301") + fechaValor + conceptos + clave +
                      importe + "0000000000" + "REF1        " + "REF2            ";
    return line.leftJustified(80, ' ');
}

// Norma 43 complementary concept record with a first concept text of up to 38 characters.
inline QByteArray r23(const char* texto) {
    return ("2301" + QByteArray(texto).leftJustified(38, ' ') + "SEGUNDO CONCEPTO")
        .leftJustified(80, ' ');
}
