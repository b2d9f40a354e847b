/*
 * Turns a movement's year, month and quarter into the period it is grouped under, builds YYYYMMDD
 * integers and inclusive range tests over them, and decides whether a statement movement and a
 * ledger entry share a period. periodoOf fills the key, title, label and first day from the word
 * tables and primerDiaDe. fechaNumero checks the calendar itself, and TRangoFechas converts its
 * two ends once and then compares validated YYYYMMDD integers, whose numeric order matches
 * calendar order.
 */
#include "engine/Periodos.h"

#include <array>

#include "core/CustomDateUtils.h"

namespace {

const std::array<const char*, 12> kMeses = {"Enero ",      "Febrero ", "Marzo ",     "Abril ",
                                            "Mayo ",       "Junio ",   "Julio ",     "Agosto ",
                                            "Septiembre ", "Octubre ", "Noviembre ", "Diciembre "};
const std::array<const char*, 4> kTrimestres = {"1er Trimestre ", "2do Trimestre ",
                                                "3er Trimestre ", "4to Trimestre "};

// Maps a one-based index into a word table; anything outside 1..size gives an empty string, so an
// out-of-range month or quarter leaves only the year in the label.
QString palabra(int index, const auto& words) {
    if (index < 1 || index > static_cast<int>(words.size()))
        return {};
    return QString::fromUtf8(words[static_cast<std::size_t>(index - 1)]);
}

// First day of a month as a date value, or 0 when tryEncodeDate rejects the year and month.
TDate primerDiaDe(int year, int month) {
    TDate d = 0;
    return tryEncodeDate(year, month, 1, d) ? d : 0;
}

}  // namespace

TAgrupacion agrupacionOf(int periodicidad) {
    switch (periodicidad) {
        case kPeriodicidadTrimestral:
            return TAgrupacion::Trimestral;
        case kPeriodicidadAnual:
            return TAgrupacion::Anual;
        default:
            return TAgrupacion::Mensual;
    }
}

TPeriodo periodoOf(int year, int month, int trimestre, TAgrupacion agrupacion) {
    TPeriodo p;
    // year x 372 keeps months and quarters of different years apart (372 = 12 x 31).
    const qint64 base = static_cast<qint64>(year) * 372;
    switch (agrupacion) {
        case TAgrupacion::Mensual:
            // Example: year 10, month 3 gives key 3723; the annual key below is the bare year, not
            // multiplied.
            p.clave = QString::number(base + month);
            p.titulo = QStringLiteral("Diferencias mensuales");
            p.etiqueta = palabra(month, kMeses) + QString::number(year);
            p.primerDia = primerDiaDe(year, month);
            break;
        case TAgrupacion::Trimestral:
            p.clave = QString::number(base + trimestre);
            p.titulo = QStringLiteral("Diferencias trimestrales");
            p.etiqueta = palabra(trimestre, kTrimestres) + QString::number(year);
            // A quarter starts in month 3 x quarter - 2: quarter 2 starts in month 4 and quarter 4
            // in month 10; a quarter outside 1..4 gives 0.
            p.primerDia =
                trimestre >= 1 && trimestre <= 4 ? primerDiaDe(year, 3 * trimestre - 2) : 0;
            break;
        case TAgrupacion::Anual:
            p.clave = QString::number(year);
            p.titulo = QStringLiteral("Diferencias anuales");
            p.etiqueta = QString::number(year);
            p.primerDia = primerDiaDe(year, 1);
            break;
    }
    return p;
}

bool fechaNumero(int year, int month, int day, int& out) {
    static constexpr int kDias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    // Gregorian leap rule: a year divisible by 100 but not by 400 has no 29th of February.
    const bool bisiesto = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (day > kDias[month - 1] + (month == 2 && bisiesto ? 1 : 0))
        return false;
    // Example: year 123, month 4, day 5 gives 1230405; with the year at most 9999 the result stays
    // well inside int.
    out = year * 10000 + month * 100 + day;
    return true;
}

int fechaNumero(TDate date) {
    return TCustomDateUtils::dateTimeToStringNoSepInt(date, false);
}

bool isFechaEnRango(int year, int month, int day, TDate inicio, TDate fin) {
    return TRangoFechas(inicio, fin).contiene(year, month, day);
}

TRangoFechas::TRangoFechas(TDate inicio, TDate fin)
    : desde_(fechaNumero(inicio)), hasta_(fechaNumero(fin)) {}

bool TRangoFechas::contiene(int year, int month, int day) const {
    int fecha = 0;
    if (!fechaNumero(year, month, day, fecha))
        return false;
    return desde_ <= fecha && fecha <= hasta_;
}

int getPeriodoComun(const TNodo& extracto, const TNodo& mayor, int periodicidad) {
    switch (periodicidad) {
        case kPeriodicidadMensual:
            // Month numbers repeat every year, so the year must match too; the month number
            // returned only signals that a period is shared.
            if (extracto.fMonth == mayor.fMonth && extracto.fYear == mayor.fYear)
                return extracto.fMonth;
            break;
        case kPeriodicidadTrimestral:
            if (extracto.fTrimestre == mayor.fTrimestre && extracto.fYear == mayor.fYear)
                return extracto.fTrimestre;
            break;
        case kPeriodicidadAnual:
            if (extracto.fYear == mayor.fYear)
                return extracto.fYear;
            break;
        default:
            break;
    }
    return -1;
}
