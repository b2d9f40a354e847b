#pragma once

#include <QAbstractItemModel>

#include "desk/Cambios.h"

class TActividad;

// The activity overview (vstActividad): one row per month.
class TActividadModel : public QAbstractItemModel {
    Q_OBJECT
  public:
    enum Column { ColVacia, ColPeriodo, ColConcepto, ColExtracto, ColSubcuenta, ColumnCount };
    enum Role { BarraRole = Qt::UserRole + 1 };  // the cell carries a full-width green bar

    explicit TActividadModel(const TActividad& actividad, QObject* parent = nullptr);
    // Follows the overview's changes: no rows while it is rebuilt.
    TActividadModel(const TActividad& actividad, TCambios& cambios, QObject* parent = nullptr);
    // Call after the overview was rebuilt or cleared (a model that follows needs not).
    void refresh();

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    void setSuelto(bool suelto);

    const TActividad& actividad_;
    bool suelto_ = false;  // the overview is changing: nothing is read from it
};
