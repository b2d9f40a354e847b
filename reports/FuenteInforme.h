#pragma once

#include <QString>

#include "core/Records.h"
#include "core/Resultado.h"

class TDbConnection;
class TMovimientos;
class TResultadoConciliacion;

// What a report reads of the window's state, asked when a report is made, so the service
// never holds a copy that could go stale. Pointers are not owned.
class TFuenteInforme {
  public:
    virtual ~TFuenteInforme() = default;
    // Null: that input is not loaded, which counts as no movements.
    virtual const TMovimientos* extracto() const = 0;
    virtual const TMovimientos* mayor() const = 0;
    // The differences tree the report lists (the engine's result); null lists no lines.
    virtual const TResultadoConciliacion* diferencias() const = 0;
    virtual QString empresa() const = 0;
    virtual QString codEmpresa() const = 0;
    // The open database connection; null stores no file row.
    virtual TDbConnection* connection() const = 0;
};

// A source whose answers are set by hand (tests, benchmarks).
struct TDatosInforme final : TFuenteInforme {
    const TMovimientos* fExtracto = nullptr;
    const TMovimientos* fMayor = nullptr;
    const TResultadoConciliacion* fDiferencias = nullptr;
    QString fEmpresa;
    QString fCodEmpresa;
    TDbConnection* fConnection = nullptr;

    const TMovimientos* extracto() const override { return fExtracto; }
    const TMovimientos* mayor() const override { return fMayor; }
    const TResultadoConciliacion* diferencias() const override { return fDiferencias; }
    QString empresa() const override { return fEmpresa; }
    QString codEmpresa() const override { return fCodEmpresa; }
    TDbConnection* connection() const override { return fConnection; }
};

// The report step of a reconciliation run: the workbook with its PDF, then the attached copy.
class TPasoInforme {
  public:
    virtual ~TPasoInforme() = default;
    // Writes the report and stores its file row. A failure's reason is empty when the step
    // already told the user (a stored input missing).
    virtual TResultado<> generarInforme(TConciliacion& con) = 0;
    // The attached copy of the report; its failures are silent.
    virtual void copiarAdjunto(TConciliacion& con) = 0;
};
