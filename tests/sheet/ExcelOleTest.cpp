/*
 * Tests TExcelOle, which must be connected with GetExcel before a workbook is created or opened, a
 * sheet selected, and cells read, written or formatted. Results are checked on the in-memory
 * TWorkbook that Book() exposes, or by reopening the saved file with openWorkbookFile. The wrapper
 * keeps a current range: getRange sets it, writeCurrency formats through it, and the range-less
 * formatting forms act on it. The guard tests pin down which calls return false or sentinel values
 * when there is no connection, workbook or sheet, and which calls throw TExcelError on bad
 * coordinates. Colours go in with blue in the high byte and are stored with red in the high byte.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "sheet/ExcelOle.h"
#include "sheet/WorkbookFile.h"
#include "tests/support/TestSupport.h"

namespace {

// In the application's encoding blue sits in the high byte: 96 × 65536 + 32 × 256 + 0 = 6299648.
// The file stores the same colour as 0x002060.
constexpr int kDarkBlue = 6299648;   // red 0, green 32, blue 96
// 247 × 65536 + 235 × 256 + 221 = 16247773, which the file stores as 0xDDEBF7.
constexpr int kPaleBlue = 16247773;  // red 221, green 235, blue 247
// Equal to 0xFFFFFF. All three bytes are the same, so both byte orders give the same value.
constexpr int kWhite = 16777215;

// A connected wrapper with a new workbook saved in a temporary folder.
struct OpenBook {
    // Declared before path, so it is constructed first and path's initializer can call it. Members
    // are built in declaration order whatever the initializer list says.
    TTempDir dir;
    TExcelOle excel;
    QString path;

    // Connects, then creates and saves the workbook at path, leaving its one sheet selected.
    OpenBook() : path(dir.file(QStringLiteral("informe.xlsx"))) {
        EXPECT_TRUE(excel.GetExcel());
        EXPECT_TRUE(excel.CreateBook(path));
    }
};

TEST(ExcelOleConnection, ConnectsAtOnceAndLetsGo) {
    TExcelOle excel;
    EXPECT_FALSE(excel.testExcel());
    // FreeExcel returns true even when nothing is connected, so callers can release without
    // checking first.
    EXPECT_TRUE(excel.FreeExcel());  // nothing to let go
    EXPECT_TRUE(excel.GetExcel());
    // A second GetExcel on a connected wrapper also succeeds.
    EXPECT_TRUE(excel.GetExcel());
    EXPECT_TRUE(excel.testExcel());
    EXPECT_TRUE(excel.OwnsExcel());
    // A fresh connection starts hidden.
    EXPECT_FALSE(excel.Visible());
    excel.SetVisible(true);
    EXPECT_TRUE(excel.Visible());
    EXPECT_TRUE(excel.FreeExcel());
    // After FreeExcel, Visible reads false even though SetVisible(true) ran before.
    EXPECT_FALSE(excel.testExcel());
    EXPECT_FALSE(excel.Visible());
    excel.SetVisible(true);  // not connected: nothing changes
    EXPECT_FALSE(excel.Visible());
}

TEST(ExcelOleConnection, FreeExcelClosesTheWorkbookWithoutSaving) {
    OpenBook b;
    ASSERT_TRUE(b.excel.writeString(1, 1, QStringLiteral("sin guardar")));
    // Leaves a non-empty current range, so the test can check that FreeExcel clears it as well.
    const TRange r = b.excel.getRange(1, 1, 1, 1);
    EXPECT_FALSE(r.isEmpty());
    // The unsaved write is discarded. The file on disk still holds only the empty workbook that
    // CreateBook saved.
    EXPECT_TRUE(b.excel.FreeExcel());
    EXPECT_FALSE(b.excel.testBook());
    EXPECT_FALSE(b.excel.testSheet());
    EXPECT_TRUE(b.excel.Range().isEmpty());
    QString error;
    auto book = openWorkbookFile(b.path, &error);
    ASSERT_TRUE(book) << error.toStdString();
    // The reopen succeeds because CreateBook saved the file, but A1 holds nothing.
    EXPECT_TRUE(book->sheet(0).value(1, 1).isEmpty());
}

TEST(ExcelOleGuards, NeutralResultsWithoutWorkbookOrSheet) {
    TExcelOle excel;
    // Without GetExcel, even creating or opening a workbook fails.
    EXPECT_FALSE(excel.CreateBook(QStringLiteral("x.xlsx")));  // not connected
    EXPECT_FALSE(excel.OpenBook(QStringLiteral("x.xlsx")));
    ASSERT_TRUE(excel.GetExcel());
    QStringList names{QStringLiteral("antes")};
    int maxRow = 7, maxCol = 7;
    // Connected but with no workbook, save and close have nothing to do and return true, while
    // every sheet operation returns false.
    EXPECT_TRUE(excel.SaveBook());
    EXPECT_TRUE(excel.CloseBook(true));
    EXPECT_FALSE(excel.GetSheet(1));
    // On failure the list is left untouched. On success GetSheetNames appends to it rather than
    // replacing it.
    EXPECT_FALSE(excel.GetSheetNames(names));
    EXPECT_EQ(names, QStringList{QStringLiteral("antes")});
    // Both outputs are zeroed even though the call fails, so the 7s do not survive.
    EXPECT_FALSE(excel.GetSheetRange(maxRow, maxCol));
    EXPECT_EQ(maxRow, 0);
    EXPECT_EQ(maxCol, 0);
    EXPECT_FALSE(excel.ColumnWidth(1, 10));
    EXPECT_TRUE(excel.GetCell(1, 1).isEmpty());
    EXPECT_EQ(excel.GetCellFormat(1, 1), QString());
    EXPECT_EQ(excel.GetCellFontName(1, 1), QString());
    // Numeric getters return -1 and text getters return an empty QString when there is no sheet.
    EXPECT_EQ(excel.GetCellFontSize(1, 1), -1);
    EXPECT_EQ(excel.GetCellFontColor(1, 1), -1);
    EXPECT_EQ(excel.GetCellColor(1, 1), -1);
    EXPECT_FALSE(excel.SetCellFormat(1, 1, QStringLiteral("@")));
    EXPECT_FALSE(excel.SetCellFontName(1, 1, QStringLiteral("Arial")));
    EXPECT_FALSE(excel.SetCellFontSize(1, 1, 12));
    EXPECT_FALSE(excel.SetCellFontColor(1, 1, kDarkBlue));
    EXPECT_FALSE(excel.SetCellColor(1, 1, kWhite));
    EXPECT_FALSE(excel.writeString(1, 1, QStringLiteral("x")));
    EXPECT_FALSE(excel.writeInteger(1, 1, 1));
    EXPECT_FALSE(excel.writeDate(1, 1, 43529));
    EXPECT_FALSE(excel.writeCurrency(1, 1, Money::fromRaw(1)));
    EXPECT_FALSE(excel.writeNumber(1, 1, 1.5));
    EXPECT_FALSE(excel.writePercent(1, 1, 0.5));
    // getRange without sheet: empty, and the current range stays as it was.
    const TRange kept{42, 1, 1, 1, 1, 1};
    // Installs a current range whose book field is 42, which names no open workbook.
    excel.SetRange(kept);
    EXPECT_TRUE(excel.getRange(3, 1, 5, 11).isEmpty());
    EXPECT_EQ(excel.Range().book, 42u);
    // The form without a range argument uses the current range. It fails because workbook 42
    // cannot be resolved.
    EXPECT_FALSE(excel.RangeFontBold(true));  // a range of no open workbook
}

TEST(ExcelOleGuards, UnguardedOperationsThrowAndGuardedOnesAnswerFalse) {
    OpenBook b;
    // Row 0 and column kMaxSheetCols + 1 fall outside the 1-based sheet. GetCell and getRange
    // throw instead of returning a sentinel.
    EXPECT_THROW(b.excel.GetCell(0, 1), TExcelError);
    EXPECT_THROW(b.excel.GetCell(1, kMaxSheetCols + 1), TExcelError);
    ASSERT_FALSE(b.excel.getRange(1, 1, 2, 2).isEmpty());
    EXPECT_THROW(b.excel.getRange(0, 1, 2, 2), TExcelError);
    // A failing getRange clears the current range, so a following range-less call cannot act on
    // the earlier block.
    EXPECT_TRUE(b.excel.Range().isEmpty());  // emptied before the failing step
    // Writers, setters and getters catch the same bad coordinates and return false or -1.
    EXPECT_FALSE(b.excel.writeString(0, 1, QStringLiteral("x")));
    EXPECT_FALSE(b.excel.SetCellFormat(-1, 1, QStringLiteral("@")));
    EXPECT_EQ(b.excel.GetCellFontSize(1, 0), -1);
    // A new workbook has one sheet and numbering starts at 1, so sheet 2 does not exist.
    EXPECT_FALSE(b.excel.GetSheet(2));
    // 32767 characters is the longest text a cell accepts; one more is refused.
    EXPECT_FALSE(b.excel.writeString(1, 1, QString(32768, QLatin1Char('x'))));
    EXPECT_TRUE(b.excel.writeString(1, 1, QString(32767, QLatin1Char('x'))));
    // Infinite numbers are refused.
    EXPECT_FALSE(b.excel.writeNumber(1, 2, std::numeric_limits<double>::infinity()));
}

TEST(ExcelOleBook, CreateBookSavesTheEmptyWorkbookAtOnce) {
    OpenBook b;
    // FileName reports the path given to CreateBook.
    EXPECT_EQ(b.excel.FileName(), b.path);
    EXPECT_TRUE(b.excel.testSheet());
    QStringList names{QStringLiteral("antes")};
    EXPECT_TRUE(b.excel.GetSheetNames(names));
    // The name is appended after the existing entry. The new workbook's only sheet is Hoja1.
    EXPECT_EQ(names, (QStringList{QStringLiteral("antes"), QStringLiteral("Hoja1")}));
    QString error;
    auto book = openWorkbookFile(b.path, &error);
    ASSERT_TRUE(book) << error.toStdString();
    // CreateBook wrote the file at once: one sheet, no cells.
    EXPECT_EQ(book->sheetCount(), 1);
    EXPECT_EQ(book->sheet(0).cellCount(), 0u);
}

TEST(ExcelOleBook, CreateBookInAMissingFolderKeepsTheBookWithoutSheet) {
    TTempDir dir;
    TExcelOle excel;
    ASSERT_TRUE(excel.GetExcel());
    const QString path = dir.file(QStringLiteral("no/existe/informe.xlsx"));
    // Saving into a folder that does not exist fails. CreateBook then returns false and sets
    // LastError, yet keeps the workbook open with no sheet selected.
    EXPECT_FALSE(excel.CreateBook(path));
    EXPECT_TRUE(excel.testBook());
    EXPECT_FALSE(excel.testSheet());
    EXPECT_FALSE(excel.LastError().isEmpty());
    EXPECT_FALSE(QFile::exists(path));
}

TEST(ExcelOleBook, CloseBookSavesOnlyWhenAsked) {
    // Both passes can reopen the file because CreateBook already saved it. Only save = true
    // carries the written 3.25 into it.
    for (bool save : {true, false}) {
        OpenBook b;
        ASSERT_TRUE(b.excel.writeNumber(2, 2, 3.25));
        EXPECT_TRUE(b.excel.CloseBook(save));
        EXPECT_FALSE(b.excel.testBook());
        EXPECT_FALSE(b.excel.testSheet());
        auto book = openWorkbookFile(b.path, nullptr);
        ASSERT_TRUE(book);
        // The stored value matches exactly when the book was saved on close.
        EXPECT_EQ(book->sheet(0).value(2, 2) == TCellValue::number(3.25), save);
    }
}

TEST(ExcelOleBook, XlsWorkbookReadsButDoesNotSave) {
    TExcelOle excel;
    ASSERT_TRUE(excel.GetExcel());
    // A legacy .xls fixture: reading works, saving does not.
    ASSERT_TRUE(excel.OpenBook(testDataPath(QStringLiteral("sheet/kinds.xls"))));
    EXPECT_TRUE(excel.GetSheet(2));
    EXPECT_EQ(excel.GetCell(1, 1), TCellValue::text(QStringLiteral("segunda hoja")));
    // SaveBook fails. CloseBook(true) fails at its save step without closing, so only
    // CloseBook(false) releases the workbook.
    EXPECT_FALSE(excel.SaveBook());
    EXPECT_FALSE(excel.CloseBook(true));
    EXPECT_TRUE(excel.testBook());  // the failing step leaves the workbook open
    EXPECT_TRUE(excel.CloseBook(false));
}

TEST(ExcelOleSheet, UsedAreaCountsValuesNotFormats) {
    OpenBook b;
    int maxRow = -1, maxCol = -1;
    // An empty sheet has no used area: the call returns false and writes zero over both -1
    // starting values.
    EXPECT_FALSE(b.excel.GetSheetRange(maxRow, maxCol));
    EXPECT_EQ(maxRow, 0);
    EXPECT_EQ(maxCol, 0);
    ASSERT_TRUE(b.excel.writeString(40, 3, QStringLiteral("última fila")));
    ASSERT_TRUE(b.excel.writeNumber(5, 9, 1));
    // A formatted cell further down and right holds no value and does not count.
    ASSERT_TRUE(b.excel.RangeFontBold(b.excel.getRange(60, 12, 60, 12), true));
    ASSERT_TRUE(b.excel.RangeCellColor(b.excel.getRange(45, 1, 45, 11), kWhite));
    // The extent is taken per axis over cells that hold values. The last row comes from (40, 3)
    // and the last column from (5, 9), although no cell sits at (40, 9).
    EXPECT_TRUE(b.excel.GetSheetRange(maxRow, maxCol));
    EXPECT_EQ(maxRow, 40);
    EXPECT_EQ(maxCol, 9);
}

TEST(ExcelOleCells, WritersStoreTheirKinds) {
    OpenBook b;
    TExcelOle& x = b.excel;
    // The leading apostrophe is dropped and the rest is kept as text, so a number-looking string
    // stays text.
    ASSERT_TRUE(x.writeString(1, 1, QStringLiteral("'(1.234,50)")));
    // Leading zeros survive because writeString never converts to a number.
    ASSERT_TRUE(x.writeString(1, 2, QStringLiteral("0123")));
    // 2^53 + 1 has no exact double. It reads back as the nearest one, 2^53 = 9007199254740992.
    ASSERT_TRUE(x.writeInteger(1, 3, 9007199254740993LL));
    // The .5 fraction, the time part of the date, is kept.
    ASSERT_TRUE(x.writeDate(1, 4, 43529.5));
    ASSERT_TRUE(x.writeNumber(1, 5, -0.125));
    ASSERT_TRUE(x.writePercent(1, 6, 0.25));
    ASSERT_TRUE(x.writeCurrency(1, 7, Money::fromRaw(12345678)));
    EXPECT_EQ(x.GetCell(1, 1), TCellValue::text(QStringLiteral("(1.234,50)")));
    EXPECT_EQ(x.GetCell(1, 2), TCellValue::text(QStringLiteral("0123")));
    EXPECT_EQ(x.GetCell(1, 3), TCellValue::number(9007199254740992.0));
    EXPECT_EQ(x.GetCell(1, 4), TCellValue::date(43529.5));
    EXPECT_EQ(x.GetCell(1, 5), TCellValue::number(-0.125));
    // The percentage is the plain number; its format is not touched.
    EXPECT_EQ(x.GetCell(1, 6), TCellValue::number(0.25));
    EXPECT_EQ(x.GetCellFormat(1, 6), QStringLiteral("General"));
    // Currency: the exact value, and that one cell formatted through the current range.
    EXPECT_EQ(x.GetCell(1, 7), TCellValue::currency(Money::fromRaw(12345678)));
    EXPECT_DOUBLE_EQ(x.GetCell(1, 7).toDouble(), 1234.5678);
    // The format uses a thousands dot and a decimal comma. The file stores it canonically as
    // #,##0.00.
    EXPECT_EQ(x.GetCellFormat(1, 7), QStringLiteral("#.##0,00"));
    // The neighbours keep General, so only the written cell was formatted.
    EXPECT_EQ(x.GetCellFormat(1, 8), QStringLiteral("General"));
    EXPECT_EQ(x.GetCellFormat(2, 7), QStringLiteral("General"));
    // writeCurrency leaves the current range on its own single cell.
    EXPECT_EQ(x.Range().top, 1);
    EXPECT_EQ(x.Range().left, 7);
    EXPECT_EQ(x.Range().bottom, 1);
    EXPECT_EQ(x.Range().right, 7);
    // A date keeps whatever format its cell has.
    ASSERT_TRUE(x.SetCellFormat(2, 1, QStringLiteral("dd/mm/aaaa")));
    ASSERT_TRUE(x.writeDate(2, 1, 43529));
    EXPECT_EQ(x.GetCellFormat(2, 1), QStringLiteral("dd/mm/aaaa"));
}

TEST(ExcelOleCells, GettersAndSettersSpeakTheApplicationsEncoding) {
    OpenBook b;
    TExcelOle& x = b.excel;
    // The defaults of an untouched cell are Calibri 11 with a font colour of 0.
    EXPECT_EQ(x.GetCellFontName(3, 3), QStringLiteral("Calibri"));
    EXPECT_EQ(x.GetCellFontSize(3, 3), 11);
    EXPECT_EQ(x.GetCellFontColor(3, 3), 0);
    EXPECT_EQ(x.GetCellColor(3, 3), kWhite);  // no fill reads as white
    ASSERT_TRUE(x.SetCellFontName(3, 3, QStringLiteral("Arial")));
    ASSERT_TRUE(x.SetCellFontSize(3, 3, 14));
    ASSERT_TRUE(x.SetCellFontColor(3, 3, kDarkBlue));
    ASSERT_TRUE(x.SetCellColor(3, 3, kPaleBlue));
    ASSERT_TRUE(x.SetCellFormat(3, 3, QStringLiteral("#.##0")));
    EXPECT_EQ(x.GetCellFontName(3, 3), QStringLiteral("Arial"));
    EXPECT_EQ(x.GetCellFontSize(3, 3), 14);
    EXPECT_EQ(x.GetCellFontColor(3, 3), kDarkBlue);
    EXPECT_EQ(x.GetCellColor(3, 3), kPaleBlue);
    EXPECT_EQ(x.GetCellFormat(3, 3), QStringLiteral("#.##0"));
    // Stored the file's way round: red in the high byte, canonical number format.
    const TCellStyle& s = x.Book()->style(x.Book()->sheet(0).styleIndex(3, 3));
    // kDarkBlue with its bytes reversed: red 0x00, green 0x20 (32), blue 0x60 (96).
    EXPECT_EQ(s.fontColor, 0x002060u);
    EXPECT_EQ(s.fillColor, 0xDDEBF7u);
    // #.##0 is translated into the stored form with comma thousands.
    EXPECT_EQ(s.numberFormat, QStringLiteral("#,##0"));
    // Setters leave the current range alone.
    EXPECT_TRUE(x.Range().isEmpty());
    // Colours must lie in 0..0xFFFFFF and a font size of 0 is refused.
    EXPECT_FALSE(x.SetCellFontColor(3, 3, -5));
    EXPECT_FALSE(x.SetCellColor(3, 3, 0x1000000));
    EXPECT_FALSE(x.SetCellFontSize(3, 3, 0));
}

TEST(ExcelOleRanges, GetRangeCoversTheBlockAndBecomesCurrent) {
    OpenBook b;
    // The arguments are top, left, bottom, right: rows 3–5, columns 1–11.
    const TRange r = b.excel.getRange(3, 1, 5, 11);
    EXPECT_EQ(r.top, 3);
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.bottom, 5);
    EXPECT_EQ(r.right, 11);
    // The returned range becomes current and carries the same workbook identity.
    EXPECT_EQ(b.excel.Range().book, r.book);
    EXPECT_EQ(b.excel.Range().top, 3);
    EXPECT_EQ(b.excel.Range().right, 11);
    // Corners given backwards are normalised so that top ≤ bottom and left ≤ right.
    const TRange reversed = b.excel.getRange(5, 11, 3, 1);
    EXPECT_EQ(reversed.top, 3);
    EXPECT_EQ(reversed.left, 1);
    EXPECT_EQ(reversed.bottom, 5);
    EXPECT_EQ(reversed.right, 11);
    // The FRange form formats the whole block.
    ASSERT_TRUE(b.excel.RangeFontItalic(true));
    for (int row = 3; row <= 5; ++row)
        for (int col = 1; col <= 11; ++col)
            EXPECT_TRUE(
                b.excel.Book()->style(b.excel.Book()->sheet(0).styleIndex(row, col)).italic);
    // The row just below the block stays plain.
    EXPECT_FALSE(b.excel.Book()->style(b.excel.Book()->sheet(0).styleIndex(6, 1)).italic);
}

TEST(ExcelOleRanges, FormattingValuesAndFailures) {
    OpenBook b;
    TExcelOle& x = b.excel;
    const TRange r = x.getRange(1, 1, 1, 1);
    // Each result is computed while the array is initialised, left to right, so every call has run
    // against cell (1, 1) before the loop checks them.
    const struct {
        const char* what;
        bool ok;
        bool result;
    } cases[] = {
        {"left", true, x.RangeHorizontalAlignment(r, -4131)},
        {"centre", true, x.RangeHorizontalAlignment(r, -4108)},
        {"right", true, x.RangeHorizontalAlignment(r, -4152)},
        {"unknown alignment", false, x.RangeHorizontalAlignment(r, 12345)},
        {"bottom border", true, x.RangeCellBoderLine(r, 9)},
        {"top border is not kept", false, x.RangeCellBoderLine(r, 8)},
        {"font size", true, x.RangeFontSize(r, 11)},
        {"font size too large", false, x.RangeFontSize(r, 500)},
        {"empty font name", false, x.RangeFontName(r, QStringLiteral(" "))},
        {"colour out of range", false, x.RangeFontColor(r, 0x1000000)},
        {"empty range", false, x.RangeFontBold(TRange{}, true)},
        {"runaway block", false,
         x.RangeFontBold(x.getRange(1, 1, kMaxSheetRows, kMaxSheetCols), true)},
    };
    // Accepted here: the alignment codes labelled left, centre and right, border code 9 but not 8,
    // size 11 but not 500, a non-blank font name, 24-bit colours, a non-empty range, and a block
    // smaller than the whole sheet.
    for (const auto& c : cases)
        EXPECT_EQ(c.result, c.ok) << c.what;
    // A range of a workbook that was closed no longer resolves.
    const TRange old = x.getRange(2, 2, 2, 2);
    ASSERT_TRUE(x.CloseBook(false));
    ASSERT_TRUE(x.CreateBook(b.dir.file(QStringLiteral("otro.xlsx"))));
    // The new workbook has a different identity, so the old range no longer resolves even though
    // its coordinates are valid.
    EXPECT_FALSE(x.RangeFontBold(old, true));
}

TEST(ExcelOleRanges, LayeredFormattingEndsAsTheApplicationWouldLeaveIt) {
    OpenBook b;
    TExcelOle& x = b.excel;
    ASSERT_TRUE(x.writeString(1, 2, QStringLiteral("Título")));
    ASSERT_TRUE(x.writeCurrency(1, 8, Money::fromRaw(10000)));
    // Bold and colour cover the title row, while alignment, fill and border go on (1, 8) only.
    ASSERT_TRUE(x.RangeFontBold(x.getRange(1, 1, 1, 11), true));
    ASSERT_TRUE(x.RangeFontColor(x.getRange(1, 1, 1, 11), kDarkBlue));
    ASSERT_TRUE(x.RangeHorizontalAlignment(x.getRange(1, 8, 1, 8), -4152));
    ASSERT_TRUE(x.RangeCellColor(x.getRange(1, 8, 1, 8), kPaleBlue));
    ASSERT_TRUE(x.RangeCellBoderLine(x.getRange(1, 8, 1, 8), 9));
    // The final step over the whole block: size, font and a white fill.
    const TRange all = x.getRange(1, 1, 3, 11);
    ASSERT_TRUE(x.RangeFontSize(all, 11));
    ASSERT_TRUE(x.RangeFontName(all, QStringLiteral("Calibri")));
    // Each range call changes only its own attribute, so the white fill replaces (1, 8)'s pale
    // blue while bold, colour, alignment and border stay.
    ASSERT_TRUE(x.RangeCellColor(all, kWhite));
    const TWorkbook& book = *x.Book();
    const TCellStyle& h1 = book.style(book.sheet(0).styleIndex(1, 8));
    EXPECT_TRUE(h1.bold);
    EXPECT_EQ(h1.fontColor, 0x002060u);
    EXPECT_EQ(h1.hAlign, THAlign::Right);
    EXPECT_TRUE(h1.bottomBorder);
    // The canonical form of the format that writeCurrency set.
    EXPECT_EQ(h1.numberFormat, QStringLiteral("#,##0.00"));
    EXPECT_TRUE(h1.hasFill);
    EXPECT_EQ(h1.fillColor, 0xFFFFFFu);  // the pale blue was overwritten by the white block
    const TCellStyle& b1 = book.style(book.sheet(0).styleIndex(1, 2));
    EXPECT_TRUE(b1.bold);
    // B1 is bold from the row block but keeps General alignment, since only H1 was aligned right.
    EXPECT_EQ(b1.hAlign, THAlign::General);
    EXPECT_FALSE(b1.bottomBorder);
    const TCellStyle& c3 = book.style(book.sheet(0).styleIndex(3, 3));
    // Row 3 was outside the bold block but inside the white fill.
    EXPECT_FALSE(c3.bold);
    EXPECT_TRUE(c3.hasFill);
}

TEST(ExcelOleRanges, BlockAssignmentWritesWhatFits) {
    OpenBook b;
    TExcelOle& x = b.excel;
    ASSERT_TRUE(x.writeString(4, 2, QStringLiteral("se vacía")));
    // 100 rows by 12 columns, far more rows than the two-row target range.
    TCellArray block(100, std::vector<TCellValue>(12));
    block[0][1] = TCellValue::date(43529);
    block[0][2] = TCellValue::text(QStringLiteral("Recibo"));
    block[0][3] = TCellValue::currency(Money::fromRaw(-125000));
    // Empty text counts as an empty cell.
    block[1][4] = TCellValue::text(QString());  // empty text: an empty cell
    // Only array rows 0 and 1 map onto sheet rows 3 and 4. Array cell [1][1] is empty, so the text
    // at (4, 2) is cleared.
    x.setRangeValues(x.getRange(3, 1, 4, 12), block);
    EXPECT_EQ(x.GetCell(3, 2), TCellValue::date(43529));
    EXPECT_EQ(x.GetCell(3, 3), TCellValue::text(QStringLiteral("Recibo")));
    EXPECT_EQ(x.GetCell(3, 4), TCellValue::currency(Money::fromRaw(-125000)));
    EXPECT_TRUE(x.GetCell(4, 2).isEmpty());
    EXPECT_TRUE(x.GetCell(4, 5).isEmpty());
    EXPECT_TRUE(x.GetCell(5, 1).isEmpty());  // only the range's rows are written
    int maxRow = 0, maxCol = 0;
    ASSERT_TRUE(x.GetSheetRange(maxRow, maxCol));
    // Row 3 ends with the currency in column 4 and row 4 is empty after the write, so the used
    // area stops at (3, 4).
    EXPECT_EQ(maxRow, 3);
    EXPECT_EQ(maxCol, 4);
    // A range larger than the array: the rest shows #N/A, as the application does.
    x.setRangeValues(x.getRange(7, 1, 7, 3), TCellArray{{TCellValue::number(1)}});
    EXPECT_EQ(x.GetCell(7, 1), TCellValue::number(1));
    EXPECT_EQ(x.GetCell(7, 3), TCellValue::error(QStringLiteral("#N/A")));
    // An empty range throws here instead of returning false as the formatting calls do.
    EXPECT_THROW(x.setRangeValues(TRange{}, block), TExcelError);
    // Writing an empty string succeeds and leaves the cell empty.
    ASSERT_TRUE(x.writeString(9, 9, QString()));
    EXPECT_TRUE(x.GetCell(9, 9).isEmpty());
}

// A subclass refining a formatting slot sees the calls the wrapper makes itself.
class CountingExcel : public TExcelOle {
  public:
    using TExcelOle::RangeNumericFormat;
    // Records each format before delegating. Because the call is virtual, this also sees calls the
    // wrapper makes internally. An override alone would hide the base's other RangeNumericFormat
    // overloads, and the using-declaration keeps them callable.
    bool RangeNumericFormat(const TRange& ARange, const QString& AFormat) override {
        formats << AFormat;
        return TExcelOle::RangeNumericFormat(ARange, AFormat);
    }
    // Formats in the order they were requested.
    QStringList formats;
};

TEST(ExcelOleRanges, WriteCurrencyFormatsThroughTheVirtualSlot) {
    TTempDir dir;
    CountingExcel x;
    ASSERT_TRUE(x.GetExcel());
    ASSERT_TRUE(x.CreateBook(dir.file(QStringLiteral("a.xlsx"))));
    ASSERT_TRUE(x.writeCurrency(2, 2, Money::fromRaw(1)));
    ASSERT_TRUE(x.SetCellFormat(2, 3, QStringLiteral("@")));
    // writeCurrency and SetCellFormat both reach the slot, in that order.
    EXPECT_EQ(x.formats, (QStringList{QStringLiteral("#.##0,00"), QStringLiteral("@")}));
}

// Formatting a block over a row that already holds cells inside and beside it: the cells in
// between appear, the old ones keep their values, the row stays in column order.
TEST(WorkbookFormat, BlockOverAPartlyWrittenRowKeepsItsCells) {
    // Drives TWorkbook directly, without the wrapper.
    TWorkbook book;
    TWorksheet& ws = book.addSheet(QStringLiteral("Hoja1"));
    ws.setValue(3, 2, TCellValue::text(QStringLiteral("b")));
    ws.setValue(3, 5, TCellValue::number(5));
    ws.setValue(3, 9, TCellValue::text(QStringLiteral("i")));
    TStylePatch bold;
    bold.bold = true;
    // The area reads as top, left, bottom, right: rows 2–3 and columns 1–6 of sheet index 0.
    ASSERT_TRUE(book.formatRange(0, TCellArea{2, 1, 3, 6}, bold));

    EXPECT_EQ(ws.cellCount(), 3u + 6u + 4u);  // row 2 whole, row 3 gains columns 1, 3, 4, 6
    std::vector<int> cols;
    // rows().back() is row 3, the last row holding cells.
    for (const TCell& c : ws.rows().back().cells)
        cols.push_back(c.col);
    // New cells are inserted around the existing ones at 2 and 5, and column 9, outside the block,
    // stays last.
    EXPECT_EQ(cols, (std::vector<int>{1, 2, 3, 4, 5, 6, 9}));
    EXPECT_EQ(ws.value(3, 2).textValue(), QStringLiteral("b"));
    EXPECT_EQ(ws.value(3, 5).toDouble(), 5.0);
    for (int c = 1; c <= 6; ++c)
        EXPECT_TRUE(book.style(ws.styleIndex(3, c)).bold) << c;
    EXPECT_FALSE(book.style(ws.styleIndex(3, 9)).bold);
    // Cells created only to carry formatting hold no value.
    EXPECT_TRUE(ws.value(3, 3).isEmpty());
}

}  // namespace
