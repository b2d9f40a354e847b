#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/DateValue.h"
#include "core/Money.h"
#include "sheet/CellValue.h"
#include "sheet/Workbook.h"

// A block of cells on one sheet of one workbook (1-based corners, included). Empty when made
// without a sheet. A range of a workbook that has since been closed no longer resolves, and
// formatting through it fails.
struct TRange {
    std::uint64_t book = 0;  // TWorkbook::id(); 0 = empty
    int sheet = 0;           // 1-based
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;

    bool isEmpty() const { return book == 0; }
};

// A block of values, rows of columns, both 0-based: what a caller assigns to a range in one go.
using TCellArray = std::vector<std::vector<TCellValue>>;

// Failure of an operation that lets failures pass to its caller (GetCell, getRange,
// GetSheetNames, SetVisible).
class TExcelError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The spreadsheet wrapper: one "connection", one open workbook, one current sheet and one
// current range, addressed by 1-based rows and columns. It stands on our own workbook
// component (read .xlsx/.xls, write .xlsx), so no spreadsheet application is needed and
// connecting always succeeds.
//
// Conventions at this boundary, as the callers (importer, report writer) use them:
// - Colours are 24-bit integers with red in the LOW byte (16247773 = F7EBDD is red DD,
//   green EB, blue F7); the workbook stores them the other way round.
// - Horizontal alignment: -4131 left, -4108 centre, -4152 right, 1 general.
// - Border index 9 is the bottom edge; it is the only edge the component keeps.
// - Number formats are written as a Spanish user types them ("#.##0,00", "#.##0",
//   "dd/mm/aaaa", "@") and stored in canonical form ("#,##0.00", "#,##0", "dd/mm/yyyy");
//   GetCellFormat gives them back in the user's form.
// - Guarded operations report failure only through their result (false, -1, empty);
//   GetCell, getRange, GetSheetNames and SetVisible throw TExcelError instead.
// - LastError() tells why the last workbook operation failed (for messages and the CLI).
class TExcelOle {
  public:
    TExcelOle();
    virtual ~TExcelOle();
    TExcelOle(const TExcelOle&) = delete;
    TExcelOle& operator=(const TExcelOle&) = delete;

    // Connection and lifetime.
    bool GetExcel();
    bool FreeExcel();
    void SetVisible(bool Value);
    bool Visible() const { return FVisible; }
    bool testExcel() const { return FExcel; }
    bool testBook() const { return FBook != nullptr; }
    bool testSheet() const { return FSheet > 0; }

    // The four references, readable and writable.
    bool Excel() const { return FExcel; }
    const std::shared_ptr<TWorkbook>& Book() const { return FBook; }
    void SetBook(std::shared_ptr<TWorkbook> book) { FBook = std::move(book); }
    int Sheet() const { return FSheet; }  // 1-based; 0 = none
    void SetSheet(int sheet) { FSheet = sheet; }
    const TRange& Range() const { return FRange; }
    void SetRange(const TRange& range) { FRange = range; }
    QString FileName() const { return FFileName; }
    void SetFileName(const QString& value) { FFileName = value; }
    bool BookOpened() const { return testBook(); }
    bool OwnsExcel() const { return FOwnsExcel; }
    std::uint32_t Lcid() const { return LCID; }
    QString LastError() const { return FLastError; }

    // Workbook and sheets.
    bool CreateBook(const QString& AFileName);
    // A new workbook like CreateBook's that is kept in memory until SaveBook: nothing is
    // written under the name before the content is whole. False without connection or when
    // the name's folder does not exist.
    bool NewBook(const QString& AFileName);
    bool OpenBook(const QString& AFileName);
    bool SaveBook();
    bool CloseBook(bool save);
    bool GetSheet(int AIdSheet);
    bool GetSheetNames(QStringList& AStrings);
    // Last row and last column holding a value; cells that only carry a format do not count
    // (the application's search for any content skips them too). False with 0, 0 on an
    // empty sheet or without sheet.
    bool GetSheetRange(int& MaxRow, int& MaxCol);
    bool ColumnWidth(int aColumn, int aWidth);

