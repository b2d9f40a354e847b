/*
 * Presents a spreadsheet-automation style interface (application, book, sheet, range) over an
 * in-memory TWorkbook. GetExcel must come first, then CreateBook, NewBook or OpenBook, and each of
 * these selects sheet 1. Cell reads and writes go to the sheet chosen by GetSheet, through
 * currentSheet. Formatting builds a TStylePatch and hands it to the workbook for a TRange. The
 * overloads without a range use FRange, which only getRange sets. Colours arrive in the
 * application's byte order and are swapped to 0xRRGGBB.
 */
#include "sheet/ExcelOle.h"

#include <QFileInfo>
#include <cmath>

#include "sheet/NumberFormat.h"
#include "sheet/WorkbookFile.h"
#include "sheet/XlsxWriter.h"

namespace {

// Spanish (Spain) locale identifier: our users' default.
constexpr std::uint32_t kSpanishLcid = 0x0C0A;

constexpr int kAlignLeft = -4131;
constexpr int kAlignCenter = -4108;
constexpr int kAlignRight = -4152;
constexpr int kAlignGeneral = 1;
constexpr int kAlignCenterAcross = 7;
constexpr int kEdgeBottom = 9;
constexpr qsizetype kMaxCellText = 32767;

// Rows and columns are 1-based and bounded by the sheet limits.
bool validCell(int row, int col) {
    return row >= 1 && row <= kMaxSheetRows && col >= 1 && col <= kMaxSheetCols;
}

bool validColor(int color) {
    return color >= 0 && color <= 0xFFFFFF;
}

}  // namespace

TExcelOle::TExcelOle() : LCID(kSpanishLcid) {}

// Closing here passes through FreeExcel, which closes the book without saving, so any unsaved
// changes are dropped.
TExcelOle::~TExcelOle() {
    if (testExcel())
        FreeExcel();
}

