// A stored reconciliation from the command line: the window's run after its options form.
#include <QDir>
#include <QFileInfo>
#include <optional>

#include "cli/CliCommand.h"
#include "cli/CliDatos.h"
#include "cli/ImportJson.h"
#include "cli/JsonCli.h"
#include "core/CustomDateUtils.h"
#include "core/DiskLayout.h"
#include "core/Global.h"
#include "desk/ConciliacionRun.h"
#include "desk/LayoutsConciliaciones.h"
#include "desk/MainState.h"
#include "desk/RunInforme.h"
#include "engine/Conciliador.h"
#include "import/PropuestaColumnas.h"
#include "reports/InformeService.h"

namespace {

// What the command line gives; an option left out takes the options form's default.
struct TOpcionesGuardar {
    QString empresa;
    QString extracto;
    std::optional<QString> columnasExtracto;
    QString mayor;
    std::optional<QString> columnasMayor;
    std::optional<TDate> desde;
    std::optional<TDate> hasta;
    int periodicidad = kPeriodicidadMensual;  // the form opens on "Mensual"
    std::optional<QString> nombre;
    QString realizadoPor;  // the form opens with an empty author
    std::optional<QString> banco;
    std::optional<QString> cuentaBancaria;
    std::optional<QString> codigoSubcuenta;
    std::optional<QString> nombreSubcuenta;
};

bool parseOpciones(const QStringList& args, TOpcionesGuardar& o, QString& error) {
    const QStringList valued{QStringLiteral("--empresa"),
                             QStringLiteral("--extracto"),
                             QStringLiteral("--columnas-extracto"),
                             QStringLiteral("--mayor"),
                             QStringLiteral("--columnas-mayor"),
                             QStringLiteral("--desde"),
                             QStringLiteral("--hasta"),
                             QStringLiteral("--periodicidad"),
                             QStringLiteral("--nombre"),
                             QStringLiteral("--realizado-por"),
                             QStringLiteral("--banco"),
                             QStringLiteral("--cuenta-bancaria"),
                             QStringLiteral("--codigo-subcuenta"),
                             QStringLiteral("--nombre-subcuenta")};
    const TCliArgs p = TCliArgs::parse(args, valued);
    if (!p.error.isEmpty()) {
        error = p.error;
        return false;
    }
    if (!p.positional.isEmpty()) {
        error = QStringLiteral("sobran argumentos: %1").arg(p.positional.join(' '));
        return false;
    }
    for (const QString& req :
         {QStringLiteral("--empresa"), QStringLiteral("--extracto"), QStringLiteral("--mayor")}) {
        if (!p.options.contains(req)) {
            error = QStringLiteral("falta %1").arg(req);
            return false;
        }
    }
    auto opcional = [&p](const char* name) -> std::optional<QString> {
        const QString key = QString::fromLatin1(name);
        if (!p.options.contains(key))
            return std::nullopt;
        return p.value(key);
    };
    o.empresa = p.value(QStringLiteral("--empresa"));
    o.extracto = p.value(QStringLiteral("--extracto"));
    o.mayor = p.value(QStringLiteral("--mayor"));
    o.columnasMayor = opcional("--columnas-mayor");
    o.columnasExtracto = opcional("--columnas-extracto");
    o.nombre = opcional("--nombre");
    o.realizadoPor = p.value(QStringLiteral("--realizado-por"));
    o.banco = opcional("--banco");
    o.cuentaBancaria = opcional("--cuenta-bancaria");
    o.codigoSubcuenta = opcional("--codigo-subcuenta");
    o.nombreSubcuenta = opcional("--nombre-subcuenta");
    if (!parseFechasPeriodicidadCli(p, o.desde, o.hasta, o.periodicidad, error))
        return false;
    return true;
}

// The layout of one input, as the column mapping window would leave it; errors name `opcion`.
// A text or spreadsheet input given without one is left `pendiente`: the company's stored
// layouts may propose one once its reconciliations are read.
bool layoutDe(const QString& opcion, const QString& fileName,
              const std::optional<QString>& columnas, TFileDataInfo& layout, bool& pendiente,
              QString& error) {
    layout = TFileDataInfo::sinColumnas(fileName);
    pendiente = false;
    if (!columnas) {
        // Only a Norma 43 statement is read without a layout.
        const QString ext = QFileInfo(fileName).suffix().toUpper();
        pendiente = ext == QStringLiteral("CSV") || ext == QStringLiteral("XLS") ||
                    ext == QStringLiteral("XLSX") || ext == QStringLiteral("ODS") ||
                    ext == QStringLiteral("XML");
        return true;
    }
    if (parseColumnas(*columnas, fileName, layout, error))
        return true;
    if (error.startsWith(QStringLiteral("--columnas")))
        error.replace(0, 10, opcion);
    return false;
}

// Loads one input into the window's load state with its layout kept there, as the statement
// and ledger pages do. kExitOk, or kExitFailure after a message.
int cargar(TEstadoCarga& carga, TCliDialogKit& kit, bool extracto, const QString& fileName) {
    if (!QFileInfo(fileName).isFile())
        return failure(QStringLiteral("No existe el fichero %1").arg(fileName));
    kit.olvidar();
    const bool ok = extracto ? carga.loadExtracto(fileName, carga.fExtractoColData, false)
                             : carga.loadMayor(fileName, &carga.fMayorColData, false);
    if (ok) {
        (extracto ? carga.fFileNameExtracto : carga.fFileNameMayor) = fileName;
        return kExitOk;
    }
    if (kit.dicho())
        return kExitFailure;
    return failure(
        QStringLiteral("No se ha cargado ningún movimiento del %1 %2")
            .arg(extracto ? QStringLiteral("extracto") : QStringLiteral("mayor contable"),
                 fileName));
}

// The command line's kit, except that the offer to open the new report is declined without a
// word: a batch has nobody to show it to.
class TGuardarDialogKit : public TCliDialogKit {
  public:
    bool mostrarConfirmacionSiNo(const QString& aCaption, const QString& captionMensaje) override {
        if (aCaption.startsWith(QStringLiteral("Se ha generado el informe correctamente.")))
            return false;
        return TCliDialogKit::mostrarConfirmacionSiNo(aCaption, captionMensaje);
    }
};

QString upperAZ(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return out;
}

// The options form without its window: the record as the form would show it, the options
// given in place of what the user would type, the form's checks, and the record as the form
// writes it back. False, with the faulty fields named in `error`, where the form would refuse.
bool rellenarFormulario(const TOpcionesGuardar& o, TConciliacion& con, const TStringDict& bancos,
                        QString& error) {
    QString nombre = o.nombre.value_or(con.fNombre);
    QString banco = o.banco.value_or(con.fEntidadBancaria);
    QString cuenta = o.cuentaBancaria.value_or(con.fNumeroCuentaE);
    QString codigo = o.codigoSubcuenta.value_or(con.fcodigoCuentaC);
    QString nombreSubcuenta = o.nombreSubcuenta.value_or(con.fnombreCuentaC);
    const TDate inicio = o.desde.value_or(con.fFechaInicioD);
    const TDate fin = o.hasta.value_or(con.fFechaFinD);

    QStringList faltan;
    const std::pair<const QString*, const char*> requeridos[] = {
        {&nombre, "--nombre"},
        {&banco, "--banco"},
        {&cuenta, "--cuenta-bancaria"},
        {&codigo, "--codigo-subcuenta"},
        {&nombreSubcuenta, "--nombre-subcuenta"},
    };
    for (const auto& [texto, opcion] : requeridos)
        if (texto->trimmed().isEmpty())
            faltan << QString::fromLatin1(opcion);
    if (inicio > fin)
        faltan << QStringLiteral("fechas incorrectas (--desde %1 es posterior a --hasta %2)")
                      .arg(TCustomDateUtils::dateToString(inicio, QStringLiteral("/")),
                           TCustomDateUtils::dateToString(fin, QStringLiteral("/")));
    if (!faltan.isEmpty()) {
        error = QStringLiteral("No se puede generar. Existen errores en el formulario: %1")
                    .arg(faltan.join(QStringLiteral(", ")));
        return false;
    }

    con.fNombre = nombre;
    con.fFechaInicioD = inicio;
    con.fFechaInicio = TCustomDateUtils::dateToString(inicio, QStringLiteral("/"));
    con.fFechaFinD = fin;
    con.fFechaFin = TCustomDateUtils::dateToString(fin, QStringLiteral("/"));
    con.fPeriodicidad = o.periodicidad;
    con.fRealizadoBy = o.realizadoPor;
    con.fFechaInformeD = nowDateTime();
    con.fFechaInforme = TCustomDateUtils::dateToString(con.fFechaInformeD, QStringLiteral("/"));
    con.fEntidadBancaria = banco;
    if (con.fEsEB) {
        // The listed bank of that name, or none so that saving creates it.
        con.fIdEntidadBancaria.clear();
        for (auto it = bancos.cbegin(); it != bancos.cend(); ++it) {
            if (upperAZ(it.value()) == upperAZ(banco)) {
                con.fIdEntidadBancaria = it.key();
                break;
            }
        }
    }
    con.fNumeroCuentaE = cuenta;
    con.fcodigoCuentaC = codigo;
    con.fnombreCuentaC = nombreSubcuenta;
    return true;
}

// The full options form answered from the options; the form of a new report is never asked.
class TFormularioOpciones final : public TFormulariosRun {
  public:
    TFormularioOpciones(const TOpcionesGuardar& o, TConciliador& conciliador)
        : o_(o), conciliador_(conciliador) {}