    // Cells. GetCell gives the raw value with its kind; empty without sheet; throws for a
    // cell outside the sheet.
    TCellValue GetCell(int nRow, int nCol);
    QString GetCellFormat(int nRow, int nCol);
    bool SetCellFormat(int nRow, int nCol, const QString& AFormat);
    QString GetCellFontName(int nRow, int nCol);
    bool SetCellFontName(int nRow, int nCol, const QString& AFont);
    int GetCellFontSize(int nRow, int nCol);
    bool SetCellFontSize(int nRow, int nCol, int ASize);
    int GetCellFontColor(int nRow, int nCol);
    bool SetCellFontColor(int nRow, int nCol, int AColor);
    // Interior colour; a cell without fill reads as white (16777215).
    int GetCellColor(int nRow, int nCol);
    bool SetCellColor(int nRow, int nCol, int AColor);

    // Writers. writeString keeps the text as text; a leading apostrophe is the application's
    // "keep as text" mark and is not stored; an empty text empties the cell. Texts over
    // 32,767 characters are refused.
    bool writeString(int nRow, int nCol, const QString& AValue);
    bool writeInteger(int nRow, int nCol, std::int64_t AValue);
    bool writeDate(int nRow, int nCol, TDateTime AValue);
    // Currency value, then that one cell gets the format "#.##0,00".
    bool writeCurrency(int nRow, int nCol, Money AValue);
    bool writeNumber(int nRow, int nCol, double AValue);
    bool writePercent(int nRow, int nCol, double AValue);

    // Ranges. Without sheet: an empty range, FRange unchanged. Otherwise the block (corners in
    // any order) becomes FRange as well; a corner outside the sheet throws.
    TRange getRange(int Top, int Left, int Bottom, int Right);
    // Assigns a block of values to a range in one step, as a range's Value takes an array:
    // the part of `values` that fits the range is written (empty elements empty their cell);
    // cells of the range beyond the array get #N/A. Throws on a stale or empty range.
    void setRangeValues(const TRange& range, const TCellArray& values);

    // Range formatting, explicit range and FRange forms; true on success, false on any failure
    // (empty or stale range, value the component cannot keep).
    virtual bool RangeHorizontalAlignment(const TRange& ARange, int AValue);
    virtual bool RangeHorizontalAlignment(int AValue);
    virtual bool RangeNumericFormat(const TRange& ARange, const QString& AFormat);
    virtual bool RangeNumericFormat(const QString& AFormat);
    virtual bool RangeFontName(const TRange& ARange, const QString& AFontName);
    virtual bool RangeFontName(const QString& AFontName);
    virtual bool RangeFontSize(const TRange& ARange, int ASize);
    virtual bool RangeFontSize(int ASize);
    virtual bool RangeFontColor(const TRange& ARange, int AColor);
    virtual bool RangeFontColor(int AColor);
    virtual bool RangeFontBold(const TRange& ARange, bool AValue);
    virtual bool RangeFontBold(bool AValue);
    virtual bool RangeFontItalic(const TRange& ARange, bool AValue);
    virtual bool RangeFontItalic(bool AValue);
    virtual bool RangeCellColor(const TRange& ARange, int AColor);
    virtual bool RangeCellColor(int AColor);
    virtual bool RangeCellUnderline(const TRange& ARange);
    virtual bool RangeCellBoderLine(const TRange& Arange, int border);

    // Colour conversions between the application's encoding (red low) and 0xRRGGBB.
    static std::uint32_t colorToRgb(int applicationColor);
    static int colorFromRgb(std::uint32_t rgb);

  protected:
    // The current sheet, or nullptr.
    TWorksheet* currentSheet() const;
    // Applies one formatting step to a range; false when it does not resolve.
    bool formatRange(const TRange& range, const TStylePatch& patch);
    // The cell's style for the getters; false without sheet or outside the sheet.
    bool cellStyle(int nRow, int nCol, TCellStyle& style) const;
    bool writeValue(int nRow, int nCol, const TCellValue& value);
    // One cell of the current sheet as a range, without touching FRange; empty when invalid.
    TRange cellRange(int nRow, int nCol) const;

    bool FExcel = false;
    std::shared_ptr<TWorkbook> FBook;
    int FSheet = 0;
    TRange FRange;
    bool FOwnsExcel = false;
    bool FVisible = false;
    std::uint32_t LCID = 0;
    QString FFileName;
    QString FLastError;
};
