#pragma once

#include <QAbstractItemModel>
#include <vector>

#include "desk/Cambios.h"
#include "desk/HeaderSort.h"
#include "engine/AgrupacionesPropuestas.h"

class TConciliador;
class TNodoCon;
class TResultadoConciliacion;

// The result tree (vstCon): period headings at the root, their difference lines below.
// "Período" sorts by date the headings among themselves and the lines within each heading; the
// description, amount and observation columns sort the lines within each heading. The order
// is the model's own, the engine's tree is not touched.
class TConModel : public QAbstractItemModel {
    Q_OBJECT
  public:
    enum Column {
        ColArbol,
        ColPeriodo,
        ColConcepto,
        ColCobros,
        ColPagos,
        ColDebe,
        ColHaber,
        ColObservaciones,
        ColAgrupacion,
        ColumnCount
    };

    explicit TConModel(const TResultadoConciliacion& resultado, QObject* parent = nullptr);
    // Follows the result's changes: shows nothing while it changes, the new tree afterwards.
    TConModel(const TResultadoConciliacion& resultado, TCambios& cambios,
              QObject* parent = nullptr);
    // Call after the engine rebuilt or cleared the tree (a model that follows needs not).
    void refresh();

    // Pairing periodicity the proposed groups are searched under (1 month, 2 quarter,
    // 3 year); they are made again with the rows.
    void setPeriodicidad(int periodicidad) { periodicidad_ = periodicidad; }
    // Takes that periodicity from the engine at every rebuild instead (not owned).
    void seguirPeriodicidad(const TConciliador* conciliador) { conciliador_ = conciliador; }
    const TAgrupacionesPropuestas& agrupaciones() const { return agrupaciones_; }
    // The group whose lines are shown highlighted (its number; 0 for none).
    void setGrupoResaltado(int numero);
    int grupoDe(const QModelIndex& index) const;

    TNodoCon* nodo(const QModelIndex& index) const;
    QModelIndex indexOf(const TNodoCon* nodo, int column = 0) const;
    // A line changed in place (its observation).
    void nodoChanged(const TNodoCon* nodo);
    // A click on the header: sorts in the header's direction, then reverses it.
    void headerClick(int column);
    // The direction the next header click sorts in.
    Qt::SortOrder siguienteOrden() const { return sort_.next(); }
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    struct Rama {
        TNodoCon* cabecera;
        std::vector<TNodoCon*> lineas;
    };
    void rebuild();
    void soltar();

    const TResultadoConciliacion& resultado_;
    std::vector<Rama> ramas_;
    int periodicidad_ = 1;
    const TConciliador* conciliador_ = nullptr;
    TAgrupacionesPropuestas agrupaciones_;
    int resaltado_ = 0;
    THeaderSort sort_;
};
