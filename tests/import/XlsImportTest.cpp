/*
 * Checks the spreadsheet reader. cellValueToImportText writes each kind of cell value as import
 * text, and TImportaDiarioXls opens a workbook, reports its size, reads cells by 1-based row and
 * column, and reports failures. The same contents are read from both .xlsx and .xls files. Cells
 * outside the sheet read as empty, and a file that cannot be opened gives -1 rows and an error
 * message naming the file.
 */
#include <gtest/gtest.h>

#include <QFileInfo>

#include "core/DateValue.h"
#include "import/XlsImport.h"
#include "sheet/ExcelOle.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(XlsImportText, CellTextByKind) {
    TDate march5 = 0;
    ASSERT_TRUE(tryEncodeDate(2019, 3, 5, march5));
    // Numbers use a decimal comma and are rounded to 15 significant digits, so 0.1 + 0.2 reads
    // 0,3. 1e20 and 0.000001 are written in scientific notation, 0.00001 is not. Money::fromRaw
    // counts ten-thousandths, so 12345000 is 1.234,50 €, and a date's 0.75 time part is dropped.
    const struct {
        const char* what;
        TCellValue value;
        const char* text;
    } cases[] = {
        {"empty", TCellValue{}, ""},
        {"number with decimal comma", TCellValue::number(1234.5), "1234,5"},
        {"whole number", TCellValue::number(42), "42"},
        {"negative", TCellValue::number(-12.25), "-12,25"},
        {"float noise rounded at 15 digits", TCellValue::number(0.1 + 0.2), "0,3"},
        {"twelve-digit integer", TCellValue::number(123456789012.0), "123456789012"},
        {"large in scientific", TCellValue::number(1e20), "1E20"},
        {"small in scientific", TCellValue::number(0.000001), "1E-6"},
        {"smallest fixed", TCellValue::number(0.00001), "0,00001"},
        {"currency with euro", TCellValue::currency(Money::fromRaw(12345000)), "1.234,50 €"},
        {"negative currency", TCellValue::currency(Money::fromRaw(-125000)), "-12,50 €"},
        {"date without time", TCellValue::date(march5 + 0.75), "05/03/2019"},
        {"text trimmed", TCellValue::text(QStringLiteral("  abc \t")), "abc"},
        {"inner blanks kept", TCellValue::text(QStringLiteral(" a  b ")), "a  b"},
        {"boolean true", TCellValue::boolean(true), "true"},
        {"boolean false", TCellValue::boolean(false), "false"},
        {"error", TCellValue::error(QStringLiteral("#DIV/0!")), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cellValueToImportText(c.value), QString::fromUtf8(c.text)) << c.what;
}

TEST(XlsImport, ReadsLibreOfficeWorkbooksInBothFormats) {
    // Both files hold the same workbook, so every expectation below holds for each.
    for (const char* name : {"kinds.xlsx", "kinds.xls"}) {
        TImportaDiarioXls reader(0);
        reader.SetFileName(testDataPath(QStringLiteral("sheet/") + name));
        reader.Open();
        ASSERT_FALSE(reader.Error()) << name << reader.ErrorMessage().toStdString();
        EXPECT_EQ(reader.RowCount(), 40) << name;
        EXPECT_EQ(reader.ColCount(), 9) << name;
        // Row 1 is the header row. Cell (4,3) holds an error and reads empty though its kind is
        // Error, and (99999,200) lies far outside the 40 by 9 sheet and reads empty.
        const struct {
            int row, col;
            const char* text;
        } cells[] = {
            {1, 1, "Fecha"},  {2, 1, "05/03/2019"}, {2, 2, "abc"},   {2, 3, "1234,5"},
            {3, 3, "-12,5"},  {2, 4, "true"},       {3, 4, "false"}, {4, 3, ""},
            {4, 1, "1222"},   {7, 1, ""},           {5, 2, "0,1"},   {40, 1, "última fila"},
            {99999, 200, ""},
        };
        for (const auto& c : cells)
            EXPECT_EQ(reader.GetCellAsString(c.row, c.col), QString::fromUtf8(c.text))
                << name << " " << c.row << "," << c.col;
        EXPECT_EQ(reader.GetCell(4, 3).kind(), TCellKind::Error) << name;
        EXPECT_EQ(reader.GetCell(2, 1).kind(), TCellKind::Date) << name;
        // A cell outside the sheet cannot be read: empty, never a failure.
        EXPECT_TRUE(reader.GetCell(0, 1).isEmpty()) << name;
        // Rows start at 1: row 0 and negative rows lie outside the sheet.
        EXPECT_EQ(reader.GetCellAsString(-3, 2), QString()) << name;
        // Closing an opened workbook sets no error.
        reader.Close();
        EXPECT_FALSE(reader.Error()) << name;
    }
}

