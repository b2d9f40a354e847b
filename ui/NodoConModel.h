#pragma once

#include <QAbstractItemModel>
#include <vector>

#include "ui/HeaderSort.h"

class TNodoCon;
class TResultadoConciliacion;

// The result tree (vstCon): period headings at the root, in blue, with their difference lines
// below. Only "Período" sorts, by date: the headings among themselves and the lines within
// each heading.
class TNodoConModel : public QAbstractItemModel {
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
        ColumnCount
    };

    explicit TNodoConModel(QObject* parent = nullptr);

    // Shows `resultado` (not owned; null shows nothing). Call again after it changed.
    void setResultado(const TResultadoConciliacion* resultado);
    void refresh();
    TNodoCon* nodo(const QModelIndex& index) const;
    QModelIndex indexOf(const TNodoCon* nodo, int column = 0) const;
    // A line changed in place (its observation).
    void nodoChanged(const TNodoCon* nodo);

    void headerClick(int column);
    const THeaderSort& headerSort() const { return sort_; }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  private:
    struct Rama {
        TNodoCon* cabecera;
        std::vector<TNodoCon*> lineas;
    };
    void rebuild();

    const TResultadoConciliacion* resultado_ = nullptr;
    std::vector<Rama> ramas_;
    THeaderSort sort_;
};
