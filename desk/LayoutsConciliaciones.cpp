/*
 * Walks the reconciliations, which come in ascending identifier order, from the back, so newest
 * come first; those without a layout for this side are skipped.
 */
#include "desk/LayoutsConciliaciones.h"

std::vector<TLayoutGuardado> TLayoutsConciliaciones::layoutsGuardados(bool extracto) const {
    std::vector<TLayoutGuardado> out;
    const std::vector<const TConciliacion*> cons = state_.conciliaciones();
    for (auto it = cons.rbegin(); it != cons.rend(); ++it) {
        if (auto g = layoutGuardado(**it, extracto))
            out.push_back(std::move(*g));
    }
    return out;
}
