#pragma once

#include <QAbstractItemModel>

#include "desk/Cambios.h"

class TMovimientos;

// A loaded statement or ledger (vstExtracto, vstMayor): one row per movement in load order,
// columns "Fecha", "Concepto", "Debe", "Haber".
class TMovimientosModel : public QAbstractItemModel {
    Q_OBJECT
  public:
    enum Column { ColFecha, ColConcepto, ColDebe, ColHaber, ColumnCount };

    explicit TMovimientosModel(QObject* parent = nullptr);
    // Shows `movimientos` and follows the inputs' changes: nothing while they change.
    TMovimientosModel(const TMovimientos& movimientos, TCambios& cambios,
                      QObject* parent = nullptr);

    // Shows `movimientos` (not owned; null shows nothing). Call again after it changed.
    void setMovimientos(const TMovimientos* movimientos);
    void refresh();

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    const TMovimientos* movimientos_ = nullptr;
};
