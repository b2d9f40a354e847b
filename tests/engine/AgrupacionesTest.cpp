#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <vector>

#include "core/ScriptedDialogKit.h"
#include "engine/Agrupaciones.h"
#include "engine/AgrupacionesPropuestas.h"
#include "engine/Conciliador.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

constexpr std::int32_t kDia = 45000;  // an ordinary day of 2023

// A statement or ledger line: amount in cents with the pairing's sign (statement receipts and
// ledger credits negative). `orden` defaults to the line's position.
struct TL {
    TLadoLinea lado;
    int dia;  // days after kDia
    std::int64_t centimos;
    std::int64_t periodo = 0;
};

constexpr TLadoLinea E = TLadoLinea::Extracto;
constexpr TLadoLinea M = TLadoLinea::Mayor;

std::vector<TLineaAgrupable> lineasDe(const std::vector<TL>& filas) {
    std::vector<TLineaAgrupable> out;
    for (std::size_t i = 0; i < filas.size(); ++i)
        out.push_back({filas[i].lado, filas[i].periodo, kDia + filas[i].dia,
                       filas[i].centimos * 100, static_cast<std::int64_t>(i)});
    return out;
}

// Groups as (single line, members) by index, in the result's order.
using TGrupos = std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>>;

TGrupos gruposDe(const TResultadoAgrupaciones& r) {
    TGrupos g;
    for (const TGrupoPropuesto& p : r.grupos)
        g.emplace_back(p.linea, p.miembros);
    return g;
}

// Noise that can never take part: every amount is above any planted total, and any two of
// them sum above the largest.
void addRuido(std::vector<TL>& filas, int cuantas) {
    for (int i = 0; i < cuantas; ++i)
        filas.push_back({i % 2 ? E : M, (i * 5) % 15 - 7, (i % 2 ? -1 : 1) * (1000000 + 3791 * i)});
}

struct TCaso {
    const char* nombre;
    std::vector<TL> lineas;
    TGrupos esperado;
};

void PrintTo(const TCaso& c, std::ostream* os) {
    *os << c.nombre;
}

// A statement receipt (negative) of the sum of k ledger debits spread over the week around it.
TCaso remesa(int k) {
    TCaso c{"remesa", {}, {}};
    std::int64_t total = 0;
    std::vector<std::uint32_t> miembros;
    for (int i = 0; i < k; ++i) {
        const std::int64_t v = 1000 + 137 * i * i + 11 * i;
        total += v;
        miembros.push_back(static_cast<std::uint32_t>(i + 1));
    }
    c.lineas.push_back({E, 0, -total});
    for (int i = 0; i < k; ++i)
        c.lineas.push_back({M, (i % 7) - 3, 1000 + 137 * i * i + 11 * i});
    // By date, then key: members on day -3 come first.
    std::sort(miembros.begin(), miembros.end(), [&c](std::uint32_t a, std::uint32_t b) {
        return std::pair(c.lineas[a].dia, a) < std::pair(c.lineas[b].dia, b);
    });
    c.esperado = {{0, miembros}};
    addRuido(c.lineas, 12);
    return c;
}

class GroupSearch : public testing::TestWithParam<TCaso> {};

TEST_P(GroupSearch, FindsExactlyThePlantedGroups) {
    const TCaso& c = GetParam();
    const TResultadoAgrupaciones r = buscarAgrupaciones(lineasDe(c.lineas));
    EXPECT_EQ(gruposDe(r), c.esperado);
    EXPECT_FALSE(r.incompletas);
}

INSTANTIATE_TEST_SUITE_P(Remesas, GroupSearch,
                         testing::Values(remesa(2), remesa(3), remesa(4), remesa(5), remesa(6),
                                         remesa(7), remesa(8)));

