/*
 * Exercises two TConciliador features: the per-month activity overview that loadActividad builds
 * from the two movement sets and their date ranges, and the rebuilding of stored differences into
 * a tree of period headings with their lines through loadDiferenciasConciliacion. Each test loads
 * rows with cargarMovimientos into a statement set (e) and a ledger set (m). It wires them to a
 * TConciliador together with a TScriptedDialogKit that records the dialogs shown, then inspects
 * actividad() or resultado(). The TStored fixture bundles that setup with a grouping, amount
 * visibility and a differences window. It also flattens the result tree into one string, so a
 * single comparison checks headings, their order and their lines.
 */
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "core/ScriptedDialogKit.h"
#include "engine/Conciliador.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

using Kind = TScriptedDialogKit::Kind;

// Status texts a month can get: nothing on either side, only statement rows, only ledger rows, or
// both; the tests compare fConceptoStr with them exactly.
const QString kNada = QStringLiteral("No existen datos para conciliar");
const QString kExtracto = QStringLiteral("Existen datos en extracto");
const QString kMayor = QStringLiteral("Existen datos en subcuenta");
const QString kAmbos = QStringLiteral("Existen datos en extracto y subcuenta");

// Date range of a loaded side as the loaders record it; kNoDate when nothing was loaded.
std::pair<TDate, TDate> rango(const std::vector<TMov>& filas) {
    // An empty side returns kNoDate for both ends, so the LedgerNotLoaded, StatementNotLoaded and
    // NothingLoaded cases hand the engine a side with no range.
    if (filas.empty())
        return {kNoDate, kNoDate};
    // Sentinels lie outside every date the cases use, so the first row sets both bounds.
    TDate lo = 1e9, hi = -1e9;
    for (const TMov& f : filas) {
        // Rows carry dd/mm/yyyy text: characters 6-9 are the year, 3-4 the month and 0-1 the day,
        // so "15/02/2019" gives fecha(2019, 2, 15).
        const TDate d =
            fecha(f.fecha.mid(6, 4).toInt(), f.fecha.mid(3, 2).toInt(), f.fecha.mid(0, 2).toInt());
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
    return {lo, hi};
}

// One parameterised case: a label for the test name, the rows loaded on each side, and the
// expected months with their status.
struct TCasoActividad {
    const char* nombre;
    std::vector<TMov> extracto;
    std::vector<TMov> mayor;
    std::vector<std::pair<int, QString>> meses;  // YYYYMM and status, in overview order
};

// gtest calls this overload to print the parameter in failure output, so a failing case shows its
// name and not a byte dump of the struct.
void PrintTo(const TCasoActividad& c, std::ostream* os) {
    *os << c.nombre;
}

class ActivityOverview : public testing::TestWithParam<TCasoActividad> {};

TEST_P(ActivityOverview, ListsTheMonthsWithTheirStatus) {
    const TCasoActividad& c = GetParam();
    TMovimientos e, m;
    cargarMovimientos(e, c.extracto);
    cargarMovimientos(m, c.mayor);
    TScriptedDialogKit dialogs;
    TConciliador con(e, m, dialogs);
    // The ranges passed to loadActividad come from the same rows that were loaded, as the loaders
    // would record them.
    const auto [ei, ef] = rango(c.extracto);
    const auto [mi, mf] = rango(c.mayor);
    con.loadActividad(ei, ef, mi, mf);
    const auto& meses = con.actividad().meses();
    // ASSERT rather than EXPECT, so that a size mismatch stops before the loop indexes past the
    // shorter vector.
    ASSERT_EQ(meses.size(), c.meses.size());
    for (std::size_t i = 0; i < meses.size(); ++i) {
        const int yyyymm = c.meses[i].first;
        EXPECT_EQ(meses[i]->fFechaInt, yyyymm);
        EXPECT_EQ(meses[i]->fConceptoStr, c.meses[i].second) << yyyymm;
        // yyyymm / 100 is the year and % 100 the month, so 201902 gives fecha(2019, 2, 1), the
        // first day each month node must carry.
        const TDate primerDia = fecha(yyyymm / 100, yyyymm % 100, 1);
        EXPECT_EQ(meses[i]->fFechaD, primerDia);
        // nodosActividad is keyed by the month's first day and must point at the very node the
        // ordered list holds.
        EXPECT_EQ(con.actividad().nodosActividad().at(primerDia), meses[i].get());
    }
    // Equal sizes rule out index entries that have no node in the list.
    EXPECT_EQ(con.actividad().nodosActividad().size(), meses.size());
}

// The cases show that the overview covers every month from the earlier first date to the later
// last date, including gap months such as April 2019 marked kNada. They also show that rows with
// zero debit and credit mark nothing, that months run on across a year end, and that an empty side
// adds no months. The last argument names each instance after its nombre.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActivityOverview,
    testing::Values(
        TCasoActividad{"OverlappingInputs",
                       {{"10/01/2019", 1, 0}, {"15/02/2019", 0, 2}, {"20/03/2019", 3, 0}},
                       {{"05/02/2019", 1, 0}, {"10/03/2019", 1, 0}, {"25/05/2019", 0, 4}},
                       {{201901, kExtracto},
                        {201902, kAmbos},
                        {201903, kAmbos},
                        {201904, kNada},
                        {201905, kMayor}}},
        TCasoActividad{"ZeroAmountsMarkNothing",
                       {{"10/01/2019", 0, 0}, {"10/02/2019", 5, 0}},
                       {{"15/01/2019", 0, 0}},
                       {{201901, kNada}, {201902, kExtracto}}},
        TCasoActividad{"AcrossTheYearEnd",
                       {{"20/11/2019", 1, 0}},
                       {{"03/02/2020", 0, 1}},
                       {{201911, kExtracto}, {201912, kNada}, {202001, kNada}, {202002, kMayor}}},
        // Nothing loaded on one side: its empty dates must not stretch the overview back
        // to 1899.
        TCasoActividad{"LedgerNotLoaded",
                       {{"10/03/2019", 1, 0}, {"10/04/2019", 1, 0}},
                       {},
                       {{201903, kExtracto}, {201904, kExtracto}}},
        TCasoActividad{"StatementNotLoaded", {}, {{"10/03/2019", 1, 0}}, {{201903, kMayor}}},
        TCasoActividad{"NothingLoaded", {}, {}, {}}),
    [](const testing::TestParamInfo<TCasoActividad>& info) { return info.param.nombre; });

