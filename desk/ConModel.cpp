/*
 * Presents the engine's result as a two-level Qt item model: period headings at the root, each
 * with its difference lines below, held as a private copy of node pointers in ramas_ so that
 * sorting reorders only that copy. An index's internal id encodes its level: 0 for a heading, or
 * the heading's row plus one for a line, so nodo and parent find the branch without searching.
 * rebuild copies the branches and proposes groups; refresh and soltar wrap rebuilding or clearing
 * in a model reset. Built with a TCambios, the model empties on aboutToChange of Resultado and
 * rebuilds on changed; highlighting and sorting tell views through dataChanged and layout signals.
 */
#include "desk/ConModel.h"

#include <QColor>
#include <algorithm>

#include "desk/ColumnTitles.h"
#include "engine/Conciliador.h"
#include "engine/ResultadoConciliacion.h"

namespace {

// Internal id of an index: 0 for a heading, heading row + 1 for its lines.
constexpr quintptr kCabecera = 0;

}  // namespace

// Builds at once from the current result; without a TCambios the caller must call refresh whenever
// the engine rebuilds or clears its tree.
TConModel::TConModel(const TResultadoConciliacion& resultado, QObject* parent)
    : QAbstractItemModel(parent), resultado_(resultado) {
    rebuild();
}

// Both handlers test the Resultado flag, so changes of other parts never reset this model.
TConModel::TConModel(const TResultadoConciliacion& resultado, TCambios& cambios, QObject* parent)
    : TConModel(resultado, parent) {
    connect(&cambios, &TCambios::aboutToChange, this, [this](TPartes partes) {
        if (partes & TParte::Resultado)
            soltar();
    });
    connect(&cambios, &TCambios::changed, this, [this](TPartes partes) {
        if (partes & TParte::Resultado)
            refresh();
    });
}

// The reset tells views to drop every index before rebuild replaces the node pointers they refer
// to.
void TConModel::refresh() {
    beginResetModel();
    rebuild();
    endResetModel();
}

// Only the branches are cleared, so rowCount at the root gives 0 and views show nothing; the
// proposed groups and the highlight stay until the next rebuild.
void TConModel::soltar() {
    beginResetModel();
    ramas_.clear();
    endResetModel();
}

// Periodicity comes from the engine when seguirPeriodicidad was given one, otherwise from
// periodicidad_ (1 by default). The highlight goes back to 0 because the groups are proposed anew.
void TConModel::rebuild() {
    ramas_.clear();
    for (const auto& r : resultado_.ramas())
        ramas_.push_back({r.cabecera, r.lineas});
    agrupaciones_.proponer(resultado_, conciliador_ ? conciliador_->periodicidad() : periodicidad_);
    resaltado_ = 0;
}

int TConModel::grupoDe(const QModelIndex& index) const {
    const TGrupoDiferencias* g = agrupaciones_.grupoDe(nodo(index));
    return g ? g->numero : 0;
}

// Repaints the rows of both the old and the new group. Group n is grupos()[n - 1], so numbers
// outside 1..size are skipped; for example, going from 2 to 0 repaints only group 2's line and
// members.
void TConModel::setGrupoResaltado(int numero) {
    if (numero == resaltado_)
        return;
    const int antes = resaltado_;
    resaltado_ = numero;
    for (int n : {antes, numero}) {
        if (n <= 0 || n > static_cast<int>(agrupaciones_.grupos().size()))
            continue;
        const TGrupoDiferencias& g = agrupaciones_.grupos()[static_cast<std::size_t>(n - 1)];
        nodoChanged(g.linea);
        for (const TNodoCon* m : g.miembros)
            nodoChanged(m);
    }
}

// A heading (id 0) is ramas_[row].cabecera; a line with id k is ramas_[k - 1].lineas[row], so id
// 3, row 1 is the second line of the third branch. There is no bounds check, so the index must
// come from the current layout.
TNodoCon* TConModel::nodo(const QModelIndex& index) const {
    if (!index.isValid())
        return nullptr;
    if (index.internalId() == kCabecera)
        return ramas_[static_cast<std::size_t>(index.row())].cabecera;
    return ramas_[index.internalId() - 1].lineas[static_cast<std::size_t>(index.row())];
}

// Linear search over every heading and then its lines, returning the first match. A node not
// shown, for example after soltar, gives an invalid index.
QModelIndex TConModel::indexOf(const TNodoCon* nodo, int column) const {
    for (std::size_t i = 0; i < ramas_.size(); ++i) {
        if (ramas_[i].cabecera == nodo)
            return createIndex(static_cast<int>(i), column, kCabecera);
        const auto& l = ramas_[i].lineas;
        const auto it = std::find(l.begin(), l.end(), nodo);
        if (it != l.end())
            return createIndex(static_cast<int>(it - l.begin()), column, quintptr(i + 1));
    }
    return {};
}

// Marks every column of the node's row as changed; a node that is not shown emits nothing.
void TConModel::nodoChanged(const TNodoCon* nodo) {
    const QModelIndex first = indexOf(nodo, 0);
    if (first.isValid())
        emit dataChanged(first, first.siblingAtColumn(ColumnCount - 1));
}

