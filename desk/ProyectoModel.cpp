/*
 * Exposes the reconciliation tree as a Qt item model whose internal pointers are the tree's nodes.
 * index, parent and rowCount all read children through hijos, which gives the roots for the
 * invisible root and a node's children otherwise. While suelto_ is set, hijos returns an empty
 * list, so views see no rows. The two signal connections bracket each change to the conciliations
 * with a model reset. Display data depends on the node's level, and sorting is passed to the tree
 * with the persistent indexes remapped.
 */
#include "desk/ProyectoModel.h"

#include <QColor>
#include <QFileInfo>
#include <QIcon>

#include "desk/ColumnTitles.h"

using Nodo = TArbolConciliaciones::Nodo;

namespace {

// An empty path counts as missing without asking the file system.
bool existe(const QString& path) {
    return !path.isEmpty() && QFileInfo::exists(path);
}

}  // namespace

TProyectoModel::TProyectoModel(TArbolConciliaciones& arbol, QObject* parent)
    : QAbstractItemModel(parent), arbol_(arbol) {}

TProyectoModel::TProyectoModel(TArbolConciliaciones& arbol, TCambios& cambios, QObject* parent)
    : TProyectoModel(arbol, parent) {
    // Before the conciliations change, the model resets to empty so that no view reads nodes while
    // the tree is rebuilt. After the change, it resets again so the views read the new tree.
    connect(&cambios, &TCambios::aboutToChange, this, [this](TPartes partes) {
        if (partes & TParte::Conciliaciones)
            setSuelto(true);
    });
    connect(&cambios, &TCambios::changed, this, [this](TPartes partes) {
        if (partes & TParte::Conciliaciones)
            setSuelto(false);
    });
}

// Setting the flag between beginResetModel and endResetModel makes views drop every index and
// query rowCount again, which hijos answers from the new flag.
void TProyectoModel::setSuelto(bool suelto) {
    beginResetModel();
    suelto_ = suelto;
    endResetModel();
}

const std::vector<Nodo*>& TProyectoModel::hijos(const Nodo* n) const {
    // The list is static, so the returned reference stays valid after the call.
    static const std::vector<Nodo*> ninguno;
    if (suelto_)
        return ninguno;
    // A null node stands for the invisible root, so its children are the tree's roots.
    return n ? n->hijos : arbol_.raices();
}

Nodo* TProyectoModel::nodo(const QModelIndex& index) const {
    return index.isValid() ? static_cast<Nodo*>(index.internalPointer()) : nullptr;
}

QModelIndex TProyectoModel::indexOf(const Nodo* n, int column) const {
    if (!n)
        return {};
    const int row = TArbolConciliaciones::rowOf(n, arbol_.raices());
    // A negative row from rowOf gives an invalid index instead of an index with a bad row.
    return row < 0 ? QModelIndex() : createIndex(row, column, const_cast<Nodo*>(n));
}

QModelIndex TProyectoModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= ColumnCount)
        return {};
    const Nodo* p = nodo(parent);
    // Only indexes in column 0 have children, so any parent in another column has no rows.
    if (parent.isValid() && parent.column() != 0)
        return {};
    const std::vector<Nodo*>& list = hijos(p);
    if (row >= static_cast<int>(list.size()))
        return {};
    return createIndex(row, column, list[row]);
}

QModelIndex TProyectoModel::parent(const QModelIndex& child) const {
    const Nodo* n = nodo(child);
    if (!n || !n->parent)
        return {};
    // Parents are always reported in column 0, which matches index's rule that only column-0 items
    // have children.
    return indexOf(n->parent, 0);
}

int TProyectoModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return static_cast<int>(hijos(nodo(parent)).size());
}

int TProyectoModel::columnCount(const QModelIndex&) const {
    return ColumnCount;
}