INSTANTIATE_TEST_SUITE_P(
    Casos, GroupSearch,
    testing::Values(
        // One ledger payment (credit) settled by three bank payments over three days.
        TCaso{"liquidacion en varias lineas del banco",
              {{M, 0, -100000}, {E, 0, 40000}, {E, 1, 35000}, {E, 2, 25000}},
              {{0, {1, 2, 3}}}},
        // 100.00 and 80.02 against 60.00, 39.99 and 20.01: every sum a cent off.
        TCaso{"senuelos a un centimo",
              {{E, 0, -10000}, {M, 0, 6000}, {M, 1, 3999}, {E, 3, -8002}, {M, 2, 2001}},
              {}},
        // 350.00 debit and 50.00 credit would explain 300.00, but signs may not mix.
        TCaso{"signos mezclados", {{E, 0, -30000}, {M, 0, 35000}, {M, 0, -5000}}, {}},
        // The same sums eight days away, or in another period, are no group.
        TCaso{"fuera de la ventana o del periodo",
              {{E, 0, -30000}, {M, 8, 10000}, {M, 8, 20000}, {M, 0, 10000, 1}, {M, 1, 20000, 1}},
              {}},
        TCaso{"periodo sin agrupaciones",
              {{E, 0, -12345}, {M, 0, 2345}, {M, 1, 5000}, {E, 2, 777}, {M, 3, 99}},
              {}},
        // 100 = 60 + 40 (two members) beats 100 = 30 + 30 + 40 even though it is farther.
        TCaso{"menos miembros primero",
              {{E, 0, -10000}, {M, 5, 6000}, {M, 0, 3000}, {M, 0, 3000}, {M, 1, 4000}},
              {{0, {4, 1}}}},
        // Both pairs explain 100; the one dated closer to the single line wins, the other
        // stays.
        TCaso{"fechas mas cercanas",
              {{E, 0, -10000}, {M, 4, 6500}, {M, 4, 3500}, {M, 1, 7000}, {M, 1, 3000}},
              {{0, {3, 4}}}},
        // Same members and distances: the smaller keys win (3 and 7 before 5 and 6).
        TCaso{"claves menores",
              {{E, 0, -10000},
               {M, 9, 1},
               {M, 9, 2},
               {M, 1, 8000},
               {M, 9, 3},
               {M, 1, 7000},
               {M, 1, 3000},
               {M, 1, 2000}},
              {{0, {3, 7}}}},
        // Two bank lines of 100 compete for 60 + 40: the closer one takes it; the other
        // finds 70 + 30 further on.
        TCaso{"dos lineas compiten por los mismos miembros",
              {{E, 2, -10000},
               {E, 0, -10000},
               {M, 0, 6000},
               {M, 0, 4000},
               {M, 6, 7000},
               {M, 6, 3000}},
              {{1, {2, 3}}, {0, {4, 5}}}},
        // A line is member of one group at most: 50 + 50 explain one of the two 100s.
        TCaso{"un miembro solo en un grupo",
              {{E, 0, -10000}, {E, 0, -10000}, {M, 0, 5000}, {M, 0, 5000}},
              {{0, {2, 3}}}}));

// A direct-debit batch of 150 receipts booked on one day, far beyond a subset search: the
// whole day's set explains the bank line. A receipt of the other sign on that day does not
// belong to it, nor does a receipt of the day after.
TEST(GroupSearch, WholeDayRemittanceOf150Receipts) {
    std::vector<TL> filas{{E, 0, 0}};
    std::int64_t total = 0;
    std::vector<std::uint32_t> miembros;
    for (int i = 0; i < 150; ++i) {
        const std::int64_t v = 2500 + 7 * i;
        filas.push_back({M, 1, v});
        total += v;
        miembros.push_back(static_cast<std::uint32_t>(filas.size() - 1));
    }
    filas[0].centimos = -total;
    filas.push_back({M, 1, -4000});
    filas.push_back({M, 2, 2600});
    const TResultadoAgrupaciones r = buscarAgrupaciones(lineasDe(filas));
    EXPECT_EQ(gruposDe(r), (TGrupos{{0, miembros}}));
    EXPECT_FALSE(r.incompletas);

    // One receipt booked two days later: the day's sum no longer matches, and no group is made.
    filas[1].dia = 3;
    EXPECT_TRUE(buscarAgrupaciones(lineasDe(filas)).grupos.empty());
}

// The order the lines are handed in plays no part.
TEST(GroupSearch, SameGroupsWhateverTheInputOrder) {
    TCaso c = remesa(5);
    c.lineas.push_back({E, 1, -(6000 + 4000)});
    c.lineas.push_back({M, 1, 6000});
    c.lineas.push_back({M, 2, 4000});
    std::vector<TLineaAgrupable> lineas = lineasDe(c.lineas);
    const TResultadoAgrupaciones a = buscarAgrupaciones(lineas);
    ASSERT_EQ(a.grupos.size(), 2u);
    std::vector<std::uint32_t> perm(lineas.size());
    std::iota(perm.begin(), perm.end(), 0u);
    std::reverse(perm.begin(), perm.end());
    std::vector<TLineaAgrupable> invertidas;
    for (std::uint32_t i : perm)
        invertidas.push_back(lineas[i]);
    const TResultadoAgrupaciones b = buscarAgrupaciones(invertidas);
    ASSERT_EQ(b.grupos.size(), a.grupos.size());
    for (std::size_t g = 0; g < a.grupos.size(); ++g) {
        EXPECT_EQ(perm[b.grupos[g].linea], a.grupos[g].linea);
        std::vector<std::uint32_t> mb;
        for (std::uint32_t m : b.grupos[g].miembros)
            mb.push_back(perm[m]);
        EXPECT_EQ(mb, a.grupos[g].miembros);
    }
}

