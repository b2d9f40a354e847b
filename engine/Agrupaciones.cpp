#include "engine/Agrupaciones.h"

#include <algorithm>
#include <map>
#include <queue>
#include <tuple>

namespace {

// A group found for one single line, with what ranks it: members, day distance, keys.
struct TCandidato {
    int k = 0;
    std::int64_t distancia = 0;
    std::vector<std::int64_t> ordenes;  // the members' orden, ascending
    std::vector<std::uint32_t> miembros;

    bool valido() const { return k > 0; }
};

// Fewest members, then closest dates, then smallest keys.
bool isMejor(const TCandidato& a, const TCandidato& b) {
    if (!b.valido())
        return a.valido();
    if (!a.valido())
        return false;
    if (a.k != b.k)
        return a.k < b.k;
    if (a.distancia != b.distancia)
        return a.distancia < b.distancia;
    return a.ordenes < b.ordenes;
}

std::int64_t absoluto(std::int64_t v) {
    return v < 0 ? -v : v;
}

// The lines of one side, period and sign by date, with one run per day and its sum.
struct TCubo {
    struct TDia {
        std::int32_t dia;
        std::uint32_t begin;
        std::uint32_t end;
        std::int64_t suma;  // of the absolute amounts
    };
    std::vector<std::uint32_t> lineas;
    std::vector<TDia> dias;
};

class TBuscador {
  public:
    TBuscador(const std::vector<TLineaAgrupable>& lineas, const TLimitesAgrupacion& limites);
    TResultadoAgrupaciones run();

  private:
    struct TEntrada {
        TCandidato c;
        std::uint32_t linea;
    };
    struct TPeor {
        const std::vector<TLineaAgrupable>* l;
        // Priority queue order: true when a ranks after b.
        bool operator()(const TEntrada& a, const TEntrada& b) const {
            if (a.c.k != b.c.k)
                return a.c.k > b.c.k;
            if (a.c.distancia != b.c.distancia)
                return a.c.distancia > b.c.distancia;
            const TLineaAgrupable& x = (*l)[a.linea];
            const TLineaAgrupable& y = (*l)[b.linea];
            const auto kx = std::tuple(x.dia, static_cast<int>(x.lado), x.orden);
            const auto ky = std::tuple(y.dia, static_cast<int>(y.lado), y.orden);
            if (kx != ky)
                return kx > ky;
            return a.c.ordenes > b.c.ordenes;
        }
    };

    bool isUsable(const TLineaAgrupable& l) const { return l.dia > 0 && l.neto != 0; }
    const TCubo* cuboDe(TLadoLinea lado, std::int64_t periodo, bool positivo) const;
    TCandidato buscar(std::uint32_t x);
    bool paso();
    bool subconjuntos(std::size_t start, int r, std::int64_t resto);
    bool dos(std::size_t start, std::int64_t resto);
    bool acierto(std::size_t a, std::size_t b);

    const std::vector<TLineaAgrupable>& fLineas;
    TLimitesAgrupacion fLimites;
    std::map<std::tuple<int, std::int64_t, bool>, TCubo> fCubos;
    std::vector<char> fUsado;
    std::vector<std::int64_t> fPresupuesto;
    bool fIncompletas = false;

    // State of the search in progress.
    std::uint32_t fX = 0;
    std::int64_t* fPasos = nullptr;
    // The candidates of the search in progress: absolute amounts ascending, their lines and
    // the prefix sums of the amounts, either a cached window or fLibres.
    const std::int64_t* fValor = nullptr;
    const std::uint32_t* fLinea = nullptr;
    const std::int64_t* fPrefijo = nullptr;
    std::size_t fN = 0;
    std::vector<std::size_t> fElegidos;
    TCandidato fMejor;

