#include "store/Schema.h"

#include <QFileInfo>

#include "core/SafeFile.h"
#include "store/SchemaScript.h"
#include "store/SqlText.h"

QString c43SchemaScript() {
    return QString::fromUtf8(kC43SchemaScript);
}

void createC43Database(TDbConnection& connection, const QString& path, bool forcedWrites) {
    createC43Database(connection, TDbTarget{QString(), path, kDbUser, kDbPassword}, forcedWrites);
}

namespace {

// The schema on a database just created; a failure drops it again.
void createSchema(TDbConnection& connection) {
    try {
        for (const QString& statement : splitSqlScript(c43SchemaScript()))
            connection.executeImmediate(statement);
    } catch (const TDbError&) {
        try {
            connection.dropDatabase();
        } catch (const TDbError&) {
            connection.close();
        }
        throw;
    }
}

}  // namespace

void createC43Database(TDbConnection& connection, const TDbTarget& target, bool forcedWrites) {
    if (target.isServer()) {
        connection.create(target, forcedWrites);
        createSchema(connection);
        return;
    }
    const QString& path = target.database;
    if (QFileInfo::exists(path))
        throw TDbError(QStringLiteral("Ya existe el fichero %1").arg(path));
    // The database is made under a temporary name and gets its own name only with the whole
    // schema: a failure or a kill never leaves a half-made database where the program looks.
    TSafeFile safe(path);
    TDbTarget temp = target;
    temp.database = safe.tempPath();
    connection.create(temp, forcedWrites);
    createSchema(connection);  // on failure `safe` removes whatever is left of the temporary file
    connection.close();
    if (QFileInfo::exists(path))
        throw TDbError(QStringLiteral("Ya existe el fichero %1").arg(path));
    QString error;
    if (!safe.commit(&error))
        throw TDbError(error);
    connection.open(target);
}
