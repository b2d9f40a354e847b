#pragma once

#include <QString>
#include <memory>

#include "core/Records.h"
#include "import/FileDataInfo.h"
#include "store/BBDDUtil.h"

class TConciliador;
class TDbConnection;
class TDialogKit;
class TEstadoCarga;
class TMainState;
class TPasoInforme;

// What the window's pages hold when "&Generar informe" is pressed.
struct TCamposGenerar {
    QString rutaExtracto;   // statement file field
    QString rutaMayor;      // ledger file field
    QString codigoCuentaC;  // ledger page: sub-account code
    QString nombreCuentaC;  // ledger page: sub-account name
    bool esEB = true;       // "Es entidad bancaria"
    QString entidadEdit;    // statement page: bank (or sub-account) edit
    QString entidadCombo;   // statement page: bank combo box text
    QString numeroCuentaE;  // statement page: account number
};

// The options forms a run asks; the window shows its dialogs, tests and the command line
// answer them.
class TFormulariosRun {
  public:
    virtual ~TFormulariosRun() = default;
    // The full options form on a new reconciliation; true when the user confirmed it.
    [[nodiscard]] virtual bool formularioNuevo(TConciliacion& con, const TStringDict& bancos) = 0;
    // The reduced form for a new report of a stored reconciliation.
    [[nodiscard]] virtual bool formularioNuevoInforme(TConciliacion& con) = 0;
};

// Told when a run finished, once its record is in the state's dictionary.
class TFinRun {
  public:
    virtual ~TFinRun() = default;
    virtual void onTerminada(TConciliacion& con) = 0;
};

// The reconciliation run: from the confirmed options to the stored header, the copies of both
// inputs, the stored differences, the report with its PDF and attached copy, and the header
// saved again with its file rows. No widget: the window hands in its state, its options forms
// and the report step.
//
// Every step reports its own failure and stops; what earlier steps stored stays.
class TConciliacionRun {
  public:
    // `formularios` and `fin` may be null: without forms no run starts, without `fin` nobody
    // is told.
    TConciliacionRun(TEstadoCarga& carga, TConciliador& conciliador, TDbConnection& connection,
                     TDialogKit& kit, TMainState& state, TFormulariosRun* formularios,
                     TPasoInforme& informe, TFinRun* fin = nullptr);

    void bGenerarInformeClick(const TCamposGenerar& campos);
    void doNuevoInforme(const TConciliacion& stored);
    // The run itself; `con` is freed on any stop, handed to the dictionary on success.
    void doGenerarConciliacion(std::unique_ptr<TConciliacion> con, bool reloadExtracto,
                               bool reloadMayor);
    [[nodiscard]] bool copyFicherosRepositorio(TConciliacion& con);
    void saveColumnasConciliacion(TConciliacion& con) const;
    // Side 1 statement, 2 ledger; any other side leaves `info` alone.
    static void loadColumnasConciliacion(const TConciliacion& con, TFileDataInfo& info, int side);

    // Identifier of the last reconciliation a run finished, 0 when none did.
    int ultimaConciliacion() const { return ultima_; }

    static const QString kEsperaInforme;

  private:
    TBBDDContext db() const;

    TEstadoCarga& carga_;
    TConciliador& conciliador_;
    TDbConnection& connection_;
    TDialogKit& kit_;
    TMainState& state_;
    TFormulariosRun* formularios_;
    TPasoInforme& informe_;
    TFinRun* fin_;
    int ultima_ = 0;
};
