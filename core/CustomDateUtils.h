#pragma once

#include <QList>
#include <QString>
#include <cstdint>

#include "core/DateValue.h"

// Conversions between dates and the texts and numbers used in file names, keys, period
// lists, database values and input files. Class-level operations only.
class TCustomDateUtils {
  public:
    TCustomDateUtils() = delete;

    // "7" -> "07"; numbers from 10 on unchanged.
    static QString twoDigits(int value);
    // DD<sep>MM<sep>YYYY.
    static QString dateToString(TDate date, const QString& separator);
    // YYYYMMDDhhmmss.
    static QString dateTimeToStringNoSep(TDateTime dateTime);
    // YYYYMM when `yearMonth`, else YYYYMMDD.
    static int dateTimeToStringNoSepInt(TDateTime dateTime, bool yearMonth);
    // MM<sep>YYYY.
    static QString dateTimeToStringMMyyyy(TDateTime fecha, const QString& separator);
    // Appends the first day of every month from fechaInicio's to fechaFin's, at most 38.
    static void fillMonthList(TDate fechaInicio, TDate fechaFin, QList<TDate>& monthsList);
    // Reads a day-month-year text split at "/" (or else "-").
    [[nodiscard]] static bool dateStrToDate(const QString& intFechaStr, const QString& outSeparator,
                                            QString& outfechaStr, TDate& outfechaD, int& day,
                                            int& month, int& year);
    // YYYYMMDD followed by five zero digits.
    static std::int64_t dateToLong(int yyyy, int mm, int dd);
};
