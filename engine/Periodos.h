#pragma once

#include <QString>

#include "core/DateValue.h"
#include "core/Records.h"

// Grouping of the result tree: the period filter of the main window.
enum class TAgrupacion { Mensual, Trimestral, Anual };

// Pairing periodicity of a reconciliation. Its value is the integer the database and
// TConciliacion::fPeriodicidad keep.
enum class TPeriodicidad { Mensual = 1, Trimestral = 2, Anual = 3 };

constexpr int codigoPeriodicidad(TPeriodicidad periodicidad) {
    return static_cast<int>(periodicidad);
}

inline constexpr int kPeriodicidadMensual = codigoPeriodicidad(TPeriodicidad::Mensual);
inline constexpr int kPeriodicidadTrimestral = codigoPeriodicidad(TPeriodicidad::Trimestral);
inline constexpr int kPeriodicidadAnual = codigoPeriodicidad(TPeriodicidad::Anual);

// The period a movement or stored difference falls in under one grouping: the key of its
// heading, the heading's title and label, and the period's first day.
struct TPeriodo {
    QString clave;
    QString titulo;
    QString etiqueta;
    TDate primerDia = 0;
};

// Grouping of a periodicity value (1, 2, 3); anything else groups by month.
TAgrupacion agrupacionOf(int periodicidad);
inline TAgrupacion agrupacionOf(TPeriodicidad periodicidad) {
    return agrupacionOf(codigoPeriodicidad(periodicidad));
}

// Period of a date given by its year, month and quarter. `primerDia` is 0 when the period's
// first day is not a valid date.
TPeriodo periodoOf(int year, int month, int trimestre, TAgrupacion agrupacion);

// Date as the integer YYYYMMDD, or false when year, month and day make no date.
[[nodiscard]] bool fechaNumero(int year, int month, int day, int& out);
// YYYYMMDD of a date value, the time of day left out.
int fechaNumero(TDate date);

// Both ends included, compared as YYYYMMDD; a date that cannot be made is out of range.
bool isFechaEnRango(int year, int month, int day, TDate inicio, TDate fin);

// The same test with both ends turned into YYYYMMDD once, for loops over many movements.
class TRangoFechas {
  public:
    TRangoFechas(TDate inicio, TDate fin);
    bool contiene(int year, int month, int day) const;

  private:
    int desde_;
    int hasta_;
};

// Common period of a statement movement and a ledger entry under `periodicidad`: the month,
// quarter or year number when both share it, -1 otherwise. A result >= 0 lets them pair.
int getPeriodoComun(const TNodo& extracto, const TNodo& mayor, int periodicidad);
