/*
 * Resets the main window's state and finds its stored reconciliations in fConciliacionesDict,
 * which keeps owning them; callers get raw pointers.
 */
#include "desk/MainState.h"

void TMainState::reset() {
    fConciliacionesDict.clear();
    febDict.clear();
    fcbDict.clear();
    fccDict.clear();
    arbol.clear();
    // clear empties the tree, and resetSort also puts its sorting back to that of a new window.
    arbol.resetSort();
    fEmpresa.clear();
    fCodEmpresa.clear();
    fConciliacionSelected = 0;
    fFechaInicio = kNoDate;
    fFechaFin = kNoDate;
    fPeriodicidad = 1;
    fSaldoExtracto = Money();
    fSaldoContabilidad = Money();
}

std::vector<const TConciliacion*> TMainState::conciliaciones() const {
    std::vector<const TConciliacion*> out;
    out.reserve(fConciliacionesDict.size());
    for (const auto& [id, con] : fConciliacionesDict)
        out.push_back(con.get());
    return out;
}

// A missing id, including 0, gives null.
TConciliacion* TMainState::conciliacion(int id) const {
    const auto it = fConciliacionesDict.find(id);
    return it == fConciliacionesDict.end() ? nullptr : it->second.get();
}
