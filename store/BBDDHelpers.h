#pragma once

// Private to the store layer: what every TBBDDUtil operation does on a failure.
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QString>
#include <QThread>

#include "store/BBDDUtil.h"
#include "store/DbQuery.h"

namespace bbdd {

inline const QString kErrorCaption = QStringLiteral("  Error");

// The error dialog with the operation's message directly followed by the failure's text.
inline void showError(const TBBDDContext& db, const QString& message, const TDbError& e) {
    db.kit.mostrarError(message + e.text(), kErrorCaption);
}

inline void showError(const TBBDDContext& db, const QString& message) {
    db.kit.mostrarError(message, kErrorCaption);
}

// Runs an update of rows another seat may be updating at the same moment: the last one wins,
// so an update conflict is tried again once the other seat's change has ended. Firebird
// reports a lock the other seat keeps beyond the lock timeout as the same conflict; that one
// is not tried again but becomes the failure, said as such. Returns the rows changed; an
// update that finds no row must be reported by the caller (another seat deleted it). Throws
// TDbError.
inline std::int64_t executeLastWins(TDbConnection& c, TDbQuery& q) {
    for (int attempt = 1;; ++attempt) {
        QElapsedTimer waited;
        waited.start();
        try {
            return q.execute();
        } catch (const TDbError& e) {
            // Inside an explicit transaction the conflict is its owner's to resolve.
            if (!e.updateConflict() || c.inTransaction())
                throw;
            if (waited.elapsed() >= c.lockTimeout() * 1000 - 500)
                throw TDbError(QStringLiteral("otro puesto tiene bloqueado el registro (se ha "
                                              "esperado %1 s): ")
                                       .arg(c.lockTimeout()) +
                                   e.text(),
                               e.sqlCode());
            if (attempt >= 20)
                throw;
            // Let the other seat's change end before trying again; seats out of step.
            QThread::msleep(QRandomGenerator::global()->bounded(5, 25 + 10 * attempt));
        }
    }
}

// Empty when the reconciliation `id` exists; otherwise why not. Throws TDbError.
inline QString missingConciliacion(TDbConnection& c, int id) {
    TDbQuery q(c, QStringLiteral("SELECT 1 FROM conciliacion WHERE id=") + QString::number(id));
    q.open();
    if (q.eof())
        return QStringLiteral("la conciliación %1 ya no existe (se ha eliminado en otro puesto)")
            .arg(id);
    return {};
}

// Runs a statement without rows; on failure shows `message` + the failure's text.
inline bool execute(const TBBDDContext& db, const QString& sql, const QString& message) {
    try {
        TDbQuery q(db.adoConnection, sql);
        q.execute();
        return true;
    } catch (const TDbError& e) {
        showError(db, message, e);
        return false;
    }
}

// Empty when the company `codEmpresa` (and, for an id other than 0, the reconciliation `id`)
// still exists; otherwise why not, in the words a seat whose data went away should read.
// Throws TDbError.
inline QString missingOwner(TDbConnection& c, const QString& codEmpresa, int id = 0) {
    {
        TDbQuery q(c, QStringLiteral("SELECT 1 FROM empresa WHERE codEmpresa=:cod"));
        q.bindText(0, codEmpresa);
        q.open();
        if (q.eof())
            return QStringLiteral("la empresa %1 ya no existe (se ha eliminado en otro puesto)")
                .arg(codEmpresa);
    }
    if (id != 0)
        return missingConciliacion(c, id);
    return {};
}

}  // namespace bbdd
