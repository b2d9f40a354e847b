/*
 * Runs a reconciliation from confirmed options to a stored record. bGenerarInformeClick builds a
 * new record from the window's fields and the loaded inputs' dates and column layouts;
 * doNuevoInforme copies a stored record for a new report. Both pass through the options form
 * before doGenerarConciliacion. That run sets the engine's period and dates, stores the header,
 * copies both inputs into the repository, optionally reloads them with the stored layouts,
 * reconciles, stores the difference lines, writes the report under a wait window, stores the
 * header again and hands the record to the state's dictionary. Each failing step shows its error
 * and returns; TFinRun hears only of finished runs.
 */
#include "desk/ConciliacionRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "core/DialogKit.h"
#include "core/DiskLayout.h"
#include "core/SafeFile.h"
#include "desk/MainState.h"
#include "engine/Conciliador.h"
#include "import/EstadoCarga.h"
#include "reports/FuenteInforme.h"
#include "store/DbConnection.h"

namespace {

const QString kCaptionError = QStringLiteral("  Error");

// A side equal to kNoDate yields the other side; when both are kNoDate, kNoDate is returned.
TDate earlier(TDate a, TDate b) {
    if (a == kNoDate)
        return b;
    if (b == kNoDate)
        return a;
    return std::min(a, b);
}

TDate later(TDate a, TDate b) {
    return std::max(a, b);
}

}  // namespace

const QString TConciliacionRun::kEsperaInforme =
    QStringLiteral("Generando informe...espere por favor");

TConciliacionRun::TConciliacionRun(TEstadoCarga& carga, TConciliador& conciliador,
                                   TDbConnection& connection, TDialogKit& kit, TMainState& state,
                                   TFormulariosRun* formularios, TPasoInforme& informe,
                                   TFinRun* fin)
    : carga_(carga),
      conciliador_(conciliador),
      connection_(connection),
      kit_(kit),
      state_(state),
      formularios_(formularios),
      informe_(informe),
      fin_(fin) {}

// Bundles the connection and the dialog kit for the TBBDDUtil calls.
TBBDDContext TConciliacionRun::db() const {
    return {connection_, kit_};
}

// The inputs are already loaded in carga_, so the run is started with no reloads. A missing or
// cancelled form stores nothing.
void TConciliacionRun::bGenerarInformeClick(const TCamposGenerar& campos) {
    auto con = std::make_unique<TConciliacion>();
    con->fRutaExtracto = campos.rutaExtracto;
    con->fRutaMayor = campos.rutaMayor;
    con->fnombreCuentaC = campos.nombreCuentaC;
    con->fcodigoCuentaC = campos.codigoCuentaC;
    con->fEsEB = campos.esEB;
    con->fEntidadBancaria = campos.entidadEdit;
    con->fNumeroCuentaE = campos.numeroCuentaE;
    // The union of both inputs' date ranges; a side never loaded (-1) does not count.
    con->fFechaInicioD = earlier(carga_.fFechaExtractoInicio, carga_.fFechaMayorInicio);
    con->fFechaFinD = later(carga_.fFechaExtractoFin, carga_.fFechaMayorFin);
    // The column layouts of the inputs currently loaded are saved into the record, so
    // doNuevoInforme can reload the same inputs later.
    saveColumnasConciliacion(*con);
    if (con->fEsEB) {
        // For a bank, the combo box text replaces the edited name. Its id is looked up only while
        // the connection is open and is left empty otherwise.
        con->fEntidadBancaria = campos.entidadCombo;
        con->fIdEntidadBancaria = connection_.isOpen()
                                      ? TBBDDUtil::getIdEntidadBancaria(db(), con->fEntidadBancaria)
                                      : QString();
    }
    if (!formularios_ || !formularios_->formularioNuevo(*con, state_.febDict))
        return;
    doGenerarConciliacion(std::move(con), false, false);
}

// The copy keeps the stored paths, periodicity and column layouts. It clears the name and the
// report and attachment paths so that the new run writes its own, and it reloads both inputs
// because the current load may belong to another reconciliation.
void TConciliacionRun::doNuevoInforme(const TConciliacion& stored) {
    auto con = std::make_unique<TConciliacion>();
    con->copy(&stored);
    con->fNombre.clear();
    con->fRutaInforme.clear();
    con->fRutaInformePDF.clear();
    con->fRutaAdjunto.clear();
    if (!formularios_ || !formularios_->formularioNuevoInforme(*con))
        return;
    doGenerarConciliacion(std::move(con), true, true);
}

