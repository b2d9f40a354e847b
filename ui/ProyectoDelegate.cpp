/*
 * Paints the extra pictures of the reconciliations tree. The delegate draws the image named by the
 * model's CellImageRole over the normal item painting, and the header draws a sort glyph on the
 * report-date column, reading the sort state from the tree on every paint.
 */
#include "ui/ProyectoDelegate.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include "ui/UiResources.h"

QPoint TProyectoDelegate::imagePosition(int column, const QRect& cell, const QSize& size) {
    if (column == TProyectoModel::ColPeriodicidad)
        return {cell.left() + 5, cell.top()};
    // Example: a 100-pixel-wide cell at left 0 with a 16-pixel picture gives x = 0 + 50 - 5 - 8 =
    // 37.
    return {cell.left() + cell.width() / 2 - 5 - size.width() / 2, cell.top()};
}

void TProyectoDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    const QString image = index.data(TProyectoModel::CellImageRole).toString();
    if (image.isEmpty())
        return;
    // The pixmap is at most 48 by 16, and its device-independent size keeps the placement right on
    // high-DPI screens.
    const QPixmap pm = QIcon(image).pixmap(QSize(48, 16));
    const QSize size = pm.deviceIndependentSize().toSize();
    painter->drawPixmap(imagePosition(index.column(), option.rect, size), pm);
}

TProyectoHeader::TProyectoHeader(const TArbolConciliaciones& arbol, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), arbol_(arbol) {
    initUiResources();
    setSectionsClickable(true);
    setSortIndicatorShown(false);
}

QString TProyectoHeader::glyph() const {
    if (!arbol_.fechaFirstSorted())
        return QStringLiteral(":/icons/sort_none.png");
    return arbol_.descendente() ? QStringLiteral(":/icons/sort_down.png")
                                : QStringLiteral(":/icons/sort_up.png");
}

void TProyectoHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    // save and restore keep the painter changes made by the base painting out of the glyph
    // drawing.
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    if (logicalIndex != TProyectoModel::ColFechaInforme)
        return;
    const QPixmap pm = QIcon(glyph()).pixmap(QSize(12, 16));
    const QSize size = pm.deviceIndependentSize().toSize();
    painter->drawPixmap(rect.right() - 18, rect.top() + (rect.height() - size.height()) / 2, pm);
}
