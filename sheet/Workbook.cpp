/*
 * Stores each sheet sparsely: rows are kept ascending by row number and each row's cells ascending
 * by column, so lookups are binary searches and writes either push at the end or insert in place.
 * Readers fill sheets through append(), edits go through touch() and touchRun(), and cellCount_
 * grows only when one of these creates a cell. The workbook owns its sheets and a deduplicated
 * style table whose index 0 is the default style, and formatRange rewrites cell style indices
 * through internStyle. A1-style area parsing and column lettering sit alongside.
 */
#include "sheet/Workbook.h"

#include <algorithm>
#include <atomic>

namespace {

// Shared by all workbooks so each constructed TWorkbook gets a distinct id, starting at 1; the
// counter is atomic so concurrent construction cannot hand out one id twice.
std::atomic<std::uint64_t> nextWorkbookId{1};

// value() returns a reference to this for absent cells, so the returned reference outlives the
// call.
const TCellValue kEmptyValue;

bool rowLess(const TSheetRow& r, int row) {
    return r.row < row;
}

bool cellLess(const TCell& c, int col) {
    return c.col < col;
}

// One reference "$AB$12", "AB", "12" or "AB12" starting at `i`; fills col/row with 0 for a
// missing part. Advances `i`.
bool parseRef(const QString& s, qsizetype& i, int& col, int& row) {
    // A missing part reads as 0, which parseCellArea takes as a whole column (row 0) or a whole
    // row (col 0).
    col = 0;
    row = 0;
    if (i < s.size() && s.at(i) == QLatin1Char('$'))
        ++i;
    int letters = 0;
    while (i < s.size() && s.at(i).isLetter() && s.at(i).unicode() < 128) {
        if (++letters > 3)
            return false;
        // Bijective base 26: "AB" gives 1*26 + 2 = 28; three letters at most keep col small before
        // the kMaxSheetCols check.
        col = col * 26 + (s.at(i).toUpper().unicode() - u'A' + 1);
        ++i;
    }
    if (i < s.size() && s.at(i) == QLatin1Char('$'))
        ++i;
    int digits = 0;
    while (i < s.size() && s.at(i).isDigit()) {
        // Seven digits keep row below 10^7, so the int cannot overflow before the kMaxSheetRows
        // check.
        if (++digits > 7)
            return false;
        row = row * 10 + (s.at(i).unicode() - u'0');
        ++i;
    }
    if (letters == 0 && digits == 0)
        return false;
    // "A0" has digits but row 0, so it fails; a non-ASCII letter ends the letter loop with `i`
    // left on it, and the caller then rejects the leftover text.
    if (col > kMaxSheetCols || row > kMaxSheetRows || (digits > 0 && row == 0))
        return false;
    return true;
}

}  // namespace

bool parseCellArea(const QString& text, TCellArea& area) {
    QString s = text.trimmed();
    // Everything up to the last '!' is dropped, whatever the sheet part contains.
    const qsizetype bang = s.lastIndexOf(QLatin1Char('!'));
    if (bang >= 0)
        s = s.mid(bang + 1);
    if (s.isEmpty())
        return false;
    qsizetype i = 0;
    int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
    if (!parseRef(s, i, c1, r1))
        return false;
    // After the first reference only ':' and a second reference reaching the end may follow: "A1B"
    // and "A1:B2x" fail.
    if (i < s.size()) {
        if (s.at(i) != QLatin1Char(':'))
            return false;
        ++i;
        if (!parseRef(s, i, c2, r2) || i != s.size())
            return false;
    } else {
        c2 = c1;
        r2 = r1;
    }
    // Both corners must be of the same shape: whole columns, whole rows or cells.
    if ((c1 == 0) != (c2 == 0) || (r1 == 0) != (r2 == 0))
        return false;
    TCellArea a;
    // Reversed corners are normalised: "C5:A1" gives columns 1..3, rows 1..5; "3:5" spans columns
    // 1..kMaxSheetCols, and "A:I" gets rows 1..0, the lastRow 0 form.
    a.firstCol = c1 == 0 ? 1 : std::min(c1, c2);
    a.lastCol = c1 == 0 ? kMaxSheetCols : std::max(c1, c2);
    a.firstRow = r1 == 0 ? 1 : std::min(r1, r2);
    a.lastRow = r1 == 0 ? 0 : std::max(r1, r2);
    area = a;
    return true;
}

