/*
 * Sums debit minus credit over a movements index in its key order, skipping movements outside the
 * inclusive date range, and returns ten-thousandths.
 */
#include "engine/Saldos.h"

#include <cmath>

#include "engine/Periodos.h"
#include "import/Movimientos.h"

Money computeSaldoPeriodo(const TMovimientos& movimientos, TDate inicio, TDate fin) {
    const TRangoFechas rango(inicio, fin);
    std::int64_t saldo = 0;
    for (const auto& [key, n] : movimientos.indice()) {
        if (!rango.contiene(n->fYear, n->fMonth, n->fDay))
            continue;
        // Example: saldo 0, debe 1.5, haber 0.25 gives 15000 - 2500 = 12500.
        const long double v =
            static_cast<long double>(saldo) + n->fDebe * 10000.0 - n->fHaber * 10000.0;
        saldo = static_cast<std::int64_t>(std::llroundl(v));
    }
    return Money::fromRaw(saldo);
}
