/*
 * Checks TInformeService's day-based period test and its balance computation. day encodes a
 * calendar date and add appends a dated debit/credit node to a movement list. The balance tests
 * show each balance is debit minus credit over the period, restarts from zero on each call, and is
 * zero for a missing input. Rounding to ten-thousandths happens at every step.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/CustomDateUtils.h"
#include "core/ScriptedDialogKit.h"
#include "import/Movimientos.h"
#include "reports/InformeService.h"

namespace {

// Records a failure and returns 0 for an invalid date.
TDate day(int y, int m, int d) {
    TDate out = 0;
    EXPECT_TRUE(tryEncodeDate(y, m, d, out));
    return out;
}

void add(TMovimientos& movs, int y, int m, int d, int line, double debe, double haber) {
    auto n = std::make_unique<TNodo>();
    n->fYear = y;
    n->fMonth = m;
    n->fDay = d;
    n->fDebe = debe;
    n->fHaber = haber;
    // The date's number plus the line number keeps same-day lines apart; the same number, as text,
    // is the id.
    const std::int64_t key = TCustomDateUtils::dateToLong(y, m, d) + line;
    n->fId = QString::number(key);
    // A null result means append refused the node; ASSERT in a void helper ends only this helper.
    ASSERT_NE(movs.append(std::move(n), key), nullptr);
}

TEST(IsInPeriod, BothLimitsIncludedTimeIgnored) {
    const TDate start = day(2024, 1, 1);
    const TDate end = day(2024, 1, 31);
    const struct {
        const char* name;
        int y, m, d;
        TDate start, end;
        bool expected;
    } cases[] = {
        {"first day", 2024, 1, 1, start, end, true},
        {"end date itself", 2024, 1, 31, start, end, true},
        {"a day after the end", 2024, 2, 1, start, end, false},
        {"a day before the start", 2023, 12, 31, start, end, false},
        {"limits with a time of day", 2024, 1, 31, start + 0.75, end + 0.99, true},
        {"reversed limits take nothing", 2024, 1, 15, end, start, false},
    };
    // Only the day is set on the node and only days are compared. The times added to the limits in
    // the fifth case still include 31 January, and reversed limits include nothing.
    for (const auto& c : cases) {
        TNodo n;
        n.fYear = c.y;
        n.fMonth = c.m;
        n.fDay = c.d;
        EXPECT_EQ(TInformeService::isInPeriod(n, c.start, c.end), c.expected) << c.name;
    }
}

TEST(DoComputeBalances, DebitMinusCreditInsideThePeriod) {
    TMovimientos extracto;
    add(extracto, 2024, 1, 1, 1, 100.0, 0.0);
    add(extracto, 2024, 1, 31, 2, 0.0, 30.25);    // on the end date: counts
    add(extracto, 2024, 2, 1, 3, 1000.0, 0.0);    // a day later: does not
    add(extracto, 2023, 12, 31, 4, 0.0, 5000.0);  // before the start: does not
    TMovimientos mayor;
    add(mayor, 2024, 1, 10, 1, 0.0, 12.5);
    add(mayor, 2024, 1, 11, 2, 2.5, 0.0);
    TScriptedDialogKit kit;
    TDatosInforme datos;
    datos.fExtracto = &extracto;
    datos.fMayor = &mayor;
    TInformeService service(kit, datos);
    service.doComputeBalances(day(2024, 1, 1), day(2024, 1, 31));
    // Raw units are ten-thousandths. The statement gives 100 - 30.25 = 69.75, raw 697500; the
    // ledger gives 2.5 - 12.5 = -10, raw -100000. The 1000 and 5000 lines fall outside.
    EXPECT_EQ(service.saldoExtracto(), Money::fromRaw(697500));
    EXPECT_EQ(service.saldoContabilidad(), Money::fromRaw(-100000));

    // A new computation starts from zero; no inputs give zero.
    datos.fExtracto = nullptr;
    service.doComputeBalances(day(2024, 1, 11), day(2024, 1, 11));
    EXPECT_EQ(service.saldoExtracto(), Money());
    EXPECT_EQ(service.saldoContabilidad(), Money::fromRaw(25000));
}

TEST(DoComputeBalances, RoundsToTenThousandthsAtEveryStep) {
    // 0.00005 is 0.5 ten-thousandths: each step rounds away from zero, so three of them make 3
    // ten-thousandths where a sum rounded once would make 2.
    TMovimientos extracto;
    for (int i = 1; i <= 3; ++i)
        add(extracto, 2024, 5, i, i, 0.00005, 0.0);
    TScriptedDialogKit kit;
    TDatosInforme datos;
    datos.fExtracto = &extracto;
    TInformeService service(kit, datos);
    service.doComputeBalances(day(2024, 5, 1), day(2024, 5, 31));
    // Three rounded steps give raw 3, that is 0.0003.
    EXPECT_EQ(service.saldoExtracto().raw(), 3);
}

}  // namespace