QString columnLetters(int col) {
    QString out;
    // Inverse of parseRef's letters: 28 gives rem 1 ("B") and col 1, then rem 0 ("A"), so "AB";
    // zero or negative gives an empty string.
    while (col > 0) {
        const int rem = (col - 1) % 26;
        out.prepend(QChar(u'A' + rem));
        col = (col - 1) / 26;
    }
    return out;
}

const TSheetRow* TWorksheet::findRow(int row) const {
    auto it = std::lower_bound(rows_.begin(), rows_.end(), row, rowLess);
    return it != rows_.end() && it->row == row ? &*it : nullptr;
}

TSheetRow* TWorksheet::findRow(int row) {
    return const_cast<TSheetRow*>(std::as_const(*this).findRow(row));
}

const TCell* TWorksheet::cell(int row, int col) const {
    const TSheetRow* r = findRow(row);
    if (!r)
        return nullptr;
    auto it = std::lower_bound(r->cells.begin(), r->cells.end(), col, cellLess);
    return it != r->cells.end() && it->col == col ? &*it : nullptr;
}

const TCellValue& TWorksheet::value(int row, int col) const {
    const TCell* c = cell(row, col);
    return c ? c->value : kEmptyValue;
}

std::uint32_t TWorksheet::styleIndex(int row, int col) const {
    const TCell* c = cell(row, col);
    return c ? c->style : 0;
}

// Inserting at the lower_bound position keeps rows_ ascending; the insert can move other rows, so
// earlier TSheetRow references into rows_ stop being valid.
TSheetRow& TWorksheet::rowAt(int row) {
    auto rit = std::lower_bound(rows_.begin(), rows_.end(), row, rowLess);
    if (rit == rows_.end() || rit->row != row) {
        TSheetRow r;
        r.row = row;
        rit = rows_.insert(rit, std::move(r));
    }
    return *rit;
}

TCell& TWorksheet::touch(int row, int col) {
    auto& cells = rowAt(row).cells;
    // A column past the last stored one is pushed without a search, which suits left-to-right
    // writing.
    if (cells.empty() || cells.back().col < col) {
        cells.push_back(TCell{col, 0, {}});
        ++cellCount_;
        return cells.back();
    }
    auto cit = std::lower_bound(cells.begin(), cells.end(), col, cellLess);
    if (cit == cells.end() || cit->col != col) {
        cit = cells.insert(cit, TCell{col, 0, {}});
        ++cellCount_;
    }
    return *cit;
}

TCell* TWorksheet::touchRun(int row, int firstCol, int lastCol) {
    auto& cells = rowAt(row).cells;
    const auto lo = std::lower_bound(cells.begin(), cells.end(), firstCol, cellLess);
    const auto hi = std::lower_bound(lo, cells.end(), lastCol + 1, cellLess);
    const auto at = lo - cells.begin();
    // Columns are unique and sorted, so a span as long as the run means every column exists
    // already; expects firstCol <= lastCol.
    if (hi - lo == lastCol - firstCol + 1)
        return cells.data() + at;
    // Missing cells go in with one shift of the row's tail, not one per cell.
    std::vector<TCell> run;
    run.reserve(static_cast<std::size_t>(lastCol - firstCol + 1));
    auto it = lo;
    // Example: stored columns 2 and 5, run 1..5: hi - lo is 2, not 5, so the run becomes 1..5 with
    // 2 and 5 moved in and cellCount_ up by 3.
    for (int c = firstCol; c <= lastCol; ++c) {
        if (it != hi && it->col == c) {
            run.push_back(std::move(*it++));
        } else {
            run.push_back(TCell{c, 0, {}});
            ++cellCount_;
        }
    }
    cells.erase(lo, hi);
    cells.insert(cells.begin() + at, std::make_move_iterator(run.begin()),
                 std::make_move_iterator(run.end()));
    return cells.data() + at;
}

void TWorksheet::append(int row, int col, const TCellValue& value, std::uint32_t style) {
    // A row is created only above the last one; an earlier row number falls through to touch().
    if (rows_.empty() || rows_.back().row < row) {
        TSheetRow r;
        r.row = row;
        rows_.push_back(std::move(r));
    }
    TSheetRow& last = rows_.back();
    // The fast push needs both the row and the column beyond what is stored; otherwise touch()
    // finds or inserts the cell and value and style overwrite what it held.
    if (last.row == row && (last.cells.empty() || last.cells.back().col < col)) {
        last.cells.push_back(TCell{col, style, value});
        ++cellCount_;
        return;
    }
    TCell& c = touch(row, col);
    c.value = value;
    c.style = style;
}