    // Every line of one side, period and sign within the days around one day, by amount:
    // the lines of one day share it while none is taken yet.
    struct TVentana {
        std::vector<std::int64_t> valor;
        std::vector<std::uint32_t> linea;
        std::vector<std::int64_t> prefijo;
        void fill(std::vector<std::pair<std::int64_t, std::uint32_t>>& cand);
    };
    std::map<std::pair<const TCubo*, std::int32_t>, TVentana> fVentanas;
    TVentana fLibres;
    bool fAlgunoUsado = false;
};

void TBuscador::TVentana::fill(std::vector<std::pair<std::int64_t, std::uint32_t>>& cand) {
    std::sort(cand.begin(), cand.end());
    valor.resize(cand.size());
    linea.resize(cand.size());
    prefijo.assign(cand.size() + 1, 0);
    for (std::size_t i = 0; i < cand.size(); ++i) {
        valor[i] = cand[i].first;
        linea[i] = cand[i].second;
        prefijo[i + 1] = prefijo[i] + cand[i].first;
    }
}

TBuscador::TBuscador(const std::vector<TLineaAgrupable>& lineas, const TLimitesAgrupacion& limites)
    : fLineas(lineas),
      fLimites(limites),
      fUsado(lineas.size(), 0),
      fPresupuesto(lineas.size(), limites.presupuesto) {
    std::vector<std::uint32_t> orden;
    orden.reserve(lineas.size());
    for (std::uint32_t i = 0; i < lineas.size(); ++i)
        if (isUsable(lineas[i]))
            orden.push_back(i);
    std::sort(orden.begin(), orden.end(), [&lineas](std::uint32_t a, std::uint32_t b) {
        return std::tuple(lineas[a].dia, lineas[a].orden, a) <
               std::tuple(lineas[b].dia, lineas[b].orden, b);
    });
    for (std::uint32_t i : orden) {
        const TLineaAgrupable& l = lineas[i];
        TCubo& c = fCubos[{static_cast<int>(l.lado), l.periodo, l.neto > 0}];
        const auto pos = static_cast<std::uint32_t>(c.lineas.size());
        c.lineas.push_back(i);
        if (c.dias.empty() || c.dias.back().dia != l.dia)
            c.dias.push_back({l.dia, pos, pos, 0});
        c.dias.back().end = pos + 1;
        c.dias.back().suma += absoluto(l.neto);
    }
}

const TCubo* TBuscador::cuboDe(TLadoLinea lado, std::int64_t periodo, bool positivo) const {
    const auto it = fCubos.find({static_cast<int>(lado), periodo, positivo});
    return it == fCubos.end() ? nullptr : &it->second;
}

bool TBuscador::paso() {
    if (*fPasos <= 0) {
        fIncompletas = true;
        return false;
    }
    --*fPasos;
    return true;
}

bool TBuscador::acierto(std::size_t a, std::size_t b) {
    if (!paso())
        return false;
    const TLineaAgrupable& x = fLineas[fX];
    const int k = static_cast<int>(fElegidos.size()) + 2;
    auto distancia = [&](std::size_t i) { return std::abs(fLineas[fLinea[i]].dia - x.dia); };
    std::int64_t d = distancia(a) + distancia(b);
    for (std::size_t i : fElegidos)
        d += distancia(i);
    // Chance sums are many in busy windows: a worse one is dropped before it is built.
    if (fMejor.valido() && (fMejor.k < k || (fMejor.k == k && fMejor.distancia < d)))
        return true;
    TCandidato c;
    c.k = k;
    c.distancia = d;
    c.miembros.reserve(static_cast<std::size_t>(c.k));
    for (std::size_t i : fElegidos)
        c.miembros.push_back(fLinea[i]);
    c.miembros.push_back(fLinea[a]);
    c.miembros.push_back(fLinea[b]);
    for (std::uint32_t m : c.miembros)
        c.ordenes.push_back(fLineas[m].orden);
    std::sort(c.ordenes.begin(), c.ordenes.end());
    if (isMejor(c, fMejor))
        fMejor = std::move(c);
    return true;
}

// Every pair of fValor[start..] summing to `resto`, by two pointers over the sorted amounts;
// runs of equal amounts give every pair they hold.
bool TBuscador::dos(std::size_t start, std::int64_t resto) {
    const std::size_t n = fN;
    if (start + 1 >= n)
        return true;
    std::size_t lo = start;
    std::size_t hi = static_cast<std::size_t>(
        std::upper_bound(fValor + start + 1, fValor + n, resto - fValor[start]) - fValor);
    if (hi <= lo + 1)
        return true;
    --hi;
    while (lo < hi) {
        if (!paso())
            return false;
        const std::int64_t s = fValor[lo] + fValor[hi];
        if (s < resto) {
            ++lo;
        } else if (s > resto) {
            --hi;
        } else if (fValor[lo] == fValor[hi]) {
            for (std::size_t a = lo; a < hi; ++a)
                for (std::size_t b = a + 1; b <= hi; ++b)
                    if (!acierto(a, b))
                        return false;
            return true;
        } else {
            std::size_t lo2 = lo;
            while (fValor[lo2] == fValor[lo])
                ++lo2;
            std::size_t hi2 = hi;
            while (fValor[hi2] == fValor[hi])
                --hi2;
            for (std::size_t a = lo; a < lo2; ++a)
                for (std::size_t b = hi2 + 1; b <= hi; ++b)
                    if (!acierto(a, b))
                        return false;
            lo = lo2;
            hi = hi2;
        }
    }
    return true;
}

// Every r amounts of fValor[start..], ascending positions, summing to `resto`. The sorted
// amounts bound each choice: the r smallest from here must not pass the rest, and this amount
// with the r - 1 largest must reach it. False when the budget ran out.
bool TBuscador::subconjuntos(std::size_t start, int r, std::int64_t resto) {
    if (r == 2)
        return dos(start, resto);
    const std::size_t n = fN;
    const auto ru = static_cast<std::size_t>(r);
    if (start + ru > n)
        return true;
    const std::int64_t mayores = fPrefijo[n] - fPrefijo[n - (ru - 1)];
    auto i = static_cast<std::size_t>(
        std::lower_bound(fValor + start, fValor + n, resto - mayores) - fValor);
    for (; i + ru <= n; ++i) {
        if (!paso())
            return false;
        if (fPrefijo[i + ru] - fPrefijo[i] > resto)
            break;
        fElegidos.push_back(i);
        const bool ok = subconjuntos(i + 1, r - 1, resto - fValor[i]);
        fElegidos.pop_back();
        if (!ok)
            return false;
    }
    return true;
}

TCandidato TBuscador::buscar(std::uint32_t x) {
    fMejor = TCandidato{};
    const TLineaAgrupable& l = fLineas[x];
    const TLadoLinea otro =
        l.lado == TLadoLinea::Extracto ? TLadoLinea::Mayor : TLadoLinea::Extracto;
    // The members carry the opposite sign of the single line.
    const TCubo* cubo = cuboDe(otro, l.periodo, l.neto < 0);
    if (!cubo)
        return fMejor;
    const std::int64_t objetivo = absoluto(l.neto);
    const auto desde =
        std::lower_bound(cubo->dias.begin(), cubo->dias.end(), l.dia - fLimites.dias,
                         [](const TCubo::TDia& d, std::int32_t v) { return d.dia < v; });
    const auto hasta =
        std::upper_bound(desde, cubo->dias.end(), l.dia + fLimites.dias,
                         [](std::int32_t v, const TCubo::TDia& d) { return v < d.dia; });

    // Whole days whose lines sum exactly: the large remittances.
    for (auto d = desde; d != hasta; ++d) {
        const auto cuantos = static_cast<int>(d->end - d->begin);
        if (d->suma != objetivo || cuantos < fLimites.minMiembros)
            continue;
        TCandidato c;
        c.k = cuantos;
        bool libre = true;
        for (std::uint32_t p = d->begin; p < d->end && libre; ++p) {
            const std::uint32_t m = cubo->lineas[p];
            libre = !fUsado[m];
            c.miembros.push_back(m);
            c.ordenes.push_back(fLineas[m].orden);
            c.distancia += std::abs(fLineas[m].dia - l.dia);
        }
        std::sort(c.ordenes.begin(), c.ordenes.end());
        if (libre && isMejor(c, fMejor))
            fMejor = std::move(c);
    }

    // Subsets of 2..8 among the free lines of the window smaller than the target. The window
    // of a day is sorted once; once lines are taken, the free ones are copied out of it.
    const auto [it, nueva] = fVentanas.try_emplace({cubo, l.dia});
    TVentana* ventana = &it->second;
    if (nueva && desde != hasta) {
        std::vector<std::pair<std::int64_t, std::uint32_t>> cand;
        for (std::uint32_t p = desde->begin; p < std::prev(hasta)->end; ++p)
            cand.emplace_back(absoluto(fLineas[cubo->lineas[p]].neto), cubo->lineas[p]);
        ventana->fill(cand);
    }
    if (fAlgunoUsado) {
        fLibres.valor.clear();
        fLibres.linea.clear();
        fLibres.prefijo.assign(1, 0);
        for (std::size_t i = 0; i < ventana->valor.size(); ++i) {
            if (fUsado[ventana->linea[i]])
                continue;
            fLibres.valor.push_back(ventana->valor[i]);
            fLibres.linea.push_back(ventana->linea[i]);
            fLibres.prefijo.push_back(fLibres.prefijo.back() + ventana->valor[i]);
        }
        ventana = &fLibres;
    }
    fValor = ventana->valor.data();
    fLinea = ventana->linea.data();
    fPrefijo = ventana->prefijo.data();
    fN = static_cast<std::size_t>(
        std::lower_bound(ventana->valor.begin(), ventana->valor.end(), objetivo) -
        ventana->valor.begin());
    const std::size_t n = fN;
    fX = x;
    fPasos = &fPresupuesto[x];
    fElegidos.clear();
    TCandidato diaEntero = std::move(fMejor);
    fMejor = TCandidato{};
    const int maxK = std::min<int>(fLimites.maxMiembros, static_cast<int>(n));
    for (int k = fLimites.minMiembros; k <= maxK; ++k) {
        const auto ku = static_cast<std::size_t>(k);
        if (fPrefijo[ku] > objetivo)
            break;  // the k smallest already pass: so do more
        if (fPrefijo[n] - fPrefijo[n - ku] < objetivo)
            continue;
        if (!subconjuntos(0, k, objetivo) || fMejor.valido())
            break;
    }
    if (isMejor(diaEntero, fMejor))
        fMejor = std::move(diaEntero);
    return fMejor;
}

TResultadoAgrupaciones TBuscador::run() {
    // Lazy global order: each line's best group waits in the queue; when it comes out with a
    // member taken meanwhile, the line is searched again among the lines still free. Taking
    // lines away only makes a line's best group worse, so what comes out is the best left.
    std::priority_queue<TEntrada, std::vector<TEntrada>, TPeor> cola(TPeor{&fLineas});
    for (std::uint32_t x = 0; x < fLineas.size(); ++x) {
        if (!isUsable(fLineas[x]))
            continue;
        TCandidato c = buscar(x);
        if (c.valido())
            cola.push({std::move(c), x});
    }
    TResultadoAgrupaciones out;
    while (!cola.empty()) {
        TEntrada e = cola.top();
        cola.pop();
        if (fUsado[e.linea])
            continue;
        const bool libre = std::none_of(e.c.miembros.begin(), e.c.miembros.end(),
                                        [this](std::uint32_t m) { return fUsado[m] != 0; });
        if (!libre) {
            TCandidato c = buscar(e.linea);
            if (c.valido())
                cola.push({std::move(c), e.linea});
            continue;
        }
        fUsado[e.linea] = 1;
        for (std::uint32_t m : e.c.miembros)
            fUsado[m] = 1;
        fAlgunoUsado = true;
        TGrupoPropuesto g;
        g.linea = e.linea;
        g.miembros = std::move(e.c.miembros);
        std::sort(g.miembros.begin(), g.miembros.end(), [this](std::uint32_t a, std::uint32_t b) {
            return std::tuple(fLineas[a].dia, fLineas[a].orden, a) <
                   std::tuple(fLineas[b].dia, fLineas[b].orden, b);
        });
        out.grupos.push_back(std::move(g));
    }
    std::sort(out.grupos.begin(), out.grupos.end(),
              [this](const TGrupoPropuesto& a, const TGrupoPropuesto& b) {
                  const TLineaAgrupable& x = fLineas[a.linea];
                  const TLineaAgrupable& y = fLineas[b.linea];
                  return std::tuple(x.dia, static_cast<int>(x.lado), x.orden, a.linea) <
                         std::tuple(y.dia, static_cast<int>(y.lado), y.orden, b.linea);
              });
    out.incompletas = fIncompletas;
    return out;
}

}  // namespace

TResultadoAgrupaciones buscarAgrupaciones(const std::vector<TLineaAgrupable>& lineas,
                                          const TLimitesAgrupacion& limites) {
    return TBuscador(lineas, limites).run();
}