// Of the 40 months, the first 38 follow in calendar order and the last two are appended afterwards
// in the key order of the statement movements.
TEST(ActivityOverview, FortyMonthsListThirtyEightThenAppendTheRest) {
    // January 2016 to April 2019 is 40 months.
    TMovimientos e, m;
    // The rows are loaded out of date order, April before March, so that appending in load order
    // would show.
    cargarMovimientos(e, {{"15/01/2016", 1, 0}, {"15/04/2019", 1, 0}, {"15/03/2019", 1, 0}});
    cargarMovimientos(m, {{"01/02/2016", 0, 1}});
    TScriptedDialogKit dialogs;
    TConciliador con(e, m, dialogs);
    // Statement range 15/01/2016 to 15/04/2019; the ledger range is the single day 01/02/2016.
    con.loadActividad(fecha(2016, 1, 15), fecha(2019, 4, 15), fecha(2016, 2, 1), fecha(2016, 2, 1));
    const auto& meses = con.actividad().meses();
    ASSERT_EQ(meses.size(), 40u);
    int y = 2016, mo = 1;
    // Year and month advance together, and month 13 rolls over to January of the next year.
    for (std::size_t i = 0; i < 38; ++i) {
        EXPECT_EQ(meses[i]->fFechaInt, y * 100 + mo);
        if (++mo > 12) {
            mo = 1;
            ++y;
        }
    }
    // Appended in key order of the movements: March before April.
    EXPECT_EQ(meses[38]->fFechaInt, 201903);
    EXPECT_EQ(meses[39]->fFechaInt, 201904);
    EXPECT_EQ(meses[38]->fConceptoStr, kExtracto);
    // January 2016 has only the statement row, February only the ledger row, and March 2016
    // neither.
    EXPECT_EQ(meses[0]->fConceptoStr, kExtracto);
    EXPECT_EQ(meses[1]->fConceptoStr, kMayor);
    EXPECT_EQ(meses[2]->fConceptoStr, kNada);
}

