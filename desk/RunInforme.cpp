#include "desk/RunInforme.h"

#include "desk/ConciliacionRun.h"
#include "desk/MainState.h"
#include "engine/Conciliador.h"
#include "import/EstadoCarga.h"
#include "store/DbConnection.h"

void prepararInforme(TInformeService& informe, TEstadoCarga& carga, TConciliador& conciliador,
                     TDbConnection& connection, const TMainState& state) {
    informe.setMovimientos(&carga.fExtracto, &carga.fMayor);
    informe.setEmpresa(state.fEmpresa);
    informe.setCodEmpresa(state.fCodEmpresa);
    informe.setDiferencias(&conciliador.resultado());
    informe.setConnection(connection.isOpen() ? &connection : nullptr);
}

void bindRunInforme(TConciliacionRun& run, TInformeService& informe, TEstadoCarga& carga,
                    TConciliador& conciliador, TDbConnection& connection, TMainState& state) {
    run.generarInforme = [&](TConciliacion& con) {
        prepararInforme(informe, carga, conciliador, connection, state);
        return informe.doGenerateReport(con, true);
    };
    run.copiarAdjunto = [&](TConciliacion& con) {
        prepararInforme(informe, carga, conciliador, connection, state);
        informe.doCopyAttachment(con);
    };
}
