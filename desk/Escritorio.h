#pragma once

#include <QObject>
#include <memory>

#include "core/DateValue.h"
#include "core/Records.h"
#include "core/TipoFichero.h"
#include "desk/Cambios.h"
#include "desk/ConciliacionRun.h"
#include "desk/LayoutsConciliaciones.h"
#include "desk/MainState.h"
#include "desk/RunInforme.h"
#include "engine/Conciliador.h"
#include "engine/Periodos.h"
#include "import/EstadoCarga.h"
#include "reports/InformeService.h"

class TColumnMapper;
class TDbConnection;
class TDialogKit;

// What the main window shows and the operations on it, without any widget: the company with
// its stored reconciliations and their tree, the loaded statement and ledger, the engine's
// result and month overview, the selected reconciliation, and the reconciliation run. Every
// operation that changes shown data does it inside a change of `cambios()`, so the models
// that follow it never read data while it changes; the window only reads its fields, calls an
// operation and places its widgets.
class TEscritorio : public QObject, private TFinRun {
    Q_OBJECT
  public:
    // `mapper` asks for column layouts (may be null: every question is left as "Salir");
    // `formularios` asks a run's options (may be null: no run starts).
    TEscritorio(TDialogKit& kit, TColumnMapper* mapper, TFormulariosRun* formularios,
                QObject* parent = nullptr);
    ~TEscritorio() override;

    TCambios& cambios() { return cambios_; }
    TMainState& state() { return state_; }
    const TMainState& state() const { return state_; }
    TEstadoCarga& carga() { return carga_; }
    const TEstadoCarga& carga() const { return carga_; }
    TConciliador& conciliador() { return conciliador_; }
    TInformeService& informe() { return informe_; }
    TDbConnection& connection() { return *connection_; }
    TConciliacionRun& run() { return *run_; }
    TDialogKit& kit() { return kit_; }

    // Opens the local database and makes sure its tables exist; false when it did not open.
    [[nodiscard]] bool abrirBaseDatos();

    // The company: the project record's company read into the state (name, year) and handed to
    // the report service.
    void loadEmpresa();
    // Its stored reconciliations and lookups from the database, and their tree; false when
    // they were not read (the database is closed or the query failed).
    bool loadConciliacionesEmpresa();
    // The tree rebuilt from the stored reconciliations of the state.
    void loadArbolConciliaciones();
    // Everything of the company let go: state, selection, result, inputs and overview back to
    // a new window's (the column layouts are kept).
    void cerrarEmpresa();
    // The company with code `codigo` made the project record's and the state's, then read,
    // with no reconciliation selected; false when its reconciliations were not read.
    bool abrirEmpresa(const QString& codigo);

    // Loads the statement or ledger file with the user's layout; on failure the side stays
    // empty. Loading clears the engine's matches, so the result changes too.
    [[nodiscard]] bool cargarExtracto(const QString& fileName);
    [[nodiscard]] bool cargarMayor(const QString& fileName);
    // A stored reconciliation's kept input (statement, or else ledger) loaded for viewing.
    [[nodiscard]] bool cargarEntrada(const TConciliacion& con, TTipoFichero tipo);
    void clearExtracto();
    void clearMayor();
    void clearActividad();
    // The month overview of the loaded inputs.
    void loadActividad();
    // The ledger's matches and the result dropped, so the next run pairs again.
    void clearConciliados();

    // "&Generar informe" with the pages' fields; a new report of a stored reconciliation.
    // A run that finishes rebuilds the tree, lets go of the selection and then announces
    // conciliacionTerminada.
    void generarInforme(const TCamposGenerar& campos);
    void nuevoInforme(const TConciliacion& con);
    // Before a stale report is written again: its own inputs, read with its stored layouts.
    [[nodiscard]] bool recargarEntradas(const TConciliacion& con);

    // The reconciliation `id` becomes the selected one (0, or an unknown id, lets go as
    // limpiarSeleccion does); returns it, null when none is selected.
    const TConciliacion* seleccionar(int id);
    TConciliacion* seleccionada() const;
    // No reconciliation selected, and none of its differences kept in the result.
    void limpiarSeleccion();
    // The selected reconciliation's stored differences into the result under the headings of
    // `periodicidad` (its own or another), for the dates given, when its report exists; true
    // when they can be shown.
    bool mostrarDiferencias(TPeriodicidad periodicidad, TDate desde, TDate hasta);

    // Deletes the stored reconciliation `d` (a level-3 node): its rows first, then its folder is
    // renamed aside, and the reconciliations are read again. False when the rows could not be
    // deleted (said through the kit; nothing changed) or the reconciliations were not read
    // again.
    [[nodiscard]] bool eliminarConciliacion(const TNodoProject& d);

    // After the engine was driven directly (tests, the command line): the result is new.
    void resultadoCambiado();

  signals:
    // A run finished and its reconciliation is stored, in the state and in the tree.
    void conciliacionTerminada(int id);
    // The selected reconciliation changed (0: none).
    void seleccionCambiada(int id);

  private:
    void onTerminada(TConciliacion& con) override;

    TDialogKit& kit_;
    TCambios cambios_;
    std::unique_ptr<TDbConnection> connection_;
    TMainState state_;
    TLayoutsConciliaciones layouts_{state_};
    TEstadoCarga carga_;
    TConciliador conciliador_;
    TFuenteEscritorio fuente_{carga_, conciliador_, *connection_, state_};
    TInformeService informe_;
    std::unique_ptr<TConciliacionRun> run_;
    int terminada_ = 0;
};
