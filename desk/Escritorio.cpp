/*
 * Holds the main window's data and its operations: it opens the local database, reads the company
 * and its stored reconciliations into the state, loads the statement and the ledger, runs
 * reconciliations, selects one and shows its stored differences, and deletes them. Each method
 * that changes shown data opens a TCambio on cambios_ naming the parts it touches (Movimientos,
 * Resultado, Conciliaciones, Seleccion, Actividad), so the models that follow those parts step
 * aside while it works. Signals are emitted only after the change's block has closed. A finished
 * run calls back through onTerminada, which leaves the reconciliation's id in terminada_ for
 * generarInforme and nuevoInforme to pick up once the run's change is over.
 */
#include "desk/Escritorio.h"

#include <QDir>
#include <QFileInfo>

#include "core/CustomDateUtils.h"
#include "core/DialogKit.h"
#include "core/DiskLayout.h"
#include "core/Global.h"
#include "engine/Periodos.h"
#include "store/BBDDUtil.h"
#include "store/DbConnection.h"

namespace {

const QString kCaptionError = QStringLiteral("  Error");

// A load or a run changes the inputs and, through the cleared matches, the result.
constexpr TPartes kEntradas = TPartes(TParte::Movimientos) | TParte::Resultado;

}  // namespace

// Members are built in their declaration order, and the references depend on it: connection_
// exists before fuente_ and run_ dereference it, carga_ exists before conciliador_ takes its
// statement and ledger, and fuente_ exists before informe_ takes it. run_ gets this object as its
// TFinRun, so a finished run lands in onTerminada.
TEscritorio::TEscritorio(TDialogKit& kit, TColumnMapper* mapper, TFormulariosRun* formularios,
                         QObject* parent)
    : QObject(parent),
      kit_(kit),
      connection_(std::make_unique<TDbConnection>()),
      carga_(kit, mapper),
      conciliador_(carga_.fExtracto, carga_.fMayor, kit),
      informe_(kit, fuente_),
      run_(std::make_unique<TConciliacionRun>(carga_, conciliador_, *connection_, kit_, state_,
                                              formularios, informe_, static_cast<TFinRun*>(this))) {
    // A load that clears the ledger's matches also drops the matched nodes from the engine's
    // result; that is why kEntradas names Resultado as well as Movimientos.
    carga_.onClearConciliados = [this] { conciliador_.resultado().clearNodosCon(); };
    // The mapping window is offered only the layouts of this company's stored reconciliations,
    // because layouts_ reads them from state_.
    carga_.setLayoutsGuardados(&layouts_);
    // When the report service changes the stored reconciliations, the tree is rebuilt inside a
    // Conciliaciones change.
    informe_.setOnArbolChanged([this] { loadArbolConciliaciones(); });
}

TEscritorio::~TEscritorio() = default;

bool TEscritorio::abrirBaseDatos() {
    if (!TBBDDUtil::getConnectionADOCod(*connection_, true))
        return false;
    // Its result is not checked, so true means only that the connection opened.
    TBBDDUtil::createC43DataBase(*connection_);
    return true;
}

// Name and year are overwritten only when the connection is open and the read succeeds; otherwise
// the project record keeps its earlier values, and the state copies them all the same.
void TEscritorio::loadEmpresa() {
    TProjectc43& project = TAppObjects::project();
    QString nombre;
    int year = 0;
    if (connection_->isOpen() &&
        TBBDDUtil::getEmpresaData({*connection_, kit_}, project.fCodEmpresa, nombre, year)) {
        project.fNombre = nombre;
        project.fPeriod = year;
    }
    state_.fEmpresa = project.fNombre;
    state_.fCodEmpresa = project.fCodEmpresa;
}

bool TEscritorio::loadConciliacionesEmpresa() {
    // A closed database returns before any change is opened, so the followers see nothing happen.
    if (!connection_->isOpen())
        return false;
    TCambio cambio(cambios_, TParte::Conciliaciones);
    if (!TBBDDUtil::loadConciliaciones({*connection_, kit_}, state_.fCodEmpresa,
                                       state_.fConciliacionesDict, state_.fccDict, state_.fcbDict,
                                       state_.febDict))
        return false;
    // The tree is rebuilt only after a successful read; a failed read returns first and leaves the
    // tree as it was.
    state_.arbol.build(state_.conciliaciones());
    return true;
}

void TEscritorio::loadArbolConciliaciones() {
    TCambio cambio(cambios_, TParte::Conciliaciones);
    state_.arbol.build(state_.conciliaciones());
}

