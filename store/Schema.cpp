#include "store/Schema.h"

#include <QFileInfo>

#include "store/SchemaScript.h"
#include "store/SqlText.h"

QString c43SchemaScript() {
    return QString::fromUtf8(kC43SchemaScript);
}

void createC43Database(TDbConnection& connection, const QString& path, bool forcedWrites) {
    if (QFileInfo::exists(path))
        throw TDbError(QStringLiteral("Ya existe el fichero %1").arg(path));
    connection.create(path, forcedWrites);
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