// sort_.click supplies the direction and flips it for the next click.
void TConModel::headerClick(int column) {
    sort(column, sort_.click());
}

void TConModel::sort(int column, Qt::SortOrder order) {
    // Every column with a value sorts the lines within their heading; the headings themselves
    // move only by period, so each period keeps its own lines.
    auto menor = [column](const TNodoCon* a, const TNodoCon* b) {
        switch (column) {
            case ColPeriodo:
                return a->fFechaD < b->fFechaD;
            case ColConcepto:
                return QString::compare(a->fConcepto, b->fConcepto, Qt::CaseInsensitive) < 0;
            case ColCobros:
                return a->fCobros < b->fCobros;
            case ColPagos:
                return a->fPagos < b->fPagos;
            case ColDebe:
                return a->fDebe < b->fDebe;
            case ColHaber:
                return a->fHaber < b->fHaber;
            case ColObservaciones:
                return QString::compare(a->fObservaciones, b->fObservaciones, Qt::CaseInsensitive) <
                       0;
            default:
                return false;
        }
    };
    // The tree column and the group column are not sortable, and neither is any column past them;
    // such a call changes nothing and emits no layout signals.
    if (column <= ColArbol || column >= ColAgrupacion)
        return;
    // Descending order swaps the arguments, so the comparison stays a strict ordering for
    // std::stable_sort.
    auto antes = [order, menor](const TNodoCon* a, const TNodoCon* b) {
        return order == Qt::AscendingOrder ? menor(a, b) : menor(b, a);
    };
    emit layoutAboutToBeChanged();
    // Each persistent index is remembered by its node, so after sorting it can be found at its new
    // row in the same column.
    const QModelIndexList before = persistentIndexList();
    std::vector<const TNodoCon*> nodos;
    for (const QModelIndex& i : before)
        nodos.push_back(nodo(i));
    // Only the period column moves headings, by their fFechaD. Stable sorting keeps the previous
    // order among equal keys.
    if (column == ColPeriodo)
        std::stable_sort(ramas_.begin(), ramas_.end(), [&](const Rama& a, const Rama& b) {
            return antes(a.cabecera, b.cabecera);
        });
    // Lines are sorted within their own heading for every sortable column, the period column
    // included, so no line changes heading.
    for (Rama& r : ramas_)
        std::stable_sort(r.lineas.begin(), r.lineas.end(), antes);
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i)
        after.append(indexOf(nodos[std::size_t(i)], before[i].column()));
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

// Rows are checked against rowCount of the parent. Root rows get id 0, and a heading's lines get
// that heading's row plus one.
QModelIndex TConModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= ColumnCount || row >= rowCount(parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, column, kCabecera);
    return createIndex(row, column, static_cast<quintptr>(parent.row()) + 1);
}

// Headings have no parent; a line's parent is the heading at row id - 1, always in column 0.
QModelIndex TConModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == kCabecera)
        return {};
    return createIndex(static_cast<int>(child.internalId() - 1), 0, kCabecera);
}

int TConModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return static_cast<int>(ramas_.size());
    // Only a heading's column-0 index has children, matching what parent returns; lines have none.
    if (parent.internalId() != kCabecera || parent.column() != 0)
        return 0;
    return static_cast<int>(ramas_[static_cast<std::size_t>(parent.row())].lineas.size());
}

int TConModel::columnCount(const QModelIndex&) const {
    return ColumnCount;
}

QVariant TConModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const bool cabecera = index.internalId() == kCabecera;
    const TNodoCon* n = nodo(index);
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
                // Shows the proposed group's number, or an empty cell for a line that is in no
                // group.
                case ColAgrupacion: {
                    const TGrupoDiferencias* g = agrupaciones_.grupoDe(n);
                    return g ? QString::number(g->numero) : QString();
                }
                default:
                    return QString();
            }
        case Qt::ToolTipRole: {
            const TGrupoDiferencias* g = agrupaciones_.grupoDe(n);
            if (!g)
                return {};
            return QStringLiteral("Agrupación %1: total %2")
                .arg(g->numero)
                .arg(g->importe.toText());
        }
        // Highlights only the nodes whose group number equals the one set by setGrupoResaltado.
        case Qt::BackgroundRole: {
            const TGrupoDiferencias* g = agrupaciones_.grupoDe(n);
            return g && g->numero == resaltado_ ? QColor(255, 236, 179) : QVariant();
        }
        case Qt::ForegroundRole:
            return cabecera ? QColor(Qt::blue) : QVariant();
        // Cobros through Haber are the amount columns and are right-aligned; this relies on their
        // order in the Column enum.
        case Qt::TextAlignmentRole:
            return index.column() >= ColCobros && index.column() <= ColHaber
                       ? int(Qt::AlignRight | Qt::AlignVCenter)
                       : int(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
    }
}

// Nine titles in Column order; the tree column's title is empty. All titles are centred.
QVariant TConModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const char* const titles[] = {"",     "Período", "Concepto",      "Cobros",    "Pagos",
                                         "Debe", "Haber",   "Observaciones", "Agrupación"};
    return columnTitle(titles, section, orientation, role, true);
}
