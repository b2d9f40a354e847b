/*
 * Exercises TConciliador, which pairs statement movements with ledger movements, only through what
 * it exposes after a run. Each test builds a TEngine, which loads both tables with
 * cargarMovimientos, sets the date range and periodicity, and then calls doConciliar. Results are
 * read back in three places: the fConciliado marks on the nodes, the ordered pares() list, and the
 * tree in resultado() of period headings and their unmatched lines. Totals on that tree are
 * checked as raw integers in ten-thousandths, so 100 is 1000000. The high-difference question is
 * answered through TScriptedDialogKit, which records every dialog it shows.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "core/ScriptedDialogKit.h"
#include "engine/Conciliador.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

using Kind = TScriptedDialogKit::Kind;

// Holds both tables, the dialog kit and the engine. con is declared after the three members it
// takes, because members are built in declaration order. The default range, 2018-01-01 to
// 2021-12-31, covers every case date unless a test narrows it.
struct TEngine {
    TMovimientos extracto;
    TMovimientos mayor;
    TScriptedDialogKit dialogs;
    TConciliador con{extracto, mayor, dialogs};

    // Periodicity 1 pairs within a month, 2 within a quarter and 3 within a year. Any other value
    // pairs nothing.
    TEngine(const std::vector<TMov>& e, const std::vector<TMov>& m, int periodicidad = 1) {
        cargarMovimientos(extracto, e);
        cargarMovimientos(mayor, m);
        con.setFechas(fecha(2018, 1, 1), fecha(2021, 12, 31));
        con.setPeriodicidad(periodicidad);
    }
    TNodo* e(std::size_t i) const { return movimiento(extracto, i); }
    TNodo* m(std::size_t i) const { return movimiento(mayor, i); }
    // Returns the line ids in nodosConData order, which the tests treat as numbering order. The
    // first key is expected to be 1.
    QStringList numeradas() const {
        QStringList ids;
        for (const auto& [n, linea] : con.resultado().nodosConData())
            ids << linea->fId;
        return ids;
    }
};

// One pairing scenario. Any row that pares leaves out must end with an empty fConciliado.
struct TCasoPareja {
    const char* nombre;
    std::vector<TMov> extracto;
    std::vector<TMov> mayor;
    int periodicidad;
    std::vector<std::pair<std::size_t, std::size_t>> pares;  // statement row, ledger row
};

// gtest prints a parameter through this overload, so a failure shows only the case name.
void PrintTo(const TCasoPareja& c, std::ostream* os) {
    *os << c.nombre;
}

class PairingRule : public testing::TestWithParam<TCasoPareja> {};

// For each expected pair the mark is "statementId_ledgerId" on both nodes; every other row expects
// an empty QString. pares() is compared as an ordered vector, so it must list pairs in
// statement-key order. In EarlierStatementTakesTheEarlierEntry, statement row 1 (15/03) has the
// lower key, so it runs first and takes ledger row 1 (18/03, the lower ledger key). That gives
// {{1,1},{0,0}}.
TEST_P(PairingRule, PairsExactlyTheExpectedMovements) {
    const TCasoPareja& c = GetParam();
    TEngine t(c.extracto, c.mayor, c.periodicidad);
    EXPECT_TRUE(t.con.doConciliar());
    std::vector<QString> esperadoE(c.extracto.size()), esperadoM(c.mayor.size());
    for (const auto& [ie, im] : c.pares) {
        const QString marca = t.e(ie)->fId + QStringLiteral("_") + t.m(im)->fId;
        esperadoE[ie] = marca;
        esperadoM[im] = marca;
    }
    std::vector<std::pair<TNodo*, TNodo*>> pares;
    for (const auto& [ie, im] : c.pares)
        pares.emplace_back(t.e(ie), t.m(im));
    EXPECT_EQ(t.con.pares(), pares);
    for (std::size_t i = 0; i < c.extracto.size(); ++i)
        EXPECT_EQ(t.e(i)->fConciliado, esperadoE[i]) << "statement row " << i;
    for (std::size_t i = 0; i < c.mayor.size(); ++i)
        EXPECT_EQ(t.m(i)->fConciliado, esperadoM[i]) << "ledger row " << i;
}

// Each movement is written as date, debit, credit. A statement receipt (credit 100) pairs with a
// ledger debit of 100 because the two nets cancel. The sum must stay strictly under one cent:
// 100.009 pairs, but 100.01 does not. Among equal candidates the lower ledger key wins, which
// means the earlier date first and then the earlier line. Both-sided rows pair on their net: 130
// credit minus 30 debit pairs with a debit of 100. Two zero movements pair with each other.
INSTANTIATE_TEST_SUITE_P(
    Cases, PairingRule,
    testing::Values(
        TCasoPareja{"EarlierDateWins",
                    {{"15/03/2019", 0, 100}},
                    {{"20/03/2019", 100, 0}, {"10/03/2019", 100, 0}},
                    1,
                    {{0, 1}}},
        TCasoPareja{"SameDateEarlierLineWins",
                    {{"15/03/2019", 0, 100}},
                    {{"10/03/2019", 100, 0}, {"10/03/2019", 100, 0}},
                    1,
                    {{0, 0}}},
        TCasoPareja{"ReceiptWithEqualDebit",
                    {{"15/03/2019", 0, 100}},
                    {{"15/03/2019", 100, 0}},
                    1,
                    {{0, 0}}},
        TCasoPareja{"ReceiptWithDebitLessThanACentAbove",
                    {{"15/03/2019", 0, 100}},
                    {{"15/03/2019", 100.009, 0}},
                    1,
                    {{0, 0}}},
        TCasoPareja{"ReceiptNotWithDebitOneCentAbove",
                    {{"15/03/2019", 0, 100}},
                    {{"15/03/2019", 100.01, 0}},
                    1,
                    {}},
        TCasoPareja{"ReceiptNotWithCreditOfSameAmount",
                    {{"15/03/2019", 0, 100}},
                    {{"15/03/2019", 0, 100}},
                    1,
                    {}},
        // Binary noise made 0.29 against 0.28 come out just under a cent.
        TCasoPareja{"CentApartNeverPairsSmallAmounts",
                    {{"15/03/2019", 0, 0.29}},
                    {{"15/03/2019", 0.28, 0}},
                    1,
                    {}},
        TCasoPareja{"CentApartNeverPairsSmallAmountsReversed",
                    {{"15/03/2019", 0.28, 0}},
                    {{"15/03/2019", 0, 0.29}},
                    1,
                    {}},
        TCasoPareja{"CentApartNeverPairsHundred",
                    {{"15/03/2019", 0, 100.01}},
                    {{"15/03/2019", 100.00, 0}},
                    1,
                    {}},
        TCasoPareja{
            "PaymentWithCredit", {{"15/03/2019", 50, 0}}, {{"16/03/2019", 0, 50}}, 1, {{0, 0}}},
        TCasoPareja{
            "MonthlyNotAcrossMonths", {{"31/01/2019", 0, 100}}, {{"01/02/2019", 100, 0}}, 1, {}},
        TCasoPareja{"QuarterlyAcrossMonthsOfAQuarter",
                    {{"31/01/2019", 0, 100}},
                    {{"01/02/2019", 100, 0}},
                    2,
                    {{0, 0}}},
        TCasoPareja{"QuarterlyNotAcrossQuarters",
                    {{"31/03/2019", 0, 100}},
                    {{"01/04/2019", 100, 0}},
                    2,
                    {}},
        TCasoPareja{"YearlyJanuaryWithDecember",
                    {{"02/01/2019", 0, 100}},
                    {{"30/12/2019", 100, 0}},
                    3,
                    {{0, 0}}},
        TCasoPareja{
            "YearlyNotAcrossYears", {{"31/12/2019", 0, 100}}, {{"01/01/2020", 100, 0}}, 3, {}},
        TCasoPareja{"MonthlyNotSameMonthOtherYear",
                    {{"15/03/2019", 0, 100}},
                    {{"15/03/2020", 100, 0}},
                    1,
                    {}},
        TCasoPareja{"StatementWithBothSidesPairsOnNet",
                    {{"15/03/2019", 30, 130}},
                    {{"15/03/2019", 100, 0}},
                    1,
                    {{0, 0}}},
        TCasoPareja{"LedgerWithBothSidesPairsOnNet",
                    {{"15/03/2019", 0, 100}},
                    {{"15/03/2019", 150, 50}},
                    1,
                    {{0, 0}}},
        TCasoPareja{"EachLedgerEntryPairsOnce",
                    {{"15/03/2019", 0, 100}, {"16/03/2019", 0, 100}},
                    {{"15/03/2019", 100, 0}},
                    1,
                    {{0, 0}}},
        TCasoPareja{"EarlierStatementTakesTheEarlierEntry",
                    {{"16/03/2019", 0, 100}, {"15/03/2019", 0, 100}},
                    {{"20/03/2019", 100, 0}, {"18/03/2019", 100, 0}},
                    1,
                    {{1, 1}, {0, 0}}},
        TCasoPareja{"UnknownPeriodicityPairsNothing",
                    {{"15/03/2019", 0, 100}},
                    {{"15/03/2019", 100, 0}},
                    0,
                    {}},
        TCasoPareja{
            "ZeroAgainstZero", {{"15/03/2019", 0, 0}}, {{"15/03/2019", 0, 0}}, 1, {{0, 0}}}),
    [](const testing::TestParamInfo<TCasoPareja>& info) { return info.param.nombre; });

// Statement row 0 and ledger rows 0 and 2 lie outside February, so none of them is marked or given
// a line. Inside February, the statement receipt of 50 and the ledger debit of 70 do not match, so
// each gets a line. Statement ratio: 1 unmatched in range of 2 rows, which is 50%. Ledger ratio:
// all 3 count, since out-of-range ledger entries are unmatched, which is 100%. Only one side
// reaches 90%, so the flag stays false.
TEST(Conciliador, MovementsOutsideTheDatesTakeNoPartButLedgerOnesCount) {
    TEngine t({{"31/01/2019", 0, 100}, {"10/02/2019", 0, 50}},
              {{"31/01/2019", 100, 0}, {"15/02/2019", 70, 0}, {"01/03/2019", 50, 0}});
    t.con.setFechas(fecha(2019, 2, 1), fecha(2019, 2, 28));
    EXPECT_TRUE(t.con.doConciliar());
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_TRUE(t.e(i)->fConciliado.isEmpty());
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(t.m(i)->fConciliado.isEmpty());
    // A monthly heading key is year*372 + month: 2019*372 + 2 = 751070. Each line id is that key,
    // an underscore, the movement fId, then "_e" for statement lines or "_s" for ledger lines.
    const QString feb = QString::number(2019 * 372 + 2);
    EXPECT_EQ(t.numeradas(),
              QStringList({feb + "_" + t.e(1)->fId + "_e", feb + "_" + t.m(1)->fId + "_s"}));
    EXPECT_FALSE(t.con.hasDiferenciasElevadas());
}

// The bounds carry day fractions (0.75 and 0.25), yet 10/03 and 20/03 are still in range, so only
// whole dates are compared and both ends count. 31/02/2019 is not a real date and is out.
TEST(Conciliador, IsNodoEnRangoComparesWholeDaysBothEndsIncluded) {
    TEngine t({}, {});
    t.con.setFechas(fecha(2019, 3, 10) + 0.75, fecha(2019, 3, 20) + 0.25);
    const struct {
        QString fecha;
        bool enRango;
    } casos[] = {{"09/03/2019", false}, {"10/03/2019", true},  {"15/03/2019", true},
                 {"20/03/2019", true},  {"21/03/2019", false}, {"31/02/2019", false}};
    for (const auto& c : casos) {
        TNodo n;
        n.fDay = c.fecha.mid(0, 2).toInt();
        n.fMonth = c.fecha.mid(3, 2).toInt();
        n.fYear = c.fecha.mid(6, 4).toInt();
        EXPECT_EQ(t.con.isNodoEnRango(n), c.enRango) << c.fecha.toStdString();
    }
}

// Returns the shared month for 1, quarter for 2 and year for 3. It returns -1 when the periods
// differ or the periodicity is outside 1..3. For example, 01/10/2019 and 31/12/2019 under
// periodicity 2 both fall in quarter 4.
TEST(Conciliador, GetPeriodoComunByPeriodicity) {
    TEngine t({}, {});
    const struct {
        QString s, l;
        int periodicidad;
        int esperado;
    } casos[] = {
        {"15/03/2019", "20/03/2019", 1, 3},    {"31/01/2019", "01/02/2019", 1, -1},
        {"15/03/2019", "15/03/2020", 1, -1},   {"31/01/2019", "01/02/2019", 2, 1},
        {"31/03/2019", "01/04/2019", 2, -1},   {"01/10/2019", "31/12/2019", 2, 4},
        {"01/01/2019", "31/12/2019", 3, 2019}, {"31/12/2019", "01/01/2020", 3, -1},
        {"15/03/2019", "15/03/2019", 0, -1},   {"15/03/2019", "15/03/2019", 4, -1},
    };
    for (const auto& c : casos) {
        TMovimientos a, b;
        cargarMovimientos(a, {{c.s}});
        cargarMovimientos(b, {{c.l}});
        t.con.setPeriodicidad(c.periodicidad);
        EXPECT_EQ(t.con.getPeriodoComun(*movimiento(a, 0), *movimiento(b, 0)), c.esperado)
            << c.s.toStdString() << " " << c.l.toStdString() << " " << c.periodicidad;
    }
}

// Quarterly keys use year*372 + quarter: 2019*372 + 1 = 751069, and 2020*372 + 4 = 751444. Yearly
// keys are the bare year.
TEST(Conciliador, GetPeriodoNodoByGrouping) {
    TEngine t({{"05/03/2019"}, {"31/12/2020"}}, {});
    const struct {
        TAgrupacion agrupacion;
        std::size_t fila;
        QString clave, titulo, etiqueta;
    } casos[] = {
        {TAgrupacion::Mensual, 0, "751071", "Diferencias mensuales", "Marzo 2019"},
        {TAgrupacion::Mensual, 1, "751452", "Diferencias mensuales", "Diciembre 2020"},
        {TAgrupacion::Trimestral, 0, "751069", "Diferencias trimestrales", "1er Trimestre 2019"},
        {TAgrupacion::Trimestral, 1, "751444", "Diferencias trimestrales", "4to Trimestre 2020"},
        {TAgrupacion::Anual, 0, "2019", "Diferencias anuales", "2019"},
    };
    for (const auto& c : casos) {
        t.con.setAgrupacion(c.agrupacion);
        QString clave, titulo, etiqueta;
        t.con.getPeriodoNodo(*t.e(c.fila), clave, titulo, etiqueta);
        EXPECT_EQ(clave, c.clave);
        EXPECT_EQ(titulo, c.titulo);
        EXPECT_EQ(etiqueta, c.etiqueta);
    }
}

// Statement: a February payment and a March receipt unmatched, a March receipt paired.
// Ledger: the March partner, an April credit and a March credit unmatched.
std::unique_ptr<TEngine> arbolDeEjemplo(TAgrupacion agrupacion) {
    // Only statement row 2 (receipt of 30 on 12/03) nets to zero with ledger row 0 (debit of 30 on
    // 12/03). Every other row stays unmatched. The grouping is set after construction and before
    // any run.
    auto t =
        std::make_unique<TEngine>(std::vector<TMov>{{"05/03/2019", 0, 100, "Cobro A"},
                                                    {"10/02/2019", 20.5, 0, "Pago B"},
                                                    {"12/03/2019", 0, 30, "Cobro C"}},
                                  std::vector<TMov>{{"12/03/2019", 30, 0, "Asiento C", "7"},
                                                    {"01/04/2019", 0, 7.25, "Asiento D", "41"},
                                                    {"20/03/2019", 0, 12.345, "Asiento E", "12"}});
    t->con.setAgrupacion(agrupacion);
    return t;
}

// Totals are raw ten-thousandths. Each entry in lineas has the form "e1" for statement row 1 or
// "m2" for ledger row 2.
struct TCabeceraEsperada {
    QString clave, titulo, etiqueta;
    std::int64_t cobros, pagos, debe, haber;
    QStringList lineas;  // "e1" statement row 1, "m2" ledger row 2
};

// Worked totals: pagos 20.5 becomes 205000, the March haber of 12.345 becomes 123450, and the
// yearly haber of 12.345 + 7.25 = 19.595 becomes 195950. Headings are expected in ascending period
// order. Within each heading, statement lines come before ledger lines.
TEST(Conciliador, ResultTreeOrderKeysAndTotalsPerGrouping) {
    const struct {
        TAgrupacion agrupacion;
        std::vector<TCabeceraEsperada> cabeceras;
    } casos[] = {
        {TAgrupacion::Mensual,
         {{"751070", "Diferencias mensuales", "Febrero 2019", 0, 205000, 0, 0, {"e1"}},
          {"751071", "Diferencias mensuales", "Marzo 2019", 1000000, 0, 0, 123450, {"e0", "m2"}},
          {"751072", "Diferencias mensuales", "Abril 2019", 0, 0, 0, 72500, {"m1"}}}},
        {TAgrupacion::Trimestral,
         {{"751069",
           "Diferencias trimestrales",
           "1er Trimestre 2019",
           1000000,
           205000,
           0,
           123450,
           {"e1", "e0", "m2"}},
          {"751070", "Diferencias trimestrales", "2do Trimestre 2019", 0, 0, 0, 72500, {"m1"}}}},
        {TAgrupacion::Anual,
         {{"2019",
           "Diferencias anuales",
           "2019",
           1000000,
           205000,
           0,
           195950,
           {"e1", "e0", "m2", "m1"}}}},
    };
    for (const auto& c : casos) {
        const auto pt = arbolDeEjemplo(c.agrupacion);
        TEngine& t = *pt;
        ASSERT_TRUE(t.con.doConciliar());
        const auto& ramas = t.con.resultado().ramas();
        ASSERT_EQ(ramas.size(), c.cabeceras.size());
        QStringList numeradas;
        for (std::size_t i = 0; i < ramas.size(); ++i) {
            const TCabeceraEsperada& x = c.cabeceras[i];
            // Headings are level 0 with fFechaD 0. Lines are level 1 and carry their movement's
            // encoded date.
            const TNodoCon& h = *ramas[i].cabecera;
            EXPECT_EQ(h.fId, x.clave);
            EXPECT_EQ(h.fConcepto, x.titulo);
            EXPECT_EQ(h.fFecha, x.etiqueta);
            EXPECT_EQ(h.fNivel, 0);
            EXPECT_EQ(h.fFechaD, 0);
            EXPECT_EQ(h.fCobros.raw(), x.cobros) << x.clave.toStdString();
            EXPECT_EQ(h.fPagos.raw(), x.pagos);
            EXPECT_EQ(h.fDebe.raw(), x.debe);
            EXPECT_EQ(h.fHaber.raw(), x.haber);
            // nodosCon maps every heading id and line id to its own node.
            EXPECT_EQ(t.con.resultado().nodosCon().value(x.clave), &h);
            ASSERT_EQ(ramas[i].lineas.size(), static_cast<std::size_t>(x.lineas.size()));
            for (std::size_t j = 0; j < ramas[i].lineas.size(); ++j) {
                const TNodoCon& l = *ramas[i].lineas[j];
                const QString& cual = x.lineas[static_cast<qsizetype>(j)];
                const bool esExtracto = cual.startsWith('e');
                const TNodo& n =
                    esExtracto ? *t.e(cual.mid(1).toUInt()) : *t.m(cual.mid(1).toUInt());
                EXPECT_EQ(l.fId, x.clave + "_" + n.fId + (esExtracto ? "_e" : "_s"));
                EXPECT_EQ(l.fConcepto, n.fConcepto);
                EXPECT_EQ(l.fFecha, n.fFechaStr);
                EXPECT_EQ(l.fFechaD, fecha(n.fYear, n.fMonth, n.fDay));
                // Statement lines fill only fCobros (from credit) and fPagos (from debit). Ledger
                // lines fill only fDebe, fHaber and the entry id.
                EXPECT_EQ(l.fCobros, Money::fromDouble(esExtracto ? n.fHaber : 0));
                EXPECT_EQ(l.fPagos, Money::fromDouble(esExtracto ? n.fDebe : 0));
                EXPECT_EQ(l.fDebe, Money::fromDouble(esExtracto ? 0 : n.fDebe));
                EXPECT_EQ(l.fHaber, Money::fromDouble(esExtracto ? 0 : n.fHaber));
                EXPECT_EQ(l.fIdAsiento, esExtracto ? QString() : n.fIdAsiento);
                EXPECT_EQ(l.fNivel, 1);
                EXPECT_EQ(t.con.resultado().nodosCon().value(l.fId), &l);
            }
        }
        // Numbered in the order made: statement lines first, then ledger lines.
        const QStringList esperadas = {"e1", "e0", "m2", "m1"};
        const QStringList hechas = t.numeradas();
        ASSERT_EQ(hechas.size(), esperadas.size());
        for (qsizetype k = 0; k < hechas.size(); ++k) {
            const bool esExtracto = esperadas[k].startsWith('e');
            const TNodo& n = esExtracto ? *t.e(esperadas[k].mid(1).toUInt())
                                        : *t.m(esperadas[k].mid(1).toUInt());
            EXPECT_TRUE(hechas[k].contains("_" + n.fId + (esExtracto ? "_e" : "_s")));
        }
        // Numbering restarts at 1 on each run. The paired rows keep their marks but produce no
        // line.
        EXPECT_EQ(t.con.resultado().nodosConData().begin()->first, 1);
        EXPECT_EQ(t.e(2)->fConciliado, t.e(2)->fId + "_" + t.m(0)->fId);
        EXPECT_EQ(t.m(0)->fConciliado, t.e(2)->fConciliado);
    }
}

// Quarterly pairing joins the 31/01 receipt to the 01/02 debit. The remaining 15/02 receipt of 5
// still falls under a monthly heading, because no grouping was set.
TEST(Conciliador, QuarterlyPairingWithMonthlyHeadings) {
    TEngine t({{"31/01/2019", 0, 100}, {"15/02/2019", 0, 5}}, {{"01/02/2019", 100, 0}}, 2);
    ASSERT_TRUE(t.con.doConciliar());
    ASSERT_EQ(t.con.resultado().ramas().size(), 1u);
    EXPECT_EQ(t.con.resultado().ramas()[0].cabecera->fFecha, "Febrero 2019");
}

// After the first run, the ledger debit is changed to 50, so the 100 receipt no longer pairs. The
// second run must drop the old marks, rebuild three lines and restart numbering at 1. Cobros come
// to 100 + 9 = 109, stored as 1090000, and debe is 50, stored as 500000.
TEST(Conciliador, EveryRunStartsFromNothing) {
    TEngine t({{"15/03/2019", 0, 100}, {"16/03/2019", 0, 9}}, {{"15/03/2019", 100, 0}});
    ASSERT_TRUE(t.con.doConciliar());
    t.m(0)->fDebe = 50;
    ASSERT_TRUE(t.con.doConciliar());
    EXPECT_TRUE(t.e(0)->fConciliado.isEmpty());
    EXPECT_TRUE(t.m(0)->fConciliado.isEmpty());
    EXPECT_EQ(t.numeradas().size(), 3);
    EXPECT_EQ(t.con.resultado().nodosConData().begin()->first, 1);
    ASSERT_EQ(t.con.resultado().ramas().size(), 1u);
    EXPECT_EQ(t.con.resultado().ramas()[0].cabecera->fCobros.raw(), 1090000);
    EXPECT_EQ(t.con.resultado().ramas()[0].cabecera->fDebe.raw(), 500000);
}

// Rows: `pares` paired movements, then unmatched ones inside and outside the dates.
struct TCasoElevado {
    const char* nombre;
    int pares;
    int sinParejaE, fueraE;
    int sinParejaM, fueraM;
    // True when both unmatched ratios reach 90%, which means the question must be shown.
    bool pregunta;
};

void PrintTo(const TCasoElevado& c, std::ostream* os) {
    *os << c.nombre;
}

class HighDifferenceQuestion : public testing::TestWithParam<TCasoElevado> {};

// Every amount is distinct per row, so a pair only matches its twin, and unmatched rows never meet
// an equal amount. Rows dated 2018 fall outside the 2019 range set below.
TEST_P(HighDifferenceQuestion, AskedOnlyWhenBothRatiosReachNinety) {
    const TCasoElevado& c = GetParam();
    std::vector<TMov> e, m;
    for (int i = 0; i < c.pares; ++i) {
        e.push_back({"10/03/2019", 0, 100.0 + i});
        m.push_back({"10/03/2019", 100.0 + i, 0});
    }
    for (int i = 0; i < c.sinParejaE; ++i)
        e.push_back({"11/03/2019", 0, 1000.0 + i});
    for (int i = 0; i < c.fueraE; ++i)
        e.push_back({"11/03/2018", 0, 2000.0 + i});
    for (int i = 0; i < c.sinParejaM; ++i)
        m.push_back({"12/03/2019", 3000.0 + i, 0});
    for (int i = 0; i < c.fueraM; ++i)
        m.push_back({"12/03/2018", 4000.0 + i, 0});
    // The case runs twice, answering yes and then no. Whenever the question is shown, its answer
    // becomes doConciliar's return value. Only in-range unmatched rows become lines.
    for (bool respuesta : {true, false}) {
        TEngine t(e, m);
        t.con.setFechas(fecha(2019, 1, 1), fecha(2019, 12, 31));
        t.dialogs.pushAnswer(respuesta);
        const bool r = t.con.doConciliar();
        EXPECT_EQ(t.con.hasDiferenciasElevadas(), c.pregunta);
        const auto preguntas = t.dialogs.shownOf(Kind::ConfirmacionSiNo);
        if (c.pregunta) {
            ASSERT_EQ(preguntas.size(), 1);
            EXPECT_EQ(preguntas[0].text, TConciliador::kPreguntaDiferencias);
            EXPECT_EQ(preguntas[0].caption, "  Confirmar");
            EXPECT_EQ(r, respuesta);
        } else {
            EXPECT_TRUE(preguntas.isEmpty());
            EXPECT_TRUE(r);
        }
        // The result is built whatever the answer.
        EXPECT_EQ(t.numeradas().size(), c.sinParejaE + c.sinParejaM);
    }
}

// Each ratio is unmatched rows divided by all rows on that side. NinetyOnBothSides gives 9/10 on
// each side, so the question is asked. LedgerOutsideDates gives a ledger count of 4 + 5 unmatched
// out of 10, which is 90%, so it is asked. StatementOutsideDates gives 8/10 = 80% on the statement
// side, so it is not asked. When either side is empty, the question is never asked.
INSTANTIATE_TEST_SUITE_P(
    Cases, HighDifferenceQuestion,
    testing::Values(TCasoElevado{"NinetyOnBothSides", 1, 9, 0, 9, 0, true},
                    TCasoElevado{"NinetyOnStatementOnly", 2, 18, 0, 8, 0, false},
                    TCasoElevado{"NinetyOnLedgerOnly", 2, 8, 0, 18, 0, false},
                    TCasoElevado{"AllUnmatched", 0, 3, 0, 4, 0, true},
                    TCasoElevado{"LedgerOutsideDatesCountsAsUnmatched", 1, 9, 0, 4, 5, true},
                    TCasoElevado{"StatementOutsideDatesIsNotUnmatched", 1, 8, 1, 9, 0, false},
                    TCasoElevado{"NoStatement", 0, 0, 0, 5, 0, false},
                    TCasoElevado{"NoLedger", 0, 5, 0, 0, 0, false}),
    [](const testing::TestParamInfo<TCasoElevado>& info) { return info.param.nombre; });

// 1 and 2 never pair, so both sides are 100% unmatched. The flag is set, yet no dialog is shown
// and the run returns true.
TEST(Conciliador, WithoutAskingTheConditionIsOnlyRecorded) {
    TEngine t({{"10/03/2019", 0, 1}}, {{"10/03/2019", 2, 0}});
    t.con.setPreguntarDiferencias(false);
    EXPECT_TRUE(t.con.doConciliar());
    EXPECT_TRUE(t.con.hasDiferenciasElevadas());
    EXPECT_TRUE(t.dialogs.shown().isEmpty());
}

// Clearing removes the ledger marks and empties the id index. The statement marks and the branches
// stay as they were, so the heading's cobros remain 9, stored as 90000.
TEST(Conciliador, ClearConciliadosMayorKeepsTreeAndStatementMarks) {
    TEngine t({{"15/03/2019", 0, 100}, {"16/03/2019", 0, 9}}, {{"15/03/2019", 100, 0}});
    ASSERT_TRUE(t.con.doConciliar());
    const QString marca = t.e(0)->fConciliado;
    ASSERT_FALSE(marca.isEmpty());
    t.con.clearConciliadosMayor();
    EXPECT_TRUE(t.m(0)->fConciliado.isEmpty());
    EXPECT_EQ(t.e(0)->fConciliado, marca);
    EXPECT_TRUE(t.con.resultado().nodosCon().isEmpty());
    ASSERT_EQ(t.con.resultado().ramas().size(), 1u);
    TNodoCon* cabecera = t.con.resultado().ramas()[0].cabecera;
    // With the index empty, totals for the heading's key change nothing.
    t.con.addTotalesPeriodo(cabecera->fId, 1, 1, 1, 1);
    EXPECT_EQ(cabecera->fCobros.raw(), 90000);
    EXPECT_EQ(cabecera->fDebe.raw(), 0);
}

// The amount times 10000 is added to the current raw total and rounded to the nearest unit.
// 0.00004 adds nothing, while 0.00005 and -0.00005 give 1 and -1. 0.29 - 0.28 lands on 100, not
// 99, and 0.1 added to 7 gives 1007. An unknown key leaves the totals untouched.
TEST(Conciliador, AddTotalesPeriodoRoundsEveryStep) {
    const struct {
        std::int64_t previo;
        double importe;
        std::int64_t esperado;
    } casos[] = {
        {0, 123.45, 1234500},  {1234500, -23.45, 1000000},
        {0, 0.00004, 0},       {0, 0.00005, 1},
        {0, -0.00005, -1},     {7, 0.1, 1007},
        {0, 0.29 - 0.28, 100}, {999999999999, 0.0001, 1000000000000},
    };
    for (const auto& c : casos) {
        // A single in-range receipt with no ledger gives exactly one heading to work on.
        TEngine t({{"15/03/2019", 0, 1}}, {});
        ASSERT_TRUE(t.con.doConciliar());
        TNodoCon* h = t.con.resultado().ramas().at(0).cabecera;
        h->fCobros = Money::fromRaw(c.previo);
        h->fPagos = Money::fromRaw(c.previo);
        h->fDebe = Money::fromRaw(c.previo);
        h->fHaber = Money::fromRaw(c.previo);
        t.con.addTotalesPeriodo(h->fId, c.importe, c.importe, c.importe, c.importe);
        EXPECT_EQ(h->fCobros.raw(), c.esperado) << c.importe;
        EXPECT_EQ(h->fPagos.raw(), c.esperado);
        EXPECT_EQ(h->fDebe.raw(), c.esperado);
        EXPECT_EQ(h->fHaber.raw(), c.esperado);
        t.con.addTotalesPeriodo(QStringLiteral("no-existe"), 1, 1, 1, 1);
        EXPECT_EQ(h->fCobros.raw(), c.esperado);
    }
}

}  // namespace
