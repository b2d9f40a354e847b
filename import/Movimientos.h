#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <map>
#include <memory>
#include <memory_resource>
#include <vector>

#include "core/Records.h"
#include "import/TextosCompartidos.h"

// One loaded input (statement or ledger): its movements in load order, owned here, and the
// index of them by 64-bit key, ascending keys giving date order, then file order.
class TMovimientos {
  public:
    // The index's nodes come from one growing arena: no allocation per movement, and freeing
    // them is a few blocks.
    using Indice = std::pmr::map<std::int64_t, TNodo*>;

    TMovimientos() = default;
    TMovimientos(const TMovimientos&) = delete;
    TMovimientos& operator=(const TMovimientos&) = delete;

    // Adds a movement under `key` (its fId must be the key's decimal text). Returns null and
    // keeps nothing when the key is already taken, so that no movement is silently replaced.
    TNodo* append(std::unique_ptr<TNodo> nodo, std::int64_t key);
    // Room for `count` movements in all, so that a load of known length grows nothing.
    void reserve(std::size_t count) { nodos_.reserve(count); }
    void clear();

    // A field text for one of these movements, kept in the shared blocks of this input.
    QString texto(QStringView text) { return textos_.guardar(text); }

    const std::vector<std::unique_ptr<TNodo>>& nodos() const { return nodos_; }
    const Indice& indice() const { return indice_; }
    std::size_t size() const { return nodos_.size(); }
    bool empty() const { return nodos_.empty(); }
    TNodo* find(std::int64_t key) const;

  private:
    std::pmr::monotonic_buffer_resource arena_;
    Indice indice_{&arena_};
    std::vector<std::unique_ptr<TNodo>> nodos_;
    TTextosCompartidos textos_;
};