void TEscritorio::cerrarEmpresa() {
    {
        // One change over every part, so each model resets once rather than once per step below.
        TCambio cambio(cambios_, kTodasLasPartes);
        state_.reset();
        conciliador_.resultado().clear();
        carga_.reset();
        carga_.clearExtracto();
        carga_.clearMayor();
        // Loading the overview with no dates at all empties it, exactly as clearActividad does.
        conciliador_.loadActividad(kNoDate, kNoDate, kNoDate, kNoDate);
        conciliador_.setCanShowImportes(false);
    }
    emit seleccionCambiada(0);
}

bool TEscritorio::abrirEmpresa(const QString& codigo) {
    // Nothing of the other company may stay selected or shown under its tree.
    limpiarSeleccion();
    // Both fields must hold the code first: loadEmpresa reads the company from project.fCodEmpresa
    // and then copies it back into the state.
    state_.fCodEmpresa = codigo;
    TAppObjects::project().fCodEmpresa = codigo;
    loadEmpresa();
    return loadConciliacionesEmpresa();
}

bool TEscritorio::cargarExtracto(const QString& fileName) {
    TCambio cambio(cambios_, kEntradas);
    // The file name is kept even when the load fails; only the movements are cleared, so that side
    // shows empty.
    carga_.fFileNameExtracto = fileName;
    const bool ok = carga_.loadExtracto(fileName, carga_.fExtractoColData, true);
    if (!ok)
        carga_.fExtracto.clear();
    return ok;
}

bool TEscritorio::cargarMayor(const QString& fileName) {
    TCambio cambio(cambios_, kEntradas);
    carga_.fFileNameMayor = fileName;
    const bool ok = carga_.loadMayor(fileName, &carga_.fMayorColData, true);
    if (!ok)
        carga_.fMayor.clear();
    return ok;
}

bool TEscritorio::cargarEntrada(const TConciliacion& con, TTipoFichero tipo) {
    TCambio cambio(cambios_, kEntradas);
    // Any type other than Extracto loads the ledger.
    return tipo == TTipoFichero::Extracto ? carga_.loadExtractoConciliacion(con)
                                          : carga_.loadMayorConciliacion(con);
}

void TEscritorio::clearExtracto() {
    TCambio cambio(cambios_, TParte::Movimientos);
    carga_.clearExtracto();
}

void TEscritorio::clearMayor() {
    TCambio cambio(cambios_, TParte::Movimientos);
    carga_.clearMayor();
}

void TEscritorio::clearActividad() {
    TCambio cambio(cambios_, TParte::Actividad);
    conciliador_.loadActividad(kNoDate, kNoDate, kNoDate, kNoDate);
}

void TEscritorio::loadActividad() {
    TCambio cambio(cambios_, TParte::Actividad);
    conciliador_.loadActividad(carga_.fFechaExtractoInicio, carga_.fFechaExtractoFin,
                               carga_.fFechaMayorInicio, carga_.fFechaMayorFin);
}

void TEscritorio::clearConciliados() {
    // Dropping the ledger's matches changes the result too, hence kEntradas and not only
    // Movimientos.
    TCambio cambio(cambios_, kEntradas);
    carga_.clearConciliadosMayor();
}

void TEscritorio::generarInforme(const TCamposGenerar& campos) {
    // Reset so that only a finish during this run is seen. For example, a run that stores
    // reconciliation 12 calls onTerminada, which sets terminada_ to 12; after the change closes,
    // exchange reads 12 and puts 0 back, then the selection is dropped and
    // conciliacionTerminada(12) is emitted. A run that does not finish leaves 0, and nothing is
    // emitted.
    terminada_ = 0;
    {
        TCambio cambio(cambios_, kEntradas);
        run_->bGenerarInformeClick(campos);
    }
    if (const int id = std::exchange(terminada_, 0)) {
        // The tree was rebuilt: no row is selected, so no reconciliation is.
        limpiarSeleccion();
        emit conciliacionTerminada(id);
    }
}

void TEscritorio::nuevoInforme(const TConciliacion& con) {
    terminada_ = 0;
    {
        TCambio cambio(cambios_, kEntradas);
        run_->doNuevoInforme(con);
    }
    if (const int id = std::exchange(terminada_, 0)) {
        // The tree was rebuilt: no row is selected, so no reconciliation is.
        limpiarSeleccion();
        emit conciliacionTerminada(id);
    }
}

// Called from inside the run's change. It only records the id; the selection and the signal wait
// until the caller's change has closed.
void TEscritorio::onTerminada(TConciliacion& con) {
    // The tree is not part of the run's change: it is rebuilt at once.
    loadArbolConciliaciones();
    terminada_ = con.fId;
}

