#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "core/Records.h"
#include "import/FileDataInfo.h"
#include "store/BBDDUtil.h"

class TConciliador;
class TDbConnection;
class TDialogKit;
class TEstadoCarga;
class TMainState;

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

// The reconciliation run: from the confirmed options to the stored header, the copies of both
// inputs, the stored differences, the report with its PDF and attached copy, and the header
// saved again with its file rows. No widget: the window hands in its state and binds the
// hooks (the two options forms, the report step, the end of a run).
//
// Every step reports its own failure and stops; what earlier steps stored stays.
class TConciliacionRun {
  public:
    TConciliacionRun(TEstadoCarga& carga, TConciliador& conciliador, TDbConnection& connection,
                     TDialogKit& kit, TMainState& state);

    // The full options form on a new reconciliation; true when the user confirmed it.
    std::function<bool(TConciliacion& con, const TStringDict& bancos)> formularioNuevo;
    // The reduced form for a new report of a stored reconciliation.
    std::function<bool(TConciliacion& con)> formularioNuevoInforme;
    // Writes the report workbook and its PDF and stores its file row (true when written).
    std::function<bool(TConciliacion& con)> generarInforme;
    // The attached copy of the report.
    std::function<void(TConciliacion& con)> copiarAdjunto;
    // After a successful run, once the record is in the dictionary: rebuild the tree, step 0.
    std::function<void(TConciliacion& con)> onTerminada;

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
    int ultima_ = 0;
};
