#pragma once

#include <QSortFilterProxyModel>

#include "desk/HeaderSort.h"

class TMovimientos;

// Sorting of the statement and ledger views by header click: "Fecha" by the movement's date,
// "Concepto" ignoring case, "Debe" and "Haber" by their amounts. The rows of the source model
// are the movements of `movimientos` in load order.
class TMovimientosSortProxy : public QSortFilterProxyModel {
    Q_OBJECT
  public:
    explicit TMovimientosSortProxy(QObject* parent = nullptr);

    void setMovimientos(const TMovimientos* movimientos) { movimientos_ = movimientos; }
    // A click on the header of `column`: sorts in the header's direction, then reverses it.
    void headerClick(int column);
    const THeaderSort& headerSort() const { return sort_; }

  protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

  private:
    const TMovimientos* movimientos_ = nullptr;
    THeaderSort sort_;
};
