/*
 * Table model over a TMovimientos it does not own: row i is nodos()[i], with four columns. The
 * second constructor ties it to a TCambios: when a change naming Movimientos begins, it detaches
 * and shows nothing, and when the change ends it points at the same movements again. Each step is
 * a model reset, so views never read nodes while a load rewrites them.
 */
#include "desk/MovimientosModel.h"

#include "core/Money.h"
#include "desk/ColumnTitles.h"
#include "import/Movimientos.h"

TMovimientosModel::TMovimientosModel(QObject* parent) : QAbstractItemModel(parent) {}

// The lambdas capture `movimientos` by reference, so that object must outlive this model.
TMovimientosModel::TMovimientosModel(const TMovimientos& movimientos, TCambios& cambios,
                                     QObject* parent)
    : QAbstractItemModel(parent), movimientos_(&movimientos) {
    connect(&cambios, &TCambios::aboutToChange, this, [this](TPartes partes) {
        if (partes & TParte::Movimientos)
            setMovimientos(nullptr);
    });
    connect(&cambios, &TCambios::changed, this, [this, &movimientos](TPartes partes) {
        if (partes & TParte::Movimientos)
            setMovimientos(&movimientos);
    });
}

void TMovimientosModel::setMovimientos(const TMovimientos* movimientos) {
    beginResetModel();
    movimientos_ = movimientos;
    endResetModel();
}

// Resets while keeping the same pointer, so views reread movements that were changed in place.
void TMovimientosModel::refresh() {
    beginResetModel();
    endResetModel();
}

QModelIndex TMovimientosModel::index(int row, int column, const QModelIndex& parent) const {
    // A row outside 0..rowCount()-1, a bad column, or any parent gives an invalid index; the model
    // is flat.
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= ColumnCount)
        return {};
    return createIndex(row, column);
}

QModelIndex TMovimientosModel::parent(const QModelIndex&) const {
    return {};
}

int TMovimientosModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !movimientos_)
        return 0;
    return static_cast<int>(movimientos_->size());
}

int TMovimientosModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TMovimientosModel::data(const QModelIndex& index, int role) const {
    // The bounds check guards the nodos() access below when the movements shrank before a reset
    // reached the views.
    if (!index.isValid() || !movimientos_ || index.row() >= rowCount())
        return {};
    const TNodo& n = *movimientos_->nodos()[static_cast<std::size_t>(index.row())];
    // Debe and Haber, the columns from ColDebe on, are right-aligned as amounts; date and concept
    // are left-aligned.
    if (role == Qt::TextAlignmentRole)
        return index.column() >= ColDebe ? int(Qt::AlignRight | Qt::AlignVCenter)
                                         : int(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
        case ColFecha:
            return n.fFechaStr;
        case ColConcepto:
            return n.fConcepto;
        case ColDebe:
            return formatImporte(n.fDebe);
        case ColHaber:
            return formatImporte(n.fHaber);
        default:
            return {};
    }
}

QVariant TMovimientosModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The titles are in the order of the Column enum, so `section` indexes them directly.
    static const char* const titles[] = {"Fecha", "Concepto", "Debe", "Haber"};
    return columnTitle(titles, section, orientation, role, true);
}
