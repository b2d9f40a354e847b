/*
 * Tests the Spanish-format amount parser (parseImporte), its range check (importeEnRango), the
 * two-decimal formatter (formatImporte), tryStrToInt, and Money. Money is a fixed-point value
 * whose raw int64 counts ten-thousandths, so 0.29 has raw 2900. Parsing fills a double and an
 * error message. Formatting always uses '.' for thousands and ',' for decimals, whatever the
 * locale.
 */
#include <gtest/gtest.h>

#include "core/Money.h"

namespace {

// value is compared only when ok is true.
struct AmountCase {
    const char* name;
    QString text;
    bool ok;
    double value;
};

// In these cases '.' only ever groups thousands, so 1.5 is 15, and a single ',' marks the
// decimals. Blank or empty text gives 0. One sign (+, - or U+2212) may come before the digits or
// the currency. € or EUR may appear once on either side. An E or e exponent is accepted, and a
// value too small for a coin, such as 1E-400, gives 0.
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
        {"currency sign", QStringLiteral("12,50 €"), true, 12.5},
        {"sign after digits", QStringLiteral("12-"), false, 0},
        // Portal exports write the currency beside the number.
        {"trailing euro", QStringLiteral("1.234,56 €"), true, 1234.56},
        {"trailing EUR", QStringLiteral("-12,40 EUR"), true, -12.4},
        {"EUR without blank", QStringLiteral("12,40EUR"), true, 12.4},
        {"leading euro", QStringLiteral("€ 7,25"), true, 7.25},
        {"sign before euro", QStringLiteral("-€12,40"), true, -12.4},
        {"sign after euro", QStringLiteral("EUR -3"), true, -3.0},
        {"no-break blanks", QStringLiteral("\u00a012,40\u00a0€ "), true, 12.4},
        {"euro alone", QStringLiteral("€"), false, 0},
        {"two currency signs", QStringLiteral("€ 12 €"), false, 0},
        {"other currency", QStringLiteral("12,40 USD"), false, 0},
        // The general format of a spreadsheet shows small and large numbers with an exponent.
        {"exponent", QStringLiteral("1,5E3"), true, 1500.0},
        {"formula residue", QStringLiteral("1,13686837721616E-13"), true, 1.13686837721616e-13},
        {"lower-case exponent with plus", QStringLiteral("-2,5e+2"), true, -250.0},
        {"exponent of a whole number", QStringLiteral("1E5"), true, 100000.0},
        {"exponent far below any coin", QStringLiteral("1E-400"), true, 0.0},
        {"exponent without digits", QStringLiteral("1E"), false, 0},
        {"exponent sign only", QStringLiteral("1E-"), false, 0},
        {"exponent alone", QStringLiteral("E5"), false, 0},
        {"comma in the exponent", QStringLiteral("1E2,5"), false, 0},
        // The money range, exact at its bound.
        {"upper bound", QStringLiteral("922.337.203.685,4775"), true, 922337203685.4775},
        {"lower bound", QStringLiteral("-922.337.203.685,4775"), true, -922337203685.4775},
        {"bound by exponent", QStringLiteral("9,223372036854775E11"), true, 922337203685.4775},
        {"below the bound after rounding", QStringLiteral("922337203685,47754"), true,
         922337203685.4775},
    };
    for (const AmountCase& c : cases) {
        // Seeded with a non-zero value, so the blank cases prove that 0 was written.
        double v = -999;
        QString error;
        const bool ok = parseImporte(c.text, v, &error);
        EXPECT_EQ(ok, c.ok) << c.name;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.name;
        } else {
            // On failure the message must quote the rejected text.
            EXPECT_FALSE(error.isEmpty()) << c.name;
            EXPECT_TRUE(error.contains(c.text)) << c.name;
        }
    }
}

// Amounts beyond the range loaded and came out of the balances with their sign flipped.
TEST(ParseImporte, BeyondTheMoneyRangeIsRefused) {
    const QString cases[] = {
        QStringLiteral("922.337.203.685,4776"),
        QStringLiteral("-922.337.203.685,4776"),
        QStringLiteral("922337203685,47755"),
        QStringLiteral("1000000000000000"),
        QStringLiteral("1,23456789012346E15"),
        QStringLiteral("1E20"),
        QStringLiteral("-1E99999999999999999999"),
        QStringLiteral("1") + QString(300, QLatin1Char('0')),
        QStringLiteral("1") + QString(400, QLatin1Char('0')) + QStringLiteral(",5"),
    };
    for (const QString& text : cases) {
        double v = -999;
        QString error;
        EXPECT_FALSE(parseImporte(text, v, &error)) << text.toStdString();
        // The output is left untouched when the parse fails.
        EXPECT_EQ(v, -999) << text.toStdString();
        EXPECT_TRUE(error.contains(
            QStringLiteral("está fuera del rango de importes (de -922.337.203.685,4775 a "
                           "922.337.203.685,4775)")))
            << error.toStdString();
    }
    // The double check uses the same bound: ,47 lies inside it and ,48 outside.
    EXPECT_TRUE(importeEnRango(922337203685.47));
    EXPECT_FALSE(importeEnRango(922337203685.48));
    EXPECT_FALSE(importeEnRango(-1e20));
}

// A megabyte of a bad amount was echoed whole; a NUL in it cut the message where it was shown.
TEST(ParseImporte, EchoedInputIsShortAndWhole) {
    double v = 0;
    QString error;
    // The 1<<20 (1048576) character input is echoed as its first 40 characters followed by "...".
    EXPECT_FALSE(parseImporte(QString(1 << 20, QLatin1Char('x')), v, &error));
    EXPECT_EQ(error, QStringLiteral("'") + QString(40, QLatin1Char('x')) +
                         QStringLiteral("...' no es un importe válido"));
    // The explicit length of 5 keeps the embedded NULs, which must come out as U+FFFD so the
    // message is not cut.
    EXPECT_FALSE(parseImporte(QString::fromUtf16(u"1\0002\0003", 5), v, &error));
    EXPECT_EQ(error, QStringLiteral("'1\ufffd2\ufffd3' no es un importe válido"));
}

// Rounds to cents and carries into the grouping, so 999.999 gives 1.000,00. A value that rounds to
// zero, such as -0.001, loses its minus sign.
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

// Rounds to the nearest ten-thousandth with halves away from zero: 100.00005 gives 1000001 and
// -0.00005 gives -1.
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

// toText rounds raw to cents with halves away from zero: raw 49 gives 0,00, 50 gives 0,01 and -50
// gives -0,01. It does not overflow at the largest int64. formatMoney with 4 decimals prints every
// raw digit.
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
    // A default Money is raw zero.
    EXPECT_LT(Money::fromRaw(-1), Money());
}

}  // namespace

namespace {

// Leading spaces and tabs and one sign are accepted. Trailing text, commas, an empty string, a
// sign alone and anything outside int are refused.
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
        // v is compared only on success.
        int v = -1;
        EXPECT_EQ(tryStrToInt(QString::fromUtf8(c.text), v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

}  // namespace
