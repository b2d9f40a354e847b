/*
 * Registers the extracto and mayor commands, which share runImportar and differ only in the
 * TLadoCli side they pass. runImportar checks the arguments, loads the one named file through
 * cargarFicheroCli into a load state, and on success writes that state as JSON with escribirCarga.
 * Any non-OK code from the load is returned unchanged and nothing is written.
 */
#include "cli/CliCommand.h"
#include "cli/ImportJson.h"
#include "cli/JsonCli.h"

namespace {

int runImportar(TLadoCli lado, const QStringList& args) {
    // Both option names are given to the parser for either command, and exactly one positional
    // argument, the file, must remain.
    const TCliArgs parsed =
        TCliArgs::parse(args, {QStringLiteral("--columnas"), QStringLiteral("--cuenta")});
    if (!parsed.error.isEmpty())
        return usageError(parsed.error);
    if (parsed.positional.isEmpty())
        return usageError(QStringLiteral("falta el FICHERO"));
    if (parsed.positional.size() > 1)
        return usageError(
            QStringLiteral("sobran argumentos: %1").arg(parsed.positional.mid(1).join(' ')));
    // An absent option stays an empty optional, so the loader can tell "not given" from a given
    // value, even an empty one.
    std::optional<QString> columnas;
    if (parsed.options.contains(QStringLiteral("--columnas")))
        columnas = parsed.value(QStringLiteral("--columnas"));
    // kit is declared before st because members are built in declaration order and st is
    // constructed from kit. Keeping both in one object gives them a single shared lifetime.
    struct TCarga {
        TCliDialogKit kit;
        TEstadoCarga st{kit};
    };
    auto& [kit, st] = retenerHastaSalir(std::make_shared<TCarga>());
    std::optional<QString> cuenta;
    if (parsed.options.contains(QStringLiteral("--cuenta")))
        cuenta = parsed.value(QStringLiteral("--cuenta"));
    const int rc = cargarFicheroCli(st, kit, lado, parsed.positional.first(), columnas, cuenta);
    if (rc != kExitOk)
        return rc;
    TJsonCli json;
    escribirCarga(json, st, lado);
    return kExitOk;
}

// Initialising these namespace-scope constants is what calls registerCliCommand, so main finds the
// commands without naming them.
const bool registeredExtracto = registerCliCommand({
    QStringLiteral("extracto"),
    QStringLiteral("extracto FICHERO [--columnas LAYOUT] [--cuenta CCC|IBAN]"),
    QStringLiteral("Carga un extracto bancario (Norma 43, .csv, .xls o .xlsx) como lo hace el "
                   "programa con unas columnas guardadas, sin preguntar nada. ") +
        ayudaColumnas() + QLatin1Char(' ') + ayudaCuenta(),
    [](const QStringList& args) { return runImportar(TLadoCli::Extracto, args); },
});

const bool registeredMayor = registerCliCommand({
    QStringLiteral("mayor"),
    QStringLiteral("mayor FICHERO [--columnas LAYOUT]"),
    QStringLiteral("Carga el mayor contable de una subcuenta (.csv, .xls o .xlsx) como lo hace "
                   "el programa con unas columnas guardadas, sin preguntar nada. LAYOUT y la "
                   "salida JSON son los de la orden extracto; codigoSubcuenta y nombreSubcuenta "
                   "son los de la última línea leída."),
    [](const QStringList& args) { return runImportar(TLadoCli::Mayor, args); },
});

}  // namespace
