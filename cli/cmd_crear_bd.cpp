/*
 * Creates an empty database, refusing whenever one already exists. It uses the server named in the
 * settings when there is one, and otherwise a local file. run picks the target. crearEnServidor
 * probes the server by opening the database, while the local path checks for the file, creates its
 * folder and starts the engine first. Both paths call createC43Database and print the target
 * created.
 */
#include <QDir>
#include <QFileInfo>

#include "cli/CliCommand.h"
#include "store/BBDDUtil.h"
#include "store/DbEngine.h"
#include "store/Schema.h"

namespace {

// The database on the server of the settings. One that answers is never replaced; the
// engine's own refusal covers a file the server has but cannot open.
int crearEnServidor(TDbTarget target, const QString& database) {
    // The target arrives by value, so overriding its database leaves the settings untouched.
    target.database = database;
    if (database.trimmed().isEmpty())
        return usageError(QStringLiteral("falta el nombre de la base de datos"));
    {
        // An open that succeeds means the database exists, so the command refuses. Any TDbError is
        // taken as "absent" and creation goes ahead. The block closes the probe connection before
        // creating.
        TDbConnection probe;
        try {
            probe.open(target);
            return failure(QStringLiteral("Ya existe %1: no se ha tocado.").arg(target.describe()));
        } catch (const TDbError&) {
        }
    }
    try {
        TDbConnection con;
        createC43Database(con, target, true);
    } catch (const TDbError& e) {
        return failure(
            QStringLiteral("No se ha podido crear %1: %2").arg(target.describe(), e.text()));
    }
    printOut(QStringLiteral("Base de datos creada: %1").arg(target.describe()));
    return kExitOk;
}

int run(const QStringList& args) {
    // No option takes a value; only an optional file or database name is accepted.
    const TCliArgs a = TCliArgs::parse(args, {});
    if (!a.error.isEmpty())
        return usageError(a.error);
    if (a.positional.size() > 1)
        return usageError(QStringLiteral("crear-bd admite un solo fichero"));
    const TDbTarget settings = TBBDDUtil::settingsTarget();
    if (settings.isServer())
        return crearEnServidor(settings, a.positional.value(0, settings.database));
    const QString file = a.positional.value(0, TBBDDUtil::defaultDatabase());
    if (file.trimmed().isEmpty())
        return usageError(QStringLiteral("falta el nombre del fichero"));

    // An existing database holds the companies' data: it is never replaced.
    if (QFileInfo::exists(file))
        return failure(QStringLiteral("Ya existe %1: no se ha tocado.").arg(file));
    const QString folder = QFileInfo(file).absolutePath();
    // mkpath also returns true when the folder already exists.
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
    QStringLiteral(
        "Crea una base de datos nueva y vacía (por omisión la de pdl.ini, o datos/C43.FDB "
        "en la carpeta actual, creando la carpeta si falta). Si pdl.ini nombra un "
        "servidor Firebird, la crea en ese servidor. Nunca sobrescribe una base de datos "
        "que ya exista."),
    run,
});

}  // namespace
