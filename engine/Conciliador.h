#pragma once

#include <QString>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "core/DateValue.h"
#include "core/Records.h"
#include "engine/Actividad.h"
#include "engine/Periodos.h"
#include "engine/ResultadoConciliacion.h"

class TDialogKit;
class TMovimientos;

// Reads the stored differences of one reconciliation into `diferencias` keyed by stored row
// identifier; false when the store failed.
using TCargaDiferencias =
    std::function<bool(int idConciliacion, std::map<int, TNodoCon>& diferencias)>;

// The matching engine and the period summaries over the loaded statement and ledger. It marks
// the movements it pairs (TNodo::fConciliado) and keeps the result tree and the activity
// overview as data for the window's models.
class TConciliador {
  public:
    static const QString kPreguntaDiferencias;

    // Both inputs stay owned by the caller and must outlive the engine.
    TConciliador(TMovimientos& extracto, TMovimientos& mayor, TDialogKit& dialogs);

    // First and last day of the reconciliation; kNoDate until the run sets them.
    void setFechas(TDate inicio, TDate fin);
    TDate fechaInicio() const { return fFechaInicio; }
    TDate fechaFin() const { return fFechaFin; }
    // Pairing period: 1 month, 2 quarter, 3 year; any other value pairs nothing.
    void setPeriodicidad(int periodicidad) { fPeriodicidad = periodicidad; }
    int periodicidad() const { return fPeriodicidad; }
    // Grouping of the headings (the period filter); monthly at start.
    void setAgrupacion(TAgrupacion agrupacion) { fAgrupacion = agrupacion; }
    TAgrupacion agrupacion() const { return fAgrupacion; }
    // When false the high-difference question is not asked and doConciliar returns true; the
    // condition is still kept in hasDiferenciasElevadas.
    void setPreguntarDiferencias(bool preguntar) { fPreguntarDiferencias = preguntar; }

    // Pairs, marks and builds the result tree from nothing. False only when the user declines
    // the high-difference question; the result is built in either case.
    [[nodiscard]] bool doConciliar();
    // Whether the last doConciliar found both unmatched ratios at 90 % or more.
    bool hasDiferenciasElevadas() const { return fDiferenciasElevadas; }
    // The pairs of the last doConciliar, statement movement and ledger entry, in statement key
    // order.
    const std::vector<std::pair<TNodo*, TNodo*>>& pares() const { return fPares; }

    // fFechaInicio <= the movement's date <= fFechaFin, as YYYYMMDD.
    bool isNodoEnRango(const TNodo& nodo) const;
    // Month, quarter or year both share under the pairing period; -1 when they do not.
    int getPeriodoComun(const TNodo& extracto, const TNodo& mayor) const;
    // Heading key, title and label of a movement under the grouping.
    void getPeriodoNodo(const TNodo& nodo, QString& clave, QString& titulo,
                        QString& etiqueta) const;
    void addTotalesPeriodo(const QString& clave, double cobros, double pagos, double debe,
                           double haber);
    // Empties the key index of the result (the tree keeps its nodes) and the ledger's marks.
    void clearConciliadosMayor();

    // Rebuilds the activity overview from both inputs and their date ranges (kNoDate for a
    // side not loaded).
    void loadActividad(TDate fechaExtractoInicio, TDate fechaExtractoFin, TDate fechaMayorInicio,
                       TDate fechaMayorFin);

    // Date window and amounts switch applied when a stored reconciliation is rebuilt.
    void setRangoDiferencias(TDate desde, TDate hasta);
    void setCanShowImportes(bool canShow) { fCanShowImportes = canShow; }
    bool canShowImportes() const { return fCanShowImportes; }
    // Period of a stored difference under the grouping, with the period's first day.
    void getPeriodoDiferencia(const TNodoCon& diferencia, QString& clave, QString& titulo,
                              QString& etiqueta, TDate& primerDia) const;
    // Window start <= the difference's date <= window end, as YYYYMMDD.
    bool isDiferenciaEnRango(const TNodoCon& diferencia) const;
    // Rebuilds the result tree from the stored differences of `con` read through `cargar`.
    // When reading fails the error is shown, nothing changes and the result is false.
    bool loadDiferenciasConciliacion(const TConciliacion& con, const TCargaDiferencias& cargar);
    // Same from differences already read, keyed by stored row identifier.
    void loadDiferenciasConciliacion(const std::map<int, TNodoCon>& diferencias);

    const TResultadoConciliacion& resultado() const { return fResultado; }
    TResultadoConciliacion& resultado() { return fResultado; }
    const TActividad& actividad() const { return fActividad; }

  private:
    void emparejar();
    TNodoCon* cabeceraDe(const TPeriodo& periodo, TDate fechaD);

    TMovimientos& fExtracto;
    TMovimientos& fMayor;
    TDialogKit& fDialogs;
    TDate fFechaInicio = kNoDate;
    TDate fFechaFin = kNoDate;
    int fPeriodicidad = kPeriodicidadMensual;
    TAgrupacion fAgrupacion = TAgrupacion::Mensual;
    bool fPreguntarDiferencias = true;
    bool fDiferenciasElevadas = false;
    TDate fFechaInicioDiferencias = kNoDate;
    TDate fFechaFinDiferencias = kNoDate;
    bool fCanShowImportes = false;
    TResultadoConciliacion fResultado;
    std::vector<std::pair<TNodo*, TNodo*>> fPares;
    TActividad fActividad;
};
