/*
 * Shows a reconciliation result as a two-level tree, with each branch's heading at the root and
 * that branch's lines beneath it. Indexes carry no pointers: the internal id holds the level and,
 * for a line, which heading it belongs to, and parent and data rebuild the position from it. The
 * model keeps a reference to the result and re-reads it on every call. Changes the engine makes
 * must therefore be wrapped in refresh or beginCambio/endCambio.
 */
#include "ui/ConModel.h"

#include <QColor>

#include "engine/ResultadoConciliacion.h"

namespace {

// Internal id of an index: 0 for a heading, heading row + 1 for its lines.
constexpr quintptr kCabecera = 0;

}  // namespace

TConModel::TConModel(const TResultadoConciliacion& resultado, QObject* parent)
    : QAbstractItemModel(parent), resultado_(resultado) {}

void TConModel::refresh() {
    beginResetModel();
    endResetModel();
}

QModelIndex TConModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= ColumnCount || row >= rowCount(parent))
        return {};
    // Root rows are headings and get id 0 in every column.
    if (!parent.isValid())
        return createIndex(row, column, kCabecera);
    // A line under heading 3 gets id 4; the +1 keeps line ids apart from kCabecera's 0.
    return createIndex(row, column, static_cast<quintptr>(parent.row()) + 1);
}

QModelIndex TConModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == kCabecera)
        return {};
    // Id 4 leads back to heading row 3, always in column 0, the only heading cell that rowCount
    // gives children.
    return createIndex(static_cast<int>(child.internalId() - 1), 0, kCabecera);
}

int TConModel::rowCount(const QModelIndex& parent) const {
    const auto& ramas = resultado_.ramas();
    if (!parent.isValid())
        return static_cast<int>(ramas.size());
    // Lines have no children, and of a heading only column 0 has any, so the tree expands from one
    // cell.
    if (parent.internalId() != kCabecera || parent.column() != 0)
        return 0;
    return static_cast<int>(ramas[static_cast<std::size_t>(parent.row())].lineas.size());
}

int TConModel::columnCount(const QModelIndex&) const {
    return ColumnCount;
}

QVariant TConModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const auto& ramas = resultado_.ramas();
    const bool cabecera = index.internalId() == kCabecera;
    // For a heading the row picks the branch; for a line the id less one picks the branch and the
    // row picks the line within it.
    const auto& rama =
        ramas[static_cast<std::size_t>(cabecera ? index.row() : int(index.internalId() - 1))];
    const TNodoCon* n =
        cabecera ? rama.cabecera : rama.lineas[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
                case ColPeriodo:
                    return n->fFecha;
                case ColConcepto:
                    return n->fConcepto;
                case ColCobros:
                    return n->fCobros.toText();
                case ColPagos:
                    return n->fPagos.toText();
                case ColDebe:
                    return n->fDebe.toText();
                case ColHaber:
                    return n->fHaber.toText();
                case ColObservaciones:
                    return n->fObservaciones;
                default:
                    return QString();
            }
        case Qt::ForegroundRole:
            // Headings are drawn blue; lines keep the view's own colour.
            return cabecera ? QColor(Qt::blue) : QVariant();
        case Qt::TextAlignmentRole:
            // The four amount columns, Cobros to Haber, align right.
            return index.column() >= ColCobros && index.column() <= ColHaber
                       ? int(Qt::AlignRight | Qt::AlignVCenter)
                       : int(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
    }
}

QVariant TConModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    static const char* const titles[ColumnCount] = {
        "", "Período", "Concepto", "Cobros", "Pagos", "Debe", "Haber", "Observaciones"};
    // An out-of-range section gets an empty QVariant rather than an empty string.
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}
