/*
 * Finds, for each statement movement, a ledger entry of the same pairing period whose amount
 * cancels it within kToleranciaCasacion, taking the lowest-keyed entry still free. The constructor
 * sorts the entries by period, amount and key. It gathers runs of equal period and amount into
 * groups, each with a cursor on its next free entry, and indexes each period's groups. A segment
 * tree over the groups holds, per leaf, the key at the group's cursor. tomar narrows the search to
 * the run of groups that pass the tolerance, queries the tree for the smallest key there, then
 * advances that group's cursor and repairs the tree.
 */
#include "engine/Emparejador.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Periodos.h"

namespace {

// The key of an exhausted group or a padding leaf; it loses every comparison with a real key.
constexpr std::int64_t kSinClave = std::numeric_limits<std::int64_t>::max();

std::int64_t juntar(int year, int sub) {
    // The year fills the high 32 bits and sub the low 32, so keys order by year and then by sub.
    // For example, year y with quarter 3 gives y*2^32+3.
    return static_cast<std::int64_t>(year) * (std::int64_t{1} << 32) +
           static_cast<std::int64_t>(static_cast<std::uint32_t>(sub));
}

}  // namespace

bool clavePeriodoCasacion(const TNodo& nodo, int periodicidad, std::int64_t& clave) {
    // Mirrors getPeriodoComun: equal month (quarter, year) and year, and a period number >= 0.
    switch (periodicidad) {
        case kPeriodicidadMensual:
            clave = juntar(nodo.fYear, nodo.fMonth);
            // A negative period number leaves the movement out of pairing, as does any unknown
            // periodicity.
            return nodo.fMonth >= 0;
        case kPeriodicidadTrimestral:
            clave = juntar(nodo.fYear, nodo.fTrimestre);
            return nodo.fTrimestre >= 0;
        case kPeriodicidadAnual:
            clave = juntar(nodo.fYear, 0);
            return nodo.fYear >= 0;
        default:
            return false;
    }
}

TEmparejador::TEmparejador(const std::vector<std::pair<std::int64_t, TNodo*>>& mayor,
                           int periodicidad)
    : periodicidad_(periodicidad) {
    items_.reserve(mayor.size());
    for (const auto& [key, nodo] : mayor) {
        std::int64_t periodo = 0;
        const long double neto = netoDe(*nodo);
        // An infinite or undefined amount passes no tolerance test.
        if (!clavePeriodoCasacion(*nodo, periodicidad, periodo) || !std::isfinite(neto))
            continue;
        items_.push_back({periodo, neto, key, nodo});
    }
    std::sort(items_.begin(), items_.end(), [](const TItem& a, const TItem& b) {
        if (a.periodo != b.periodo)
            return a.periodo < b.periodo;
        if (a.neto != b.neto)
            return a.neto < b.neto;
        return a.key < b.key;
    });
    for (std::uint32_t i = 0; i < items_.size(); ++i) {
        const TItem& it = items_[i];
        // Items are sorted, so equal period and amount are adjacent; within a group they run by
        // ascending key, and the cursor starts on the lowest.
        if (grupos_.empty() || grupos_.back().periodo != it.periodo ||
            grupos_.back().neto != it.neto)
            grupos_.push_back({it.periodo, it.neto, i, i});
        grupos_.back().end = i + 1;
    }
    for (std::uint32_t g = 0; g < grupos_.size(); ++g) {
        if (periodos_.empty() || periodos_.back().periodo != grupos_[g].periodo)
            periodos_.push_back({grupos_[g].periodo, g, g});
        periodos_.back().end = g + 1;
    }
    // base_ doubles until it covers every group; the leaves past the last group keep kSinClave and
    // grupo -1.
    while (base_ < grupos_.size())
        base_ *= 2;
    arbol_.assign(2 * static_cast<std::size_t>(base_), THoja{kSinClave, -1});
    for (std::uint32_t g = 0; g < grupos_.size(); ++g)
        arbol_[base_ + g] = {items_[grupos_[g].cursor].key, static_cast<std::int32_t>(g)};
    for (std::uint32_t n = base_ - 1; n >= 1; --n) {
        const THoja& a = arbol_[2 * n];
        const THoja& b = arbol_[2 * n + 1];
        // On equal keys the left child wins.
        arbol_[n] = b.key < a.key ? b : a;
    }
}

void TEmparejador::actualizar(std::uint32_t grupo) {
    const TGrupo& g = grupos_[grupo];
    std::uint32_t n = base_ + grupo;
    // Once a group's cursor reaches its end, its leaf turns into kSinClave, so the tree no longer
    // offers it.
    arbol_[n] = g.cursor < g.end ? THoja{items_[g.cursor].key, static_cast<std::int32_t>(grupo)}
                                 : THoja{kSinClave, -1};
    for (n /= 2; n >= 1; n /= 2) {
        const THoja& a = arbol_[2 * n];
        const THoja& b = arbol_[2 * n + 1];
        arbol_[n] = b.key < a.key ? b : a;
    }
}

TEmparejador::THoja TEmparejador::minimo(std::uint32_t lo, std::uint32_t hi) const {
    THoja best{kSinClave, -1};
    // The query is half-open [lo, hi) and climbs the tree, adding each boundary node that is a
    // right or left child. It returns grupo -1 when every group in the range is exhausted.
    for (lo += base_, hi += base_; lo < hi; lo /= 2, hi /= 2) {
        if (lo & 1) {
            if (arbol_[lo].key < best.key)
                best = arbol_[lo];
            ++lo;
        }
        if (hi & 1) {
            --hi;
            if (arbol_[hi].key < best.key)
                best = arbol_[hi];
        }
    }
    return best;
}

TNodo* TEmparejador::tomar(const TNodo& extracto, std::int64_t& key) {
    std::int64_t periodo = 0;
    if (!clavePeriodoCasacion(extracto, periodicidad_, periodo))
        return nullptr;
    const long double s = netoDe(extracto);
    if (!std::isfinite(s))
        return nullptr;
    const auto p =
        std::lower_bound(periodos_.begin(), periodos_.end(), periodo,
                         [](const TPeriodoGrupos& a, std::int64_t v) { return a.periodo < v; });
    if (p == periodos_.end() || p->periodo != periodo)
        return nullptr;
    // s + l grows with l, so the amounts that pass the tolerance are one run of the sorted
    // groups; both ends are found with the very test the pairing uses.
    const auto first = grupos_.begin() + p->begin;
    const auto last = grupos_.begin() + p->end;
    // The first group with s + neto > -tolerance; hi below is the first with s + neto >=
    // tolerance, so [lo, hi) holds exactly the groups that pass.
    const auto lo = std::partition_point(
        first, last, [s](const TGrupo& g) { return !(s + g.neto > -kToleranciaCasacion); });
    const auto hi = std::partition_point(
        lo, last, [s](const TGrupo& g) { return s + g.neto < kToleranciaCasacion; });
    if (lo == hi)
        return nullptr;
    const THoja best = minimo(static_cast<std::uint32_t>(lo - grupos_.begin()),
                              static_cast<std::uint32_t>(hi - grupos_.begin()));
    if (best.grupo < 0)
        return nullptr;
    TGrupo& g = grupos_[static_cast<std::uint32_t>(best.grupo)];
    TNodo* nodo = items_[g.cursor].nodo;
    key = items_[g.cursor].key;
    // Taking an entry moves its group to the next key. For example, a group with keys 4 and 9
    // yields 4, then 9, then nothing.
    ++g.cursor;
    actualizar(static_cast<std::uint32_t>(best.grupo));
    return nodo;
}
