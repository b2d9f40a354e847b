#include "core/Records.h"

void TConciliacion::copy(const TConciliacion* aCon) {
    if (!aCon)
        return;
    // These belong to the receiver: who made it and when, its note, and its PDF.
    const QString fechaInforme = fFechaInforme;
    const QString realizadoBy = fRealizadoBy;
    const TDate fechaInformeD = fFechaInformeD;
    const QString notas = fNotas;
    const QString notasRealizadoPor = fNotasRealizadoPor;
    const TDate notasRealizadoFechaD = fNotasRealizadoFechaD;
    const QString rutaInformePDF = fRutaInformePDF;
    *this = *aCon;
    fFechaInforme = fechaInforme;
    fRealizadoBy = realizadoBy;
    fFechaInformeD = fechaInformeD;
    fNotas = notas;
    fNotasRealizadoPor = notasRealizadoPor;
    fNotasRealizadoFechaD = notasRealizadoFechaD;
    fRutaInformePDF = rutaInformePDF;
}