bool TEscritorio::recargarEntradas(const TConciliacion& con) {
    TCambio cambio(cambios_, kEntradas);
    // The same info carries first the statement's stored columns (part 1) and then the ledger's
    // (part 2). The account number limits only the statement load and is cleared straight after
    // it, so later loads of a multi-account file are not limited. A failed statement load stops
    // before the ledger is read.
    TFileDataInfo info = TFileDataInfo::sinColumnas(con.fRutaExtracto);
    TConciliacionRun::loadColumnasConciliacion(con, info, 1);
    carga_.fCuentaN43 = con.fNumeroCuentaE;  // the stored account of a multi-account file
    const bool extracto = carga_.loadExtracto(con.fRutaExtracto, info, false);
    carga_.fCuentaN43.clear();
    if (!extracto)
        return false;
    TConciliacionRun::loadColumnasConciliacion(con, info, 2);
    return carga_.loadMayor(con.fRutaMayor, &info, false);
}

const TConciliacion* TEscritorio::seleccionar(int id) {
    // An id of 0, or one not stored, finds nothing and lets go of the selection, which emits 0.
    const TConciliacion* con = state_.conciliacion(id);
    if (!con) {
        limpiarSeleccion();
        return nullptr;
    }
    {
        TCambio cambio(cambios_, TParte::Seleccion);
        state_.fConciliacionSelected = id;
    }
    emit seleccionCambiada(state_.fConciliacionSelected);
    return con;
}

TConciliacion* TEscritorio::seleccionada() const {
    return state_.conciliacion(state_.fConciliacionSelected);
}

void TEscritorio::limpiarSeleccion() {
    {
        // Selection and result change together, because the result holds the selected
        // reconciliation's differences.
        TCambio cambio(cambios_, TPartes(TParte::Seleccion) | TParte::Resultado);
        state_.fConciliacionSelected = 0;
        conciliador_.resultado().clear();
        conciliador_.setCanShowImportes(false);
    }
    emit seleccionCambiada(0);
}

bool TEscritorio::mostrarDiferencias(TPeriodicidad periodicidad, TDate desde, TDate hasta) {
    const TConciliacion* con = seleccionada();
    // The report file must exist on disk. canShow is given to the engine before either return, so
    // a missing report also hides the amounts.
    const bool canShow = con && QFileInfo(con->fRutaInforme).isFile();
    conciliador_.setCanShowImportes(canShow);
    if (!canShow)
        return false;
    // Another period only regroups its stored differences: nothing is paired again.
    conciliador_.setAgrupacion(agrupacionOf(periodicidad));
    conciliador_.setPeriodicidad(con->fPeriodicidad);  // the groups are sought per its periods
    conciliador_.setRangoDiferencias(desde, hasta);
    // The change is opened only for the load; the grouping, periodicity and range settings above
    // come before it.
    TCambio cambio(cambios_, TParte::Resultado);
    (void)conciliador_.loadDiferenciasConciliacion(
        *con, [this](int idConciliacion, std::map<int, TNodoCon>& out) {
            TDiferenciasDict dict;
            if (!TBBDDUtil::loadDiferencias({*connection_, kit_}, idConciliacion, dict))
                return false;
            for (auto& [key, nodo] : dict)
                out.emplace(key, *nodo);
            return true;
        });
    return true;
}

bool TEscritorio::eliminarConciliacion(const TNodoProject& d) {
    // The row goes first; the folder is moved aside only once the database let it go, so a
    // refusal leaves both as they were.
    if (!connection_->isOpen() ||
        !TBBDDUtil::deleteConciliacion({*connection_, kit_}, d.fId.toInt())) {
        kit_.mostrarError(QStringLiteral("No se ha podido eliminar la conciliación: ") + d.fNombre,
                          kCaptionError);
        return false;
    }
    // The folder is companyFolder/<id>. It is renamed within the same company folder to
    // DEL_<date-time without separators>_<id>, so id 37 ends in _37. A failed rename is only
    // reported, because the row is already gone.
    const QString carpeta = QDir::toNativeSeparators(
        QDir(TDiskLayout::companyFolder(state_.fCodEmpresa)).filePath(d.fId));
    if (QFileInfo(carpeta).isDir()) {
        const QString destino = QDir::toNativeSeparators(
            QDir(TDiskLayout::companyFolder(state_.fCodEmpresa))
                .filePath(QStringLiteral("DEL_") +
                          TCustomDateUtils::dateTimeToStringNoSep(nowDateTime()) +
                          QStringLiteral("_") + d.fId));
        if (!QDir().rename(carpeta, destino))
            kit_.mostrarError(QStringLiteral("La conciliación %1 se ha eliminado de la base de "
                                             "datos, pero su carpeta %2 no se ha podido apartar")
                                  .arg(d.fNombre, carpeta),
                              kCaptionError);
    }
    // The tree is read again and shows no selected row: none stays selected.
    limpiarSeleccion();
    return loadConciliacionesEmpresa();
}

// An empty change: opening and closing it is enough for the models that follow Resultado to reread
// the result.
void TEscritorio::resultadoCambiado() {
    TCambio cambio(cambios_, TParte::Resultado);
}
