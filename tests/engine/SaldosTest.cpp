/*
 * Checks computeSaldoPeriodo, which sums debit minus credit over the movements whose day falls
 * between the two dates, both ends included and the time of day ignored, rounding to raw Money
 * units after every movement.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Saldos.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

// Worked numbers: 100.5 - 20.25 + 3 - 1 = 82.25, which is 822500 raw; in the window case only the
// 10th and the 20th count, 2 + 4 = 6, which is 60000 raw.
TEST(SaldoPeriodo, DebitMinusCreditInsideTheDatesRoundedAtEveryStep) {
    const struct {
        const char* nombre;
        std::vector<TMov> movimientos;
        TDate inicio, fin;
        std::int64_t saldo;
    } casos[] = {
        {"Empty", {}, fecha(2019, 1, 1), fecha(2019, 12, 31), 0},
        {"DebitMinusCredit",
         {{"10/03/2019", 100.5, 0}, {"11/03/2019", 0, 20.25}, {"12/03/2019", 3, 1}},
         fecha(2019, 1, 1),
         fecha(2019, 12, 31),
         822500},
        {"BothEndsIncludedTimeIgnored",
         {{"09/03/2019", 1, 0}, {"10/03/2019", 2, 0}, {"20/03/2019", 4, 0}, {"21/03/2019", 8, 0}},
         fecha(2019, 3, 10) + 0.9,
         fecha(2019, 3, 20) + 0.1,
         60000},
        // Half a ten-thousandth three times: 0.5 -> 1, 1.5 -> 2, 2.5 -> 3 (not 1.5 -> 2).
        {"RoundedAfterEachMovement",
         {{"10/03/2019", 0.00005, 0}, {"11/03/2019", 0.00005, 0}, {"12/03/2019", 0.00005, 0}},
         fecha(2019, 1, 1),
         fecha(2019, 12, 31),
         3},
        {"NoMovementInside", {{"10/03/2018", 5, 0}}, fecha(2019, 1, 1), fecha(2019, 12, 31), 0},
    };
    for (const auto& c : casos) {
        TMovimientos movs;
        cargarMovimientos(movs, c.movimientos);
        EXPECT_EQ(computeSaldoPeriodo(movs, c.inicio, c.fin).raw(), c.saldo) << c.nombre;
    }
}

}  // namespace
