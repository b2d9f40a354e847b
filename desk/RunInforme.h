#pragma once

#include "reports/InformeService.h"

class TConciliacionRun;
class TConciliador;
class TDbConnection;
class TEstadoCarga;
class TMainState;

// Binds the run's report step and attached copy to the report service, which reads the
// window's state as it is at that moment: the loaded inputs, the engine's result tree, the
// company and the connection.
void bindRunInforme(TConciliacionRun& run, TInformeService& informe, TEstadoCarga& carga,
                    TConciliador& conciliador, TDbConnection& connection, TMainState& state);

// Points the report service at the window's state now.
void prepararInforme(TInformeService& informe, TEstadoCarga& carga, TConciliador& conciliador,
                     TDbConnection& connection, const TMainState& state);
