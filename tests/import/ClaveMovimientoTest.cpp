/*
 * Checks TClaveMovimiento, which builds a movement's numeric key from its date and its position in
 * the file, with more position digits as the line count grows. It also checks contarLineas, which
 * must agree with forEachLine, and claveOrdenId, which pads ids so that keys of both widths sort
 * by date and then position. A full ledger load through TEstadoCarga shows these keys at work in
 * the index.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/ScriptedDialogKit.h"
#include "core/TextFile.h"
#include "import/ClaveMovimiento.h"
#include "import/EstadoCarga.h"
#include "tests/import/ImportTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(ClaveMovimiento, WidthByLineCount) {
    struct Case {
        qint64 lineas;
        int ancho;
        std::int64_t clave;  // 15/03/2019 at position 42
    };
    // Position digits: 5 below 100000 lines, 7 from 100000, 8 from 10000000; position 42 at width
    // 7 follows 20190315 as 0000042.
    const Case cases[] = {
        {0, 5, 2019031500042LL},           {99999, 5, 2019031500042LL},
        {100000, 7, 201903150000042LL},    {9999999, 7, 201903150000042LL},
        {10000000, 8, 2019031500000042LL},
    };
    for (const auto& c : cases) {
        const TClaveMovimiento claves(c.lineas);
        EXPECT_EQ(claves.ancho(), c.ancho) << c.lineas;
        EXPECT_EQ(claves.clave(2019, 3, 15, 42), c.clave) << c.lineas;
    }
    // Short keys are today's: dateToLong plus the position.
    EXPECT_EQ(TClaveMovimiento(10).clave(2024, 12, 31, 99999), clave(2024, 12, 31, 99999));
}

TEST(ClaveMovimiento, LineCountAgreesWithForEachLine) {
    // Covers bare \r, \r\n, trailing terminators, blank lines and empty input, the endings on
    // which the two counters must agree.
    const char* cases[] = {"", "a", "a\n", "a\r\nb", "\n\n", "a\rb\r", "a\r\n\r\nb\n", "\r"};
    for (const char* c : cases) {
        const QString text = QString::fromLatin1(c);
        qint64 lineas = 0;
        forEachLine(text, [&](QStringView) { ++lineas; });
        EXPECT_EQ(contarLineas(text), lineas) << c;
    }
}

TEST(ClaveMovimiento, ReportSortKeyOrdersBothWidths) {
    struct Case {
        const char* id;
        const char* orden;
    };
    // Position digits are padded to ten, so 00006 and 0000007 both become ten-digit positions; ids
    // without the prefix_key_side shape pass through unchanged.
    const Case cases[] = {
        {"751072_2019042000006_e", "751072_201904200000000006_e"},
        {"751072_201904200000007_s", "751072_201904200000000007_s"},
        // Stored differences carry their database id; period headings their period key.
        {"123", "123"},
        {"751072", "751072"},
        {"7_123_e", "7_123_e"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(claveOrdenId(QString::fromLatin1(c.id)), QString::fromLatin1(c.orden)) << c.id;

    // A short-key statement beside a wide-key ledger: date, then position, whatever the width.
    QStringList ids = {QStringLiteral("1_201904200000007_s"), QStringLiteral("1_2019042000006_e"),
                       QStringLiteral("1_2019041900099_e"), QStringLiteral("1_201904200000005_s")};
    // Comparing the raw strings would put the wide key for position 7 ahead of the short key for
    // position 6 on the same date.
    std::sort(ids.begin(), ids.end(),
              [](const QString& a, const QString& b) { return claveOrdenId(a) < claveOrdenId(b); });
    EXPECT_EQ(
        ids,
        (QStringList{QStringLiteral("1_2019041900099_e"), QStringLiteral("1_201904200000005_s"),
                     QStringLiteral("1_2019042000006_e"), QStringLiteral("1_201904200000007_s")}));
}

// A year of a busy account on varied dates: below 100,000 lines today's keys, from there on
// wider ones; every line loads and the index gives date order, then file order.
TEST(ClaveMovimiento, LedgerOnVariedDatesLoadsWhole) {
    struct Case {
        int lineas;
        int digitosId;
    };
    // 99999 lines keep 13-digit ids (8 date digits plus 5) and 100000 lines move to 15 (8 plus 7).
    for (const Case c : {Case{99999, 13}, Case{100000, 15}}) {
        TTempDir dir;
        QByteArray bytes;
        bytes.reserve(c.lineas * 32);
        for (int p = 0; p < c.lineas; ++p) {
            // Dates go back and forth so that file order and date order differ.
            const int day = (p * 7) % 28 + 1;
            const int month = (p / 3) % 12 + 1;
            bytes += QByteArray::number(day) + '/' + QByteArray::number(month) + "/2019;c" +
                     QByteArray::number(p) + ";1,00;\n";
        }
        TScriptedDialogKit kit;
        TEstadoCarga st(kit);
        // The same constructor layoutABCD uses in the import tests: date in A, concept in B, debit
        // in C, credit in D.
        TFileDataInfo layout(QString(), -1, -1, -1, 0, 2, 3, 1, -1);
        ASSERT_TRUE(st.loadMayor(dir.write(QStringLiteral("m.csv"), bytes), &layout, false))
            << c.lineas << kit.textsOf(TScriptedDialogKit::Kind::Error).join('\n').toStdString();
        ASSERT_EQ(st.fMayor.size(), std::size_t(c.lineas));
        ASSERT_EQ(st.fMayor.indice().size(), std::size_t(c.lineas));
        const TNodo* previo = nullptr;
        // The index runs in key order, so each step must not go back in date and, within a day,
        // must follow file order, read back from the concept cN.
        for (const auto& [key, n] : st.fMayor.indice()) {
            ASSERT_EQ(n->fId.size(), c.digitosId) << n->fId.toStdString();
            // Each id is its key written in decimal.
            ASSERT_EQ(n->fId, QString::number(key));
            if (previo) {
                const auto fecha = [](const TNodo* x) {
                    return std::tuple(x->fYear, x->fMonth, x->fDay);
                };
                ASSERT_LE(fecha(previo), fecha(n));
                if (fecha(previo) == fecha(n))
                    ASSERT_LT(previo->fConcepto.mid(1).toInt(), n->fConcepto.mid(1).toInt());
            }
            previo = n;
        }
        const TNodo& ultimo = *st.fMayor.nodos().back();
        // nodos() keeps file order; the last node's digits after the 8 date digits equal lines -
        // 1, since positions start at 0.
        EXPECT_EQ(ultimo.fId.right(c.digitosId - 8).toLongLong(), c.lineas - 1) << c.lineas;
    }
}

}  // namespace
