// Companies from the command line: the selection window's list and "Nuevo proyecto".
#include <QRegularExpression>

#include "cli/CliCommand.h"
#include "cli/CliDatos.h"
#include "cli/ImportJson.h"
#include "cli/JsonCli.h"
#include "desk/Empresas.h"
#include "store/DbConnection.h"

namespace {

// One company as a JSON object; the year is written as a number.
void escribirEmpresa(TJsonCli& j, const QString& codigo, const QString& nombre, int ejercicio) {
    j.beginObject();
    j.key("codigo").texto(codigo);
    j.key("nombre").texto(nombre);
    j.key("ejercicio").entero(ejercicio);
    j.endObject();
}

// Checks the filter options, reads the companies through the selection window's data object, and
// prints them under "empresas" only if no message was printed while reading.
int runEmpresas(const QStringList& args) {
    const TCliArgs a =
        TCliArgs::parse(args, {QStringLiteral("--ejercicio"), QStringLiteral("--buscar")});
    if (!a.error.isEmpty())
        return usageError(a.error);
    if (!a.positional.isEmpty())
        return usageError(QStringLiteral("sobran argumentos: %1").arg(a.positional.join(' ')));
    // The year goes into the statement as a number, as the window's year list gives it.
    const QString ejercicio = a.value(QStringLiteral("--ejercicio"));
    // Accepts one to four digits only: "123" passes, while "20a4" and "-1" are refused.
    static const QRegularExpression anio(QStringLiteral("^\\d{1,4}$"));
    // Without --ejercicio, the empty value is passed on to loadEmpresas.
    if (a.options.contains(QStringLiteral("--ejercicio")) && !anio.match(ejercicio).hasMatch())
        return usageError(
            QStringLiteral("--ejercicio debe ser un año (AAAA): '%1'").arg(ejercicio));

    TCliDialogKit kit;
    TOpenProjectData datos(kit);
    // The data object's connect gives no reason for failing. A second open through
    // abrirBaseDatosCli is made only to obtain the error text.
    if (!datos.conectar()) {
        QString error;
        TDbConnection probe;
        (void)abrirBaseDatosCli(probe, error);
        return failure(error);
    }
    const std::vector<TNodoOP> empresas =
        datos.loadEmpresas(a.value(QStringLiteral("--buscar")), ejercicio);
    // The connection is closed before the result is checked, so every exit path leaves it closed.
    datos.desconectar();
    // The window keeps the lines read before a failure; a script must not take them for all.
    if (kit.dicho())
        return failure(QStringLiteral("No se ha podido leer la lista de empresas"));
    TJsonCli json;
    json.beginObject().key("empresas").beginArray();
    for (const TNodoOP& e : empresas)
        escribirEmpresa(json, e.fId, e.fName, e.fEjercicio);
    json.endArray().endObject();
    return kExitOk;
}

// Requires code, name and year, then saves through the "Nuevo proyecto" data object, which does
// its own checks. The created company is printed only when it has been saved.
int runEmpresaNueva(const QStringList& args) {
    const TCliArgs a = TCliArgs::parse(
        args,
        {QStringLiteral("--codigo"), QStringLiteral("--nombre"), QStringLiteral("--ejercicio")});
    if (!a.error.isEmpty())
        return usageError(a.error);
    if (!a.positional.isEmpty())
        return usageError(QStringLiteral("sobran argumentos: %1").arg(a.positional.join(' ')));
    // Only presence is checked here; the format of each value is left to guardar's own checks.
    for (const QString& req :
         {QStringLiteral("--codigo"), QStringLiteral("--nombre"), QStringLiteral("--ejercicio")}) {
        if (!a.options.contains(req))
            return usageError(QStringLiteral("falta %1").arg(req));
    }
    const QString codigo = a.value(QStringLiteral("--codigo"));
    const QString nombre = a.value(QStringLiteral("--nombre"));
    const QString ejercicio = a.value(QStringLiteral("--ejercicio"));

    TCliDialogKit kit;
    TNewProjectData datos(kit);
    if (!datos.conectar()) {
        QString error;
        TDbConnection probe;
        (void)abrirBaseDatosCli(probe, error);
        return failure(error);
    }
    // The window's own checks and messages; each refusal has been printed.
    const bool guardada = datos.guardar(codigo, nombre, ejercicio);
    datos.desconectar();
    // guardar has already printed its refusal, so only the exit status is returned.
    if (!guardada)
        return kExitFailure;
    TJsonCli json;
    // The year is echoed from the command line; toInt gives 0 for text that is not a number.
    escribirEmpresa(json, codigo, nombre, ejercicio.toInt());
    return kExitOk;
}

// Registration runs during static initialisation; the bools only force those calls.
const bool registeredEmpresas = registerCliCommand({
    QStringLiteral("empresas"),
    QStringLiteral("empresas [--ejercicio AAAA] [--buscar TEXTO]"),
    QStringLiteral(
        "Escribe en JSON las empresas como las lista la ventana de selección: las de código o "
        "nombre que contienen TEXTO (sin distinguir mayúsculas), del ejercicio AAAA cuando se "
        "da, en el orden de la base de datos de la carpeta actual (datos/C43.FDB)."),
    runEmpresas,
});

const bool registeredEmpresaNueva = registerCliCommand({
    QStringLiteral("empresa-nueva"),
    QStringLiteral("empresa-nueva --codigo COD --nombre TEXTO --ejercicio AAAA"),
    QStringLiteral(
        "Crea una empresa como \"Nuevo proyecto\": con las mismas comprobaciones y mensajes, "
        "crea su carpeta projects/COD con el fichero COD.project bajo la carpeta del programa y "
        "la guarda en la base de datos de la carpeta actual. Escribe en JSON la empresa creada."),
    runEmpresaNueva,
});

}  // namespace
