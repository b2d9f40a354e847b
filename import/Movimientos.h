#pragma once

#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/Records.h"

// One loaded input (statement or ledger): its movements in load order, owned here, and the
// index of them by 64-bit key, ascending keys giving date order, then file order.
class TMovimientos {
  public:
    using Indice = std::map<std::int64_t, TNodo*>;

    // Adds a movement under `key` (its fId must be the key's decimal text). Returns null and
    // keeps nothing when the key is already taken, so that no movement is silently replaced.
    TNodo* append(std::unique_ptr<TNodo> nodo, std::int64_t key);
    void clear();

    const std::vector<std::unique_ptr<TNodo>>& nodos() const { return nodos_; }
    const Indice& indice() const { return indice_; }
    std::size_t size() const { return nodos_.size(); }
    bool empty() const { return nodos_.empty(); }
    TNodo* find(std::int64_t key) const;

  private:
    std::vector<std::unique_ptr<TNodo>> nodos_;
    Indice indice_;
};
