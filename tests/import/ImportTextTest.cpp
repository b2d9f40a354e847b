/*
 * Checks the loaders' fast readers against the reference rules. leerFecha must match dateStrToDate
 * and leerImporte must match parseImporte on every listed input, valid or not, down to the error
 * text. It also pins the file type chosen by extension, the text of keys and the small text
 * helpers.
 */
#include <gtest/gtest.h>

#include "core/CustomDateUtils.h"
#include "core/Money.h"
#include "import/FechaTexto.h"
#include "import/ImportText.h"
#include "import/LecturaLineas.h"
#include "tests/import/ImportTestSupport.h"

namespace {

// The loaders read dates without building texts; they must agree with dateStrToDate on every
// input, valid or not.
TEST(LeerFecha, AgreesWithDateStrToDate) {
    // The inputs span separators, two- and four-digit years, impossible days, time suffixes,
    // blanks, signs, trailing junk, overlong digits and non-ASCII bytes. The reference result
    // decides what each must give.
    const char* inputs[] = {
        "05/03/2019", "5/3/19",     "05-03-2019",       "5-3-19",          "2019/03/05",
        "31/04/2019", "29/02/2020", "29/02/2019",       "05/03/0019",      "05/03/1999",
        "05/13/2019", "00/03/2019", "05/03/2019 10:30", "05.03.2019",      "",
        "//",         "--",         " 5/ 3/ 2019",      "\t5/3/2019",      "5 /3/2019",
        "+5/+3/+19",  "-5/3/2019",  "05/03/-19",        "05/03/2019/xx",   "05/03",
        "05-03/2019", "05/03-2019", "1-2-3-4",          "99999999999/1/1", "31/12/9999",
        "1/1/999",    "1/1/1000",   "05/03/2019\r",     "Fecha",           "\xc3\xa9/1/1",
    };
    for (const char* in : inputs) {
        const QString text = QString::fromUtf8(in);
        QString norm;
        TDate date = 0;
        int d = 0, m = 0, y = 0;
        const bool expected =
            TCustomDateUtils::dateStrToDate(text, QStringLiteral("/"), norm, date, d, m, y);
        TFechaLeida leida;
        EXPECT_EQ(leerFecha(text, leida), expected) << in;
        // For rejected inputs only the verdict is compared.
        if (!expected)
            continue;
        // texto() must rebuild the same normalised text the reference writes.
        EXPECT_EQ(leida.texto(), norm) << in;
        EXPECT_EQ(leida.fecha, date) << in;
        EXPECT_EQ(leida.day, d) << in;
        EXPECT_EQ(leida.month, m) << in;
        EXPECT_EQ(leida.year, y) << in;
    }
}

// Amounts are read without building texts when they are plain; the result and the message
// must be those of the amount rule itself.
TEST(LeerImporte, AgreesWithParseImporte) {
    const char* inputs[] = {
        "1.234,56",
        "-12,5",
        "  7,00 ",
        "",
        "   ",
        "0",
        "+4",
        "1.000.000",
        ",5",
        "5,",
        "-",
        ".",
        ",",
        "1,2,3",
        "12a",
        "1 000",
        "\t3\t",
        "\xe2\x88\x92"
        "3,5",
        ".-5",
        "--5",
        "1e5",
        "0001,10",
        "9999999999999999999,99",
        "\xc2\xa0"
        "8",
        "1.234.567,891",
        "-0,00",
        "0,1",
        "123456789012345678901234567890123456789012345678901234567890123456789,5",
    };
    for (const char* in : inputs) {
        const QString text = QString::fromUtf8(in);
        double expected = 0;
        QString error;
        const bool ok = parseImporte(text, expected, &error);
        if (ok) {
            // Exact equality: the fast reader must produce the very same double, not one merely
            // close to it.
            EXPECT_EQ(leerImporte(text), expected) << in;
        } else {
            // leerImporte reports a bad amount by throwing TImportError, whose text must equal the
            // reference message.
            try {
                leerImporte(text);
                ADD_FAILURE() << in << " was read as an amount";
            } catch (const TImportError& e) {
                EXPECT_EQ(e.text(), error) << in;
            }
        }
    }
    // Keys print as plain decimals, including zero, negatives and values past the 32-bit range.
    EXPECT_EQ(textoClave(2019030500001), QStringLiteral("2019030500001"));
    EXPECT_EQ(textoClave(0), QStringLiteral("0"));
    EXPECT_EQ(textoClave(-7), QStringLiteral("-7"));
}

// Only .csv is text. .xls, .xlsx, .ods and .xml are sheets. Anything else, including no extension
// or .xlsm, is Norma 43. Case is ignored and only the file name's last dot counts, so a folder
// named carpeta.csv does not make a text file.
TEST(TipoFichero, ByExtensionWithoutRegardToCase) {
    const struct {
        const char* name;
        TTipoFichero tipo;
    } cases[] = {
        {"a.csv", TTipoFichero::Texto},
        {"A.CSV", TTipoFichero::Texto},
        {"a.Xls", TTipoFichero::Hoja},
        {"dir.x/a.xlsx", TTipoFichero::Hoja},
        {"banco.ODS", TTipoFichero::Hoja},
        {"portal.xml", TTipoFichero::Hoja},
        {"a.txt", TTipoFichero::Norma43},
        {"a", TTipoFichero::Norma43},
        {"a.csv.n43", TTipoFichero::Norma43},
        {"a.xlsm", TTipoFichero::Norma43},
        {"carpeta.csv/a", TTipoFichero::Norma43},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tipoFichero(QString::fromLatin1(c.name)), c.tipo) << c.name;
}

TEST(ImportText, TrimSubstringsAndWholeNumbers) {
    // Both ends lose every character up to U+0020, controls included, while inner blanks stay.
    EXPECT_EQ(trimBlanks(u"\x01 \t22 ABC \r\x1f"), u"22 ABC");
    EXPECT_EQ(trimBlanks(u" \u00a0x\u00a0 "), u"\u00a0x\u00a0");  // only up to U+0020
    // midChars takes a one-based start and clips at the end: start 5 for 3 characters gives "ef",
    // and start 7 gives nothing.
    EXPECT_EQ(midChars(u"abcdef", 2, 3), u"bcd");
    EXPECT_EQ(midChars(u"abcdef", 5, 3), u"ef");
    EXPECT_TRUE(midChars(u"abcdef", 7, 2).isEmpty());
    // tryStrToInt allows a leading blank and a sign, but refuses a trailing blank, an empty text,
    // a lone sign, letters and a value beyond int.
    const struct {
        const char* text;
        bool ok;
        int value;
    } cases[] = {{"22", true, 22}, {" 7", true, 7},  {"-3", true, -3},
                 {"+4", true, 4},  {"7 ", false, 0}, {"", false, 0},
                 {"-", false, 0},  {"2A", false, 0}, {"99999999999", false, 0}};
    for (const auto& c : cases) {
        int v = 0;
        EXPECT_EQ(tryStrToInt(QString::fromLatin1(c.text), v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    // strToInt reports a bad number by throwing TImportError.
    EXPECT_THROW(strToInt(u"x1"), TImportError);
}

}  // namespace