// Builds a stored difference as the store would hand it back. Day, month and year come from
// dd/mm/yyyy text, the quarter from trimestreOf, and the concept from the date so that lines can
// be told apart. Amounts are in raw Money units and the level is 1.
TNodoCon diferencia(const QString& fechaTexto, std::int64_t cobros, std::int64_t pagos,
                    std::int64_t debe, std::int64_t haber) {
    TNodoCon d;
    d.fDay = fechaTexto.mid(0, 2).toInt();
    d.fMonth = fechaTexto.mid(3, 2).toInt();
    d.fYear = fechaTexto.mid(6, 4).toInt();
    d.fTrimestre = trimestreOf(d.fMonth);
    d.fFecha = fechaTexto;
    d.fFechaD = fecha(d.fYear, d.fMonth, d.fDay);
    d.fConcepto = QStringLiteral("Concepto ") + fechaTexto;
    // fromRaw takes raw units; the SaldosTest cases show four decimal places, so 100000 raw is
    // 10.0000.
    d.fCobros = Money::fromRaw(cobros);
    d.fPagos = Money::fromRaw(pagos);
    d.fDebe = Money::fromRaw(debe);
    d.fHaber = Money::fromRaw(haber);
    d.fNivel = 1;
    return d;
}

// Members are declared in this order so that e, m and dialogs are constructed before con, which is
// built from them; reordering them would hand con references to objects not yet constructed.
struct TStored {
    TMovimientos e, m;
    TScriptedDialogKit dialogs;
    TConciliador con{e, m, dialogs};

    // The default window is all of 2019; tests narrow or widen it with setRangoDiferencias before
    // loading.
    explicit TStored(TAgrupacion agrupacion, bool canShow = true) {
        con.setAgrupacion(agrupacion);
        con.setCanShowImportes(canShow);
        con.setRangoDiferencias(fecha(2019, 1, 1), fecha(2019, 12, 31));
    }
    // "id:line id,line id|id:..." of the rebuilt tree.
    QString arbol() const {
        // Each branch becomes its heading id, a colon and its comma-separated line ids, and
        // branches are joined with '|' in the order ramas() gives; a heading without lines yields
        // "id:".
        QStringList ramas;
        for (const auto& r : con.resultado().ramas()) {
            QStringList lineas;
            for (const TNodoCon* l : r.lineas)
                lineas << l->fId;
            ramas << r.cabecera->fId + ":" + lineas.join(',');
        }
        return ramas.join('|');
    }
};

TEST(StoredDifferences, RebuildsInsideTheWindowWithHeadingsAndTotals) {
    TStored t(TAgrupacion::Mensual);
    // The window runs from 10 March to 30 June with both ends included, so the rows on 09/03 and
    // 15/08 must be left out while the one on 30/06 stays.
    t.con.setRangoDiferencias(fecha(2019, 3, 10), fecha(2019, 6, 30));
    std::map<int, TNodoCon> difs;
    difs[5] = diferencia("10/03/2019", 100000, 0, 0, 0);
    difs[7] = diferencia("15/08/2019", 1, 0, 0, 0);  // after the window
    difs[8] = diferencia("09/03/2019", 2, 0, 0, 0);  // the day before it
    // Debit 25000 and credit 5 show that heading totals keep debit and credit apart.
    difs[9] = diferencia("20/03/2019", 0, 0, 25000, 5);
    difs[11] = diferencia("30/06/2019", 0, 10000, 0, 0);
    difs[11].fObservaciones = QStringLiteral("revisar");
    t.con.loadDiferenciasConciliacion(difs);
    // March heads rows 5 and 9 in that order and June heads row 11; no heading appears for months
    // without kept rows.
    EXPECT_EQ(t.arbol(), "751071:5,9|751074:11");
    const auto& ramas = t.con.resultado().ramas();
    const TNodoCon& marzo = *ramas[0].cabecera;
    EXPECT_EQ(marzo.fConcepto, "Diferencias mensuales");
    EXPECT_EQ(marzo.fFecha, "Marzo 2019");
    EXPECT_EQ(marzo.fFechaD, fecha(2019, 3, 1));
    // Heading totals sum only the kept lines, so the 2 from the excluded 09/03 row is absent.
    EXPECT_EQ(marzo.fCobros.raw(), 100000);
    EXPECT_EQ(marzo.fDebe.raw(), 25000);
    EXPECT_EQ(marzo.fHaber.raw(), 5);
    EXPECT_EQ(ramas[1].cabecera->fPagos.raw(), 10000);
    const TNodoCon& junio = *ramas[1].lineas[0];
    // fBBDDId carries the map key the row was stored under.
    EXPECT_EQ(junio.fBBDDId, 11);
    EXPECT_EQ(junio.fObservaciones, "revisar");
    EXPECT_EQ(junio.fFecha, "30/06/2019");
    EXPECT_EQ(junio.fFechaD, fecha(2019, 6, 30));
    EXPECT_EQ(junio.fConcepto, "Concepto 30/06/2019");
    EXPECT_EQ(junio.fNivel, 1);
    // nodosCon indexes lines by their id text and headings by period key, both pointing into the
    // tree itself.
    EXPECT_EQ(t.con.resultado().nodosCon().value("11"), &junio);
    EXPECT_EQ(t.con.resultado().nodosCon().value("751074"), ramas[1].cabecera);
}

