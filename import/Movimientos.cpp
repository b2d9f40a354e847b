/*
 * Owns movements by key. append indexes a movement before taking ownership, so a taken key leaves
 * everything unchanged. clear empties the index before releasing the arena its nodes live in.
 */
#include "import/Movimientos.h"

TNodo* TMovimientos::append(std::unique_ptr<TNodo> nodo, std::int64_t key) {
    auto [it, inserted] = indice_.emplace(key, nodo.get());
    if (!inserted)
        return nullptr;
    nodos_.push_back(std::move(nodo));
    return it->second;
}

void TMovimientos::clear() {
    indice_.clear();
    arena_.release();
    nodos_.clear();
    nodos_.shrink_to_fit();
    textos_.clear();
}

TNodo* TMovimientos::find(std::int64_t key) const {
    const auto it = indice_.find(key);
    return it == indice_.end() ? nullptr : it->second;
}
