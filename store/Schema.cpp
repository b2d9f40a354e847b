#include "store/Schema.h"

#include <QFileInfo>

#include "core/SafeFile.h"
#include "store/SchemaScript.h"
#include "store/SqlText.h"

QString c43SchemaScript() {
    return QString::fromUtf8(kC43SchemaScript);
}

void createC43Database(TDbConnection& connection, const QString& path, bool forcedWrites) {
    if (QFileInfo::exists(path))
        throw TDbError(QStringLiteral("Ya existe el fichero %1").arg(path));
    // The database is made under a temporary name and gets its own name only with the whole
    // schema: a failure or a kill never leaves a half-made database where the program looks.
    TSafeFile safe(path);
    connection.create(safe.tempPath(), forcedWrites);
    try {
        for (const QString& statement : splitSqlScript(c43SchemaScript()))
            connection.executeImmediate(statement);
    } catch (const TDbError&) {
        try {
            connection.dropDatabase();
        } catch (const TDbError&) {
            connection.close();
        }
        throw;  // `safe` removes whatever is left of the temporary file
    }
    connection.close();
    if (QFileInfo::exists(path))
        throw TDbError(QStringLiteral("Ya existe el fichero %1").arg(path));
    QString error;
    if (!safe.commit(&error))
        throw TDbError(error);
    connection.open(path);
}
