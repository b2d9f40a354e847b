/*
 * Builds the bank, account and reconciliation tree in plain memory. nodos_ owns every node, while
 * raices_, each node's hijos and the id index hold raw pointers into it. build() groups
 * reconciliations under nodes found by derived ids. The report-date sort is kept as two flags,
 * which build() applies again.
 */
#include "desk/ArbolConciliaciones.h"

#include <algorithm>

void TArbolConciliaciones::clear() {
    raices_.clear();
    index_.clear();
    nodos_.clear();
}

void TArbolConciliaciones::build(const std::vector<const TConciliacion*>& conciliaciones) {
    // Clearing first drops all nodes, so pointers from an earlier build must not be used after
    // this.
    clear();
    std::vector<const TConciliacion*> ordered = conciliaciones;
    std::stable_sort(
        ordered.begin(), ordered.end(),
        [](const TConciliacion* a, const TConciliacion* b) { return a->fId < b->fId; });
    auto add = [this](Nodo* parent, TNodoProject datos) {
        auto nodo = std::make_unique<Nodo>();
        nodo->datos = std::move(datos);
        nodo->parent = parent;
        Nodo* raw = nodo.get();
        nodos_.push_back(std::move(nodo));
        (parent ? parent->hijos : raices_).push_back(raw);
        // QHash insert replaces an earlier entry with the same id, so find() then returns the
        // later node.
        index_.insert(raw->datos.fId, raw);
        return raw;
    };
    for (const TConciliacion* c : ordered) {
        // Bank ids take the bank name, and account ids add the account number: bank X and account
        // 123 give EB_X and EB_X_CE_123. Reconciliation ids are bare numbers such as 7, without
        // the EB_ prefix.
        const QString idBanco = QStringLiteral("EB_") + c->fEntidadBancaria;
        Nodo* banco = find(idBanco);
        if (!banco) {
            TNodoProject d;
            d.fNivel = 1;
            d.fId = idBanco;
            d.fIdUnico = c->fIdEntidadBancaria;
            d.fNombre = c->fEntidadBancaria;
            banco = add(nullptr, d);
        }
        const QString idCuenta = idBanco + QStringLiteral("_CE_") + c->fNumeroCuentaE;
        Nodo* cuenta = find(idCuenta);
        if (!cuenta) {
            TNodoProject d;
            d.fNivel = 2;
            d.fId = idCuenta;
            d.fIdUnico = c->fNumeroCuentaE;
            d.fIdParent = c->fIdEntidadBancaria;
            d.fNombre = c->fNumeroCuentaE;
            cuenta = add(banco, d);
        }
        TNodoProject d;
        d.fNivel = 3;
        d.fId = QString::number(c->fId);
        d.fNombre = c->fNombre;
        d.fFechaInicio = c->fFechaInicio;
        d.fFechaFin = c->fFechaFin;
        d.fPeriodicidad = c->fPeriodicidad;
        d.fFicheroInforme = c->fRutaInforme;
        d.fFicheroExtracto = c->fRutaExtracto;
        d.fFicheroContabilidad = c->fRutaMayor;
        d.fFicheroAdjunto = c->fRutaAdjunto;
        d.fHasDiferencias = c->fHasDiferencias;
        d.fRealizadoPor = c->fRealizadoBy;
        d.fFechaInforme = c->fFechaInforme;
        d.fFechaInformeD = c->fFechaInformeD;
        add(cuenta, d);
    }
    if (fFechaFirstSorted)
        sortNodos();
}

int TArbolConciliaciones::rowOf(const Nodo* nodo, const std::vector<Nodo*>& raices) {
    const std::vector<Nodo*>& siblings = nodo->parent ? nodo->parent->hijos : raices;
    const auto it = std::find(siblings.begin(), siblings.end(), nodo);
    // Returns -1 when the node is not among its parent's children or, for a root, not in the given
    // list.
    return it == siblings.end() ? -1 : static_cast<int>(it - siblings.begin());
}

void TArbolConciliaciones::headerClickFechaInforme() {
    if (!fFechaFirstSorted) {
        fFechaFirstSorted = true;
        descendente_ = true;
    } else {
        descendente_ = !descendente_;
    }
    sortNodos();
}

// Only the flags change; the current order stays until the next build or header click.
void TArbolConciliaciones::resetSort() {
    fFechaFirstSorted = false;
    descendente_ = true;
}

void TArbolConciliaciones::sortNodos() {
    // Only the report date compares; banks and accounts have none and keep their order.
    const bool desc = descendente_;
    auto less = [desc](const Nodo* a, const Nodo* b) {
        return desc ? a->datos.fFechaInformeD > b->datos.fFechaInformeD
                    : a->datos.fFechaInformeD < b->datos.fFechaInformeD;
    };
    std::stable_sort(raices_.begin(), raices_.end(), less);
    // Each node's children are sorted, so accounts under a bank and reconciliations under an
    // account follow the date order too.
    for (const auto& n : nodos_)
        std::stable_sort(n->hijos.begin(), n->hijos.end(), less);
}
