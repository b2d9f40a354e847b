#pragma once

#include <QAbstractItemModel>

class TResultadoConciliacion;

// The result tree (vstCon): period headings at the root, their difference lines below.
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
        ColumnCount
    };

    explicit TConModel(const TResultadoConciliacion& resultado, QObject* parent = nullptr);
    // Call after the engine rebuilt or cleared the tree, or around the change.
    void refresh();
    void beginCambio() { beginResetModel(); }
    void endCambio() { endResetModel(); }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    const TResultadoConciliacion& resultado_;
};
