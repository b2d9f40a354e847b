/*
 * Date formatting and parsing helpers built on decodeDate, decodeTime and tryEncodeDate.
 * fillMonthList compares months as YYYYMM integers taken from dateTimeToStringNoSepInt.
 */
#include "core/CustomDateUtils.h"

#include <QStringList>

#include "core/FileUtils.h"
#include "core/Money.h"

QString TCustomDateUtils::twoDigits(int value) {
    if (value < 10)
        return QStringLiteral("0") + QString::number(value);
    return QString::number(value);
}

QString TCustomDateUtils::dateToString(TDate date, const QString& separator) {
    int y = 0, m = 0, d = 0;
    decodeDate(date, y, m, d);
    // twoDigits leaves the year whole, so 7 March 2024 with "/" gives "07/03/2024".
    return twoDigits(d) + separator + twoDigits(m) + separator + twoDigits(y);
}

QString TCustomDateUtils::dateTimeToStringNoSep(TDateTime dateTime) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    decodeDate(dateTime, y, mo, d);
    decodeTime(dateTime, h, mi, s);
    // 7 March 2024 at 09:05:30 gives "20240307090530".
    return twoDigits(y) + twoDigits(mo) + twoDigits(d) + twoDigits(h) + twoDigits(mi) +
           twoDigits(s);
}

int TCustomDateUtils::dateTimeToStringNoSepInt(TDateTime dateTime, bool yearMonth) {
    int y = 0, m = 0, d = 0;
    decodeDate(dateTime, y, m, d);
    // 7 March 2024 gives 202403 with yearMonth, else 20240307.
    return yearMonth ? y * 100 + m : y * 10000 + m * 100 + d;
}

QString TCustomDateUtils::dateTimeToStringMMyyyy(TDateTime fecha, const QString& separator) {
    int y = 0, m = 0, d = 0;
    decodeDate(fecha, y, m, d);
    return twoDigits(m) + separator + twoDigits(y);
}

void TCustomDateUtils::fillMonthList(TDate fechaInicio, TDate fechaFin, QList<TDate>& monthsList) {
    // An end month before the start month leaves the list untouched. The list is only appended to,
    // never cleared.
    if (dateTimeToStringNoSepInt(fechaFin, true) < dateTimeToStringNoSepInt(fechaInicio, true))
        return;
    int y = 0, m = 0, d = 0;
    decodeDate(fechaInicio, y, m, d);
    int endY = 0, endM = 0, endD = 0;
    decodeDate(fechaFin, endY, endM, endD);
    TDate first = 0;
    if (!tryEncodeDate(y, m, 1, first))
        return;
    monthsList.append(first);
    // The first month plus at most 37 more gives at most 38 entries. January to March 2024 gives 1
    // January, 1 February and 1 March, then the April check breaks the loop.
    for (int i = 0; i < 37; ++i) {
        if (++m > 12) {
            m = 1;
            ++y;
        }
        if (y * 100 + m > endY * 100 + endM)
            break;
        if (!tryEncodeDate(y, m, 1, first))
            break;
        monthsList.append(first);
    }
}

bool TCustomDateUtils::dateStrToDate(const QString& intFechaStr, const QString& outSeparator,
                                     QString& outfechaStr, TDate& outfechaD, int& day, int& month,
                                     int& year) {
    QStringList fields;
    TFileUtils::ParseDelimited(fields, intFechaStr, QStringLiteral("/"));
    if (fields.size() < 3)
        TFileUtils::ParseDelimited(fields, intFechaStr, QStringLiteral("-"));
    if (fields.size() < 3)
        return false;
    int v = 0;
    if (!tryStrToInt(fields.at(0), v))
        return false;
    day = v;
    if (!tryStrToInt(fields.at(1), v))
        return false;
    month = v;
    if (!tryStrToInt(fields.at(2), v))
        return false;
    // Years under 1000 count from 2000, so "7/3/24" reads as 2024. The day, month and year outputs
    // are already written if encoding then fails; the text and date outputs change only on
    // success.
    year = v < 1000 ? v + 2000 : v;
    TDate date = 0;
    if (!tryEncodeDate(year, month, day, date))
        return false;
    // Day and month are padded to two digits; the year is written as its plain number.
    outfechaStr =
        twoDigits(day) + outSeparator + twoDigits(month) + outSeparator + QString::number(year);
    outfechaD = date;
    return true;
}

std::int64_t TCustomDateUtils::dateToLong(int yyyy, int mm, int dd) {
    // 2024, 3, 7 gives 2024030700000.
    return static_cast<std::int64_t>(yyyy) * 1000000000LL +
           static_cast<std::int64_t>(mm) * 10000000LL + static_cast<std::int64_t>(dd) * 100000LL;
}
