// Stored reconciliations read back: the company's list and one reconciliation's differences.
#include <QDir>
#include <QFileInfo>
#include <map>

#include "cli/CliCommand.h"
#include "cli/CliDatos.h"
#include "cli/ImportJson.h"
#include "cli/JsonCli.h"
#include "engine/Conciliador.h"
#include "import/Movimientos.h"
#include "store/BBDDUtil.h"
#include "store/DbQuery.h"

namespace {

// The PDF written beside a report workbook (same name, .pdf); empty when there is none.
QString pdfDe(const QString& informe) {
    // An empty report path yields an empty result, so a reconciliation without a report gets no
    // PDF path built from a bare ".pdf".
    if (informe.isEmpty())
        return {};
    // completeBaseName drops only the last suffix, so "out/inf.v1.xlsx" becomes "out/inf.v1.pdf"
    // in the same folder.
    const QFileInfo libro(informe);
    return libro.dir().filePath(libro.completeBaseName() + QStringLiteral(".pdf"));
}

// Writes one reconciliation as a JSON object. Every path field goes through rutaProgramaCli. The
// PDF path is not read from the record but derived from the report path by pdfDe. A nonzero
// fNeedUpdate becomes true.
void escribirConciliacion(TJsonCli& j, const TConciliacion& c) {
    j.beginObject();
    j.key("id").entero(c.fId);
    j.key("nombre").texto(c.fNombre);
    j.key("fechaInicio").texto(c.fFechaInicio);
    j.key("fechaFin").texto(c.fFechaFin);
    j.key("periodicidad").texto(periodicidadTextoCli(c.fPeriodicidad));
    j.key("realizadoPor").texto(c.fRealizadoBy);
    j.key("fechaInforme").texto(c.fFechaInforme);
    j.key("banco").texto(c.fEntidadBancaria);
    j.key("cuentaBancaria").texto(c.fNumeroCuentaE);
    j.key("codigoSubcuenta").texto(c.fcodigoCuentaC);
    j.key("nombreSubcuenta").texto(c.fnombreCuentaC);
    j.key("extracto").texto(rutaProgramaCli(c.fRutaExtracto));
    j.key("mayor").texto(rutaProgramaCli(c.fRutaMayor));
    j.key("informe").texto(rutaProgramaCli(c.fRutaInforme));
    j.key("pdf").texto(rutaProgramaCli(pdfDe(c.fRutaInforme)));
    j.key("adjunto").texto(rutaProgramaCli(c.fRutaAdjunto));
    j.key("actualizar").logico(c.fNeedUpdate != 0);
    j.endObject();
}

// The company's reconciliations as the main window reloads them. kExitOk with `conDict`
// filled, or the exit status of a failure after its message.
int cargarConciliaciones(TDbConnection& connection, TCliDialogKit& kit, const QString& codEmpresa,
                         TConciliacionDict& conDict) {
    QString nombre;
    int year = 0;
    // Resets the kit's record of printed messages, so that dicho() below reflects only the two
    // lookups that follow.
    kit.olvidar();
    // If the lookup fails after the kit has printed its own message, only the exit status is
    // returned. A silent failure is reported as a missing company.
    if (!TBBDDUtil::getEmpresaData({connection, kit}, codEmpresa, nombre, year))
        return kit.dicho() ? kExitFailure
                           : failure(QStringLiteral("No existe la empresa %1").arg(codEmpresa));
    // cc, cb and eb are filled by the loader but not used by either command.
    TStringDict cc, cb, eb;
    // A message printed while loading counts as a failure even when the loader returns true.
    if (!TBBDDUtil::loadConciliaciones({connection, kit}, codEmpresa, conDict, cc, cb, eb) ||
        kit.dicho())
        return failure(QStringLiteral("No se han podido leer las conciliaciones de la empresa %1")
                           .arg(codEmpresa));
    return kExitOk;
}

// Validates the single required option, opens the database, loads the company's reconciliations
// and prints them as {"conciliaciones": [...]}. Any usage error or failure returns before any JSON
// is written.
int runConciliaciones(const QStringList& args) {
    // Only --empresa takes a value; any other text on the line ends up in positional or error and
    // is refused below.
    const TCliArgs a = TCliArgs::parse(args, {QStringLiteral("--empresa")});
    if (!a.error.isEmpty())
        return usageError(a.error);
    if (!a.positional.isEmpty())
        return usageError(QStringLiteral("sobran argumentos: %1").arg(a.positional.join(' ')));
    if (!a.options.contains(QStringLiteral("--empresa")))
        return usageError(QStringLiteral("falta --empresa"));

    TCliDialogKit kit;
    TDbConnection connection;
    QString error;
    if (!abrirBaseDatosCli(connection, error))
        return failure(error);
    TConciliacionDict conDict;
    const int rc =
        cargarConciliaciones(connection, kit, a.value(QStringLiteral("--empresa")), conDict);
    if (rc != kExitOk)
        return rc;
    TJsonCli json;
    json.beginObject().key("conciliaciones").beginArray();
    // The dictionary holds pointers, dereferenced here. The objects come out in the dictionary's
    // iteration order.
    for (const auto& [id, con] : conDict)
        escribirConciliacion(json, *con);
    json.endArray().endObject();
    return kExitOk;
}

// Company of a stored reconciliation; empty when there is no such reconciliation.
QString empresaDe(TDbConnection& connection, int id) {
    // The id is an int already checked to be positive, so the query text holds only digits.
    TDbQuery q(connection, QStringLiteral("SELECT codEmpresa FROM conciliacion WHERE id = ") +
                               QString::number(id));
    q.open();
    // A query that opens at eof found no row, which gives the empty code that runDiferencias
    // treats as "no such reconciliation".
    return q.eof() ? QString() : q.asText(0);
}

// Finds the company that owns the id, loads that company's reconciliations as the window does, and
// rebuilds the stored differences grouped by the reconciliation's own periodicity. It then prints
// them under "periodos".
int runDiferencias(const QStringList& args) {
    const TCliArgs a = TCliArgs::parse(args, {QStringLiteral("--id")});
    if (!a.error.isEmpty())
        return usageError(a.error);
    if (!a.positional.isEmpty())
        return usageError(QStringLiteral("sobran argumentos: %1").arg(a.positional.join(' ')));
    if (!a.options.contains(QStringLiteral("--id")))
        return usageError(QStringLiteral("falta --id"));
    bool ok = false;
    // toInt fails on "12a", so ok is false. "0" and "-3" parse but are refused by the id check.
    const int id = a.value(QStringLiteral("--id")).toInt(&ok);
    if (!ok || id <= 0)
        return usageError(QStringLiteral("--id debe ser un número de conciliación: '%1'")
                              .arg(a.value(QStringLiteral("--id"))));

    TCliDialogKit kit;
    TDbConnection connection;
    QString error;
    if (!abrirBaseDatosCli(connection, error))
        return failure(error);
    QString codEmpresa;
    try {
        // The lookup can throw TDbError; it is caught here so that the message names the
        // reconciliation id.
        codEmpresa = empresaDe(connection, id);
    } catch (const TDbError& e) {
        return failure(QStringLiteral("No se ha podido leer la conciliación %1: %2")
                           .arg(QString::number(id), e.text()));
    }
    if (codEmpresa.isEmpty())
        return failure(QStringLiteral("No existe la conciliación %1").arg(id));
    TConciliacionDict conDict;
    // The whole company is loaded rather than the single row, so the record found below carries
    // the same fields the main window works with.
    const int rc = cargarConciliaciones(connection, kit, codEmpresa, conDict);
    if (rc != kExitOk)
        return rc;
    const auto it = conDict.find(id);
    if (it == conDict.end())
        return failure(QStringLiteral("No existe la conciliación %1").arg(id));
    const TConciliacion& con = *it->second;

    // Grouped as the main window shows a selected reconciliation: by its own periodicity,
    // within its own dates, amounts shown.
    TMovimientos sinExtracto, sinMayor;
    // Both movement lists stay empty: only the stored differences are shown, so nothing is
    // matched.
    TConciliador conciliador(sinExtracto, sinMayor, kit);
    conciliador.setAgrupacion(agrupacionOf(con.fPeriodicidad));
    conciliador.setRangoDiferencias(con.fFechaInicioD, con.fFechaFinD);
    conciliador.setCanShowImportes(true);
    bool leidas = false;
    kit.olvidar();
    leidas = conciliador.loadDiferenciasConciliacion(
        con, [&](int idConciliacion, std::map<int, TNodoCon>& out) {
            TDiferenciasDict dict;
            if (!TBBDDUtil::loadDiferencias({connection, kit}, idConciliacion, dict))
                return false;
            for (auto& [key, nodo] : dict)
                out.emplace(key, *nodo);
            return true;
        });
    // Failure is returned without a message of its own.
    if (!leidas)
        return kExitFailure;
    TJsonCli json;
    json.beginObject().key("periodos");
    // The flag is true here and false in conciliar's output.
    escribirPeriodosCli(json, conciliador.resultado(), true);
    json.endObject();
    return kExitOk;
}

// Registration runs during static initialisation of this file; the bool exists only to force that
// call.
const bool registeredConciliaciones = registerCliCommand({
    QStringLiteral("conciliaciones"),
    QStringLiteral("conciliaciones --empresa COD"),
    QStringLiteral(
        "Escribe en JSON las conciliaciones guardadas de la empresa COD, en orden de número, con "
        "sus fechas, periodicidad, autor, fecha del informe, banco, cuentas y los ficheros que "
        "guarda (copia del extracto y del mayor, informe, PDF y copia adjunta) como rutas "
        "relativas a la carpeta del programa, vacías cuando el fichero no está en el disco. "
        "Usa la base de datos de la carpeta actual (datos/C43.FDB), como el programa."),
    runConciliaciones,
});

const bool registeredDiferencias = registerCliCommand({
    QStringLiteral("diferencias"),
    QStringLiteral("diferencias --id N"),
    QStringLiteral(
        "Escribe en JSON las diferencias guardadas de la conciliación N agrupadas por su "
        "periodicidad, como los periodos de la orden conciliar, con la observación de cada "
        "línea."),
    runDiferencias,
});

}  // namespace
