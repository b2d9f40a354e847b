#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/Records.h"

// Two net amounts pair when |s + l| < 0.01 - 1e-9, both computed in long double: a cent less a
// margin, so that binary noise never lets amounts a whole cent apart pair.
inline constexpr long double kToleranciaCasacion = 0.01L - 1e-9L;

// Net amount of a movement, debit minus credit, in long double.
inline long double netoDe(const TNodo& nodo) {
    return static_cast<long double>(nodo.fDebe) - static_cast<long double>(nodo.fHaber);
}

inline bool isImporteCasado(long double extracto, long double mayor) {
    const long double d = extracto + mayor;
    return d < kToleranciaCasacion && d > -kToleranciaCasacion;
}

// Pairing key of a movement under a periodicity: movements pair only with equal keys. False
// when the movement can pair with nothing (unknown periodicity, or a period number below 0).
[[nodiscard]] bool clavePeriodoCasacion(const TNodo& nodo, int periodicidad, std::int64_t& clave);

// The unpaired ledger entries as candidates for the statement movements, giving for each one
// exactly the entry a walk of the ascending ledger keys would take: the smallest key of the
// same period whose net amount passes the tolerance. Entries of one period with the same net
// amount form a group that is always taken from its smallest key, so each statement movement
// costs a binary search over the period's amounts and a minimum over a segment tree of the
// groups' first keys.
class TEmparejador {
  public:
    // `mayor`: the ledger entries that may be paired (inside the dates), any order.
    TEmparejador(const std::vector<std::pair<std::int64_t, TNodo*>>& mayor, int periodicidad);

    // Takes the entry the statement movement pairs with and removes it from the candidates;
    // null when there is none. `key` receives the entry's key.
    TNodo* tomar(const TNodo& extracto, std::int64_t& key);

  private:
    struct TItem {
        std::int64_t periodo;
        long double neto;
        std::int64_t key;
        TNodo* nodo;
    };
    struct TGrupo {
        std::int64_t periodo;
        long double neto;
        std::uint32_t cursor;
        std::uint32_t end;
    };
    struct TPeriodoGrupos {
        std::int64_t periodo;
        std::uint32_t begin;
        std::uint32_t end;
    };
    struct THoja {
        std::int64_t key;
        std::int32_t grupo;
    };

    void actualizar(std::uint32_t grupo);
    THoja minimo(std::uint32_t lo, std::uint32_t hi) const;

    int periodicidad_;
    std::vector<TItem> items_;
    std::vector<TGrupo> grupos_;
    std::vector<TPeriodoGrupos> periodos_;
    std::uint32_t base_ = 1;
    std::vector<THoja> arbol_;
};
