#include <gtest/gtest.h>

#include "core/Money.h"

namespace {

struct AmountCase {
    const char* name;
    QString text;
    bool ok;
    double value;
};

TEST(ParseImporte, SpanishAmountRule) {
    const AmountCase cases[] = {
        {"blank gives zero", QStringLiteral("   "), true, 0.0},
        {"empty gives zero", QString(), true, 0.0},
        {"thousand and decimal", QStringLiteral("1.234,56"), true, 1234.56},
        {"millions", QStringLiteral("1.234.567,5"), true, 1234567.5},
        {"negative", QStringLiteral("-12,5"), true, -12.5},
        {"unicode minus", QStringLiteral("\u221212,5"), true, -12.5},
        {"integer", QStringLiteral("42"), true, 42.0},
        {"surrounding blanks", QStringLiteral("  7,25 "), true, 7.25},
        {"point only is grouping", QStringLiteral("1.5"), true, 15.0},
        {"explicit plus", QStringLiteral("+3,1"), true, 3.1},
        {"two commas", QStringLiteral("1,2,3"), false, 0},
        {"letters", QStringLiteral("12a"), false, 0},
        {"sign only", QStringLiteral("-"), false, 0},
        {"comma only", QStringLiteral(","), false, 0},
        {"currency sign", QStringLiteral("12,50 €"), false, 0},
        {"sign after digits", QStringLiteral("12-"), false, 0},
    };
    for (const AmountCase& c : cases) {
        double v = -999;
        QString error;
        const bool ok = parseImporte(c.text, v, &error);
        EXPECT_EQ(ok, c.ok) << c.name;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.name;
        } else {
            EXPECT_FALSE(error.isEmpty()) << c.name;
            EXPECT_TRUE(error.contains(c.text)) << c.name;
        }
    }
}

TEST(FormatImporte, SpanishSeparatorsIndependentOfLocale) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1234.5, "1.234,50"},
        {1234567.5, "1.234.567,50"},
        {0.0, "0,00"},
        {-12.5, "-12,50"},
        {999.999, "1.000,00"},
        {-0.001, "0,00"},
        {100, "100,00"},
        {0.29, "0,29"},
        {-1234567.891, "-1.234.567,89"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatImporte(c.value), QString::fromUtf8(c.text)) << c.value;
}

TEST(Money, FromDoubleRoundsToNearestTenThousandth) {
    const struct {
        double value;
        std::int64_t raw;
    } cases[] = {
        {0.29, 2900},         {-12.5, -125000},    {0.0001, 1},
        {100.00005, 1000001}, {1234.56, 12345600}, {-0.00005, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Money::fromDouble(c.value).raw(), c.raw) << c.value;
}

TEST(Money, FormatsExactlyWithGrouping) {
    const struct {
        std::int64_t raw;
        const char* text;
    } cases[] = {
        {9223372036854775807LL, "922.337.203.685.477,58"},
        {12345000, "1.234,50"},
        {-125000, "-12,50"},
        {0, "0,00"},
        {49, "0,00"},
        {50, "0,01"},
        {-50, "-0,01"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Money::fromRaw(c.raw).toText(), QString::fromUtf8(c.text)) << c.raw;
    EXPECT_EQ(formatMoney(Money::fromRaw(9223372036854775807LL), 4),
              QStringLiteral("922.337.203.685.477,5807"));
}

TEST(Money, Arithmetic) {
    Money a = Money::fromRaw(100);
    a += Money::fromRaw(50);
    EXPECT_EQ(a.raw(), 150);
    EXPECT_EQ((-a).raw(), -150);
    EXPECT_LT(Money::fromRaw(-1), Money());
}

}  // namespace

namespace {

TEST(TryStrToInt, WholeNumbersAsFilesWriteThem) {
    const struct {
        const char* text;
        bool ok;
        int value;
    } cases[] = {
        {"19", true, 19},
        {"  07", true, 7},
        {"\t-5", true, -5},
        {"+12", true, 12},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"12 ", false, 0},
        {"1,5", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"2019 10:30", false, 0},
    };
    for (const auto& c : cases) {
        int v = -1;
        EXPECT_EQ(tryStrToInt(QString::fromUtf8(c.text), v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

}  // namespace
