#include <benchmark/benchmark.h>

#include <random>
#include <set>
#include <vector>

#include "engine/Agrupaciones.h"

namespace {

// Unmatched lines of one period spread over `dias` days, both sides and both signs, amounts
// 1,00 to 3.000,00 in cents. About 5 % of the lines belong to planted groups: a line of one
// side and 2 to 8 lines of the other, of one sign, dated within three days of it, summing to
// its opposite exactly.
struct TDatos {
    std::vector<TLineaAgrupable> lineas;
    std::set<std::uint32_t> plantadas;  // the single lines of the planted groups

    TDatos(int n, int dias) {
        std::mt19937 rng(20260315u);
        auto entre = [&](std::int64_t a, std::int64_t b) {
            return std::uniform_int_distribution<std::int64_t>(a, b)(rng);
        };
        constexpr std::int32_t kInicio = 45000;
        auto add = [&](TLadoLinea lado, std::int32_t dia, std::int64_t neto) {
            lineas.push_back({lado, 0, kInicio + dia, neto, 0});
            return static_cast<std::uint32_t>(lineas.size() - 1);
        };
        const int enGrupos = n / 20;
        int usadas = 0;
        while (usadas < enGrupos) {
            const auto k = static_cast<int>(entre(2, 8));
            const auto lado = entre(0, 1) ? TLadoLinea::Extracto : TLadoLinea::Mayor;
            const auto otro =
                lado == TLadoLinea::Extracto ? TLadoLinea::Mayor : TLadoLinea::Extracto;
            const std::int64_t signo = entre(0, 1) ? 1 : -1;
            const auto dia = static_cast<std::int32_t>(entre(3, dias - 4));
            std::int64_t total = 0;
            for (int i = 0; i < k; ++i) {
                const std::int64_t v = entre(100, 300000) * 100;
                total += v;
                add(otro, dia + static_cast<std::int32_t>(entre(-3, 3)), signo * v);
            }
            plantadas.insert(add(lado, dia, -signo * total));
            usadas += k + 1;
        }
        while (static_cast<int>(lineas.size()) < n)
            add(entre(0, 1) ? TLadoLinea::Extracto : TLadoLinea::Mayor,
                static_cast<std::int32_t>(entre(0, dias - 1)),
                (entre(0, 1) ? 1 : -1) * entre(100, 300000) * 100);
        // Keys by date then position, as the loaders give them.
        for (std::size_t i = 0; i < lineas.size(); ++i)
            lineas[i].orden =
                static_cast<std::int64_t>(lineas[i].dia) * 1000000 + static_cast<std::int64_t>(i);
    }
};

void BM_Agrupaciones(benchmark::State& state) {
    const TDatos datos(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    TResultadoAgrupaciones r;
    for (auto _ : state) {
        r = buscarAgrupaciones(datos.lineas);
        benchmark::DoNotOptimize(r);
    }
    int halladas = 0;
    for (const TGrupoPropuesto& g : r.grupos)
        halladas += datos.plantadas.count(g.linea) ? 1 : 0;
    state.counters["plantados"] = static_cast<double>(datos.plantadas.size());
    state.counters["hallados"] = static_cast<double>(halladas);
    state.counters["grupos"] = static_cast<double>(r.grupos.size());
    state.counters["incompletas"] = r.incompletas ? 1 : 0;
}

// A month of 2.000 unmatched lines, a year of 20.000.
BENCHMARK(BM_Agrupaciones)->Args({2000, 30})->Args({20000, 365})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
