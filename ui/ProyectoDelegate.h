#pragma once

#include <QHeaderView>
#include <QStyledItemDelegate>

#include "desk/ProyectoModel.h"

// Draws the cell pictures of level-3 rows: at the top of the cell, 5 pixels left of its
// centre; the periodicity strip 5 pixels from the cell's left edge.
class TProyectoDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // Where the picture of `column` goes in a cell of rectangle `cell` for a picture `size`.
    static QPoint imagePosition(int column, const QRect& cell, const QSize& size);
};

// Header of the reconciliations tree: draws its own sort glyph on "Fecha informe" only,
// 18 pixels from the right edge of the cell.
class TProyectoHeader : public QHeaderView {
    Q_OBJECT
  public:
    TProyectoHeader(const TArbolConciliaciones& arbol, QWidget* parent = nullptr);
    // Resource path of the glyph shown now.
    QString glyph() const;

  protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

  private:
    const TArbolConciliaciones& arbol_;
};
