/*
 * Drives the xlsx writer in two ways: through TExcelOle, the cell-and-range interface the report
 * code uses, and through writeXlsx on a TWorkbook built directly. Each saved file is read back
 * with readXlsx, and partText opens the saved zip so the tests can inspect raw XML parts. Besides
 * round-tripping values, styles, column widths and page setup, the tests pin down how a failed
 * save behaves: the earlier file must survive and no temporary file may remain, including when a
 * file size limit stands in for a full disk. The last test covers characters that XML cannot
 * carry.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <vector>

#include "sheet/ExcelOle.h"
#include "sheet/XlsxReader.h"
#include "sheet/XlsxWriter.h"
#include "sheet/ZipArchive.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestSupport.h"

namespace {

// Colours in the form the TExcelOle calls take them. The read-back checks on fontColor and
// fillColor, and the FF-prefixed codes searched in styles.xml below, show the byte order the saved
// file must use.
constexpr int kDarkBlue = 6299648;
constexpr int kPaleBlue = 16247773;

// Returns one zip part as text, or an empty string if the archive or the part cannot be read.
// Reads are capped at 1 << 20 bytes, that is 1 MiB. An empty result makes the contains checks
// below fail instead of crashing the test.
QString partText(const QString& path, const QString& part) {
    TZipArchive zip;
    std::vector<char> data;
    if (!zip.open(path, nullptr) || !zip.read(part, 1 << 20, data, nullptr))
        return {};
    return QString::fromUtf8(data.data(), static_cast<qsizetype>(data.size()));
}

// What the report writer does, in small: values of every kind, layered formats, widths and
// the page setup the PDF export asks for; saved, then read back by our reader.
TEST(XlsxWriter, RoundTripsValuesStylesWidthsAndPageSetup) {
    TTempDir dir;
    const QString path = dir.file(QStringLiteral("informe.xlsx"));
    // GetExcel and CreateBook must both succeed before any cell call. The book lives in memory
    // until SaveBook writes it to the path.
    TExcelOle x;
    ASSERT_TRUE(x.GetExcel());
    ASSERT_TRUE(x.CreateBook(path));
    ASSERT_TRUE(x.writeString(1, 1, QStringLiteral("Empresa Ñandú, S.L.")));
    ASSERT_TRUE(x.writeString(2, 2, QStringLiteral("Documento de conciliación de cuentas")));
    ASSERT_TRUE(x.RangeFontBold(x.getRange(2, 1, 2, 12), true));
    ASSERT_TRUE(x.RangeFontColor(x.getRange(1, 1, 2, 12), kDarkBlue));
    // The format is set before the date is written and uses the Spanish year letters aaaa. The
    // styles.xml checks below require it to be saved as dd/mm/yyyy, with no trace of aaaa.
    ASSERT_TRUE(x.SetCellFormat(6, 3, QStringLiteral("dd/mm/aaaa")));
    // 43529 and 43530 are date serials. Both must read back as the same serials with the date
    // kind.
    ASSERT_TRUE(x.writeDate(6, 3, 43529));
    ASSERT_TRUE(x.writeDate(7, 3, 43530));  // General format: saved as a short date
    // Money keeps four decimal places in its raw value, so -12345678 is -1234.5678. It reads back
    // as a plain number carrying the #,##0.00 format.
    ASSERT_TRUE(x.writeCurrency(8, 8, Money::fromRaw(-12345678)));
    // Border code 9 and alignment code -4152 must read back as a bottom border and right
    // alignment, as the checks on balance below show.
    ASSERT_TRUE(x.RangeCellBoderLine(x.getRange(8, 7, 8, 8), 9));
    ASSERT_TRUE(x.RangeCellColor(x.getRange(8, 8, 8, 8), kPaleBlue));
    ASSERT_TRUE(x.RangeHorizontalAlignment(x.getRange(8, 8, 8, 8), -4152));
    // This range format uses a period as the thousands separator. It must be saved and read back
    // as #,##0, and the raw #.##0 must not appear in styles.xml.
    ASSERT_TRUE(x.RangeNumericFormat(x.getRange(10, 5, 12, 5), QStringLiteral("#.##0")));
    ASSERT_TRUE(x.writeInteger(10, 5, 1234567));
    // The text format is set before the write, so 00123 stays text instead of becoming the number
    // 123.
    ASSERT_TRUE(x.RangeNumericFormat(x.getRange(10, 3, 12, 3), QStringLiteral("@")));
    ASSERT_TRUE(x.writeString(10, 3, QStringLiteral("00123")));
    ASSERT_TRUE(x.RangeCellUnderline(x.getRange(11, 1, 11, 11)));
    ASSERT_TRUE(x.RangeFontItalic(x.getRange(11, 1, 11, 11), true));
    ASSERT_TRUE(x.writeNumber(12, 4, 0.1));
    // The in-memory kind is checked before saving. If it fails here, the fault lies in the
    // writer's cell call and not in the save.
    ASSERT_TRUE(x.Book()->sheet(0).value(12, 4).kind() == TCellKind::Number);
    // Boolean and error values have no TExcelOle call, so they are put straight into the in-memory
    // sheet.
    x.Book()->sheet(0).setValue(13, 1, TCellValue::boolean(true));
    x.Book()->sheet(0).setValue(13, 2, TCellValue::error(QStringLiteral("#N/A")));
    const int widths[] = {5, 12, 25, 12, 15, 3, 25, 12, 3, 27, 5};
    // ColumnWidth takes 1-based columns, so widths[c] belongs to column c + 1. Column 12 is left
    // untouched and must read back at the default width.
    for (int c = 0; c < 11; ++c)
        ASSERT_TRUE(x.ColumnWidth(c + 1, widths[c]));
    // The font size and name cover rows 1 to 14 and columns 1 to 11. They are layered over the
    // bold, colour and italic already set, and all of these must end up together in one style per
    // cell.
    ASSERT_TRUE(x.RangeFontSize(x.getRange(1, 1, 14, 11), 11));
    ASSERT_TRUE(x.RangeFontName(x.getRange(1, 1, 14, 11), QStringLiteral("Calibri")));
    // The page setup is edited in place through this reference. fitToWidth 1 and fitToHeight 0
    // must read back exactly as given.
    TPageSetup& page = x.Book()->sheet(0).pageSetup();
    page.fitToPage = true;
    page.fitToWidth = 1;
    page.fitToHeight = 0;
    ASSERT_TRUE(parseCellArea(QStringLiteral("A:I"), page.printArea));
    ASSERT_TRUE(x.SaveBook());

    QString error;
    auto book = readXlsx(path, &error);
    ASSERT_TRUE(book) << error.toStdString();
    const TWorksheet& ws = book->sheet(0);
    EXPECT_EQ(ws.name(), QStringLiteral("Hoja1"));
    // Each row gives the value and the number format code the read-back style must show. General
    // marks cells that were given no explicit format.
    const struct {
        const char* what;
        int row, col;
        TCellValue value;
        const char* format;
    } cells[] = {
        {"accented text", 1, 1, TCellValue::text(QStringLiteral("Empresa Ñandú, S.L.")), "General"},
        {"date in its own format", 6, 3, TCellValue::date(43529), "dd/mm/yyyy"},
        {"date given a short date format", 7, 3, TCellValue::date(43530), "dd/mm/yyyy"},
        {"currency reads back as a number", 8, 8, TCellValue::number(-1234.5678), "#,##0.00"},
        {"integer with grouping", 10, 5, TCellValue::number(1234567), "#,##0"},
        {"text with the text format", 10, 3, TCellValue::text(QStringLiteral("00123")), "@"},
        {"fraction", 12, 4, TCellValue::number(0.1), "General"},
        {"boolean", 13, 1, TCellValue::boolean(true), "General"},
        {"error", 13, 2, TCellValue::error(QStringLiteral("#N/A")), "General"},
    };
    for (const auto& c : cells) {
        EXPECT_TRUE(ws.value(c.row, c.col) == c.value) << c.what;
        EXPECT_EQ(book->style(ws.styleIndex(c.row, c.col)).numberFormat,
                  QString::fromLatin1(c.format))
            << c.what;
    }
    // Row 2 was given bold over columns 1 to 12, the dark colour over rows 1 and 2, and then the
    // font size and name. All four must meet in this one style.
    const TCellStyle& title = book->style(ws.styleIndex(2, 2));
    EXPECT_TRUE(title.bold);
    EXPECT_EQ(title.fontColor, 0x002060u);
    EXPECT_EQ(title.fontName, QStringLiteral("Calibri"));
    EXPECT_DOUBLE_EQ(title.fontSize, 11.0);
    const TCellStyle& balance = book->style(ws.styleIndex(8, 8));
    EXPECT_TRUE(balance.bottomBorder);
    EXPECT_TRUE(balance.hasFill);
    EXPECT_EQ(balance.fillColor, 0xDDEBF7u);
    EXPECT_EQ(balance.hAlign, THAlign::Right);
    const TCellStyle& heading = book->style(ws.styleIndex(11, 4));
    EXPECT_TRUE(heading.underline);
    EXPECT_TRUE(heading.italic);
    for (int c = 0; c < 11; ++c)
        EXPECT_DOUBLE_EQ(ws.columnWidth(c + 1), widths[c]) << c;
    EXPECT_DOUBLE_EQ(ws.columnWidth(12), TWorksheet::kDefaultColumnWidth);
    // The test never sets paper size 9; the value comes from the writer itself.
    EXPECT_EQ(ws.pageSetup().paperSize, 9);
    EXPECT_TRUE(ws.pageSetup().fitToPage);
    EXPECT_EQ(ws.pageSetup().fitToWidth, 1);
    EXPECT_EQ(ws.pageSetup().fitToHeight, 0);
    EXPECT_EQ(ws.pageSetup().printArea.firstCol, 1);
    EXPECT_EQ(ws.pageSetup().printArea.lastCol, 9);
    EXPECT_EQ(ws.pageSetup().printArea.lastRow, 0);

    // In the file: canonical codes, colours with red in the high byte, one format per style.
    const QString styles = partText(path, QStringLiteral("xl/styles.xml"));
    EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"dd/mm/yyyy\"")))
        << styles.toStdString();
    EXPECT_FALSE(styles.contains(QStringLiteral("aaaa")));
    EXPECT_FALSE(styles.contains(QStringLiteral("#.##0")));
    EXPECT_TRUE(styles.contains(QStringLiteral("FF002060")));
    EXPECT_TRUE(styles.contains(QStringLiteral("FFDDEBF7")));
    EXPECT_FALSE(styles.contains(QStringLiteral("FF602000")));
    // The count attribute begins 16 characters after the start of the match, which is the length
    // of the searched text. Up to three characters are read from there and the quote is removed.
    const qsizetype xfs = styles.indexOf(QStringLiteral("<cellXfs count=\""));
    ASSERT_GE(xfs, 0);
    // Fewer than 15 cell formats means that cells with the same formatting share one record,
    // instead of each range call adding its own.
    EXPECT_LT(styles.mid(xfs + 16, 3).remove(QLatin1Char('"')).toInt(), 15);
    const QString workbook = partText(path, QStringLiteral("xl/workbook.xml"));
    EXPECT_TRUE(workbook.contains(QStringLiteral("Hoja1!$A:$I"))) << workbook.toStdString();
}

TEST(XlsxWriter, FailedSaveLeavesThePreviousFile) {
    TTempDir dir;
    const QString path = dir.file(QStringLiteral("informe.xlsx"));
    // This first save must succeed. It produces the file that the failed save below has to leave
    // untouched.
    TWorkbook first;
    first.addSheet(QStringLiteral("Hoja1"))
        .setValue(1, 1, TCellValue::text(QStringLiteral("bueno")));
    QString error;
    ASSERT_TRUE(writeXlsx(first, path, &error)) << error.toStdString();

    TWorkbook bad;
    bad.addSheet(QStringLiteral("Hoja1"))
        .setValue(1, 1, TCellValue::text(QString(40000, QLatin1Char('x'))));
    EXPECT_FALSE(writeXlsx(bad, path, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("A1"))) << error.toStdString();
    auto back = readXlsx(path, &error);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->sheet(0).value(1, 1) == TCellValue::text(QStringLiteral("bueno")));
    // Exactly one file, hidden ones included, shows that the failed save left no temporary file
    // beside the original.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // A path into a folder that does not exist must fail with a message; the writer does not
    // create the missing folders.
    EXPECT_FALSE(writeXlsx(first, dir.file(QStringLiteral("no/hay/carpeta.xlsx")), &error));
    EXPECT_FALSE(error.isEmpty());
}

// A disk that fills up during the save: the save fails naming the file, the earlier workbook
// stays whole under its name and no temporary file is left; without an earlier one, no file.
TEST(XlsxWriter, FullDiskKeepsThePreviousWorkbookOrNone) {
    TWorkbook big;
    TWorksheet& ws = big.addSheet(QStringLiteral("Hoja1"));
    // 3000 rows of distinct text make the saved file larger than the 4096-byte limit set below.
    for (int r = 1; r <= 3000; ++r)
        ws.append(r, 1, TCellValue::text(QStringLiteral("Movimiento número %1").arg(r)), 0);
    TWorkbook small;
    small.addSheet(QStringLiteral("Hoja1"))
        .setValue(1, 1, TCellValue::text(QStringLiteral("bueno")));
    // The loop runs once with an earlier workbook at the path and once without one.
    for (const bool previous : {true, false}) {
        TTempDir dir;
        const QString path = dir.file(QStringLiteral("informe.xlsx"));
        QString error;
        if (previous)
            ASSERT_TRUE(writeXlsx(small, path, &error)) << error.toStdString();
        bool written = true;
        {
            // The limit lasts only for this block, so the read-back below and the next iteration's
            // first save run without it.
            const TFileSizeLimit fullDisk(4096);
            written = writeXlsx(big, path, &error);
        }
        EXPECT_FALSE(written) << previous;
        EXPECT_TRUE(error.contains(QStringLiteral("informe.xlsx"))) << error.toStdString();
        // Hidden files are listed too, so a leftover temporary file would show up here.
        const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        if (previous) {
            EXPECT_EQ(left, QStringList{QStringLiteral("informe.xlsx")});
            auto back = readXlsx(path, &error);
            ASSERT_TRUE(back) << error.toStdString();
            EXPECT_TRUE(back->sheet(0).value(1, 1) == TCellValue::text(QStringLiteral("bueno")));
        } else {
            EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
        }
    }
}

// A NUL inside a text used to end the cell there; U+FFFE and a lone surrogate are no XML
// characters and would make the file unreadable. They are dropped, the rest of the text stays.
TEST(XlsxWriter, CharactersXmlCannotHoldAreDropped) {
    TTempDir dir;
    const QString path = dir.file(QStringLiteral("informe.xlsx"));
    // Expected reads: NUL, U+FFFE, U+FFFF and the lone high surrogate vanish. The surrogate pair
    // of the emoji, the tab and U+0001 come back unchanged.
    const struct {
        QString written;
        QString read;
    } cases[] = {
        {QStringLiteral("TRANSF") + QChar(0) + QStringLiteral("ERENCIA Ñ"),
         QStringLiteral("TRANSFERENCIA Ñ")},
        {QStringLiteral("a") + QChar(0xFFFE) + QChar(0xFFFF) + QStringLiteral("b"),
         QStringLiteral("ab")},
        {QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y"), QStringLiteral("xy")},
        {QStringLiteral("emoji ") + QString::fromUcs4(U"\U0001F600"),
         QStringLiteral("emoji ") + QString::fromUcs4(U"\U0001F600")},
        {QStringLiteral("tab\tcontrol") + QChar(1), QStringLiteral("tab\tcontrol") + QChar(1)},
    };
    TWorkbook book;
    TWorksheet& ws = book.addSheet(QStringLiteral("Hoja1"));
    int row = 0;
    // Each case is written to its own row starting at row 1. The read loop below walks the rows
    // the same way.
    for (const auto& c : cases)
        ws.setValue(++row, 1, TCellValue::text(c.written));
    QString error;
    ASSERT_TRUE(writeXlsx(book, path, &error)) << error.toStdString();
    auto back = readXlsx(path, &error);
    ASSERT_TRUE(back) << error.toStdString();
    row = 0;
    for (const auto& c : cases)
        EXPECT_EQ(back->sheet(0).value(++row, 1).textValue(), c.read) << row;
}

}  // namespace