// Swaps the low and high bytes: application colour 0x123456 becomes 0x563412, and red 0x0000FF
// becomes 0xFF0000.
std::uint32_t TExcelOle::colorToRgb(int applicationColor) {
    const auto c = static_cast<std::uint32_t>(applicationColor) & 0xFFFFFFu;
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

// This is the same byte swap, so applying it after colorToRgb returns the original 24-bit value.
int TExcelOle::colorFromRgb(std::uint32_t rgb) {
    return static_cast<int>(((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu));
}

bool TExcelOle::GetExcel() {
    if (FExcel)
        return true;
    // Our component is always at hand: "starting" it cannot fail, and this object owns it.
    FExcel = true;
    FOwnsExcel = true;
    FVisible = false;
    return true;
}

// Clears the range and the selected sheet along with the book, so nothing refers to the released
// workbook.
bool TExcelOle::FreeExcel() {
    if (!FExcel)
        return true;
    if (FBook && !CloseBook(false))
        return false;
    FRange = TRange{};
    FSheet = 0;
    FBook.reset();
    FExcel = false;
    FVisible = false;
    return true;
}

void TExcelOle::SetVisible(bool Value) {
    if (FExcel && Value != FVisible)
        FVisible = Value;
}

// Converts the 1-based FSheet to the book's 0-based index. Null (no book, or nothing selected)
// makes the cell methods fail or return empty values.
TWorksheet* TExcelOle::currentSheet() const {
    if (!FBook || FSheet < 1 || FSheet > FBook->sheetCount())
        return nullptr;
    return &FBook->sheet(FSheet - 1);
}

// Writes the new one-sheet book to disk straight away, so a bad path is reported here and not at
// SaveBook.
bool TExcelOle::CreateBook(const QString& AFileName) {
    if (!FExcel) {
        FLastError = QStringLiteral("no hay conexión con la hoja de cálculo");
        return false;
    }
    FBook = std::make_shared<TWorkbook>();
    FBook->addSheet(QStringLiteral("Hoja1"));
    FFileName = AFileName;
    FBook->setFileName(AFileName);
    QString error;
    if (!writeXlsx(*FBook, AFileName, &error)) {
        FLastError = error;
        return false;
    }
    (void)GetSheet(1);
    return true;
}

bool TExcelOle::NewBook(const QString& AFileName) {
    if (!FExcel) {
        FLastError = QStringLiteral("no hay conexión con la hoja de cálculo");
        return false;
    }
    // Only checks that the parent folder exists. Nothing is written until SaveBook.
    if (!QFileInfo(QFileInfo(AFileName).absolutePath()).isDir()) {
        FLastError = QStringLiteral("no existe la carpeta %1").arg(QFileInfo(AFileName).path());
        return false;
    }
    FBook = std::make_shared<TWorkbook>();
    FBook->addSheet(QStringLiteral("Hoja1"));
    FFileName = AFileName;
    FBook->setFileName(AFileName);
    (void)GetSheet(1);
    return true;
}

bool TExcelOle::OpenBook(const QString& AFileName) {
    if (!FExcel) {
        FLastError = QStringLiteral("no hay conexión con la hoja de cálculo");
        return false;
    }
    QString error;
    // On failure FBook is left untouched, so a previously open book stays current.
    std::unique_ptr<TWorkbook> book = openWorkbookFile(AFileName, &error);
    if (!book) {
        FLastError = error;
        return false;
    }
    FBook = std::move(book);
    (void)GetSheet(1);
    return true;
}

bool TExcelOle::SaveBook() {
    // Having no book counts as success.
    if (!FBook)
        return true;
    // SaveBook only ever writes .xlsx to the book's file name, so books marked read-only, such as
    // those read from .xls, are refused.
    if (FBook->readOnlyFormat()) {
        FLastError = QStringLiteral("un libro .xls se puede leer pero no guardar");
        return false;
    }
    QString error;
    if (!writeXlsx(*FBook, FBook->fileName(), &error)) {
        FLastError = error;
        return false;
    }
    return true;
}

bool TExcelOle::CloseBook(bool save) {
    if (!FBook)
        return true;
    // The selection is cleared before saving, so if the save fails the book stays open but
    // GetSheet must be called again before any cell access.
    FSheet = 0;
    if (save && !SaveBook())
        return false;
    FBook.reset();
    return true;
}

bool TExcelOle::GetSheet(int AIdSheet) {
    if (!FBook || AIdSheet < 1 || AIdSheet > FBook->sheetCount())
        return false;
    FSheet = AIdSheet;
    return true;
}

bool TExcelOle::GetSheetNames(QStringList& AStrings) {
    if (!FBook)
        return false;
    for (int i = 0; i < FBook->sheetCount(); ++i)
        AStrings << FBook->sheet(i).name();
    return true;
}

bool TExcelOle::GetSheetRange(int& MaxRow, int& MaxCol) {
    MaxRow = 0;
    MaxCol = 0;
    const TWorksheet* ws = currentSheet();
    if (!ws)
        return false;
    int row = 0, col = 0;
    ws->valueExtent(row, col);
    // An empty sheet reports failure with both outputs left at 0.
    if (row == 0)
        return false;  // nothing found, as the application's search on an empty sheet
    MaxRow = row;
    MaxCol = col;
    return true;
}

bool TExcelOle::ColumnWidth(int aColumn, int aWidth) {
    TWorksheet* ws = currentSheet();
    // Widths must be in 0..255 and the column within the sheet.
    if (!ws || aColumn < 1 || aColumn > kMaxSheetCols || aWidth < 0 || aWidth > 255)
        return false;
    ws->setColumnWidth(aColumn, aWidth);
    return true;
}

TCellValue TExcelOle::GetCell(int nRow, int nCol) {
    const TWorksheet* ws = currentSheet();
    if (!ws)
        return {};
    // With no sheet an empty value comes back, but coordinates outside the sheet throw
    // TExcelError.
    if (!validCell(nRow, nCol))
        throw TExcelError("celda fuera de la hoja");
    return ws->value(nRow, nCol);
}

bool TExcelOle::cellStyle(int nRow, int nCol, TCellStyle& style) const {
    const TWorksheet* ws = currentSheet();
    if (!ws || !validCell(nRow, nCol))
        return false;
    style = FBook->style(ws->styleIndex(nRow, nCol));
    return true;
}

QString TExcelOle::GetCellFormat(int nRow, int nCol) {
    TCellStyle s;
    // The canonical code is turned into the user's local notation. An empty string means there is
    // no sheet or the cell is invalid.
    return cellStyle(nRow, nCol, s) ? numberFormatToLocal(s.numberFormat) : QString();
}

QString TExcelOle::GetCellFontName(int nRow, int nCol) {
    TCellStyle s;
    return cellStyle(nRow, nCol, s) ? s.fontName : QString();
}

int TExcelOle::GetCellFontSize(int nRow, int nCol) {
    TCellStyle s;
    // Sizes are rounded to the nearest integer, so 10.5 gives 11; -1 means no cell.
    return cellStyle(nRow, nCol, s) ? static_cast<int>(std::lround(s.fontSize)) : -1;
}

int TExcelOle::GetCellFontColor(int nRow, int nCol) {
    TCellStyle s;
    return cellStyle(nRow, nCol, s) ? colorFromRgb(s.fontColor) : -1;
}

int TExcelOle::GetCellColor(int nRow, int nCol) {
    TCellStyle s;
    if (!cellStyle(nRow, nCol, s))
        return -1;
    // A cell without fill reports 0xFFFFFF, which reads the same in both byte orders.
    return s.hasFill ? colorFromRgb(s.fillColor) : 0xFFFFFF;
}

// An invalid cell yields an empty range, which formatRange rejects. Unlike getRange, this leaves
// FRange alone.
TRange TExcelOle::cellRange(int nRow, int nCol) const {
    if (!currentSheet() || !validCell(nRow, nCol))
        return {};
    return TRange{FBook->id(), FSheet, nRow, nCol, nRow, nCol};
}

bool TExcelOle::SetCellFormat(int nRow, int nCol, const QString& AFormat) {
    return RangeNumericFormat(cellRange(nRow, nCol), AFormat);
}

bool TExcelOle::SetCellFontName(int nRow, int nCol, const QString& AFont) {
    return RangeFontName(cellRange(nRow, nCol), AFont);
}

bool TExcelOle::SetCellFontSize(int nRow, int nCol, int ASize) {
    return RangeFontSize(cellRange(nRow, nCol), ASize);
}

bool TExcelOle::SetCellFontColor(int nRow, int nCol, int AColor) {
    return RangeFontColor(cellRange(nRow, nCol), AColor);
}

bool TExcelOle::SetCellColor(int nRow, int nCol, int AColor) {
    return RangeCellColor(cellRange(nRow, nCol), AColor);
}

bool TExcelOle::writeValue(int nRow, int nCol, const TCellValue& value) {
    TWorksheet* ws = currentSheet();
    if (!ws || !validCell(nRow, nCol))
        return false;
    ws->setValue(nRow, nCol, value);
    return true;
}

bool TExcelOle::writeString(int nRow, int nCol, const QString& AValue) {
    // A leading apostrophe is dropped, so "'0012" is stored as the text "0012". Text that is empty
    // after this clears the cell.
    const QString text = AValue.startsWith(QLatin1Char('\'')) ? AValue.mid(1) : AValue;
    if (text.size() > kMaxCellText)
        return false;
    return writeValue(nRow, nCol, text.isEmpty() ? TCellValue{} : TCellValue::text(text));
}

// The conversion to double is exact only up to magnitudes of 2^53.
bool TExcelOle::writeInteger(int nRow, int nCol, std::int64_t AValue) {
    return writeValue(nRow, nCol, TCellValue::number(static_cast<double>(AValue)));
}

// Non-finite serials are rejected before anything is written.
bool TExcelOle::writeDate(int nRow, int nCol, TDateTime AValue) {
    return std::isfinite(AValue) && writeValue(nRow, nCol, TCellValue::date(AValue));
}

bool TExcelOle::writeCurrency(int nRow, int nCol, Money AValue) {
    if (!writeValue(nRow, nCol, TCellValue::currency(AValue)))
        return false;
    // The format is given in local notation (dot for thousands, comma for decimals) and converted
    // by numberFormatFromLocal. Going through getRange leaves FRange on this cell.
    return RangeNumericFormat(getRange(nRow, nCol, nRow, nCol), QStringLiteral("#.##0,00"));
}

bool TExcelOle::writeNumber(int nRow, int nCol, double AValue) {
    return std::isfinite(AValue) && writeValue(nRow, nCol, TCellValue::number(AValue));
}

// Stored as a plain number; no percent format is applied.
bool TExcelOle::writePercent(int nRow, int nCol, double AValue) {
    return writeNumber(nRow, nCol, AValue);
}

// With no sheet, an empty range is returned and FRange is left as it was.
TRange TExcelOle::getRange(int Top, int Left, int Bottom, int Right) {
    if (!currentSheet())
        return {};
    // FRange is emptied before validation, so a throw leaves no stale current range.
    FRange = TRange{};
    if (!validCell(Top, Left) || !validCell(Bottom, Right))
        throw TExcelError("rango fuera de la hoja");
    FRange.book = FBook->id();
    FRange.sheet = FSheet;
    // Corners are normalised: getRange(5, 3, 2, 1) gives rows 2..5 and columns 1..3.
    FRange.top = std::min(Top, Bottom);
    FRange.bottom = std::max(Top, Bottom);
    FRange.left = std::min(Left, Right);
    FRange.right = std::max(Left, Right);
    return FRange;
}

void TExcelOle::setRangeValues(const TRange& range, const TCellArray& values) {
    if (range.isEmpty() || !FBook || FBook->id() != range.book || range.sheet < 1 ||
        range.sheet > FBook->sheetCount())
        throw TExcelError("el rango no pertenece al libro abierto");
    TWorksheet& ws = FBook->sheet(range.sheet - 1);
    // values is indexed from the range's top-left corner. Cells the array does not reach get #N/A,
    // so a 2x2 array over a 3x3 range fills the last row and column with #N/A.
    for (int r = range.top; r <= range.bottom; ++r) {
        const auto i = static_cast<std::size_t>(r - range.top);
        for (int c = range.left; c <= range.right; ++c) {
            const auto j = static_cast<std::size_t>(c - range.left);
            if (i < values.size() && j < values[i].size()) {
                const TCellValue& v = values[i][j];
                const bool blank = v.kind() == TCellKind::Text && v.textValue().isEmpty();
                // The throw happens mid-loop, so cells already visited keep their new values.
                if (v.kind() == TCellKind::Text && v.textValue().size() > kMaxCellText)
                    throw TExcelError("texto de más de 32.767 caracteres");
                if (blank || v.isEmpty()) {
                    // Blank input only clears cells that already exist; missing cells are not
                    // created.
                    if (ws.cell(r, c))
                        ws.setValue(r, c, TCellValue{});
                } else {
                    ws.setValue(r, c, v);
                }
            } else {
                ws.setValue(r, c, TCellValue::error(QStringLiteral("#N/A")));
            }
        }
    }
}

bool TExcelOle::formatRange(const TRange& range, const TStylePatch& patch) {
    // The book id check rejects ranges taken from a book that has since been closed or replaced.
    if (range.isEmpty() || !FBook || FBook->id() != range.book)
        return false;
    TCellArea area;
    area.firstRow = range.top;
    area.lastRow = range.bottom;
    area.firstCol = range.left;
    area.lastCol = range.right;
    return FBook->formatRange(range.sheet - 1, area, patch);
}

bool TExcelOle::RangeHorizontalAlignment(const TRange& ARange, int AValue) {
    TStylePatch p;
    // The two centring codes both map to Center. Any other code returns false and changes nothing.
    switch (AValue) {
        case kAlignLeft:
            p.hAlign = THAlign::Left;
            break;
        case kAlignCenter:
        case kAlignCenterAcross:
            p.hAlign = THAlign::Center;
            break;
        case kAlignRight:
            p.hAlign = THAlign::Right;
            break;
        case kAlignGeneral:
            p.hAlign = THAlign::General;
            break;
        default:
            return false;
    }
    return formatRange(ARange, p);
}

// The range-less overloads act on FRange, which is whatever the last getRange call left there.
bool TExcelOle::RangeHorizontalAlignment(int AValue) {
    return RangeHorizontalAlignment(FRange, AValue);
}

bool TExcelOle::RangeNumericFormat(const TRange& ARange, const QString& AFormat) {
    TStylePatch p;
    p.numberFormat = numberFormatFromLocal(AFormat);
    return formatRange(ARange, p);
}

bool TExcelOle::RangeNumericFormat(const QString& AFormat) {
    return RangeNumericFormat(FRange, AFormat);
}

bool TExcelOle::RangeFontName(const TRange& ARange, const QString& AFontName) {
    // Names must be 1 to 31 characters and not only whitespace.
    if (AFontName.trimmed().isEmpty() || AFontName.size() > 31)
        return false;
    TStylePatch p;
    p.fontName = AFontName;
    return formatRange(ARange, p);
}

bool TExcelOle::RangeFontName(const QString& AFontName) {
    return RangeFontName(FRange, AFontName);
}

bool TExcelOle::RangeFontSize(const TRange& ARange, int ASize) {
    // Sizes must be whole points in 1..409.
    if (ASize < 1 || ASize > 409)
        return false;
    TStylePatch p;
    p.fontSize = ASize;
    return formatRange(ARange, p);
}

bool TExcelOle::RangeFontSize(int ASize) {
    return RangeFontSize(FRange, ASize);
}

bool TExcelOle::RangeFontColor(const TRange& ARange, int AColor) {
    if (!validColor(AColor))
        return false;
    TStylePatch p;
    p.fontColor = colorToRgb(AColor);
    return formatRange(ARange, p);
}

bool TExcelOle::RangeFontColor(int AColor) {
    return RangeFontColor(FRange, AColor);
}

bool TExcelOle::RangeFontBold(const TRange& ARange, bool AValue) {
    TStylePatch p;
    p.bold = AValue;
    return formatRange(ARange, p);
}

bool TExcelOle::RangeFontBold(bool AValue) {
    return RangeFontBold(FRange, AValue);
}

bool TExcelOle::RangeFontItalic(const TRange& ARange, bool AValue) {
    TStylePatch p;
    p.italic = AValue;
    return formatRange(ARange, p);
}

bool TExcelOle::RangeFontItalic(bool AValue) {
    return RangeFontItalic(FRange, AValue);
}

bool TExcelOle::RangeCellColor(const TRange& ARange, int AColor) {
    if (!validColor(AColor))
        return false;
    TStylePatch p;
    // Through applyTo, setting a fill colour also marks the cell as filled.
    p.fillColor = colorToRgb(AColor);
    return formatRange(ARange, p);
}

bool TExcelOle::RangeCellColor(int AColor) {
    return RangeCellColor(FRange, AColor);
}

// This can only turn underline on; there is no way to turn it off here.
bool TExcelOle::RangeCellUnderline(const TRange& ARange) {
    TStylePatch p;
    p.underline = true;
    return formatRange(ARange, p);
}

bool TExcelOle::RangeCellBoderLine(const TRange& Arange, int border) {
    if (border != kEdgeBottom)
        return false;  // the component keeps the bottom edge only
    TStylePatch p;
    p.bottomBorder = true;
    return formatRange(Arange, p);
}
