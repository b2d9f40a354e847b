#include <gtest/gtest.h>

#include "core/DateValue.h"
#include "sheet/NumberFormat.h"

namespace {

TEST(NumberFormat, SpanishCodesBecomeCanonicalAndBack) {
    const struct {
        const char* local;
        const char* canonical;
    } cases[] = {
        {"#.##0,00", "#,##0.00"},
        {"#.##0", "#,##0"},
        {"dd/mm/aaaa", "dd/mm/yyyy"},
        {"@", "@"},
        {"General", "General"},
        {"0,00%", "0.00%"},
        {"#.##0,00 \"€\";-#.##0,00 \"€\"", "#,##0.00 \"€\";-#,##0.00 \"€\""},
        {"hh:mm:ss,0", "hh:mm:ss.0"},
        {"#.##0,00 [$€-C0A]", "#,##0.00 [$€-C0A]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(numberFormatFromLocal(QString::fromUtf8(c.local)), QString::fromUtf8(c.canonical))
            << c.local;
        EXPECT_EQ(numberFormatToLocal(QString::fromUtf8(c.canonical)), QString::fromUtf8(c.local))
            << c.canonical;
    }
    EXPECT_EQ(numberFormatFromLocal(QStringLiteral("Estándar")), QStringLiteral("General"));
}

TEST(NumberFormat, DateCodesAreRecognised) {
    const struct {
        const char* code;
        bool date;
    } cases[] = {
        {"dd/mm/yyyy", true},
        {"d-mmm-yy", true},
        {"h:mm", true},
        {"[h]:mm:ss", true},
        {"[$-F800]dddd", true},
        {"yyyy-mm-dd hh:mm", true},
        {"General", false},
        {"#,##0.00", false},
        {"0.00E+00", false},
        {"@", false},
        {"#,##0.00 \"días\"", false},
        {"[Red]#,##0", false},
        {"#,##0\\ \"d\"", false},
        {"0.00 [$€-C0A]", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isDateFormat(QString::fromUtf8(c.code)), c.date) << c.code;
    EXPECT_TRUE(isBuiltinDateFormat(14));
    EXPECT_TRUE(isBuiltinDateFormat(22));
    EXPECT_FALSE(isBuiltinDateFormat(4));
    EXPECT_EQ(builtinNumberFormat(4), QStringLiteral("#,##0.00"));
    EXPECT_EQ(builtinNumberFormat(14), QStringLiteral("dd/mm/yyyy"));
}

TEST(NumberFormat, DisplayWithSpanishSeparators) {
    TDate march5 = 0;
    ASSERT_TRUE(tryEncodeDate(2019, 3, 5, march5));
    const struct {
        const char* what;
        TCellValue value;
        const char* code;
        const char* shown;
    } cases[] = {
        {"grouped amount", TCellValue::number(1234.5), "#,##0.00", "1.234,50"},
        {"millions", TCellValue::number(1234567.5), "#,##0.00", "1.234.567,50"},
        {"negative", TCellValue::number(-12.5), "#,##0.00", "-12,50"},
        {"zero", TCellValue::number(0), "#,##0.00", "0,00"},
        {"rounding", TCellValue::number(2.675), "#,##0.00", "2,68"},
        {"currency value", TCellValue::currency(Money::fromRaw(12345678)), "#,##0.00", "1.234,57"},
        {"integer grouping", TCellValue::number(1234567), "#,##0", "1.234.567"},
        {"no grouping", TCellValue::number(1234.5), "0.00", "1234,50"},
        {"euro suffix", TCellValue::number(1234.5), "#,##0.00 \"€\"", "1.234,50 €"},
        {"euro bracket", TCellValue::number(-7), "#,##0.00\\ [$€-C0A]", "-7,00 €"},
        {"negative section", TCellValue::number(-3), "#,##0.00;(#,##0.00)", "(3,00)"},
        {"zero section", TCellValue::number(0), "0;-0;\"-\"", "-"},
        {"percent", TCellValue::number(0.256), "0.0%", "25,6%"},
        {"optional decimals", TCellValue::number(2.5), "0.##", "2,5"},
        {"scientific", TCellValue::number(12345), "0.00E+00", "1,23E+04"},
        {"thousands scaling", TCellValue::number(1234567), "#,##0,", "1.235"},
        {"general number", TCellValue::number(1234.5), "General", "1234,5"},
        {"general fraction", TCellValue::number(0.1), "General", "0,1"},
        {"short date", TCellValue::date(march5), "dd/mm/yyyy", "05/03/2019"},
        {"date in general format", TCellValue::date(march5), "General", "05/03/2019"},
        {"date with time", TCellValue::date(march5 + 0.5), "dd/mm/yyyy hh:mm", "05/03/2019 12:00"},
        {"month names", TCellValue::date(march5), "d mmmm yyyy", "5 marzo 2019"},
        {"short month", TCellValue::date(march5), "dd-mmm-yy", "05-mar-19"},
        {"weekday", TCellValue::date(march5), "dddd", "martes"},
        {"minutes not months", TCellValue::date(0.5 + 7.0 / 1440), "h:mm", "12:07"},
        {"am pm", TCellValue::date(0.75), "h:mm AM/PM", "6:00 PM"},
        {"elapsed hours", TCellValue::date(1.5), "[h]:mm", "36:00"},
        {"number shown as date", TCellValue::number(43529), "dd/mm/yyyy", "05/03/2019"},
        {"date out of range", TCellValue::number(-1), "dd/mm/yyyy", "########"},
        {"text", TCellValue::text(QStringLiteral("abc")), "#,##0.00", "abc"},
        {"text format", TCellValue::text(QStringLiteral("00123")), "@", "00123"},
        {"boolean", TCellValue::boolean(true), "General", "VERDADERO"},
        {"error", TCellValue::error(QStringLiteral("#N/A")), "General", "#N/A"},
        {"empty", TCellValue{}, "#,##0.00", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatCellDisplay(c.value, QString::fromUtf8(c.code)), QString::fromUtf8(c.shown))
            << c.what;
}

}  // namespace
