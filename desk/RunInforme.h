#pragma once

#include "reports/FuenteInforme.h"

class TConciliador;
class TDbConnection;
class TEstadoCarga;
class TMainState;

// The report's view of the window's state, read as it is when a report is made: the loaded
// inputs, the engine's result tree, the company and the connection while it is open.
class TFuenteEscritorio final : public TFuenteInforme {
  public:
    TFuenteEscritorio(const TEstadoCarga& carga, const TConciliador& conciliador,
                      TDbConnection& connection, const TMainState& state);

    const TMovimientos* extracto() const override;
    const TMovimientos* mayor() const override;
    const TResultadoConciliacion* diferencias() const override;
    QString empresa() const override;
    QString codEmpresa() const override;
    TDbConnection* connection() const override;

  private:
    const TEstadoCarga& carga_;
    const TConciliador& conciliador_;
    TDbConnection& connection_;
    const TMainState& state_;
};