void TWorksheet::valueExtent(int& lastRow, int& lastCol) const {
    lastRow = 0;
    lastCol = 0;
    for (const TSheetRow& r : rows_) {
        for (const TCell& c : r.cells) {
            if (c.value.isEmpty())
                continue;
            lastRow = std::max(lastRow, r.row);
            lastCol = std::max(lastCol, c.col);
        }
    }
}

void TWorksheet::cellExtent(int& lastRow, int& lastCol) const {
    lastRow = 0;
    lastCol = 0;
    for (const TSheetRow& r : rows_) {
        if (r.cells.empty())
            continue;
        lastRow = std::max(lastRow, r.row);
        // Cells are ascending, so back() holds the row's largest column.
        lastCol = std::max(lastCol, r.cells.back().col);
    }
}

double TWorksheet::columnWidth(int col) const {
    auto it = columnWidths_.find(col);
    return it == columnWidths_.end() ? defaultColumnWidth_ : it->second;
}

// Style 0 is the default TCellStyle, entered in the table and the hash so internStyle maps an
// unchanged default back to 0.
TWorkbook::TWorkbook() : id_(nextWorkbookId.fetch_add(1)) {
    styles_.push_back(TCellStyle{});
    styleIndex_.insert(styles_.front(), 0);
}

TWorksheet& TWorkbook::addSheet(const QString& name) {
    sheets_.push_back(std::make_unique<TWorksheet>(name));
    return *sheets_.back();
}

std::uint32_t TWorkbook::internStyle(const TCellStyle& style) {
    auto it = styleIndex_.constFind(style);
    if (it != styleIndex_.constEnd())
        return it.value();
    // Styles are only appended, so an index handed out stays valid.
    const auto index = static_cast<std::uint32_t>(styles_.size());
    styles_.push_back(style);
    styleIndex_.insert(style, index);
    return index;
}

bool TWorkbook::formatRange(int sheetIndex, const TCellArea& area, const TStylePatch& patch) {
    if (sheetIndex < 0 || sheetIndex >= sheetCount())
        return false;
    // The lastRow 0 form fails here as lastRow < firstRow, so it must be resolved to a row first.
    if (area.firstRow < 1 || area.firstCol < 1 || area.lastRow < area.firstRow ||
        area.lastCol < area.firstCol || area.lastRow > kMaxSheetRows ||
        area.lastCol > kMaxSheetCols)
        return false;
    // Computed in 64 bits: a whole sheet is 1048576 * 16384 = 2^34 cells, beyond int.
    const std::int64_t count = static_cast<std::int64_t>(area.lastRow - area.firstRow + 1) *
                               (area.lastCol - area.firstCol + 1);
    if (count > kMaxFormatCells)
        return false;
    TWorksheet& ws = sheet(sheetIndex);
    // Cells of one block mostly share a few styles: remember old -> new per step.
    QHash<std::uint32_t, std::uint32_t> merged;
    std::uint32_t lastOld = 0, lastNew = 0;
    bool hasLast = false;
    for (int r = area.firstRow; r <= area.lastRow; ++r) {
        // Every column of the row now exists side by side, so the inner loop walks them by
        // pointer; nothing else inserts into this row meanwhile.
        TCell* run = ws.touchRun(r, area.firstCol, area.lastCol);
        for (int c = area.firstCol; c <= area.lastCol; ++c, ++run) {
            TCell& cell = *run;
            // Neighbouring cells mostly share their style: skip the lookup then.
            if (!hasLast || cell.style != lastOld) {
                auto it = merged.constFind(cell.style);
                if (it == merged.constEnd()) {
                    // Copied before internStyle, which may grow styles_ and move its elements.
                    TCellStyle s = styles_.at(cell.style);
                    patch.applyTo(s);
                    // Example: a cell with style 4 is patched and interned as 9, so merged holds 4
                    // -> 9 and later cells with style 4 take 9 without patching again.
                    it = merged.insert(cell.style, internStyle(s));
                }
                lastOld = cell.style;
                lastNew = it.value();
                hasLast = true;
            }
            cell.style = lastNew;
        }
    }
    return true;
}
