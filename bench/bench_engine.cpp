/*
 * Times three things on a synthetic year of statement and ledger movements: the pairing engine
 * TConciliador::doConciliar, the reference scan referencia::escanear, and both side by side to get
 * their time ratio. TDatos builds the two lists once per benchmark. preparar wires an engine to
 * those lists for all of 2019 with periodicity 1. Each engine run leaves pairing marks on the
 * nodes, so limpiarMarcas must run between runs to give the next run unpaired input again.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>

#include "core/CustomDateUtils.h"
#include "core/ScriptedDialogKit.h"
#include "engine/Conciliador.h"
#include "import/Movimientos.h"
#include "tests/engine/EscaneoReferencia.h"

namespace {

// A year of movements: every ledger entry but about 5 % has its statement mirror, on the same
// day or later in the month, and about 5 % of the statement has no partner.
struct TDatos {
    TMovimientos extracto;
    TMovimientos mayor;

    // Clears the fConciliado mark on every node of both lists, so the next run sees the same
    // unpaired movements as the first.
    void limpiarMarcas() {
        for (const auto& n : extracto.nodos())
            n->fConciliado.clear();
        for (const auto& n : mayor.nodos())
            n->fConciliado.clear();
    }

    explicit TDatos(int n) {
        std::mt19937 rng(20240315u);
        auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
        // Builds one node dated y/m/d and returns it with its key, which is the date value plus
        // the line number and is also written as fId.
        auto nodo = [](int y, int m, int d, double debe, double haber, int linea) {
            auto n = std::make_unique<TNodo>();
            n->fYear = y;
            n->fMonth = m;
            n->fDay = d;
            n->fTrimestre = trimestreOf(m);
            n->fFechaStr = QStringLiteral("%1/%2/%3")
                               .arg(d, 2, 10, QLatin1Char('0'))
                               .arg(m, 2, 10, QLatin1Char('0'))
                               .arg(y);
            n->fDebe = debe;
            n->fHaber = haber;
            n->fConcepto = QStringLiteral("Movimiento %1").arg(linea);
            const std::int64_t key = TCustomDateUtils::dateToLong(y, m, d) + linea;
            n->fId = QString::number(key);
            return std::pair{std::move(n), key};
        };
        for (int i = 0; i < n; ++i) {
            const int m = entre(1, 12), d = entre(1, 28);
            const double importe = entre(1, 500000) / 100.0;
            const bool cobro = entre(0, 1) == 1;
            // A receipt is a ledger debit and a statement credit, so each mirror sits on the
            // opposite side from its entry.
            auto [l, kl] = nodo(2019, m, d, cobro ? importe : 0, cobro ? 0 : importe, i + 1);
            mayor.append(std::move(l), kl);
            const bool mirror = entre(1, 100) > 5;
            // Adding 0.001 takes the unmatched amount off the whole-cent grid that every ledger
            // amount is on, so it cannot equal any of them.
            const double otro = entre(1, 500000) / 100.0 + 0.001;
            const double v = mirror ? importe : otro;
            auto [s, ks] = nodo(2019, m, mirror ? entre(d, 28) : entre(1, 28), cobro ? 0 : v,
                                cobro ? v : 0, i + 1);
            extracto.append(std::move(s), ks);
        }
    }
};

TConciliador& preparar(TDatos& datos, TScriptedDialogKit& dialogs,
                       std::unique_ptr<TConciliador>& con) {
    // The engine is owned by the caller's unique_ptr; the returned reference stays valid only
    // while that pointer and datos live.
    con = std::make_unique<TConciliador>(datos.extracto, datos.mayor, dialogs);
    // The encode results are ignored because both dates are fixed and valid.
    TDate inicio = 0, fin = 0;
    (void)tryEncodeDate(2019, 1, 1, inicio);
    (void)tryEncodeDate(2019, 12, 31, fin);
    con->setFechas(inicio, fin);
    con->setPeriodicidad(1);
    con->setPreguntarDiferencias(false);
    return *con;
}

void BM_DoConciliar(benchmark::State& state) {
    TDatos datos(static_cast<int>(state.range(0)));
    TScriptedDialogKit dialogs;
    std::unique_ptr<TConciliador> con;
    TConciliador& c = preparar(datos, dialogs, con);
    for (auto _ : state) {
        benchmark::DoNotOptimize(c.doConciliar());
        // The run pairs freshly loaded movements: the next round starts without marks.
        state.PauseTiming();
        datos.limpiarMarcas();
        state.ResumeTiming();
    }
    // Counts the difference nodes left by the last run.
    state.counters["diferencias"] = static_cast<double>(c.resultado().nodosConData().size());
}
BENCHMARK(BM_DoConciliar)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_EscaneoReferencia(benchmark::State& state) {
    TDatos datos(static_cast<int>(state.range(0)));
    TDate inicio = 0, fin = 0;
    (void)tryEncodeDate(2019, 1, 1, inicio);
    (void)tryEncodeDate(2019, 12, 31, fin);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            referencia::escanear(datos.extracto, datos.mayor, inicio, fin, 1, 1).numeradas.size());
}
// Takes a single iteration per size.
BENCHMARK(BM_EscaneoReferencia)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Both on the same 10,000 x 10,000 data in one go; the counter "ratio" is scan time over
// engine time.
void BM_RatioReferencia(benchmark::State& state) {
    TDatos datos(static_cast<int>(state.range(0)));
    TScriptedDialogKit dialogs;
    std::unique_ptr<TConciliador> con;
    TConciliador& c = preparar(datos, dialogs, con);
    using Reloj = std::chrono::steady_clock;
    double motor = 0, escaneo = 0;
    // Each iteration averages ten engine runs, clearing the marks before each one, then times one
    // scan on freshly cleared data. Timing with steady_clock around each call keeps the clearing
    // out of both figures.
    for (auto _ : state) {
        double m = 0;
        for (int i = 0; i < 10; ++i) {
            datos.limpiarMarcas();
            const auto a = Reloj::now();
            benchmark::DoNotOptimize(c.doConciliar());
            m += std::chrono::duration<double, std::milli>(Reloj::now() - a).count();
        }
        datos.limpiarMarcas();
        const auto t1 = Reloj::now();
        benchmark::DoNotOptimize(
            referencia::escanear(datos.extracto, datos.mayor, c.fechaInicio(), c.fechaFin(), 1, 1)
                .numeradas.size());
        const auto t2 = Reloj::now();
        motor += m / 10;
        escaneo += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    state.counters["motor_ms"] = motor / static_cast<double>(state.iterations());
    state.counters["escaneo_ms"] = escaneo / static_cast<double>(state.iterations());
    // Both sums run over the same iterations, so the count cancels out: an engine average of 20 ms
    // against a 600 ms scan gives 30.
    state.counters["ratio"] = escaneo / motor;
}
BENCHMARK(BM_RatioReferencia)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
