#pragma once

#include <QAbstractItemModel>

#include "desk/ArbolConciliaciones.h"
#include "desk/Cambios.h"

// The reconciliations tree (vstProyecto) as a model over TArbolConciliaciones. Its pictures are
// resource paths (":/icons/..."); the layer that shows them registers the resources first.
class TProyectoModel : public QAbstractItemModel {
    Q_OBJECT
  public:
    enum Column {
        ColNombre,
        ColFechaInicio,
        ColFechaFin,
        ColPeriodicidad,
        ColExtracto,
        ColMayor,
        ColInforme,
        ColExcel,
        ColFechaInforme,
        ColRealizadoPor,
        ColumnCount
    };
    enum Role {
        NivelRole = Qt::UserRole + 1,  // 1 bank, 2 account, 3 reconciliation
        IdRole,                        // the node's fId
        CellImageRole,                 // resource path of the picture drawn in the cell
    };

    explicit TProyectoModel(TArbolConciliaciones& arbol, QObject* parent = nullptr);
    // Follows the stored reconciliations' changes: no rows while the tree is rebuilt.
    TProyectoModel(TArbolConciliaciones& arbol, TCambios& cambios, QObject* parent = nullptr);

    TArbolConciliaciones::Nodo* nodo(const QModelIndex& index) const;
    QModelIndex indexOf(const TArbolConciliaciones::Nodo* nodo, int column = 0) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // Only "Fecha informe" sorts; the direction follows the header-click rule, not `order`.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    static QString cellImage(const TNodoProject& datos, int column);

  private:
    void setSuelto(bool suelto);
    const std::vector<TArbolConciliaciones::Nodo*>& hijos(
        const TArbolConciliaciones::Nodo* n) const;

    TArbolConciliaciones& arbol_;
    bool suelto_ = false;  // the tree is being rebuilt: nothing is read from it
};
