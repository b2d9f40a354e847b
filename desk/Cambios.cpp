/*
 * Counts open changes per part, where part i is flag bit i. Nested begin()/end() pairs on a part
 * emit one aboutToChange when its count leaves zero and one changed when it returns to zero.
 */
#include "desk/Cambios.h"

namespace {

TPartes parte(std::size_t i) {
    return TPartes::fromInt(1u << i);
}

}  // namespace

void TCambios::begin(TPartes partes) {
    TPartes nuevas;
    for (std::size_t i = 0; i < abiertos_.size(); ++i) {
        if (!(partes & parte(i)))
            continue;
        if (abiertos_[i]++ == 0)
            nuevas |= parte(i);
    }
    if (nuevas)
        emit aboutToChange(nuevas);
}

void TCambios::end(TPartes partes) {
    TPartes hechas;
    for (std::size_t i = 0; i < abiertos_.size(); ++i) {
        // Ending a part that is not open does nothing.
        if (!(partes & parte(i)) || abiertos_[i] == 0)
            continue;
        if (--abiertos_[i] == 0)
            hechas |= parte(i);
    }
    if (hechas)
        emit changed(hechas);
}

bool TCambios::cambiando(TPartes partes) const {
    for (std::size_t i = 0; i < abiertos_.size(); ++i)
        if ((partes & parte(i)) && abiertos_[i] > 0)
            return true;
    return false;
}
