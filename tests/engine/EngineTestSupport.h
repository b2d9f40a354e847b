#pragma once

#include <QString>
#include <initializer_list>
#include <memory>
#include <vector>

#include "core/CustomDateUtils.h"
#include "core/DateValue.h"
#include "core/Records.h"
#include "import/Movimientos.h"

// One movement as a test writes it: date text DD/MM/YYYY, debit, credit, description, entry.
struct TMov {
    QString fecha;
    double debe = 0;
    double haber = 0;
    QString concepto;
    QString asiento;
};

// Loads movements as the loaders do: key = dateToLong + line position, fId its decimal text.
inline void cargarMovimientos(TMovimientos& movs, const std::vector<TMov>& filas,
                              int primeraLinea = 0) {
    movs.clear();
    int linea = primeraLinea;
    for (const TMov& f : filas) {
        auto n = std::make_unique<TNodo>();
        n->fFechaStr = f.fecha;
        n->fDay = f.fecha.mid(0, 2).toInt();
        n->fMonth = f.fecha.mid(3, 2).toInt();
        n->fYear = f.fecha.mid(6, 4).toInt();
        n->fTrimestre = trimestreOf(n->fMonth);
        n->fDebe = f.debe;
        n->fHaber = f.haber;
        n->fConcepto = f.concepto;
        n->fIdAsiento = f.asiento;
        const std::int64_t key = TCustomDateUtils::dateToLong(n->fYear, n->fMonth, n->fDay) + linea;
        n->fId = QString::number(key);
        movs.append(std::move(n), key);
        ++linea;
    }
}

inline TDate fecha(int y, int m, int d) {
    TDate out = 0;
    if (!tryEncodeDate(y, m, d, out))
        return 0;
    return out;
}

// The movement loaded from row `i` of the table.
inline TNodo* movimiento(const TMovimientos& movs, std::size_t i) {
    return movs.nodos().at(i).get();
}