void TConciliacionRun::doGenerarConciliacion(std::unique_ptr<TConciliacion> con,
                                             bool reloadExtracto, bool reloadMayor) {
    // The state and the engine take the record's period and dates before anything else, so the
    // reconciliation and the report both use them.
    state_.fPeriodicidad = con->fPeriodicidad;
    state_.fFechaInicio = con->fFechaInicioD;
    state_.fFechaFin = con->fFechaFinD;
    conciliador_.setPeriodicidad(con->fPeriodicidad);
    // Headings by its own period, whatever grouping a viewed reconciliation left.
    conciliador_.setAgrupacion(agrupacionOf(con->fPeriodicidad));
    conciliador_.setFechas(con->fFechaInicioD, con->fFechaFinD);

    // The header is stored before anything is copied; the repository folder below is named by
    // con->fId.
    if (!TBBDDUtil::insertConciliacion(db(), state_.fCodEmpresa, *con, true)) {
        kit_.mostrarError(QStringLiteral("error insertando conciliación en la BBDD!"),
                          kCaptionError);
        return;
    }
    // On success the record's input paths point at the repository copies, so the reloads below
    // read the copies.
    if (!copyFicherosRepositorio(*con))
        return;

    {
        // One info object serves both sides: loadColumnasConciliacion overwrites its pattern
        // fields for the ledger before the ledger is loaded.
        TFileDataInfo info = TFileDataInfo::sinColumnas(con->fRutaExtracto);
        if (reloadExtracto) {
            loadColumnasConciliacion(*con, info, 1);
            // The account of a multi-account Norma 43 file is the one stored.
            carga_.fCuentaN43 = con->fNumeroCuentaE;
            const bool cargado = carga_.loadExtracto(con->fRutaExtracto, info, false);
            // Cleared before the result is tested, so a failed load leaves no account behind for
            // the next load.
            carga_.fCuentaN43.clear();
            if (!cargado)
                return;
            carga_.fFileNameExtracto = con->fRutaExtracto;
        }
        if (reloadMayor) {
            loadColumnasConciliacion(*con, info, 2);
            if (!carga_.loadMayor(con->fRutaMayor, &info, false))
                return;
            carga_.fFileNameMayor = con->fRutaMayor;
        }
    }

    // A failed reconciliation stops the run; the stored header and the copied files remain.
    if (!conciliador_.doConciliar())
        return;

    const auto& lineas = conciliador_.resultado().nodosConData();
    TBBDDUtil::TFilasNoGuardadas noGuardadas;
    // A failure here does not stop the run. The message gives how many of the lines were not
    // stored and the reason.
    if (!TBBDDUtil::insertDiferencias(db(), con->fId, lineas, &noGuardadas))
        // The report still lists every line; the user must know the stored one does not.
        kit_.mostrarError(QStringLiteral("No se han podido guardar en la base de datos %1 de las "
                                         "%2 líneas de diferencias de la conciliación; el "
                                         "informe las muestra, pero no se conservarán: %3")
                              .arg(noGuardadas.count)
                              .arg(lineas.size())
                              .arg(noGuardadas.reason),
                          kCaptionError);
    // Set from all the lines the engine produced, whether or not they were all stored.
    con->fHasDiferencias = !lineas.empty();

    TResultado<> informe;
    {
        // The guard's scope closes the wait window before any error dialog is shown.
        TEsperaGuard espera(kit_, kEsperaInforme);
        informe = informe_.generarInforme(*con);
    }
    if (!informe) {
        // The reason (the cell or file the writer could not write) follows the run's message.
        QString texto = QStringLiteral("Ocurrio un error al generar el informe");
        if (!informe.razon().isEmpty())
            texto += QStringLiteral(": ") + informe.razon();
        kit_.mostrarError(texto, kCaptionError);
        return;
    }
    // The attachment is copied only after the report succeeded; its outcome is not checked.
    informe_.copiarAdjunto(*con);

    // The second insert stores the header again, now with the report's paths.
    if (!TBBDDUtil::insertConciliacion(db(), state_.fCodEmpresa, *con, false)) {
        kit_.mostrarError(QStringLiteral("Ocurrio un error al agregar a la BBDD el informe!"),
                          kCaptionError);
        return;
    }

    // The id and the raw pointer are taken before con is moved. If the id is already in the
    // dictionary, try_emplace leaves con unmoved, so the existing entry is the one reported and
    // con is freed on return.
    const int id = con->fId;
    TConciliacion* kept = con.get();
    auto [it, inserted] = state_.fConciliacionesDict.try_emplace(id, std::move(con));
    if (!inserted)
        kept = it->second.get();
    ultima_ = id;
    if (fin_)
        fin_->onTerminada(*kept);
}

