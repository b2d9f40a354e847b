/*
 * Entry point of the command-line tool. It takes the first argument as a command name, answers
 * --version and the help forms itself, and otherwise runs the matching registered command. That
 * command runs with a TAppObjects alive only for its duration. Afterwards the database engine is
 * shut down and the status goes through comprobarSalida. Termination signals are blocked before
 * anything else, so no later thread receives them.
 */
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>

#include "cli/CliCommand.h"
#include "core/Global.h"
#include "core/QtEnvironment.h"
#include "core/TerminationSignals.h"
#include "store/DbEngine.h"

namespace {

QString helpText() {
    QString text = QStringLiteral(
        "pardelia-cli: herramienta de línea de órdenes de zelto Pardelia.\n\n"
        "Uso: pardelia-cli ORDEN [ARGUMENTOS]\n"
        "     pardelia-cli --version\n"
        "     pardelia-cli --help\n\n"
        "Órdenes:\n");
    // Sorting a copy by name lists the commands alphabetically, whatever order they registered in.
    std::vector<TCliCommand> commands = cliCommands();
    std::sort(commands.begin(), commands.end(),
              [](const TCliCommand& a, const TCliCommand& b) { return a.name < b.name; });
    for (const TCliCommand& c : commands) {
        text += QStringLiteral("  pardelia-cli ") + c.usage + QLatin1Char('\n');
        text += QStringLiteral("      ") + c.help + QStringLiteral("\n\n");
    }
    text += QStringLiteral(
        "Estado de salida: 0 correcto; 1 la operación falló (el mensaje va a la salida de "
        "errores); 2 la orden está mal escrita.");
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    // Before any thread exists: the database engine must never see SIGTERM or SIGINT. The
    // commands have no loop to leave, so a signal rolls back and ends the engine at once.
    TTerminationSignals::block();
    TTerminationSignals::watch(
        {}, [] { TDbEngine::shutdown(1000); }, 0);
    // Painting PDFs needs a GUI application object, never a display.
    prepareHeadlessQt();
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments();
    // Drops the program name, leaving the command and its arguments.
    args.removeFirst();
    if (args.isEmpty())
        return usageError(QStringLiteral("falta la orden"));
    const QString name = args.takeFirst();
    if (name == QStringLiteral("--version")) {
        printOut(QStringLiteral("pardelia-cli ") + QStringLiteral(PARDELIA_VERSION));
        return comprobarSalida(kExitOk);
    }
    if (name == QStringLiteral("--help") || name == QStringLiteral("-h") ||
        name == QStringLiteral("ayuda")) {
        printOut(helpText());
        return comprobarSalida(kExitOk);
    }
    for (const TCliCommand& c : cliCommands()) {
        if (c.name != name)
            continue;
        // A --help anywhere among the command's arguments prints its usage and help instead of
        // running it.
        if (args.contains(QStringLiteral("--help"))) {
            printOut(QStringLiteral("Uso: pardelia-cli ") + c.usage + QStringLiteral("\n\n") +
                     c.help);
            return comprobarSalida(kExitOk);
        }
        int status = kExitFailure;
        {
            // The enclosing block destroys TAppObjects before TDbEngine::shutdown runs, so the
            // objects are gone before the engine shuts down.
            TAppObjects objects;
            status = c.run(args);
        }
        TDbEngine::shutdown();
        return salirSinLiberar(comprobarSalida(status));
    }
    // Reached only when no registered command has the given name.
    return usageError(QStringLiteral("orden desconocida: %1").arg(name));
}
