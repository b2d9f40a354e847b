/*
 * Shows the activity overview as a flat table, one row per month of meses(), read on demand. When
 * built with a change tracker, the model empties itself while the activity part changes and fills
 * again afterwards, each time through a model reset. Views therefore never read months that are
 * being rebuilt.
 */
#include "desk/ActividadModel.h"

#include "core/CustomDateUtils.h"
#include "desk/ColumnTitles.h"
#include "engine/Actividad.h"

TActividadModel::TActividadModel(const TActividad& actividad, QObject* parent)
    : QAbstractItemModel(parent), actividad_(actividad) {}

TActividadModel::TActividadModel(const TActividad& actividad, TCambios& cambios, QObject* parent)
    : TActividadModel(actividad, parent) {
    // Only signals that include the activity part reset the model; changes to other parts are
    // ignored.
    connect(&cambios, &TCambios::aboutToChange, this, [this](TPartes partes) {
        if (partes & TParte::Actividad)
            setSuelto(true);
    });
    connect(&cambios, &TCambios::changed, this, [this](TPartes partes) {
        if (partes & TParte::Actividad)
            setSuelto(false);
    });
}

void TActividadModel::refresh() {
    beginResetModel();
    endResetModel();
}

void TActividadModel::setSuelto(bool suelto) {
    beginResetModel();
    suelto_ = suelto;
    endResetModel();
}

QModelIndex TActividadModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= ColumnCount)
        return {};
    return createIndex(row, column);
}

QModelIndex TActividadModel::parent(const QModelIndex&) const {
    return {};
}

int TActividadModel::rowCount(const QModelIndex& parent) const {
    // While suelto_ is set, every view sees zero rows, so no month is read.
    return parent.isValid() || suelto_ ? 0 : static_cast<int>(actividad_.meses().size());
}

int TActividadModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TActividadModel::data(const QModelIndex& index, int role) const {
    // The check against rowCount() also turns away indexes kept from before a reset while the
    // model is loose.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const TNodoActivity& m = *actividad_.meses()[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            if (index.column() == ColPeriodo)
                return TCustomDateUtils::dateTimeToStringMMyyyy(m.fFechaD, QStringLiteral("-"));
            if (index.column() == ColConcepto)
                return m.fConceptoStr;
            return QString();
        case Qt::TextAlignmentRole:
            return index.column() == ColPeriodo ? int(Qt::AlignCenter)
                                                : int(Qt::AlignLeft | Qt::AlignVCenter);
        // True in the Extracto column of a month with fHasExtractoData set and in the Subcuenta
        // column of a month with fHasMayorData set; false everywhere else.
        case BarraRole:
            return (index.column() == ColExtracto && m.fHasExtractoData) ||
                   (index.column() == ColSubcuenta && m.fHasMayorData);
        default:
            return {};
    }
}

QVariant TActividadModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const char* const titles[] = {"", "Período", "Concepto", "Extracto", "Subcuenta"};
    return columnTitle(titles, section, orientation, role, true);
}
