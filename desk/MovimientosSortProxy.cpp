/*
 * A proxy that sorts movements only when a header is clicked; dynamic sorting is off, so reloads
 * keep the order they come in. lessThan compares the underlying nodes by source row instead of the
 * displayed text: dates by year, month and day, concepts ignoring case, amounts by value.
 */
#include "desk/MovimientosSortProxy.h"

#include <tuple>

#include "desk/MovimientosModel.h"
#include "import/Movimientos.h"

TMovimientosSortProxy::TMovimientosSortProxy(QObject* parent) : QSortFilterProxyModel(parent) {
    // The order changes only on a header click, not while the movements are reloaded.
    setDynamicSortFilter(false);
}

void TMovimientosSortProxy::headerClick(int column) {
    // The direction flips on every click, whichever column is clicked, because one THeaderSort
    // serves the whole header.
    sort(column, sort_.click());
}

bool TMovimientosSortProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    // With no movements, or a row past the end, every pair compares as equal, so the order is left
    // as it is.
    if (!movimientos_)
        return false;
    const auto& nodos = movimientos_->nodos();
    const auto l = static_cast<std::size_t>(left.row());
    const auto r = static_cast<std::size_t>(right.row());
    if (l >= nodos.size() || r >= nodos.size())
        return false;
    const TNodo& a = *nodos[l];
    const TNodo& b = *nodos[r];
    switch (left.column()) {
        case TMovimientosModel::ColFecha:
            // The tuple compares the year first, then the month, then the day, which gives date
            // order rather than the text order of fFechaStr.
            return std::tie(a.fYear, a.fMonth, a.fDay) < std::tie(b.fYear, b.fMonth, b.fDay);
        case TMovimientosModel::ColConcepto:
            return a.fConcepto.compare(b.fConcepto, Qt::CaseInsensitive) < 0;
        case TMovimientosModel::ColDebe:
            // The amounts are compared as values, not as their formatted strings.
            return a.fDebe < b.fDebe;
        case TMovimientosModel::ColHaber:
            return a.fHaber < b.fHaber;
        default:
            return false;
    }
}
