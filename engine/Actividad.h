#pragma once

#include <map>
#include <memory>
#include <vector>

#include "core/DateValue.h"
#include "core/Records.h"

class TMovimientos;

// The activity overview: one month node per month, in the order they were made, with the
// index by the month's first day (fNodosActividad).
class TActividad {
  public:
    TActividad() = default;
    TActividad(const TActividad&) = delete;
    TActividad& operator=(const TActividad&) = delete;

    // Rebuilds the overview: the months from the earliest to the latest date of both inputs
    // (at most 38), then a month for every movement that falls outside them; a month is marked
    // for a side when one of its movements of that side has a non-zero amount. A side whose
    // dates are kNoDate (nothing loaded) does not widen the range.
    void loadActividad(const TMovimientos& extracto, const TMovimientos& mayor,
                       TDate fechaExtractoInicio, TDate fechaExtractoFin, TDate fechaMayorInicio,
                       TDate fechaMayorFin);
    void clear();

    const std::vector<std::unique_ptr<TNodoActivity>>& meses() const { return meses_; }
    const std::map<TDate, TNodoActivity*>& nodosActividad() const { return nodosActividad_; }

    // Status text of a month for its two flags.
    static QString conceptoDe(bool hasExtractoData, bool hasMayorData);

  private:
    TNodoActivity* addMes(TDate primerDia);
    void marcar(const TMovimientos& movimientos, bool extracto);

    std::vector<std::unique_ptr<TNodoActivity>> meses_;
    std::map<TDate, TNodoActivity*> nodosActividad_;
};
