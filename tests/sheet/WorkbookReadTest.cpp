/*
 * Opens workbook files from the test data folder with openWorkbookFile and checks cell values and
 * kinds, number formats, fills and the extents of each sheet. One parameterized test runs the same
 * table of expected cells against the .xlsx and the .xls saves of one workbook, so both readers
 * must agree except where the two file formats hold different data. The other tests cover kept
 * formatting, the 1904 date system and leading empty rows. Expected dates are built with dateOf,
 * which turns a calendar date into the serial date type the reader returns.
 */
#include <gtest/gtest.h>

#include "core/DateValue.h"
#include "sheet/WorkbookFile.h"
#include "tests/support/TestSupport.h"

namespace {

// Encodes a calendar date for the comparisons. An impossible date records a non-fatal failure and
// returns 0, so the comparison that uses it fails as well.
TDate dateOf(int y, int m, int d) {
    TDate out = 0;
    EXPECT_TRUE(tryEncodeDate(y, m, d, out));
    return out;
}

// One row of the expectation table: a label printed on failure, the 1-based row and column, and
// the value the reader must give for that cell.
struct ExpectedCell {
    const char* what;
    int row;
    int col;
    TCellValue value;
};

// The same workbook saved by LibreOffice as .xlsx and as .xls must read the same way.
class ReadLibreOfficeWorkbook : public ::testing::TestWithParam<const char*> {};

TEST_P(ReadLibreOfficeWorkbook, GivesEveryCellKind) {
    QString error;
    auto book = openWorkbookFile(testDataPath(QStringLiteral("sheet/") + GetParam()), &error);
    ASSERT_TRUE(book) << error.toStdString();
    ASSERT_EQ(book->sheetCount(), 2);
    EXPECT_EQ(book->sheet(0).name(), QStringLiteral("Datos"));
    EXPECT_EQ(book->sheet(1).name(), QStringLiteral("Otra"));
    EXPECT_EQ(book->sheet(1).value(1, 1), TCellValue::text(QStringLiteral("segunda hoja")));

    // Rows and columns are 1-based. (6, 9) holds the last column of the data and (40, 1) its last
    // row, which the extent check below also requires. (7, 1) expects a default-constructed value,
    // that is, an empty cell.
    const ExpectedCell cases[] = {
        {"header text", 1, 1, TCellValue::text(QStringLiteral("Fecha"))},
        {"date from its format", 2, 1, TCellValue::date(dateOf(2019, 3, 5))},
        {"leap day", 3, 1, TCellValue::date(dateOf(2024, 2, 29))},
        {"blanks kept in the raw text", 2, 2, TCellValue::text(QStringLiteral("  abc  "))},
        {"accents", 3, 2, TCellValue::text(QStringLiteral("Recibo nº 7 camión"))},
        {"number", 2, 3, TCellValue::number(1234.5)},
        {"negative with format", 3, 3, TCellValue::number(-12.5)},
        {"boolean true", 2, 4, TCellValue::boolean(true)},
        {"boolean false", 3, 4, TCellValue::boolean(false)},
        {"formula number result", 4, 1, TCellValue::number(1222)},
        {"formula error result", 4, 3, TCellValue::error(QStringLiteral("#DIV/0!"))},
        {"formula boolean result", 4, 4, TCellValue::boolean(true)},
        {"formula date result", 4, 5, TCellValue::date(dateOf(2019, 3, 6))},
        {"currency format reads as a number", 5, 1, TCellValue::number(1234.5)},
        {"fraction", 5, 2, TCellValue::number(0.1)},
        {"twelve digits", 5, 3, TCellValue::number(123456789012.0)},
        {"markup characters", 5, 4, TCellValue::text(QStringLiteral("5 < 6 & \"x\""))},
        {"last column", 6, 9, TCellValue::text(QStringLiteral("última columna"))},
        {"last row", 40, 1, TCellValue::text(QStringLiteral("última fila"))},
        {"empty", 7, 1, TCellValue{}},
    };
    const TWorksheet& ws = book->sheet(0);
    // LibreOffice keeps no cached text for a text formula in .xls: it stores the number 0,
    // and that stored value is what the file holds.
    const bool xls = QString::fromLatin1(GetParam()).endsWith(QLatin1String(".xls"));
    // This cell is checked apart from the table because its expected value depends on the format.
    // The .xlsx file holds the cached text, and the .xls file holds the number 0.
    EXPECT_TRUE(ws.value(4, 2) == (xls ? TCellValue::number(0)
                                       : TCellValue::text(QStringLiteral("Recibo nº 7 camiónx"))));
    for (const ExpectedCell& c : cases) {
        const TCellValue& got = ws.value(c.row, c.col);
        // The kinds are compared as ints first, so a kind mismatch shows up as two numbers in the
        // message. The equality check then prints both the text view and the numeric view of what
        // was read.
        EXPECT_EQ(int(got.kind()), int(c.value.kind())) << c.what;
        EXPECT_TRUE(got == c.value)
            << c.what << ": " << got.textValue().toStdString() << " " << got.toDouble();
    }
    // valueExtent counts only cells that hold values. On the same file, cellExtent in the next
    // test reaches (50, 11), while this one stops at (40, 9).
    int lastRow = 0, lastCol = 0;
    ws.valueExtent(lastRow, lastCol);
    EXPECT_EQ(lastRow, 40);
    EXPECT_EQ(lastCol, 9);
}

INSTANTIATE_TEST_SUITE_P(BothFormats, ReadLibreOfficeWorkbook,
                         ::testing::Values("kinds.xlsx", "kinds.xls"));

TEST(ReadWorkbook, XlsxKeepsFormattingOfLibreOfficeFile) {
    QString error;
    auto book = openWorkbookFile(testDataPath(QStringLiteral("sheet/kinds.xlsx")), &error);
    ASSERT_TRUE(book) << error.toStdString();
    const TWorksheet& ws = book->sheet(0);
    // Number formats are reached through the cell's style index into the book's style table, not
    // through the cell value.
    EXPECT_EQ(book->style(ws.styleIndex(2, 1)).numberFormat, QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(book->style(ws.styleIndex(3, 3)).numberFormat, QStringLiteral("#,##0.00"));
    // The formatted-only cell K50 is kept with its fill, but holds no value.
    const TCell* k50 = ws.cell(50, 11);
    ASSERT_NE(k50, nullptr);
    EXPECT_TRUE(k50->value.isEmpty());
    EXPECT_TRUE(book->style(k50->style).hasFill);
    EXPECT_EQ(book->style(k50->style).fillColor, 0xFFCC00u);
    EXPECT_TRUE(book->style(k50->style).bold);
    // Unlike valueExtent, cellExtent includes cells kept only for their style, so it reaches the
    // formatted-only K50.
    int lastRow = 0, lastCol = 0;
    ws.cellExtent(lastRow, lastCol);
    EXPECT_EQ(lastRow, 50);
    EXPECT_EQ(lastCol, 11);
}

// Both files use the 1904 date system. The date must come out as the same calendar date as in a
// 1900-system file, while the plain number 7 must stay 7.
TEST(ReadWorkbook, DateSystem1904GivesTheSameCalendarDate) {
    for (const char* name : {"d1904.xlsx", "d1904.xls"}) {
        QString error;
        auto book = openWorkbookFile(testDataPath(QStringLiteral("sheet/") + name), &error);
        ASSERT_TRUE(book) << name << ": " << error.toStdString();
        EXPECT_TRUE(book->sheet(0).value(1, 1) == TCellValue::date(dateOf(2019, 3, 5))) << name;
        EXPECT_TRUE(book->sheet(0).value(1, 2) == TCellValue::number(7)) << name;
    }
}

// The data starts at row 2. The reader must not renumber rows to close that gap, so the text in
// row 10 is still found at row 10 and the extent ends at 10.
TEST(ReadWorkbook, LeadingEmptyRowsKeepTheirNumbers) {
    for (const char* name : {"rows2to10.xlsx", "rows2to10.xls"}) {
        QString error;
        auto book = openWorkbookFile(testDataPath(QStringLiteral("sheet/") + name), &error);
        ASSERT_TRUE(book) << name << ": " << error.toStdString();
        int lastRow = 0, lastCol = 0;
        book->sheet(0).valueExtent(lastRow, lastCol);
        EXPECT_EQ(lastRow, 10) << name;
        EXPECT_EQ(lastCol, 3) << name;
        EXPECT_TRUE(book->sheet(0).value(2, 1) == TCellValue::date(dateOf(2019, 2, 1))) << name;
        EXPECT_TRUE(book->sheet(0).value(10, 2) == TCellValue::text(QStringLiteral("fin"))) << name;
    }
}

}  // namespace
