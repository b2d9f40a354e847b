/*
 * Draws the bar cells of the activity view. It does the default item painting first, then, where
 * the model's BarraRole is true, adds a dark green outline with a light green fill. Every row gets
 * a height of 25 pixels.
 */
#include "ui/ActividadDelegate.h"

#include <QPainter>

#include "desk/ActividadModel.h"

void TActividadDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    if (!index.data(TActividadModel::BarraRole).toBool())
        return;
    const QRect r = option.rect;
    // For a 100x25 cell at (0,0), the outline starts at (1,1) and is 97 wide and 23 high.
    const QRect outline(r.left() + 1, r.top() + 1, r.width() - 3, r.height() - 2);
    painter->save();
    painter->setPen(QPen(QColor(0, 128, 0), 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(outline);
    painter->fillRect(outline.adjusted(2, 2, -1, -1), QColor(144, 238, 144));
    painter->restore();
}

QSize TActividadDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    // The height is fixed whatever the font; the width stays the style's own.
    s.setHeight(25);
    return s;
}
