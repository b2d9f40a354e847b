#pragma once

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QStyledItemDelegate>

#include "ui/ArbolConciliaciones.h"

// The reconciliations tree (vstProyecto) as a model over TArbolConciliaciones.
class TProyectoModel : public QAbstractItemModel {
    Q_OBJECT
  public:
    enum Column {
        ColNombre,
        ColFechaInicio,
        ColFechaFin,
        ColPeriodicidad,
        ColExtracto,
        ColMayor,
        ColInforme,
        ColExcel,
        ColFechaInforme,
        ColRealizadoPor,
        ColumnCount
    };
    enum Role {
        NivelRole = Qt::UserRole + 1,  // 1 bank, 2 account, 3 reconciliation
        IdRole,                        // the node's fId
        CellImageRole,                 // resource path of the picture drawn in the cell
    };

    explicit TProyectoModel(TArbolConciliaciones& arbol, QObject* parent = nullptr);

    // Call around every change of the tree.
    void beginRebuild() { beginResetModel(); }
    void endRebuild() { endResetModel(); }

    TArbolConciliaciones::Nodo* nodo(const QModelIndex& index) const;
    QModelIndex indexOf(const TArbolConciliaciones::Nodo* nodo, int column = 0) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // Only "Fecha informe" sorts; the direction follows the header-click rule, not `order`.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    static QString cellImage(const TNodoProject& datos, int column);

  private:
    TArbolConciliaciones& arbol_;
};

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
