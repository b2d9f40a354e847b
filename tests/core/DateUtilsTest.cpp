/*
 * Tests the date helpers. A TDate is a count of days from 30 December 1899, and a fraction of a
 * day is the time. The tests cover encoding and decoding dates, parsing day/month/year text with a
 * chosen separator, the text and number formats, the sortable long keys, and the list of months
 * between two dates.
 */
#include <gtest/gtest.h>

#include "core/CustomDateUtils.h"

namespace {

// Fails the current test if the date is refused, and returns 0 in that case.
TDate date(int y, int m, int d) {
    TDate out = 0;
    EXPECT_TRUE(tryEncodeDate(y, m, d, out));
    return out;
}

TEST(DateValue, DayCountFrom30December1899) {
    EXPECT_EQ(date(1899, 12, 30), 0.0);
    // Day 1 is 31 December 1899, so 1 January 1900 is day 2.
    EXPECT_EQ(date(1900, 1, 1), 2.0);
    EXPECT_EQ(date(2019, 3, 5), 43529.0);
    // Dates before the origin are negative.
    EXPECT_EQ(date(1899, 12, 29), -1.0);
    TDate out = 0;
    // 2019 is not a leap year, and years 0 and 10000 are outside the accepted range.
    EXPECT_FALSE(tryEncodeDate(2019, 2, 29, out));
    EXPECT_FALSE(tryEncodeDate(0, 1, 1, out));
    EXPECT_FALSE(tryEncodeDate(10000, 1, 1, out));
    int y = 0, m = 0, d = 0;
    // The fraction 0.75 (18:00) does not change the decoded day.
    decodeDate(43529.75, y, m, d);
    EXPECT_EQ(y * 10000 + m * 100 + d, 20190305);
}

TEST(DateStrToDate, ReadsDayMonthYear) {
    const struct {
        const char* text;
        bool ok;
        const char* normalised;
        int day, month, year;
    } cases[] = {
        {"5/3/19", true, "05/03/2019", 5, 3, 2019},
        {"05-03-2019", true, "05/03/2019", 5, 3, 2019},
        {"05/03/0019", true, "05/03/2019", 5, 3, 2019},
        {"05/03/1999", true, "05/03/1999", 5, 3, 1999},
        {"5/3/5", true, "05/03/2005", 5, 3, 2005},
        {" 5/ 3/ 2019", true, "05/03/2019", 5, 3, 2019},
        {"05/03/2019/extra", true, "05/03/2019", 5, 3, 2019},
        {"29/02/2020", true, "29/02/2020", 29, 2, 2020},
        {"2019/03/05", false, "", 0, 0, 0},
        {"31/04/2019", false, "", 0, 0, 0},
        {"05/03/2019 10:30", false, "", 0, 0, 0},
        {"05.03.2019", false, "", 0, 0, 0},
        {"00/03/2019", false, "", 0, 0, 0},
        {"05/13/2019", false, "", 0, 0, 0},
        {"", false, "", 0, 0, 0},
        {"a/b/c", false, "", 0, 0, 0},
        {"29/02/2019", false, "", 0, 0, 0},
    };
    for (const auto& c : cases) {
        QString norm;
        // d starts at -5 so that a result left unset would show as a mismatch.
        TDate d = -5;
        int day = 0, month = 0, year = 0;
        const bool ok = TCustomDateUtils::dateStrToDate(
            QString::fromUtf8(c.text), QStringLiteral("/"), norm, d, day, month, year);
        EXPECT_EQ(ok, c.ok) << c.text;
        // For refused text only the return value is checked.
        if (!c.ok)
            continue;
        EXPECT_EQ(norm, QString::fromUtf8(c.normalised)) << c.text;
        EXPECT_EQ(day, c.day) << c.text;
        EXPECT_EQ(month, c.month) << c.text;
        EXPECT_EQ(year, c.year) << c.text;
        EXPECT_EQ(d, date(c.year, c.month, c.day)) << c.text;
    }
}

TEST(DateStrToDate, KeepsWhatWasConvertedBeforeTheFailure) {
    QString norm;
    TDate d = 0;
    int day = 0, month = 0, year = 0;
    // 31 April fails only at the final validity check, so day, month and year keep the parsed
    // values while the normalised text stays empty.
    EXPECT_FALSE(TCustomDateUtils::dateStrToDate(QStringLiteral("31/04/2019"), QStringLiteral("/"),
                                                 norm, d, day, month, year));
    EXPECT_EQ(day, 31);
    EXPECT_EQ(month, 4);
    EXPECT_EQ(year, 2019);
    EXPECT_TRUE(norm.isEmpty());
    EXPECT_TRUE(TCustomDateUtils::dateStrToDate(QStringLiteral("5-3-19"), QStringLiteral("-"), norm,
                                                d, day, month, year));
    // The normalised text joins its fields with the separator passed in.
    EXPECT_EQ(norm, QStringLiteral("05-03-2019"));
}

TEST(DateTexts, StampsAndNumbers) {
    // The time 09:07:03 is 32823 seconds, stored as 32823/86400 of a day.
    const TDateTime t = date(2019, 3, 5) + (9 * 3600 + 7 * 60 + 3) / 86400.0;
    EXPECT_EQ(TCustomDateUtils::dateTimeToStringNoSep(t), QStringLiteral("20190305090703"));
    // true gives yyyymm and false gives yyyymmdd as an integer.
    EXPECT_EQ(TCustomDateUtils::dateTimeToStringNoSepInt(t, true), 201903);
    EXPECT_EQ(TCustomDateUtils::dateTimeToStringNoSepInt(t, false), 20190305);
    EXPECT_EQ(TCustomDateUtils::dateToString(t, QStringLiteral("/")), QStringLiteral("05/03/2019"));
    EXPECT_EQ(TCustomDateUtils::dateTimeToStringMMyyyy(t, QStringLiteral("-")),
              QStringLiteral("03-2019"));
    // 86399/86400 of a day must still read 23:59:59, without rounding over into the next day.
    EXPECT_EQ(TCustomDateUtils::dateTimeToStringNoSep(date(2019, 12, 31) + 86399.0 / 86400.0),
              QStringLiteral("20191231235959"));
    EXPECT_EQ(TCustomDateUtils::twoDigits(7), QStringLiteral("07"));
    // twoDigits pads only numbers below 10 and never cuts longer ones.
    EXPECT_EQ(TCustomDateUtils::twoDigits(2019), QStringLiteral("2019"));
}

TEST(DateToLong, KeysOrderByDate) {
    // The key is yyyymmdd followed by five zero digits, so 2019-03-05 gives 2019030500000.
    EXPECT_EQ(TCustomDateUtils::dateToLong(2019, 3, 5), 2019030500000LL);
    EXPECT_LT(TCustomDateUtils::dateToLong(2018, 12, 31), TCustomDateUtils::dateToLong(2019, 3, 5));
    // Adding up to 99999 to a day's key keeps it below the next day's key, so the keys still sort
    // by date.
    EXPECT_LT(TCustomDateUtils::dateToLong(2019, 3, 5) + 99999,
              TCustomDateUtils::dateToLong(2019, 3, 6));
}

// fillMonthList yields the first day of each month from the start's month to the end's month, and
// stops at 38 months.
TEST(FillMonthList, MonthsBetweenDatesCutAt38) {
    struct Case {
        const char* name;
        TDate from, to;
        QList<TDate> expected;
    };
    QList<TDate> thirtyEight;
    // Month i is year 2016 + i/12 and month i%12 + 1, so i = 37 gives February 2019.
    for (int i = 0; i < 38; ++i)
        thirtyEight.append(date(2016 + i / 12, i % 12 + 1, 1));
    const Case cases[] = {
        {"across a year end",
         date(2018, 11, 15),
         date(2019, 2, 2),
         {date(2018, 11, 1), date(2018, 12, 1), date(2019, 1, 1), date(2019, 2, 1)}},
        {"end before start", date(2019, 2, 2), date(2018, 11, 15), {}},
        {"same month", date(2019, 5, 20), date(2019, 5, 3), {date(2019, 5, 1)}},
        {"four years cut at 38 months", date(2016, 1, 1), date(2019, 12, 31), thirtyEight},
    };
    for (const Case& c : cases) {
        QList<TDate> got;
        TCustomDateUtils::fillMonthList(c.from, c.to, got);
        EXPECT_EQ(got, c.expected) << c.name;
    }
    EXPECT_EQ(thirtyEight.last(), date(2019, 2, 1));
}

}  // namespace