QString TProyectoModel::cellImage(const TNodoProject& d, int column) {
    // Only level-3 nodes get a cell picture; every other level returns an empty path for each
    // column.
    if (d.fNivel != 3)
        return {};
    switch (column) {
        case ColExtracto:
            return existe(d.fFicheroExtracto) ? QStringLiteral(":/icons/magnifier.png") : QString();
        case ColMayor:
            return existe(d.fFicheroContabilidad) ? QStringLiteral(":/icons/magnifier.png")
                                                  : QString();
        case ColInforme:
            // A missing report file gives no picture. An existing one shows an orange tick when
            // there are differences and a green tick when there are none.
            if (!existe(d.fFicheroInforme))
                return {};
            return d.fHasDiferencias ? QStringLiteral(":/icons/tick_orange.png")
                                     : QStringLiteral(":/icons/tick_green.png");
        case ColExcel:
            // At level 3 this column always has a picture: the spreadsheet when the attached file
            // exists and the empty checkbox otherwise.
            return existe(d.fFicheroAdjunto) ? QStringLiteral(":/icons/spreadsheet.png")
                                             : QStringLiteral(":/icons/checkbox_empty.png");
        case ColPeriodicidad:
            // Periodicities 1, 2 and 3 each have their own strip; any other value gives no
            // picture.
            switch (d.fPeriodicidad) {
                case 1:
                    return QStringLiteral(":/icons/strip_mensual.png");
                case 2:
                    return QStringLiteral(":/icons/strip_trimestral.png");
                case 3:
                    return QStringLiteral(":/icons/strip_anual.png");
                default:
                    return {};
            }
        default:
            return {};
    }
}

QVariant TProyectoModel::data(const QModelIndex& index, int role) const {
    const Nodo* n = nodo(index);
    if (!n)
        return {};
    const TNodoProject& d = n->datos;
    const int col = index.column();
    switch (role) {
        case Qt::DisplayRole:
            if (col == ColNombre)
                return d.fNombre;
            // The name shows at every level, but the other text columns are empty below level 3; a
            // level-1 node shows an empty string under Fecha inicio.
            if (d.fNivel != 3)
                return QString();
            switch (col) {
                case ColFechaInicio:
                    return d.fFechaInicio;
                case ColFechaFin:
                    return d.fFechaFin;
                case ColFechaInforme:
                    return d.fFechaInforme;
                case ColRealizadoPor:
                    return d.fRealizadoPor;
                default:
                    return QString();
            }
        case Qt::DecorationRole:
            if (col != ColNombre)
                return {};
            switch (d.fNivel) {
                case 1:
                    return QIcon(QStringLiteral(":/icons/folder.png"));
                case 2:
                    return QIcon(QStringLiteral(":/icons/calendar.png"));
                case 3:
                    return QIcon(QStringLiteral(":/icons/pin.png"));
                default:
                    return {};
            }
        case Qt::ForegroundRole:
            // The colour applies to every column: blue for level 3 and black for every other
            // level.
            return d.fNivel == 3 ? QColor(Qt::blue) : QColor(Qt::black);
        case NivelRole:
            return d.fNivel;
        case IdRole:
            return d.fId;
        case CellImageRole:
            return cellImage(d, col);
        default:
            return {};
    }
}

QVariant TProyectoModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const char* const titles[] = {
        "Nombre", "Fecha inicio",  "Fecha fin",          "Periodicidad",  "Extracto",
        "Mayor",  "Informe ZELTO", "Excel conciliación", "Fecha informe", "Realizado por"};
    return columnTitle(titles, section, orientation, role, false);
}

void TProyectoModel::sort(int column, Qt::SortOrder) {
    // Every other column is ignored. The order argument is unused because headerClickFechaInforme
    // picks the direction.
    if (column != ColFechaInforme)
        return;
    emit layoutAboutToBeChanged();
    // Each persistent index is saved as its node before the tree reorders. Each node is then
    // looked up again in its old column and the new indexes are swapped in, so selections follow
    // their nodes. All of this happens between layoutAboutToBeChanged and layoutChanged.
    const QModelIndexList before = persistentIndexList();
    std::vector<const Nodo*> nodes;
    for (const QModelIndex& i : before)
        nodes.push_back(nodo(i));
    arbol_.headerClickFechaInforme();
    QModelIndexList after;
    for (int k = 0; k < before.size(); ++k)
        after << indexOf(nodes[k], before[k].column());
    changePersistentIndexList(before, after);
    emit layoutChanged();
}
