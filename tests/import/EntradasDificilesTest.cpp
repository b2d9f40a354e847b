/*
 * Feeds TEstadoCarga hard inputs through each statement and ledger loader (text, xlsx and Norma
 * 43) and checks the movements with describe() or the exact error the scripted dialog kit
 * recorded. The amount cases share one table so that the text statement and ledger paths are held
 * to the same rules. The spreadsheet test adds numeric and currency cells. Failing cases must
 * return false and record exactly one error that quotes the offending value as written.
 */
#include <gtest/gtest.h>

#include "core/ScriptedDialogKit.h"
#include "import/EstadoCarga.h"
#include "sheet/Workbook.h"
#include "sheet/XlsxWriter.h"
#include "tests/import/ImportTestSupport.h"
#include "tests/support/TestSupport.h"

// Inputs as they come from the field: amounts with an exponent or a currency sign, amounts
// beyond the money range, files that cannot be read.

namespace {

using Kind = TScriptedDialogKit::Kind;

// Tail of every out-of-range message; the opening quote and the value as written come before it.
const QString kFueraDeRango = QStringLiteral(
    "' está fuera del rango de importes (de -922.337.203.685,4775 a 922.337.203.685,4775)");

// Date in A, concept in B, debit in C, credit in D, data from the first line.
TFileDataInfo layoutABCD(int startLine) {
    TFileDataInfo layout(QString(), -1, -1, -1, 0, 2, 3, 1, -1);
    // The line where data starts, which is also the number the errors cite: 0 for the text files
    // and 1 for the sheet's first row.
    layout.fPatternColumns.fStartLine = startLine;
    return layout;
}

struct AmountCase {
    const char* name;
    QString debe;
    QString haber;
    const char* movimiento;  // "debit|credit" as describe() writes them; empty when it fails
    QString error;
};

// One table for the text and the spreadsheet paths: the amount rule is the same in both.
std::vector<AmountCase> amountCases() {
    // A one followed by 300 zeros; the error must quote only its first 40 characters and then
    // "...".
    const QString cien = QStringLiteral("1") + QString(300, QLatin1Char('0'));
    return {
        {"exponent", QStringLiteral("1,5E3"), {}, "1500.00|0.00", {}},
        {"formula residue", {}, QStringLiteral("1,13686837721616E-13"), "0.00|0.00", {}},
        {"currency after", QStringLiteral("1.234,56 €"), {}, "1234.56|0.00", {}},
        {"currency code after", {}, QStringLiteral("-12,40 EUR"), "0.00|-12.40", {}},
        {"currency before", QStringLiteral("€ 7,25"), {}, "7.25|0.00", {}},
        {"bound", QStringLiteral("922.337.203.685,47"), {}, "922337203685.47|0.00", {}},
        {"a thousand billion",
         QStringLiteral("1000000000000000"),
         {},
         "",
         QStringLiteral("'1000000000000000") + kFueraDeRango},
        {"exponent beyond the range",
         {},
         QStringLiteral("1,23456789012346E15"),
         "",
         QStringLiteral("'1,23456789012346E15") + kFueraDeRango},
        {"1e20", QStringLiteral("1E20"), {}, "", QStringLiteral("'1E20") + kFueraDeRango},
        {"a one and 300 zeros echoed short",
         cien,
         {},
         "",
         QStringLiteral("'") + cien.left(40) + QStringLiteral("...") + kFueraDeRango},
    };
}

// Amounts beyond the range loaded and came out of the balances with their sign flipped;
// exponent forms failed the whole load.
TEST(EntradasDificiles, AmountsInATextStatementAndLedger) {
    for (const AmountCase& c : amountCases()) {
        // Every case runs twice, as statement and as ledger, each time with a fresh directory and
        // loading state.
        for (const bool mayor : {false, true}) {
            TTempDir dir;
            TScriptedDialogKit kit;
            TEstadoCarga st(kit);
            // One line: date, concept, then the debit and credit boxes, with an empty QString
            // leaving its field empty.
            const QString file = dir.write(QStringLiteral("entrada.csv"),
                                           (QStringLiteral("05/03/2019;Linea;") + c.debe +
                                            QLatin1Char(';') + c.haber + QLatin1Char('\n'))
                                               .toUtf8());
            TFileDataInfo layout = layoutABCD(0);
            // loadMayor takes the layout by pointer and loadExtracto by reference.
            const bool ok =
                mayor ? st.loadMayor(file, &layout, false) : st.loadExtracto(file, layout, false);
            const TMovimientos& movs = mayor ? st.fMayor : st.fExtracto;
            const QString where = QString::fromUtf8(c.name) + (mayor ? " (mayor)" : " (extracto)");
            // An empty movimiento marks the cases expected to fail.
            if (*c.movimiento) {
                EXPECT_TRUE(ok) << where.toStdString();
                // The key is clave(2019, 3, 5, 0), the date 05/03/2019 at position 0.
                EXPECT_EQ(describe(movs), QStringList{QStringLiteral("%1|05/03/2019|Linea|%2|")
                                                          .arg(clave(2019, 3, 5, 0))
                                                          .arg(QString::fromUtf8(c.movimiento))})
                    << where.toStdString();
                EXPECT_TRUE(kit.textsOf(Kind::Error).isEmpty()) << where.toStdString();
            } else {
                EXPECT_FALSE(ok) << where.toStdString();
                EXPECT_TRUE(movs.empty()) << where.toStdString();
                // "línea 0" is the single data line, counted from startLine 0.
                EXPECT_EQ(kit.textsOf(Kind::Error),
                          QStringList{QStringLiteral("Error leyendo línea 0. Error: ") + c.error})
                    << where.toStdString();
            }
        }
    }
}

// A spreadsheet shows a formula's residue (1,13686837721616E-13) and large numbers in the
// general format with an exponent, and a currency cell with its euro sign.
TEST(EntradasDificiles, AmountsInASpreadsheetStatement) {
    // A numeric cell of 1.13686837721616E-13 rounds to 0.00, and a currency cell of raw -12345600
    // is -1234.56. Text cells go through the same parsing as the text files. Out-of-range numbers
    // are quoted with a comma decimal and an exponent.
    const struct {
        const char* name;
        TCellValue debe;
        TCellValue haber;
        const char* movimiento;
        QString error;
    } cases[] = {
        {"formula residue", TCellValue::number(1.13686837721616E-13), {}, "0.00|0.00", {}},
        {"large number", TCellValue::number(123456789012.5), {}, "123456789012.50|0.00", {}},
        {"currency cell", {}, TCellValue::currency(Money::fromRaw(-12345600)), "0.00|-1234.56", {}},
        {"exponent typed as text",
         TCellValue::text(QStringLiteral("1,5E3")),
         {},
         "1500.00|0.00",
         {}},
        {"currency typed as text",
         TCellValue::text(QStringLiteral("-12,40 EUR")),
         {},
         "-12.40|0.00",
         {}},
        {"number beyond the range",
         {},
         TCellValue::number(1e20),
         "",
         QStringLiteral("'1E20") + kFueraDeRango},
        {"general format beyond the range",
         TCellValue::number(1.23456789012346E15),
         {},
         "",
         QStringLiteral("'1,23456789012346E15") + kFueraDeRango},
    };
    for (const auto& c : cases) {
        TTempDir dir;
        TWorkbook book;
        // Row 1 holds the only data, in columns 1-4 as layoutABCD expects.
        TWorksheet& s = book.addSheet(QStringLiteral("Hoja1"));
        s.setValue(1, 1, TCellValue::text(QStringLiteral("05/03/2019")));
        s.setValue(1, 2, TCellValue::text(QStringLiteral("Linea")));
        s.setValue(1, 3, c.debe);
        s.setValue(1, 4, c.haber);
        const QString file = dir.file(QStringLiteral("extracto.xlsx"));
        QString error;
        // Written with writeXlsx so that the load reads a real workbook file.
        ASSERT_TRUE(writeXlsx(book, file, &error)) << error.toStdString();
        TScriptedDialogKit kit;
        TEstadoCarga st(kit);
        TFileDataInfo layout = layoutABCD(1);
        const bool ok = st.loadExtracto(file, layout, false);
        if (*c.movimiento) {
            EXPECT_TRUE(ok) << c.name;
            EXPECT_EQ(describe(st.fExtracto),
                      QStringList{QStringLiteral("%1|05/03/2019|Linea|%2|")
                                      .arg(clave(2019, 3, 5, 1))
                                      .arg(QString::fromUtf8(c.movimiento))})
                << c.name;
            EXPECT_TRUE(kit.textsOf(Kind::Error).isEmpty()) << c.name;
        } else {
            EXPECT_FALSE(ok) << c.name;
            EXPECT_EQ(kit.textsOf(Kind::Error),
                      QStringList{QStringLiteral("Error leyendo línea 1. Error: ") + c.error})
                << c.name;
        }
    }
}

// Twelve whole-unit digits hold up to 999.999.999.999,99, beyond the money range.
TEST(EntradasDificiles, Norma43AmountBeyondTheRange) {
    const struct {
        const char* name;
        const char* importe;
        const char* error;
    } cases[] = {
        {"just inside", "92233720368547", ""},
        {"just outside", "92233720368548",
         "Error en la línea 1 del fichero Norma 43: '922337203685,48"},
        {"largest the record holds", "99999999999999",
         "Error en la línea 1 del fichero Norma 43: '999999999999,99"},
    };
    for (const auto& c : cases) {
        TTempDir dir;
        TScriptedDialogKit kit;
        TEstadoCarga st(kit);
        TFileDataInfo layout;
        const QString file =
            dir.write(QStringLiteral("extracto.n43"), r22("190102", "02001", "2", c.importe));
        const bool ok = st.loadExtracto(file, layout, false);
        // An empty expected message marks the case that must load.
        EXPECT_EQ(ok, *c.error == 0) << c.name;
        EXPECT_EQ(
            kit.textsOf(Kind::Error),
            *c.error ? QStringList{QString::fromUtf8(c.error) + kFueraDeRango} : QStringList{})
            << c.name;
    }
}

// A file that cannot be read said only the system's "Permission denied", without its name.
TEST(EntradasDificiles, UnreadableFileNamedWithASpanishReason) {
    const struct {
        const char* name;
        const char* fileName;
        bool mayor;
        const char* prefix;
    } cases[] = {
        {"norma 43", "extracto.n43", false, "Error leyendo el fichero Norma 43: "},
        {"text statement", "extracto.csv", false, "Error leyendo el archivo del extracto: "},
        {"text ledger", "mayor.csv", true, "Error leyendo el archivo del mayor contable: "},
    };
    for (const auto& c : cases) {
        TTempDir dir;
        TScriptedDialogKit kit;
        TEstadoCarga st(kit);
        // The file holds a valid Norma 43 record even under the .csv names, so only the missing
        // permission can fail the load.
        const QString file = dir.write(QString::fromLatin1(c.fileName),
                                       r22("190102", "02001", "2", "00000000000150"));
        TFileDataInfo layout = layoutABCD(0);
        bool ok = true;
        {
            // The load runs inside this block while sinPermiso exists, and the block ends before
            // the checks.
            const TSinPermisoLectura sinPermiso(dir, file);
            ok =
                c.mayor ? st.loadMayor(file, &layout, false) : st.loadExtracto(file, layout, false);
        }
        EXPECT_FALSE(ok) << c.name;
        // The message begins with what was being read, then names the file and gives the reason in
        // Spanish.
        EXPECT_EQ(kit.textsOf(Kind::Error),
                  QStringList{QString::fromUtf8(c.prefix) +
                              QStringLiteral("no se puede leer el fichero ") + file +
                              QStringLiteral(": no tiene permiso")})
            << c.name;
        // No waiting indicator may be left visible after the failure.
        EXPECT_FALSE(kit.esperaVisible()) << c.name;
    }
}

// UTF-16 without a byte-order mark reads as text with a NUL after every character; the
// message quoted one of them and was cut there wherever it was shown.
TEST(EntradasDificiles, Utf16WithoutByteOrderMarkGivesAWholeMessage) {
    TTempDir dir;
    TScriptedDialogKit kit;
    TEstadoCarga st(kit);
    const QString text = QString::fromLatin1(r22("190102", "02001", "2", "00000000000150"));
    const QString file =
        dir.write(QStringLiteral("extracto.n43"),
                  QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
    TFileDataInfo layout;
    EXPECT_FALSE(st.loadExtracto(file, layout, false));
    // The expected message has U+FFFD after the 2 and no NUL, so it reaches the display in one
    // piece.
    EXPECT_EQ(kit.textsOf(Kind::Error),
              QStringList{QStringLiteral("Error en la línea 1 del fichero Norma 43: '2\ufffd' no "
                                         "es un valor entero válido")});
}

}  // namespace
