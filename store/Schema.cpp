#include "store/Schema.h"

#include <QFileInfo>

#include "store/SchemaScript.h"
#include "store/SqlText.h"

QString c43SchemaScript() {
    return QString::fromUtf8(kC43SchemaScript);
}

void createC43Database(TDbConnection& connection, const QString& path, bool forcedWrites) {
    createC43Database(connection, TDbTarget{QString(), path, kDbUser, kDbPassword}, forcedWrites);
}

void createC43Database(TDbConnection& connection, const TDbTarget& target, bool forcedWrites) {
    if (!target.isServer() && QFileInfo::exists(target.database))
        throw TDbError(QStringLiteral("Ya existe el fichero %1").arg(target.database));
    connection.create(target, forcedWrites);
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
