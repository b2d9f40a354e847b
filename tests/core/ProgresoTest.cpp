/*
 * Tests formatMiles, which groups with a dot regardless of locale, and TAvance. TAvance fills a
 * "%1 de %2" message with the current step and the total and passes it to a TProgreso receiver,
 * sending the first and last steps always and the steps between them at most once per interval.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "core/Progreso.h"

namespace {

// Collects every text it receives, so the sequence can be compared.
struct TRecogido : TProgreso {
    QStringList textos;
    void avance(const QString& texto) override { textos << texto; }
};

TEST(Progreso, ThousandsWithADotWhateverTheLocale) {
    const struct {
        std::int64_t value;
        const char* text;
    } cases[] = {
        {0, "0"},          {999, "999"},           {1000, "1.000"},     {12000, "12.000"},
        {19600, "19.600"}, {1234567, "1.234.567"}, {-12000, "-12.000"}, {-999, "-999"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatMiles(c.value), QString::fromLatin1(c.text)) << c.value;
}

// 1200 fast steps fit inside 60000 ms, so only steps 1 and 1200 are sent. With 0 ms every step is
// sent; index 11 is step 12. Numbers use formatMiles (1.200).
TEST(Progreso, FirstAndLastUnitAlwaysSaidTheRestThrottled) {
    const struct {
        const char* what;
        int intervaloMs;
        QStringList esperado;
    } cases[] = {
        {"a long interval keeps only the first and the last",
         60000,
         {QStringLiteral("PDF: página 1 de 1.200"), QStringLiteral("PDF: página 1.200 de 1.200")}},
        {"no interval says every unit", 0, {}},
    };
    for (const auto& c : cases) {
        TRecogido recogido;
        TAvance avance(&recogido, QStringLiteral("PDF: página %1 de %2"), 1200, c.intervaloMs);
        for (int i = 1; i <= 1200; ++i)
            avance.paso(i);
        if (!c.esperado.isEmpty()) {
            EXPECT_EQ(recogido.textos, c.esperado) << c.what;
        } else {
            ASSERT_EQ(recogido.textos.size(), 1200) << c.what;
            EXPECT_EQ(recogido.textos[11], QStringLiteral("PDF: página 12 de 1.200"));
        }
    }
}

// With a null receiver, paso must return without effect; the test passes if nothing crashes.
TEST(Progreso, WithoutReceiverNothingHappens) {
    TAvance avance(nullptr, QStringLiteral("Escribiendo informe: %1 de %2 líneas"), 10);
    avance.paso(1);
    avance.paso(10);
    SUCCEED();
}

}  // namespace