// getPeriodoDiferencia reports the key, title, label and first day of the period holding a row.
// 15/05/2019 falls in the second quarter, which begins on 1 April, and 31/12/2019 falls in the
// fourth, which begins on 1 October.
TEST(StoredDifferences, HeadingsCarryThePeriodsFirstDay) {
    const struct {
        TAgrupacion agrupacion;
        QString fecha, clave, titulo, etiqueta;
        TDate primerDia;
    } casos[] = {
        {TAgrupacion::Mensual, "15/05/2019", "751073", "Diferencias mensuales", "Mayo 2019",
         fecha(2019, 5, 1)},
        {TAgrupacion::Trimestral, "15/05/2019", "751070", "Diferencias trimestrales",
         "2do Trimestre 2019", fecha(2019, 4, 1)},
        {TAgrupacion::Trimestral, "31/12/2019", "751072", "Diferencias trimestrales",
         "4to Trimestre 2019", fecha(2019, 10, 1)},
        {TAgrupacion::Anual, "15/05/2019", "2019", "Diferencias anuales", "2019",
         fecha(2019, 1, 1)},
    };
    for (const auto& c : casos) {
        TStored t(c.agrupacion);
        const TNodoCon d = diferencia(c.fecha, 1, 0, 0, 0);
        QString clave, titulo, etiqueta;
        // Starts at 0 so the check shows that the call sets primerDia.
        TDate primerDia = 0;
        t.con.getPeriodoDiferencia(d, clave, titulo, etiqueta, primerDia);
        EXPECT_EQ(clave, c.clave);
        EXPECT_EQ(titulo, c.titulo);
        EXPECT_EQ(etiqueta, c.etiqueta);
        EXPECT_EQ(primerDia, c.primerDia);
        // Loading the same row must give a single heading whose fFechaD matches what
        // getPeriodoDiferencia reported.
        t.con.loadDiferenciasConciliacion(std::map<int, TNodoCon>{{1, d}});
        ASSERT_EQ(t.con.resultado().ramas().size(), 1u);
        EXPECT_EQ(t.con.resultado().ramas()[0].cabecera->fFechaD, c.primerDia);
    }
}

TEST(StoredDifferences, WithoutAmountsOnlyHeadingsAreMade) {
    TStored t(TAgrupacion::Mensual, false);
    t.con.loadDiferenciasConciliacion(std::map<int, TNodoCon>{
        {1, diferencia("10/03/2019", 5, 0, 0, 0)}, {2, diferencia("10/04/2019", 5, 0, 0, 0)}});
    // With setCanShowImportes(false), each period still gets a heading, but no lines are added and
    // the totals stay zero.
    EXPECT_EQ(t.arbol(), "751071:|751072:");
    EXPECT_EQ(t.con.resultado().ramas()[0].cabecera->fCobros.raw(), 0);
}

