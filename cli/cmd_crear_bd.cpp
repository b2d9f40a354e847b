#include <QDir>
#include <QFileInfo>

#include "cli/CliCommand.h"
#include "store/BBDDUtil.h"
#include "store/DbEngine.h"
#include "store/Schema.h"

namespace {

int run(const QStringList& args) {
    const TCliArgs a = TCliArgs::parse(args, {});
    if (!a.error.isEmpty())
        return usageError(a.error);
    if (a.positional.size() > 1)
        return usageError(QStringLiteral("crear-bd admite un solo fichero"));
    const QString file = a.positional.value(0, TBBDDUtil::defaultDatabase());
    if (file.trimmed().isEmpty())
        return usageError(QStringLiteral("falta el nombre del fichero"));

    // An existing database holds the companies' data: it is never replaced.
    if (QFileInfo::exists(file))
        return failure(QStringLiteral("Ya existe %1: no se ha tocado.").arg(file));
    const QString folder = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(folder))
        return failure(QStringLiteral("No se puede crear la carpeta %1").arg(folder));
    // A stuck engine elsewhere would make the attach wait forever.
    if (!TDbEngine::startLockFree(5000))
        return failure(TDbEngine::lockedMessage());
    try {
        TDbConnection con;
        createC43Database(con, file, true);
    } catch (const TDbError& e) {
        return failure(
            QStringLiteral("No se ha podido crear la base de datos %1: %2").arg(file, e.text()));
    }
    printOut(QStringLiteral("Base de datos creada: %1").arg(file));
    return kExitOk;
}

const bool registered = registerCliCommand({
    QStringLiteral("crear-bd"),
    QStringLiteral("crear-bd [FICHERO]"),
    QStringLiteral("Crea una base de datos nueva y vacía (por omisión datos/C43.FDB en la carpeta "
                   "actual, creando la carpeta si falta). Nunca sobrescribe un fichero que ya "
                   "exista."),
    run,
});

}  // namespace
