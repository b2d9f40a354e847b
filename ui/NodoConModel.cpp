/*
 * Exposes a reconciliation result as a two-level Qt tree: root rows are the headings in ramas_ and
 * their children are each heading's lines. ramas_ is a pointer snapshot taken by rebuild(), so the
 * result must outlive the model and any change to it needs setResultado or refresh, which reset
 * the model. The internal id encodes the level, kRaiz for a heading and heading row + 1 for a
 * line, which lets nodo, parent and indexOf map indices without parent pointers. sort reorders
 * only the snapshot and keeps persistent indices on the same nodes.
 */
#include "ui/NodoConModel.h"

#include <QColor>
#include <algorithm>

#include "engine/ResultadoConciliacion.h"

namespace {
// Internal id of a heading row; lines carry their heading's row + 1.
constexpr quintptr kRaiz = 0;
}  // namespace

TNodoConModel::TNodoConModel(QObject* parent) : QAbstractItemModel(parent) {}

void TNodoConModel::setResultado(const TResultadoConciliacion* resultado) {
    beginResetModel();
    resultado_ = resultado;
    rebuild();
    endResetModel();
}

void TNodoConModel::refresh() {
    beginResetModel();
    rebuild();
    endResetModel();
}

void TNodoConModel::rebuild() {
    ramas_.clear();
    if (!resultado_)
        return;
    // Heading and lines are copied into ramas_, so sorting later reorders ramas_ and leaves the
    // result's own lists alone.
    for (const auto& r : resultado_->ramas())
        ramas_.push_back({r.cabecera, r.lineas});
}

TNodoCon* TNodoConModel::nodo(const QModelIndex& index) const {
    if (!index.isValid())
        return nullptr;
    if (index.internalId() == kRaiz)
        return ramas_[static_cast<std::size_t>(index.row())].cabecera;
    // A line's id is its heading row + 1, so id 3 means a line under heading row 2.
    const Rama& r = ramas_[index.internalId() - 1];
    return r.lineas[static_cast<std::size_t>(index.row())];
}

// Linear search over every heading and its lines; a node not in the tree gives an invalid index.
QModelIndex TNodoConModel::indexOf(const TNodoCon* nodo, int column) const {
    for (std::size_t i = 0; i < ramas_.size(); ++i) {
        if (ramas_[i].cabecera == nodo)
            return createIndex(static_cast<int>(i), column, kRaiz);
        const auto& l = ramas_[i].lineas;
        auto it = std::find(l.begin(), l.end(), nodo);
        if (it != l.end())
            return createIndex(static_cast<int>(it - l.begin()), column, quintptr(i + 1));
    }
    return {};
}

void TNodoConModel::nodoChanged(const TNodoCon* nodo) {
    const QModelIndex first = indexOf(nodo, 0);
    if (first.isValid())
        emit dataChanged(first, first.siblingAtColumn(ColumnCount - 1));
}

QModelIndex TNodoConModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= ColumnCount)
        return {};
    if (!parent.isValid()) {
        if (row >= static_cast<int>(ramas_.size()))
            return {};
        return createIndex(row, column, kRaiz);
    }
    // Only headings have children; a line as parent yields no index.
    if (parent.internalId() != kRaiz)
        return {};
    const Rama& r = ramas_[static_cast<std::size_t>(parent.row())];
    if (row >= static_cast<int>(r.lineas.size()))
        return {};
    return createIndex(row, column, quintptr(parent.row() + 1));
}

QModelIndex TNodoConModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == kRaiz)
        return {};
    // A line's parent is its heading in column 0, at row id - 1.
    return createIndex(static_cast<int>(child.internalId() - 1), 0, kRaiz);
}

int TNodoConModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return static_cast<int>(ramas_.size());
    // Only column 0 of a heading has children, so other columns of a heading report none.
    if (parent.column() != 0 || parent.internalId() != kRaiz)
        return 0;
    return static_cast<int>(ramas_[static_cast<std::size_t>(parent.row())].lineas.size());
}

int TNodoConModel::columnCount(const QModelIndex&) const {
    return ColumnCount;
}

QVariant TNodoConModel::data(const QModelIndex& index, int role) const {
    const TNodoCon* n = nodo(index);
    if (!n)
        return {};
    if (role == Qt::ForegroundRole)
        return n->fNivel == 0 ? QVariant(QColor(Qt::blue)) : QVariant();
    if (role == Qt::TextAlignmentRole)
        return index.column() >= ColCobros && index.column() <= ColHaber
                   ? int(Qt::AlignRight | Qt::AlignVCenter)
                   : int(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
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
}

QVariant TNodoConModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    // The first title is empty because it belongs to the ColArbol tree column.
    static const char* const titles[ColumnCount] = {
        "", "Período", "Concepto", "Cobros", "Pagos", "Debe", "Haber", "Observaciones"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QString();
}

void TNodoConModel::headerClick(int column) {
    // The order for this click comes from sort_, which headerSort() exposes to the view.
    sort(column, sort_.click());
}

void TNodoConModel::sort(int column, Qt::SortOrder order) {
    // Any other column leaves the order unchanged.
    if (column != ColPeriodo)
        return;
    auto antes = [order](const TNodoCon* a, const TNodoCon* b) {
        // Compares fFechaD; stable_sort keeps nodes with equal dates in their current order.
        return order == Qt::AscendingOrder ? a->fFechaD < b->fFechaD : b->fFechaD < a->fFechaD;
    };
    emit layoutAboutToBeChanged();
    // The node behind every persistent index is recorded before anything moves, because the rows
    // those indices point at change with the sort.
    const QModelIndexList before = persistentIndexList();
    std::vector<const TNodoCon*> nodosAntes;
    for (const QModelIndex& i : before)
        nodosAntes.push_back(nodo(i));
    std::stable_sort(ramas_.begin(), ramas_.end(),
                     [&](const Rama& a, const Rama& b) { return antes(a.cabecera, b.cabecera); });
    for (Rama& r : ramas_)
        std::stable_sort(r.lineas.begin(), r.lineas.end(), antes);
    QModelIndexList after;
    for (std::size_t i = 0; i < nodosAntes.size(); ++i)
        after.append(indexOf(nodosAntes[i], before[int(i)].column()));
    changePersistentIndexList(before, after);
    emit layoutChanged();
}
