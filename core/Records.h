#pragma once

#include <QString>
#include <cstdint>

#include "core/DateValue.h"
#include "core/Money.h"

// One reconciliation: dates, accounts, balances, files and the layouts of both inputs.
// Column fields are zero-based positions, -1 for "no such column"; they start at 0.
class TConciliacion {
  public:
    TConciliacion() = default;

    // Copies every field of `aCon` except the report date and author, the note with its
    // author and date, and the PDF path. Does nothing when `aCon` is null.
    void copy(const TConciliacion* aCon);

    int fId = 0;
    QString fFechaInicio;
    QString fFechaInforme;
    QString fNombre;
    QString fRealizadoBy;
    QString fFechaFin;
    QString fNumeroCuentaE;
    QString fEntidadBancaria;
    int fPeriodicidad = 0;
    QString fFicheroExtracto;
    QString fFicheroContabilidad;
    QString fFicheroInforme;
    Money fSaldoContabilidad;
    Money fSaldoExtracto;
    QString fRutaExtracto;
    QString fRutaMayor;
    int fColDebeIdx = 0;
    int fColAsientoIdx = 0;
    int fColHaberIdx = 0;
    int fColConceptoIdx = 0;
    int fColFechaIdx = 0;
    TDate fFechaFinD = 0;
    TDate fFechaInicioD = 0;
    QString fcodigoCuentaC;
    QString fnombreCuentaC;
    QString fRutaInforme;
    int fStartLine = 0;
    TDate fFechaInformeD = 0;
    QString fIdEntidadBancaria;
    QString fNotas;
    QString fNotasRealizadoPor;
    TDate fNotasRealizadoFechaD = 0;
    bool fHasDiferencias = false;
    int fNeedUpdate = 0;
    QString fRutaAdjunto;
    QString fFicheroAdjunto;
    QString fRutaInformePDF;
    QString fFicheroInformePDF;
    int fColDebeIdx_e = 0;
    int fColAsientoIdx_e = 0;
    int fColHaberIdx_e = 0;
    int fColConceptoIdx_e = 0;
    int fColFechaIdx_e = 0;
    int fStartLine_e = 0;
    bool fEsEB = false;
    int fColNombreSubcuentaIdx = 0;
    int fColNombreSubcuentaIdx_e = 0;
    int fColIdSubcuentaIdx = 0;
    int fColIdSubcuentaIdx_e = 0;
    std::int64_t fIdRegu_e = 0;
    std::int64_t fIdCierre_e = 0;
    std::int64_t fIdApertura_e = 0;
    std::int64_t fIdApertura_m = 0;
    std::int64_t fIdRegu_m = 0;
    std::int64_t fIdCierre_m = 0;
};

// One loaded movement: a statement movement or a ledger entry. Amounts are doubles here.
class TNodo {
  public:
    double fDebe = 0.0;
    double fHaber = 0.0;
    QString fFechaStr;
    QString fConcepto;
    QString fId;
    // Empty while unmatched; "<statement fId>_<ledger fId>" once matched.
    QString fConciliado;
    int fYear = 0;
    int fDay = 0;
    int fMonth = 0;
    int fTrimestre = 0;
    QString fIdAsiento;
};

// One line of the result tree: a period heading (fNivel 0) or a difference (fNivel 1).
class TNodoCon {
  public:
    int fBBDDId = 0;
    std::int64_t fOrderId = 0;
    QString fFecha;
    QString fId;
    Money fDebe;
    Money fHaber;
    QString fConcepto;
    Money fCobros;
    Money fPagos;
    int fNivel = 0;
    QString fIdAsiento;
    QString fObservaciones;
    int fYear = 0;
    int fDay = 0;
    int fMonth = 0;
    int fTrimestre = 0;
    QString fRealizadoPor;
    TDateTime fRealizadoFechaD = 0;
    TDate fFechaD = 0;
};

// One month of the activity overview.
class TNodoActivity {
  public:
    bool fHasExtractoData = false;
    QString fConceptoStr;
    int fFechaInt = 0;
    TDate fFechaD = 0;
    bool fHasMayorData = false;
};

// One node of the tree of stored reconciliations: 1 bank, 2 account, 3 reconciliation.
class TNodoProject {
  public:
    int fPeriodicidad = 0;
    QString fFechaInicio;
    QString fId;
    QString fIdUnico;
    int fNivel = 0;
    QString fIdParent;
    QString fNombre;
    QString fFechaFin;
    QString fFicheroInforme;
    QString fFicheroExtracto;
    QString fFicheroContabilidad;
    QString fFicheroAdjunto;
    bool fHasDiferencias = false;
    QString fFechaInforme;
    TDate fFechaInformeD = 0;
    QString fRealizadoPor;
};

// Quarter of a month: 1 for January to March ... 4 for October to December.
inline int trimestreOf(int month) {
    return (month - 1) / 3 + 1;
}
