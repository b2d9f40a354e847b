/*
 * Presents an activity's months as a flat five-column table and paints their bars. The model keeps
 * only a pointer to the activity and reads its month list on every call, so a view sees changes
 * only after setActividad or refresh reset it. data answers display text, alignment and BarraRole
 * from each month's fields. The delegate asks BarraRole for each cell and draws the outline and
 * fill from contorno and relleno.
 */
#include "ui/ActividadModel.h"

#include <QPainter>

#include "core/CustomDateUtils.h"
#include "engine/Actividad.h"

TActividadModel::TActividadModel(QObject* parent) : QAbstractItemModel(parent) {}

void TActividadModel::setActividad(const TActividad* actividad) {
    // The reset makes attached views drop every index they hold; a null activity leaves the model
    // with no rows.
    beginResetModel();
    actividad_ = actividad;
    endResetModel();
}

void TActividadModel::refresh() {
    // Only the reset happens here, so views re-read the row count and data after the activity's
    // months changed in place.
    beginResetModel();
    endResetModel();
}

QModelIndex TActividadModel::index(int row, int column, const QModelIndex& parent) const {
    // The table is flat: a valid parent, or a row or column outside the current months and five
    // columns, gives an invalid index.
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= ColumnCount)
        return {};
    return createIndex(row, column);
}

QModelIndex TActividadModel::parent(const QModelIndex&) const {
    return {};
}

int TActividadModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !actividad_)
        return 0;
    // One row per entry of meses(); with no activity the table is empty.
    return static_cast<int>(actividad_->meses().size());
}

int TActividadModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TActividadModel::data(const QModelIndex& index, int role) const {
    // The row check keeps an index from outside the current month list from reading past its end.
    if (!index.isValid() || !actividad_ || index.row() >= rowCount())
        return {};
    const TNodoActivity& m = *actividad_->meses()[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            if (index.column() == ColPeriodo)
                return TCustomDateUtils::dateTimeToStringMMyyyy(m.fFechaD, QStringLiteral("-"));
            if (index.column() == ColConcepto)
                return m.fConceptoStr;
            return QString();
        case Qt::TextAlignmentRole:
            if (index.column() == ColPeriodo)
                return int(Qt::AlignCenter);
            // Extracto and Subcuenta, the last two columns, align right; ColArbol and ColConcepto
            // align left.
            return index.column() >= ColExtracto ? int(Qt::AlignRight | Qt::AlignVCenter)
                                                 : int(Qt::AlignLeft | Qt::AlignVCenter);
        case BarraRole:
            // True only in Extracto when the month has statement data and in Subcuenta when it has
            // ledger data; the delegate draws a bar exactly there.
            return (index.column() == ColExtracto && m.fHasExtractoData) ||
                   (index.column() == ColSubcuenta && m.fHasMayorData);
        default:
            return {};
    }
}

QVariant TActividadModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    // The first column, ColArbol, has no title.
    static const char* const titles[ColumnCount] = {"", "Período", "Concepto", "Extracto",
                                                    "Subcuenta"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QString();
}

QRect TActividadDelegate::contorno(const QRect& cell) {
    // For a cell from (0,0) to (99,24), the outline runs from (1,1) to (97,23): one pixel in on
    // the left, top and bottom, two on the right.
    return QRect(QPoint(cell.left() + 1, cell.top() + 1),
                 QPoint(cell.right() - 2, cell.bottom() - 1));
}

QRect TActividadDelegate::relleno(const QRect& cell) {
    // Two more pixels in on every side, so the same cell gets a fill from (3,3) to (95,21).
    return contorno(cell).adjusted(2, 2, -2, -2);
}

void TActividadDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    if (!index.data(TActividadModel::BarraRole).toBool())
        return;
    painter->save();
    painter->setPen(QPen(QColor(0, 128, 0), 1, Qt::SolidLine));
    painter->setBrush(Qt::NoBrush);
    // A 1-pixel pen draws one pixel beyond a QRect's right and bottom.
    painter->drawRect(contorno(option.rect).adjusted(0, 0, -1, -1));
    // The fill leaves a one-pixel gap inside the outline drawn just before it.
    painter->fillRect(relleno(option.rect), QColor(144, 238, 144));
    painter->restore();
}

QSize TActividadDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    // Every row is 25 pixels high whatever the font.
    s.setHeight(25);
    return s;
}