TEST(StoredDifferences, StoreFailureShowsTheErrorAndKeepsTheTree) {
    TStored t(TAgrupacion::Mensual);
    t.con.loadDiferenciasConciliacion(
        std::map<int, TNodoCon>{{1, diferencia("10/03/2019", 5, 0, 0, 0)}});
    // A separate TConciliacion whose fId must reach the callback as the id to load.
    TConciliacion con;
    con.fId = 42;
    int pedido = 0;
    // The callback fills the map for the given id, and returning false signals a failed read. The
    // method must then show an error, return false and keep the tree built before, even though the
    // callback already wrote row 9 into the map.
    const bool ok = t.con.loadDiferenciasConciliacion(con, [&](int id, std::map<int, TNodoCon>& d) {
        pedido = id;
        d[9] = diferencia("10/05/2019", 5, 0, 0, 0);
        return false;
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(pedido, 42);
    EXPECT_EQ(t.dialogs.textsOf(Kind::Error),
              QStringList{"No se pudo cargar el detalle de la conciliación de la base de datos"});
    // The caption is compared exactly, leading spaces included.
    EXPECT_EQ(t.dialogs.shownOf(Kind::Error).at(0).caption, "  Error");
    EXPECT_EQ(t.arbol(), "751071:1");

    // A successful read replaces the whole tree: row 1 and its March heading are gone, and only
    // June with row 3 remains.
    EXPECT_TRUE(t.con.loadDiferenciasConciliacion(con, [](int, std::map<int, TNodoCon>& d) {
        d[3] = diferencia("10/06/2019", 5, 0, 0, 0);
        return true;
    }));
    EXPECT_EQ(t.arbol(), "751074:3");
}

// A stored row number can read like a period key ("2019" under yearly grouping); it must not
// be taken for the heading of that year.
TEST(StoredDifferences, RowNumberEqualToAPeriodKeyStaysALine) {
    TStored t(TAgrupacion::Anual);
    // The window spans 2019 and 2020 so that rows of both years are kept under yearly headings.
    t.con.setRangoDiferencias(fecha(2019, 1, 1), fecha(2020, 12, 31));
    std::map<int, TNodoCon> difs;
    // Row numbers 2019, 2020 and 2021 coincide with yearly period keys, and their dates fall in
    // other years than their numbers suggest.
    difs[2019] = diferencia("05/05/2020", 10000, 0, 0, 0);
    difs[2020] = diferencia("06/06/2019", 20000, 0, 0, 0);
    difs[2021] = diferencia("07/07/2020", 30000, 0, 0, 0);
    t.con.loadDiferenciasConciliacion(difs);
    // The 2020 heading holds rows 2019 and 2021 (May and July 2020) and the 2019 heading holds row
    // 2020 (June 2019).
    EXPECT_EQ(t.arbol(), "2020:2019,2021|2019:2020");
    const auto& ramas = t.con.resultado().ramas();
    // 40000 = 10000 + 30000, the two rows dated 2020.
    EXPECT_EQ(ramas[0].cabecera->fCobros.raw(), 40000);
    EXPECT_EQ(ramas[1].cabecera->fCobros.raw(), 20000);
    for (const auto& r : ramas) {
        // Headings sit at level 0 and lines keep level 1 with positive receipts; a line taken for
        // a heading would break this.
        EXPECT_EQ(r.cabecera->fNivel, 0);
        for (const TNodoCon* l : r.lineas)
            EXPECT_EQ(l->fCobros.raw() > 0, true);
    }
    // cabecera looks headings up by key, so "2019" must find the year heading and not the line
    // stored as row 2019.
    EXPECT_EQ(t.con.resultado().cabecera("2019"), ramas[1].cabecera);
    EXPECT_EQ(t.con.resultado().cabecera("2020"), ramas[0].cabecera);
}

// The rebuilt line keeps the stored author and date, so saving a new observation on it does
// not write them back empty.
TEST(StoredDifferences, LineKeepsTheStoredAuthorAndDate) {
    TStored t(TAgrupacion::Mensual);
    TNodoCon d = diferencia("10/03/2019", 5, 0, 0, 0);
    d.fRealizadoPor = QStringLiteral("ana");
    // Adding 0.5 puts the time at midday, so the check shows the time of day survives along with
    // the date.
    d.fRealizadoFechaD = fecha(2019, 4, 2) + 0.5;
    t.con.loadDiferenciasConciliacion(std::map<int, TNodoCon>{{1, d}});
    const TNodoCon& l = *t.con.resultado().ramas().at(0).lineas.at(0);
    EXPECT_EQ(l.fRealizadoPor, "ana");
    EXPECT_EQ(l.fRealizadoFechaD, fecha(2019, 4, 2) + 0.5);
}

// doConciliar leaves its own numbered lines in nodosConData; loading stored differences, even from
// an empty map, must clear them and leave no branches.
TEST(StoredDifferences, RebuildingDropsTheEnginesNumberedLines) {
    TMovimientos e, m;
    cargarMovimientos(e, {{"10/03/2019", 0, 5}});
    TScriptedDialogKit dialogs;
    TConciliador con(e, m, dialogs);
    con.setFechas(fecha(2019, 1, 1), fecha(2019, 12, 31));
    ASSERT_TRUE(con.doConciliar());
    // Precondition: the reconciliation produced one numbered line, so the later emptiness is
    // caused by the load.
    ASSERT_EQ(con.resultado().nodosConData().size(), 1u);
    con.setRangoDiferencias(fecha(2019, 1, 1), fecha(2019, 12, 31));
    con.loadDiferenciasConciliacion(std::map<int, TNodoCon>{});
    EXPECT_TRUE(con.resultado().nodosConData().empty());
    EXPECT_TRUE(con.resultado().ramas().empty());
}

}  // namespace
