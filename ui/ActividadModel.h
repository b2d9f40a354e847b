#pragma once

#include <QAbstractItemModel>
#include <QStyledItemDelegate>

class TActividad;

// The activity overview (vstActividad): one row per month, "Período" as MM-YYYY, the status
// text, and a green bar in "Extracto" and "Subcuenta" for the sides with movements.
class TActividadModel : public QAbstractItemModel {
    Q_OBJECT
  public:
    enum Column { ColArbol, ColPeriodo, ColConcepto, ColExtracto, ColSubcuenta, ColumnCount };
    enum Role { BarraRole = Qt::UserRole + 1 };  // true where a bar is drawn

    explicit TActividadModel(QObject* parent = nullptr);

    void setActividad(const TActividad* actividad);
    void refresh();

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    const TActividad* actividad_ = nullptr;
};

// Paints the bars: outline 1 pixel inside the cell's left and top edges, 2 inside its right
// and 1 inside its bottom, dark green over a clear brush; light green fill 2 pixels inside.
class TActividadDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Outline and fill rectangles of a bar in `cell`.
    static QRect contorno(const QRect& cell);
    static QRect relleno(const QRect& cell);
};
