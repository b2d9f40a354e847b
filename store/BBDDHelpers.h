#pragma once

// Private to the store layer: what every TBBDDUtil operation does on a failure.
#include <QString>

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

}  // namespace bbdd
