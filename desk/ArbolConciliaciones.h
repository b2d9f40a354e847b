#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

#include "core/Records.h"

// The tree of a company's stored reconciliations: banks, their accounts, and the
// reconciliations of each account. Built from the reconciliation records without widgets; a
// model shows it.
class TArbolConciliaciones {
  public:
    struct Nodo {
        TNodoProject datos;
        Nodo* parent = nullptr;
        std::vector<Nodo*> hijos;
    };

    // Rebuilds the tree from `conciliaciones`, taken in ascending `fId` order. Reconciliations
    // of the same bank name share the bank node; of the same bank and account number, the
    // account node. The sort by report date in force is applied again.
    void build(const std::vector<const TConciliacion*>& conciliaciones);
    void clear();

    const std::vector<Nodo*>& raices() const { return raices_; }
    // Nodes by their fId (fNodosProject).
    Nodo* find(const QString& id) const { return index_.value(id, nullptr); }
    int size() const { return static_cast<int>(nodos_.size()); }
    static int rowOf(const Nodo* nodo, const std::vector<Nodo*>& raices);

    // A click on the "Fecha informe" header: the first sorts newest first, every later one
    // reverses the direction.
    void headerClickFechaInforme();
    bool fechaFirstSorted() const { return fFechaFirstSorted; }
    bool descendente() const { return descendente_; }
    // Back to the state of a new window (after a company change).
    void resetSort();

  private:
    void sortNodos();

    std::vector<std::unique_ptr<Nodo>> nodos_;
    std::vector<Nodo*> raices_;
    QHash<QString, Nodo*> index_;
    bool fFechaFirstSorted = false;
    bool descendente_ = true;
};
