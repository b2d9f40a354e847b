#pragma once

#include <QDate>
#include <QDateTime>

// Dates are day counts from 30 December 1899; the fraction is the time of day. The database
// and the spreadsheets use the same count, so conversions must be exact.
using TDate = double;
using TDateTime = double;

// Marks a date field that holds no date yet.
inline constexpr TDate kNoDate = -1.0;

// Year 1..9999, month 1..12, day valid for the month; false for anything else.
[[nodiscard]] bool tryEncodeDate(int year, int month, int day, TDate& out);
// Whole-day part of `date` split into year, month and day.
void decodeDate(TDate date, int& year, int& month, int& day);
// Time of day of `dateTime` split into hours, minutes, seconds (rounded to the second).
void decodeTime(TDateTime dateTime, int& hour, int& minute, int& second);

QDate toQDate(TDate date);
TDate fromQDate(const QDate& date);
QDateTime toQDateTime(TDateTime dateTime);
TDateTime fromQDateTime(const QDateTime& dateTime);

// Local date and time now, and today without time.
TDateTime nowDateTime();
TDate todayDate();
