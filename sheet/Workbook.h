#pragma once

#include <QHash>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "sheet/CellStyle.h"
#include "sheet/CellValue.h"

// In-memory workbook: what the readers fill, the wrapper edits, the writer saves and the PDF
// painter draws. Rows and columns count from 1 everywhere in this API.

inline constexpr int kMaxSheetRows = 1048576;
inline constexpr int kMaxSheetCols = 16384;
// Readers refuse workbooks with more cells than this, so a hostile file cannot make memory
// grow without bound (about 50 bytes a cell).
inline constexpr std::size_t kMaxWorkbookCells = 4'000'000;
// A formatting step may touch at most this many cells (Excel keeps whole-column formats apart;
// we store per cell, so a runaway range must fail instead of filling memory).
inline constexpr std::int64_t kMaxFormatCells = 2'000'000;

struct TCell {
    int col = 0;
    std::uint32_t style = 0;  // index in the workbook's style table; 0 is the default style
    TCellValue value;
};

struct TSheetRow {
    int row = 0;
    std::vector<TCell> cells;  // ascending by column
};

// Block of cells, 1-based, corners included. lastRow 0 means "down to the last used row"
// (a print area given as whole columns, "A:I").
struct TCellArea {
    int firstRow = 0;
    int firstCol = 0;
    int lastRow = 0;
    int lastCol = 0;

    bool isSet() const { return firstCol > 0 && lastCol >= firstCol; }
};

// "A:I", "$A$1:$I$40", "B3", "Hoja1!$A:$I" (the sheet part is ignored). False for anything
// else or for references outside the sheet's limits.
[[nodiscard]] bool parseCellArea(const QString& text, TCellArea& area);
// Column letters of a 1-based column: 1 -> "A", 27 -> "AA".
QString columnLetters(int col);

struct TPageSetup {
    int paperSize = 9;  // the spreadsheet's paper code: 9 A4, 1 Letter
    bool landscape = false;
    bool fitToPage = false;
    int fitToWidth = 1;   // pages wide when fitToPage; 0 = as many as needed
    int fitToHeight = 1;  // pages tall when fitToPage; 0 = as many as needed
    TCellArea printArea;  // not set: the used area is printed
};

class TWorksheet {
  public:
    explicit TWorksheet(QString name) : name_(std::move(name)) {}

    const QString& name() const { return name_; }
    void setName(const QString& name) { name_ = name; }

    // Nullptr when the cell was never written or formatted.
    const TCell* cell(int row, int col) const;
    const TCellValue& value(int row, int col) const;
    std::uint32_t styleIndex(int row, int col) const;

    // The cell, created empty with the default style when missing.
    TCell& touch(int row, int col);
    void setValue(int row, int col, const TCellValue& value) { touch(row, col).value = value; }
    // Cells firstCol..lastCol of one row, created empty with the default style when missing;
    // they lie next to each other from the returned one on.
    TCell* touchRun(int row, int firstCol, int lastCol);
    // Fast path for readers that go row by row, column by column; falls back to touch().
    void append(int row, int col, const TCellValue& value, std::uint32_t style);

    const std::vector<TSheetRow>& rows() const { return rows_; }
    std::vector<TSheetRow>& rows() { return rows_; }
    std::size_t cellCount() const { return cellCount_; }

    // Last row and last column holding a value (any kind but Empty); cells that only carry a
    // format do not count. Both 0 on a sheet without values.
    void valueExtent(int& lastRow, int& lastCol) const;
    // Last row and column of any stored cell, formatted-only ones included.
    void cellExtent(int& lastRow, int& lastCol) const;

    // Widths in characters of the default font's digit (the spreadsheet's ColumnWidth, not
    // the padded value files store). Columns without their own width have the default.
    double columnWidth(int col) const;
    void setColumnWidth(int col, double width) { columnWidths_[col] = width; }
    const std::map<int, double>& columnWidths() const { return columnWidths_; }
    static constexpr double kDefaultColumnWidth = 8.43;
    double defaultColumnWidth() const { return defaultColumnWidth_; }
    void setDefaultColumnWidth(double width) { defaultColumnWidth_ = width; }

    TPageSetup& pageSetup() { return pageSetup_; }
    const TPageSetup& pageSetup() const { return pageSetup_; }

  private:
    TSheetRow* findRow(int row);
    const TSheetRow* findRow(int row) const;
    // The row, inserted empty in its place when missing.
    TSheetRow& rowAt(int row);

    QString name_;
    std::vector<TSheetRow> rows_;  // ascending by row
    std::size_t cellCount_ = 0;
    std::map<int, double> columnWidths_;
    double defaultColumnWidth_ = kDefaultColumnWidth;
    TPageSetup pageSetup_;
};

class TWorkbook {
  public:
    TWorkbook();
    TWorkbook(const TWorkbook&) = delete;
    TWorkbook& operator=(const TWorkbook&) = delete;

    // Distinguishes workbooks for ranges that outlive the book they were made on.
    std::uint64_t id() const { return id_; }

    int sheetCount() const { return static_cast<int>(sheets_.size()); }
    // 0-based.
    TWorksheet& sheet(int index) { return *sheets_.at(static_cast<std::size_t>(index)); }
    const TWorksheet& sheet(int index) const {
        return *sheets_.at(static_cast<std::size_t>(index));
    }
    TWorksheet& addSheet(const QString& name);

    const TCellStyle& style(std::uint32_t index) const { return styles_.at(index); }
    std::uint32_t styleCount() const { return static_cast<std::uint32_t>(styles_.size()); }
    // Index of an equal style, added when new.
    std::uint32_t internStyle(const TCellStyle& style);

    // Merges `patch` into every cell of the block (creating formatted-only cells). False when
    // the block is outside the sheet or larger than kMaxFormatCells.
    [[nodiscard]] bool formatRange(int sheetIndex, const TCellArea& area, const TStylePatch& patch);

    // The file the workbook was read from or is saved to.
    const QString& fileName() const { return fileName_; }
    void setFileName(const QString& name) { fileName_ = name; }
    // True for workbooks read from .xls: we can read that format but not write it.
    bool readOnlyFormat() const { return readOnlyFormat_; }
    void setReadOnlyFormat(bool value) { readOnlyFormat_ = value; }

  private:
    std::uint64_t id_;
    std::vector<std::unique_ptr<TWorksheet>> sheets_;
    std::vector<TCellStyle> styles_;
    QHash<TCellStyle, std::uint32_t> styleIndex_;
    QString fileName_;
    bool readOnlyFormat_ = false;
};
