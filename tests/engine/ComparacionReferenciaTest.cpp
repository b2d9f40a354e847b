/*
 * Differential test of TConciliador against referencia::escanear on random statements and ledgers.
 * TGenerador builds seeded movement lists with many equal or near-equal amounts, both-sided
 * movements and dates on period edges. compararConReferencia runs both paths on the same
 * TMovimientos and checks that they agree on each movement's mark, the order of the pairs, every
 * heading and line with exact raw amounts, the consecutive numbering of lines with data, and
 * whether differences would be flagged as high. Two tests drive it: a sweep of small cases over
 * periodicity and grouping, and a few large cases with long runs of ties.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/ScriptedDialogKit.h"
#include "engine/Conciliador.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/EscaneoReferencia.h"

namespace {

// Random inputs built to hit the pairing's edges: few distinct amounts (many equal ones),
// near-ties between half a cent and a cent and a bit, movements with both sides, dates on
// month, quarter and year boundaries, and dates outside the reconciliation.
struct TGenerador {
    // Seeded std::mt19937, so each seed always produces the same data.
    std::mt19937 rng;
    // Upper index into base in importe, capped at 13. Pool 0 yields only 100.00.
    int tamanoPool;

    explicit TGenerador(unsigned seed, int pool) : rng(seed), tamanoPool(pool) {}

    // Both ends are included, as std::uniform_int_distribution includes them.
    int entre(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); }
    // True with the given chance in percent, since entre(1, 100) <= porcentaje.
    bool moneda(int porcentaje) { return entre(1, 100) <= porcentaje; }

    // Years 2018 to 2020. Half of the months are January or December, and the rest are uniform.
    // 60% of the days come from the edge list, the rest from 1 to 28. An invalid day is stepped
    // back until tryEncodeDate accepts it: 31 February 2019 becomes 30, then 29, then 28.
    QString fechaTexto() {
        static const int dias[] = {1, 2, 15, 28, 30, 31};
        const int y = entre(2018, 2020);
        const int m = moneda(50) ? (moneda(50) ? 1 : 12) : entre(1, 12);
        int d = moneda(60) ? dias[entre(0, 5)] : entre(1, 28);
        TDate tmp = 0;
        while (!tryEncodeDate(y, m, d, tmp))
            --d;
        return QStringLiteral("%1/%2/%3")
            .arg(d, 2, 10, QLatin1Char('0'))
            .arg(m, 2, 10, QLatin1Char('0'))
            .arg(y);
    }

    // A base amount, shifted in 35% of draws by one noise value in either direction. In 5% of
    // draws it is replaced by a four-decimal value from 0 to 200, for example 1234567 / 10000 =
    // 123.4567.
    double importe() {
        static const double base[] = {100.00, 0.28, 0.29, 50.50,  1234.56, 0.01,  99.99,
                                      100.01, 0.00, 7.25, 12.345, 1e6,     0.005, 3.3};
        static const double ruido[] = {0.005, 0.009,  0.0099999,     0.01,   0.0100001,
                                       0.001, 0.0049, 0.00999999999, 0.0001, 0.02};
        double v = base[entre(0, std::min<int>(tamanoPool, 13))];
        if (moneda(35))
            v += (moneda(50) ? 1 : -1) * ruido[entre(0, 9)];
        if (moneda(5))
            v = entre(0, 2000000) / 10000.0;
        return v;
    }

    // A movement of net `neto` on the debit side (> 0) or the credit side, sometimes with
    // both sides filled.
    TMov movimiento(double neto) {
        // In 15% of movements both sides are filled with an extra of 0.01 to 5.00, and debe −
        // haber still equals neto. For neto = −50.50 and extra = 1.00: debe is 1.00 and haber is
        // 51.50.
        TMov mv;
        mv.fecha = fechaTexto();
        if (moneda(15)) {
            const double extra = entre(1, 500) / 100.0;
            mv.debe = neto > 0 ? neto + extra : extra;
            mv.haber = neto > 0 ? extra : extra - neto;
        } else if (neto >= 0) {
            mv.debe = neto;
        } else {
            mv.haber = -neto;
        }
        mv.concepto = QStringLiteral("Mov %1").arg(entre(0, 999));
        mv.asiento = moneda(50) ? QString::number(entre(1, 500)) : QString();
        return mv;
    }

    // Ledger movements come first, so statement movements can copy one. A copy takes the negated
    // net of a random ledger entry. A quarter of copies are shifted by ±0.005, 0.010 or 0.015, and
    // 60% reuse the ledger date.
    void generar(int nE, int nM, std::vector<TMov>& e, std::vector<TMov>& m) {
        for (int i = 0; i < nM; ++i) {
            const double v = importe();
            m.push_back(movimiento(moneda(50) ? v : -v));
        }
        for (int i = 0; i < nE; ++i) {
            // Most statement movements mirror a ledger entry, give or take the noise.
            if (!m.empty() && moneda(70)) {
                const TMov& l =
                    m[static_cast<std::size_t>(entre(0, static_cast<int>(m.size()) - 1))];
                double neto = -(l.debe - l.haber);
                if (moneda(25))
                    neto += (moneda(50) ? 1 : -1) * 0.005 * entre(1, 3);
                TMov mv = movimiento(neto);
                if (moneda(60))
                    mv.fecha = l.fecha;
                e.push_back(mv);
            } else {
                const double v = importe();
                e.push_back(movimiento(moneda(50) ? v : -v));
            }
        }
    }
};

// Agrupacion 1 maps to monthly, 2 to quarterly, and any other value to yearly. Asking about
// differences is turned off, but whether the engine would ask is still compared at the end against
// ref.pregunta.
void compararConReferencia(const std::vector<TMov>& e, const std::vector<TMov>& m, TDate inicio,
                           TDate fin, int periodicidad, int agrupacion, const std::string& caso) {
    SCOPED_TRACE(caso);
    TMovimientos extracto, mayor;
    cargarMovimientos(extracto, e);
    cargarMovimientos(mayor, m, 1);
    TScriptedDialogKit dialogs;
    TConciliador con(extracto, mayor, dialogs);
    con.setFechas(inicio, fin);
    con.setPeriodicidad(periodicidad);
    con.setAgrupacion(agrupacion == 1   ? TAgrupacion::Mensual
                      : agrupacion == 2 ? TAgrupacion::Trimestral
                                        : TAgrupacion::Anual);
    con.setPreguntarDiferencias(false);
    ASSERT_TRUE(con.doConciliar());
    const referencia::TResultado ref =
        referencia::escanear(extracto, mayor, inicio, fin, periodicidad, agrupacion);

    // at() throws if the reference lacks a key the engine has, so both sides must mark the same
    // set of movements.
    for (const auto& [key, nodo] : extracto.indice())
        ASSERT_EQ(nodo->fConciliado, ref.marcasExtracto.at(key)) << "statement " << key;
    for (const auto& [key, nodo] : mayor.indice())
        ASSERT_EQ(nodo->fConciliado, ref.marcasMayor.at(key)) << "ledger " << key;

    // Pairs are written as statementId_ledgerId in con.pares() order. They are compared with the
    // non-empty statement marks in key order, so that order must match too.
    std::vector<QString> marcasPares, marcasRef;
    for (const auto& [s, l] : con.pares())
        marcasPares.push_back(s->fId + "_" + l->fId);
    for (const auto& [key, marca] : ref.marcasExtracto)
        if (!marca.isEmpty())
            marcasRef.push_back(marca);
    EXPECT_EQ(marcasPares, marcasRef);

    // Amounts are compared with raw(), so there is no rounding tolerance.
    const auto& ramas = con.resultado().ramas();
    ASSERT_EQ(ramas.size(), ref.cabeceras.size());
    for (std::size_t i = 0; i < ramas.size(); ++i) {
        const TNodoCon& h = *ramas[i].cabecera;
        const referencia::TCabecera& rh = ref.cabeceras[i];
        ASSERT_EQ(h.fId, rh.fId);
        EXPECT_EQ(h.fConcepto, rh.fConcepto);
        EXPECT_EQ(h.fFecha, rh.fFecha);
        EXPECT_EQ(h.fCobros.raw(), rh.fCobros) << h.fId.toStdString();
        EXPECT_EQ(h.fPagos.raw(), rh.fPagos) << h.fId.toStdString();
        EXPECT_EQ(h.fDebe.raw(), rh.fDebe) << h.fId.toStdString();
        EXPECT_EQ(h.fHaber.raw(), rh.fHaber) << h.fId.toStdString();
        ASSERT_EQ(ramas[i].lineas.size(), rh.lineas.size());
        for (std::size_t j = 0; j < rh.lineas.size(); ++j) {
            const TNodoCon& l = *ramas[i].lineas[j];
            const referencia::TLinea& rl = rh.lineas[j];
            ASSERT_EQ(l.fId, rl.fId);
            EXPECT_EQ(l.fConcepto, rl.fConcepto);
            EXPECT_EQ(l.fFecha, rl.fFecha);
            EXPECT_EQ(l.fFechaD, rl.fFechaD);
            EXPECT_EQ(l.fIdAsiento, rl.fIdAsiento);
            EXPECT_EQ(l.fCobros.raw(), rl.fCobros);
            EXPECT_EQ(l.fPagos.raw(), rl.fPagos);
            EXPECT_EQ(l.fDebe.raw(), rl.fDebe);
            EXPECT_EQ(l.fHaber.raw(), rl.fHaber);
        }
    }
    // nodosConData must be numbered 1, 2, 3 and so on with no gaps, and its ids must match
    // ref.numeradas in that order.
    std::vector<QString> numeradas;
    std::int64_t esperado = 1;
    for (const auto& [n, linea] : con.resultado().nodosConData()) {
        ASSERT_EQ(n, esperado++);
        numeradas.push_back(linea->fId);
    }
    EXPECT_EQ(numeradas, ref.numeradas);
    EXPECT_EQ(con.hasDiferenciasElevadas(), ref.pregunta);
}

// 3 × 3 × 40 = 360 runs. The pool is seed % 14, so every pool size from 0 to 13 is covered, and
// the movement counts can be zero on either side.
TEST(ComparacionReferencia, SmallGeneratedCasesGiveTheScanResults) {
    for (int periodicidad : {1, 2, 3})
        for (int agrupacion : {1, 2, 3})
            for (unsigned seed = 0; seed < 40; ++seed) {
                TGenerador g(seed * 31 + periodicidad * 7 + agrupacion,
                             static_cast<int>(seed % 14));
                std::vector<TMov> e, m;
                g.generar(g.entre(0, 80), g.entre(0, 80), e, m);
                // Dates cut into the data now and then, with a time of day on either end.
                TDate inicio = fecha(2018, 1, 1), fin = fecha(2020, 12, 31);
                if (g.moneda(60)) {
                    inicio =
                        fecha(g.entre(2018, 2019), g.entre(1, 12), 1) + (g.moneda(50) ? 0.6 : 0);
                    fin = fecha(g.entre(2019, 2020), g.entre(1, 12), 28) + (g.moneda(50) ? 0.3 : 0);
                }
                compararConReferencia(e, m, inicio, fin, periodicidad, agrupacion,
                                      "p" + std::to_string(periodicidad) + " a" +
                                          std::to_string(agrupacion) + " seed " +
                                          std::to_string(seed));
                // Stops at the first fatal mismatch, so only that case's trace is reported.
                if (testing::Test::HasFatalFailure())
                    return;
            }
}

// Five cases of 1000 to 2000 movements per side. Pool 1 allows only two base amounts, which gives
// long runs of ties. Seed 105 uses periodicity 0, which the small sweep never tries.
TEST(ComparacionReferencia, LargeCasesWithManyTiesGiveTheScanResults) {
    const struct {
        unsigned seed;
        int pool, nE, nM, periodicidad, agrupacion;
    } casos[] = {
        {101, 3, 1500, 1500, 1, 1}, {102, 13, 2000, 1200, 2, 1}, {103, 6, 1200, 2000, 3, 3},
        {104, 1, 1000, 1000, 1, 2}, {105, 13, 1500, 1500, 0, 1},
    };
    for (const auto& c : casos) {
        TGenerador g(c.seed, c.pool);
        std::vector<TMov> e, m;
        g.generar(c.nE, c.nM, e, m);
        // The fixed range from June 2018 to June 2020 leaves out generated dates at both ends.
        compararConReferencia(e, m, fecha(2018, 6, 1), fecha(2020, 6, 30), c.periodicidad,
                              c.agrupacion, "seed " + std::to_string(c.seed));
        if (testing::Test::HasFatalFailure())
            return;
    }
}

}  // namespace