TEST(XlsImport, RowCountIsTheLastRowHoldingAValue) {
    for (const char* name : {"rows2to10.xlsx", "rows2to10.xls"}) {
        TImportaDiarioXls reader(0);
        reader.SetFileName(testDataPath(QStringLiteral("sheet/") + name));
        reader.Open();
        // Row 1 has no value, yet the count is 10: RowCount is the last row holding a value, not
        // the number of filled rows.
        EXPECT_EQ(reader.RowCount(), 10) << name;
        EXPECT_EQ(reader.GetCellAsString(1, 2), QString()) << name;
        EXPECT_EQ(reader.GetCellAsString(2, 2), QStringLiteral("uno")) << name;
    }
}

TEST(XlsImport, FileThatCannotBeOpenedYieldsNoRows) {
    TTempDir dir;
    // A text export under an .xls name is read now (bank portals make them); binary junk is not.
    const QString junk =
        dir.write(QStringLiteral("extracto.xls"), QByteArray("\x01\x02\0;01/02/2019;uno;10\n", 22));
    const QString missing = dir.file(QStringLiteral("no-existe.xlsx"));
    for (const QString& path : {junk, missing}) {
        TImportaDiarioXls reader(2019);
        reader.SetFileName(path);
        reader.Open();
        EXPECT_TRUE(reader.Error());
        // The reader's reason follows the message, after the file's name.
        EXPECT_TRUE(reader.ErrorMessage().startsWith(
            QStringLiteral("XLSIMPOR: ERROR ABRIENDO EL FICHERO ") + path + QStringLiteral(". ") +
            QFileInfo(path).fileName() + QStringLiteral(": ")))
            << reader.ErrorMessage().toStdString();
        // -1 rows marks a file that was never opened; an empty sheet that does open reports 0.
        EXPECT_EQ(reader.RowCount(), -1);
        EXPECT_EQ(reader.GetCellAsString(1, 1), QString());
    }
}

TEST(XlsImport, EmptySheetHasNoRows) {
    TTempDir dir;
    const QString path = dir.file(QStringLiteral("vacio.xlsx"));
    {
        TExcelOle excel;
        ASSERT_TRUE(excel.GetExcel());
        ASSERT_TRUE(excel.CreateBook(path));
    }
    TImportaDiarioXls reader(0);
    reader.SetFileName(path);
    reader.Open();
    EXPECT_FALSE(reader.Error());
    EXPECT_EQ(reader.RowCount(), 0);
    EXPECT_EQ(reader.ColCount(), 0);
}

TEST(XlsImport, SameFileNameDoesNotCloseTheWorkbook) {
    const QString path = testDataPath(QStringLiteral("sheet/kinds.xlsx"));
    TImportaDiarioXls reader(0);
    reader.SetFileName(path);
    reader.Open();
    ASSERT_EQ(reader.GetCellAsString(1, 1), QStringLiteral("Fecha"));
    // Setting the name that is already open keeps the workbook, so the cell stays readable without
    // another Open.
    reader.SetFileName(path);
    EXPECT_EQ(reader.GetCellAsString(1, 1), QStringLiteral("Fecha"));
    // Another name closes it: nothing can be read until the next Open.
    reader.SetFileName(testDataPath(QStringLiteral("sheet/rows2to10.xlsx")));
    EXPECT_EQ(reader.GetCellAsString(1, 1), QString());
    reader.Open();
    EXPECT_EQ(reader.GetCellAsString(2, 2), QStringLiteral("uno"));
}

}  // namespace
