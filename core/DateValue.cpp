/*
 * Converts between the day-count doubles and Qt dates through Julian day numbers, shifted by the
 * epoch constant. The whole part is the day and the fraction of a day is the time.
 */
#include "core/DateValue.h"

#include <cmath>

namespace {
// Julian day number of 30 December 1899.
constexpr qint64 kEpochJulianDay = 2415019;
}  // namespace

bool tryEncodeDate(int year, int month, int day, TDate& out) {
    if (year < 1 || year > 9999)
        return false;
    const QDate d(year, month, day);
    if (!d.isValid())
        return false;
    // 1 January 1900 is Julian day 2415021, so it encodes as 2.0.
    out = static_cast<double>(d.toJulianDay() - kEpochJulianDay);
    return true;
}

QDate toQDate(TDate date) {
    // trunc drops the time of day. kNoDate gets no special case here, so -1.0 gives 29 December
    // 1899.
    return QDate::fromJulianDay(static_cast<qint64>(std::trunc(date)) + kEpochJulianDay);
}

TDate fromQDate(const QDate& date) {
    if (!date.isValid())
        return kNoDate;
    return static_cast<double>(date.toJulianDay() - kEpochJulianDay);
}

void decodeDate(TDate date, int& year, int& month, int& day) {
    toQDate(date).getDate(&year, &month, &day);
}

void decodeTime(TDateTime dateTime, int& hour, int& minute, int& second) {
    double frac = std::fabs(dateTime - std::trunc(dateTime));
    qint64 secs = std::llround(frac * 86400.0);
    // Rounding a fraction just under 1 can reach 86400 seconds; clamping keeps the hour at 23
    // instead of 24. A fraction of 0.5 gives 43200 seconds, 12:00:00.
    if (secs >= 86400)
        secs = 86399;
    hour = static_cast<int>(secs / 3600);
    minute = static_cast<int>((secs / 60) % 60);
    second = static_cast<int>(secs % 60);
}

QDateTime toQDateTime(TDateTime dateTime) {
    int h = 0, m = 0, s = 0;
    decodeTime(dateTime, h, m, s);
    return QDateTime(toQDate(dateTime), QTime(h, m, s));
}

TDateTime fromQDateTime(const QDateTime& dateTime) {
    const QTime t = dateTime.time();
    const double frac =
        (t.hour() * 3600.0 + t.minute() * 60.0 + t.second() + t.msec() / 1000.0) / 86400.0;
    return fromQDate(dateTime.date()) + frac;
}

TDateTime nowDateTime() {
    return fromQDateTime(QDateTime::currentDateTime());
}

TDate todayDate() {
    return fromQDate(QDate::currentDate());
}