// Creates the folder if it is missing and requires both sources to be existing files. The record's
// names and paths change only after both copies succeed; if the ledger copy fails, the statement
// copy is already in place. Each copy keeps its source's extension, for example "extracto" plus
// that extension.
bool TConciliacionRun::copyFicherosRepositorio(TConciliacion& con) {
    const QString carpeta = TDiskLayout::reconciliationFolder(state_.fCodEmpresa, con.fId);
    if (!QFileInfo(carpeta).isDir() && !QDir().mkpath(carpeta)) {
        kit_.mostrarError(
            QStringLiteral("No se ha podido crear el directorio de conciliación: ") + carpeta,
            kCaptionError);
        return false;
    }
    if (!QFileInfo(con.fRutaExtracto).isFile()) {
        kit_.mostrarError(QStringLiteral("No existe la ruta del extracto: ") + con.fRutaExtracto,
                          kCaptionError);
        return false;
    }
    if (!QFileInfo(con.fRutaMayor).isFile()) {
        kit_.mostrarError(QStringLiteral("No existe la ruta del mayor: ") + con.fRutaMayor,
                          kCaptionError);
        return false;
    }
    const QString extExtracto = TDiskLayout::extensionOf(con.fRutaExtracto);
    const QString extMayor = TDiskLayout::extensionOf(con.fRutaMayor);
    const QString destinoExtracto =
        TDiskLayout::extractoCopy(state_.fCodEmpresa, con.fId, extExtracto);
    const QString destinoMayor = TDiskLayout::mayorCopy(state_.fCodEmpresa, con.fId, extMayor);
    // An older copy is replaced only by a whole new one; the reason names the file.
    QString reason;
    if (!copyFileSafely(con.fRutaExtracto, destinoExtracto, &reason)) {
        kit_.mostrarError(QStringLiteral("No se pudo copiar el extracto al repositorio!") +
                              QStringLiteral("\n") + reason,
                          kCaptionError);
        return false;
    }
    if (!copyFileSafely(con.fRutaMayor, destinoMayor, &reason)) {
        kit_.mostrarError(QStringLiteral("No se pudo copiar el mayor al repositorio!") +
                              QStringLiteral("\n") + reason,
                          kCaptionError);
        return false;
    }
    con.fFicheroExtracto = QStringLiteral("extracto") + extExtracto;
    con.fRutaExtracto = destinoExtracto;
    con.fFicheroContabilidad = QStringLiteral("mayor") + extMayor;
    con.fRutaMayor = destinoMayor;
    return true;
}

// Statement layout goes to the _e fields, ledger layout to the unsuffixed fields and the _m ids;
// loadColumnasConciliacion reverses this mapping.
void TConciliacionRun::saveColumnasConciliacion(TConciliacion& con) const {
    const TFileDataInfo& e = carga_.fExtractoColData;
    const TPatternColumns& pe = e.fPatternColumns;
    con.fStartLine_e = pe.fStartLine;
    con.fColAsientoIdx_e = pe.fIdAsientoPos;
    con.fColFechaIdx_e = pe.fFechaPos;
    con.fColConceptoIdx_e = pe.fConceptoPos;
    con.fColDebeIdx_e = pe.fDebePos;
    con.fColHaberIdx_e = pe.fHaberPos;
    con.fColIdSubcuentaIdx_e = pe.fidSubcuentaPos;
    con.fColNombreSubcuentaIdx_e = pe.fNombreSubcuentaPos;
    con.fIdApertura_e = e.fidApertura;
    con.fIdRegu_e = e.fidRegu;
    con.fIdCierre_e = e.fidCierre;

    const TFileDataInfo& m = carga_.fMayorColData;
    const TPatternColumns& pm = m.fPatternColumns;
    con.fStartLine = pm.fStartLine;
    con.fColAsientoIdx = pm.fIdAsientoPos;
    con.fColFechaIdx = pm.fFechaPos;
    con.fColConceptoIdx = pm.fConceptoPos;
    con.fColDebeIdx = pm.fDebePos;
    con.fColHaberIdx = pm.fHaberPos;
    con.fColIdSubcuentaIdx = pm.fidSubcuentaPos;
    con.fColNombreSubcuentaIdx = pm.fNombreSubcuentaPos;
    con.fIdApertura_m = m.fidApertura;
    con.fIdRegu_m = m.fidRegu;
    con.fIdCierre_m = m.fidCierre;
}

// Only the pattern positions, start line and the three entry ids are written; the other fields of
// info are kept.
void TConciliacionRun::loadColumnasConciliacion(const TConciliacion& con, TFileDataInfo& info,
                                                int side) {
    TPatternColumns& p = info.fPatternColumns;
    if (side == 1) {
        p.fStartLine = con.fStartLine_e;
        p.fIdAsientoPos = con.fColAsientoIdx_e;
        p.fFechaPos = con.fColFechaIdx_e;
        p.fConceptoPos = con.fColConceptoIdx_e;
        p.fDebePos = con.fColDebeIdx_e;
        p.fHaberPos = con.fColHaberIdx_e;
        p.fidSubcuentaPos = con.fColIdSubcuentaIdx_e;
        p.fNombreSubcuentaPos = con.fColNombreSubcuentaIdx_e;
        info.fidApertura = con.fIdApertura_e;
        info.fidRegu = con.fIdRegu_e;
        info.fidCierre = con.fIdCierre_e;
    } else if (side == 2) {
        p.fStartLine = con.fStartLine;
        p.fIdAsientoPos = con.fColAsientoIdx;
        p.fFechaPos = con.fColFechaIdx;
        p.fConceptoPos = con.fColConceptoIdx;
        p.fDebePos = con.fColDebeIdx;
        p.fHaberPos = con.fColHaberIdx;
        p.fidSubcuentaPos = con.fColIdSubcuentaIdx;
        p.fNombreSubcuentaPos = con.fColNombreSubcuentaIdx;
        info.fidApertura = con.fIdApertura_m;
        info.fidRegu = con.fIdRegu_m;
        info.fidCierre = con.fIdCierre_m;
    }
}