// Sixty candidates that never sum to the target: with a small budget the search stops and
// says so; with a large one it finds a group of three.
TEST(GroupSearch, BudgetCutIsReported) {
    // Even amounts against an odd target, within the bounds of five members.
    std::vector<TL> filas{{E, 0, -100301}};
    for (int i = 0; i < 60; ++i)
        filas.push_back({M, i % 15 - 7, 20000 + 2 * i});
    TLimitesAgrupacion corto;
    corto.presupuesto = 100;
    const TResultadoAgrupaciones r = buscarAgrupaciones(lineasDe(filas), corto);
    EXPECT_TRUE(r.grupos.empty());
    EXPECT_TRUE(r.incompletas);
    filas[0].centimos = -(20000 + 20002 + 20004);
    TLimitesAgrupacion amplio;
    amplio.presupuesto = 1000000;
    const TResultadoAgrupaciones s = buscarAgrupaciones(lineasDe(filas), amplio);
    EXPECT_EQ(s.grupos.size(), 1u);
    EXPECT_FALSE(s.incompletas);
}

// Through the engine: a remittance of three receipts and a card settlement left as
// differences are proposed as groups; the stored differences read back give the same groups.
TEST(GroupSearch, ProposedOverTheResultAndAgainFromStoredDifferences) {
    TMovimientos extracto, mayor;
    TScriptedDialogKit dialogs;
    cargarMovimientos(extracto, {{"05/03/2023", 0, 300.25, "COBRO REMESA RECIBOS"},
                                 {"10/03/2023", 45.30, 0, "Recibo luz"},
                                 {"14/03/2023", 0, 80.10, "Liquidación TPV"},
                                 {"15/03/2023", 0, 70.40, "Liquidación TPV"},
                                 {"20/03/2023", 2.5, 0, "Comisión"}});
    cargarMovimientos(mayor, {{"03/03/2023", 100.00, 0, "Recibo 1", "1"},
                              {"03/03/2023", 120.25, 0, "Recibo 2", "2"},
                              {"04/03/2023", 80.00, 0, "Recibo 3", "3"},
                              {"10/03/2023", 0, 45.30, "Luz", "4"},
                              {"13/03/2023", 150.50, 0, "Ventas TPV", "5"}});
    TConciliador con(extracto, mayor, dialogs);
    con.setFechas(fecha(2023, 1, 1), fecha(2023, 12, 31));
    con.setPeriodicidad(kPeriodicidadMensual);
    ASSERT_TRUE(con.doConciliar());
    TAgrupacionesPropuestas p;
    p.proponer(con.resultado(), kPeriodicidadMensual);
    auto describir = [](const TAgrupacionesPropuestas& g) {
        std::vector<std::string> out;
        for (const TGrupoDiferencias& d : g.grupos()) {
            std::string s = std::to_string(d.numero) + " " + d.periodo.toStdString() + " " +
                            (d.lado == TLadoLinea::Extracto ? "e " : "m ") +
                            d.linea->fConcepto.toStdString() + " " +
                            d.importe.toText().toStdString() + ":";
            for (const TNodoCon* m : d.miembros)
                s += " " + m->fConcepto.toStdString();
            out.push_back(s);
        }
        return out;
    };
    const std::vector<std::string> esperado{
        "1 752559 e COBRO REMESA RECIBOS 300,25: Recibo 1 Recibo 2 Recibo 3",
        "2 752559 m Ventas TPV 150,50: Liquidación TPV Liquidación TPV"};
    EXPECT_EQ(describir(p), esperado);
    EXPECT_FALSE(p.incompletas());
    for (const auto& [n, l] : con.resultado().nodosConData())
        EXPECT_EQ(p.grupoDe(l) == nullptr, l->fConcepto == QStringLiteral("Comisión"))
            << l->fConcepto.toStdString();

    // As the store reads them back: row identifiers in the order the lines were made.
    std::map<int, TNodoCon> guardadas;
    for (const auto& [n, l] : con.resultado().nodosConData()) {
        TNodoCon d = *l;
        int y = 0, m = 0, dd = 0;
        decodeDate(d.fFechaD, y, m, dd);
        d.fYear = y;
        d.fMonth = m;
        d.fDay = dd;
        d.fTrimestre = trimestreOf(m);
        guardadas.emplace(static_cast<int>(100 + n), d);
    }
    con.setRangoDiferencias(fecha(2023, 1, 1), fecha(2023, 12, 31));
    con.setCanShowImportes(true);
    con.loadDiferenciasConciliacion(guardadas);
    TAgrupacionesPropuestas q;
    q.proponer(con.resultado(), kPeriodicidadMensual);
    EXPECT_EQ(describir(q), esperado);
}

}  // namespace