    bool formularioNuevo(TConciliacion& con, const TStringDict& bancos) override {
        if (!rellenarFormulario(o_, con, bancos, error))
            return false;
        // The report's headings follow the reconciliation's own periods.
        conciliador_.setAgrupacion(agrupacionOf(con.fPeriodicidad));
        return true;
    }
    bool formularioNuevoInforme(TConciliacion&) override { return false; }

    // Where the options were refused, the form's own message.
    QString error;

  private:
    const TOpcionesGuardar& o_;
    TConciliador& conciliador_;
};

int runGuardar(const QStringList& args) {
    TOpcionesGuardar o;
    QString error;
    TGuardarDialogKit kit;
    TEstadoCarga carga(kit);
    bool proponerExtracto = false, proponerMayor = false;
    if (!parseOpciones(args, o, error) ||
        !layoutDe(QStringLiteral("--columnas-extracto"), o.extracto, o.columnasExtracto,
                  carga.fExtractoColData, proponerExtracto, error) ||
        !layoutDe(QStringLiteral("--columnas-mayor"), o.mayor, o.columnasMayor, carga.fMayorColData,
                  proponerMayor, error))
        return usageError(error);

    TDbConnection connection;
    if (!abrirBaseDatosCli(connection, error))
        return failure(error);

    // The company as the main window opens it: its name and year, its reconciliations and the
    // lookup dictionaries.
    TMainState state;
    QString nombreEmpresa;
    int ejercicio = 0;
    kit.olvidar();
    if (!TBBDDUtil::getEmpresaData({connection, kit}, o.empresa, nombreEmpresa, ejercicio))
        return kit.dicho() ? kExitFailure
                           : failure(QStringLiteral("No existe la empresa %1").arg(o.empresa));
    state.fCodEmpresa = o.empresa;
    state.fEmpresa = nombreEmpresa;
    TProjectc43& project = TAppObjects::project();
    project.fCodEmpresa = o.empresa;
    project.fNombre = nombreEmpresa;
    project.fPeriod = ejercicio;
    if (!TBBDDUtil::loadConciliaciones({connection, kit}, o.empresa, state.fConciliacionesDict,
                                       state.fccDict, state.fcbDict, state.febDict))
        return failure(QStringLiteral("No se han podido leer las conciliaciones de la empresa %1")
                           .arg(o.empresa));

    // A layout not given is the one the mapping window would propose: the company's most recent
    // fitting one for that side and kind of file.
    const TLayoutsConciliaciones layouts(state);
    for (const auto& [extracto, opcion, file, layout] :
         {std::tuple{true, QStringLiteral("--columnas-extracto"), o.extracto,
                     &carga.fExtractoColData},
          std::tuple{false, QStringLiteral("--columnas-mayor"), o.mayor, &carga.fMayorColData}}) {
        if (!(extracto ? proponerExtracto : proponerMayor))
            continue;
        const auto propuesta = proponerColumnas(file, layouts.layoutsGuardados(extracto));
        if (!propuesta)
            return usageError(QStringLiteral("el fichero %1 necesita %2 LAYOUT: ninguna "
                                             "conciliación de la empresa %3 tiene columnas que le "
                                             "sirvan (ver pardelia-cli --help)")
                                  .arg(file, opcion, o.empresa));
        *layout = propuesta->layout;
    }

    // Absolute paths, as the window's file fields hold them.
    const QString extracto = QFileInfo(o.extracto).absoluteFilePath();
    const QString mayor = QFileInfo(o.mayor).absoluteFilePath();
    carga.fExtractoColData.fFileName = extracto;
    carga.fMayorColData.fFileName = mayor;
    int rc = cargar(carga, kit, true, extracto);
    if (rc != kExitOk)
        return rc;
    rc = cargar(carga, kit, false, mayor);
    if (rc != kExitOk)
        return rc;

    TConciliador conciliador(carga.fExtracto, carga.fMayor, kit);
    // A batch is not stopped by a high share of differences: the run goes on as when the user
    // answers Sí, and the output says so.
    conciliador.setPreguntarDiferencias(false);
    const TFuenteEscritorio fuente(carga, conciliador, connection, state);
    TInformeService informe(kit, fuente);
    informe.setShellOpen([](const QString&) { return true; });
    TFormularioOpciones formulario(o, conciliador);
    TConciliacionRun run(carga, conciliador, connection, kit, state, &formulario, informe);

    // The statement and ledger pages as the loads leave them.
    TCamposGenerar campos;
    campos.rutaExtracto = extracto;
    campos.rutaMayor = mayor;
    campos.codigoCuentaC = carga.fCodigoCuentaM;
    campos.nombreCuentaC = carga.fNombreCuentaM;
    campos.esEB = carga.fIsEB;
    if (!carga.fIsEB) {
        campos.entidadEdit = carga.fCodigoCuentaE;
        campos.numeroCuentaE = carga.fNombreCuentaE;
    }
    run.bGenerarInformeClick(campos);
    if (!formulario.error.isEmpty())
        return failure(formulario.error);
    const int id = run.ultimaConciliacion();
    const TConciliacion* con = state.conciliacion(id);
    if (id == 0 || !con)
        return failure(
            QStringLiteral("No se ha guardado la conciliación de la empresa %1").arg(o.empresa));

    TJsonCli json;
    json.beginObject();
    json.key("id").entero(id);
    json.key("carpeta").texto(QDir::fromNativeSeparators(
        QDir(TDiskLayout::programFolder())
            .relativeFilePath(TDiskLayout::reconciliationFolder(o.empresa, id))));
    json.key("informe").texto(rutaProgramaCli(con->fRutaInforme));
    json.key("pdf").texto(rutaProgramaCli(con->fRutaInformePDF));
    json.key("adjunto").texto(rutaProgramaCli(con->fRutaAdjunto));
    json.key("diferencias").entero(std::int64_t(conciliador.resultado().nodosConData().size()));
    json.key("pares").entero(std::int64_t(conciliador.pares().size()));
    json.key("diferenciasElevadas").logico(conciliador.hasDiferenciasElevadas());
    json.endObject();
    return kExitOk;
}

const bool registered = registerCliCommand({
    QStringLiteral("guardar"),
    QStringLiteral(
        "guardar --empresa COD --extracto FICHERO [--columnas-extracto LAYOUT] --mayor FICHERO "
        "[--columnas-mayor LAYOUT] [--desde DD/MM/AAAA] [--hasta DD/MM/AAAA] "
        "[--periodicidad mensual|trimestral|anual] [--nombre TEXTO] [--realizado-por TEXTO] "
        "[--banco TEXTO] [--cuenta-bancaria TEXTO] [--codigo-subcuenta TEXTO] "
        "[--nombre-subcuenta TEXTO]"),
    QStringLiteral(
        "Hace y guarda una conciliación de la empresa COD como \"&Generar informe\" tras el "
        "formulario de opciones: cabecera y número, copias del extracto y del mayor en "
        "projects/COD/N bajo la carpeta del programa, emparejamiento, diferencias guardadas, "
        "libro del informe, PDF, copia adjunta y filas de ficheros. Lo que no se da toma el "
        "valor que propone el formulario: fechas, la primera y la última de los dos ficheros; "
        "periodicidad mensual; código y nombre de subcuenta, los del mayor; con un extracto de "
        "otra subcuenta, su código y nombre. Como en el formulario, nombre, banco (o subcuenta "
        "del extracto), cuenta, código y nombre de subcuenta no pueden quedar vacíos. Un "
        "porcentaje elevado de diferencias no detiene la orden (se sigue como al responder Sí) "
        "y se indica en diferenciasElevadas. Un fichero de texto u hoja sin --columnas-extracto "
        "o --columnas-mayor se lee con las columnas de la conciliación más reciente de la "
        "empresa que le sirvan (del mismo lado y tipo de fichero), como las propone la ventana "
        "de columnas; si no hay ninguna, hay que darlas. Escribe en JSON id, carpeta, informe, "
        "pdf, "
        "adjunto (rutas relativas a la carpeta del programa), diferencias, pares y "
        "diferenciasElevadas."),
    runGuardar,
});

}  // namespace
