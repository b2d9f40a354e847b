/*
 * Turns a TWorkbook into an .xlsx file through the libxlsxwriter C library. writeXlsx checks the
 * folder and the sheet count, opens a library workbook on the temporary path of a TSafeFile, and
 * writes the sheets in order with writeSheet. Every cell's format comes from one FormatCache
 * shared by all sheets, so equal styles yield one format. workbook_close writes the file and frees
 * the library workbook. Only when every sheet and the close succeed is the temporary file
 * committed over the destination; reasons come back as Spanish text in `error`.
 */
#include "sheet/XlsxWriter.h"

#include <xlsxwriter.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "core/SafeFile.h"

namespace {

// Longest text a cell may take. A longer text stops the whole save with an error; it is not cut.
constexpr qsizetype kMaxCellText = 32767;

// Maps an 0xRRGGBB value to the library's colour type, keeping only the low 24 bits: 0x1FF0000
// becomes 0xFF0000.
lxw_color_t fileColor(std::uint32_t rgb) {
    // The library reads 0 as "no colour"; black has its own marker.
    return rgb == 0 ? static_cast<lxw_color_t>(LXW_COLOR_BLACK)
                    : static_cast<lxw_color_t>(rgb & 0xFFFFFFu);
}

// Hands out one lxw_format per pair of style and date flag, and remembers it, so a style used in
// thousands of cells adds one format to the workbook. The formats are created in `wb_`, and
// `book_` is read for styles by index.
class FormatCache {
  public:
    FormatCache(lxw_workbook* wb, const TWorkbook& book) : wb_(wb), book_(book) {}

    // Format for a style; `asDate` swaps a General number format for the short date.
    lxw_format* get(std::uint32_t styleIndex, bool asDate) {
        // The style index sits above one bit for the date flag. Style 5 as a date is key 11 and as
        // any other value key 10, so the two never share a format.
        const std::uint64_t key = (std::uint64_t(styleIndex) << 1) | (asDate ? 1u : 0u);
        auto it = cache_.find(key);
        if (it != cache_.end())
            return it->second;
        TCellStyle style = book_.style(styleIndex);
        if (asDate &&
            style.numberFormat.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
            style.numberFormat = QStringLiteral("dd/mm/yyyy");
        // A style equal to the default TCellStyle gets no format. That null is cached too, and
        // callers pass it to the library as "no format".
        lxw_format* f = style == TCellStyle{} ? nullptr : make(style);
        cache_.emplace(key, f);
        return f;
    }

  private:
    lxw_format* make(const TCellStyle& s) {
        lxw_format* f = workbook_add_format(wb_);
        if (!f)
            return nullptr;
        // General is the library's default and is left unset. Any other code, such as the
        // dd/mm/yyyy swapped in for dates, is written as given.
        if (s.numberFormat.compare(QLatin1String("General"), Qt::CaseInsensitive) != 0)
            format_set_num_format(f, s.numberFormat.toUtf8().constData());
        format_set_font_name(f, s.fontName.toUtf8().constData());
        format_set_font_size(f, s.fontSize);
        // A zero font colour leaves the library default. A zero fill colour, below, still goes
        // through fileColor and is written as black.
        if (s.fontColor != 0)
            format_set_font_color(f, fileColor(s.fontColor));
        if (s.bold)
            format_set_bold(f);
        if (s.italic)
            format_set_italic(f);
        if (s.underline)
            format_set_underline(f, LXW_UNDERLINE_SINGLE);
        if (s.hasFill) {
            // A solid pattern shows its foreground colour, so the fill colour goes in fg_color.
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_fg_color(f, fileColor(s.fillColor));
        }
        switch (s.hAlign) {
            case THAlign::Left:
                format_set_align(f, LXW_ALIGN_LEFT);
                break;
            case THAlign::Center:
                format_set_align(f, LXW_ALIGN_CENTER);
                break;
            case THAlign::Right:
                format_set_align(f, LXW_ALIGN_RIGHT);
                break;
            case THAlign::General:
                break;
        }
        if (s.bottomBorder)
            format_set_bottom(f, LXW_BORDER_THIN);
        return f;
    }

    lxw_workbook* wb_;
    const TWorkbook& book_;
    std::unordered_map<std::uint64_t, lxw_format*> cache_;
};

// The text as the file can hold it: a NUL would end the library's C string there and cut the
// cell, and U+FFFE, U+FFFF and lone surrogates are no XML characters; those are dropped. Other
// control characters the library writes as _xHHHH_ escapes.
QByteArray xmlText(const QString& text) {
    // Fast path: a NUL, or any code unit at or above 0xD800 (surrogates and U+E000 to U+FFFF),
    // sends the text through the filter below. Any other text is converted as it is.
    const bool clean = std::none_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() == 0 || c.unicode() >= 0xD800;
    });
    if (clean)
        return text.toUtf8();
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        // A high surrogate directly followed by a low one is a valid pair and is kept whole, and
        // the index skips the low half. Either half alone is dropped.
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
        } else if (c.unicode() != 0 && c.unicode() != 0xFFFE && c.unicode() != 0xFFFF &&
                   !c.isSurrogate()) {
            out += c;
        }
    }
    return out.toUtf8();
}

QString libraryError(lxw_error e) {
    return QString::fromUtf8(lxw_strerror(e));
}

// Writes one sheet; false with the reason in `error`.
bool writeSheet(lxw_worksheet* ws, const TWorksheet& sheet, FormatCache& formats, QString* error) {
    for (const TSheetRow& row : sheet.rows()) {
        // TWorksheet counts rows and columns from 1 and the library from 0, so row 1, column 1 is
        // (0, 0).
        const auto r = static_cast<lxw_row_t>(row.row - 1);
        for (const TCell& cell : row.cells) {
            const auto c = static_cast<lxw_col_t>(cell.col - 1);
            const TCellValue& v = cell.value;
            // Only Date cells ask for the date variant, so a date in a General-styled cell gets
            // dd/mm/yyyy.
            lxw_format* f = formats.get(cell.style, v.kind() == TCellKind::Date);
            lxw_error rc = LXW_NO_ERROR;
            switch (v.kind()) {
                case TCellKind::Empty:
                    // An empty cell is written only when it has a non-default style, to keep that
                    // formatting. Otherwise it is left out of the file.
                    if (f)
                        rc = worksheet_write_blank(ws, r, c, f);
                    break;
                case TCellKind::Number:
                case TCellKind::Date:
                case TCellKind::Currency:
                    rc = worksheet_write_number(ws, r, c, v.toDouble(), f);
                    break;
                case TCellKind::Text:
                    // The length is counted in UTF-16 units before filtering. The save stops with
                    // the cell's column letters and row number.
                    if (v.textValue().size() > kMaxCellText) {
                        if (error)
                            *error = QStringLiteral("la celda %1%2 tiene más de 32.767 caracteres")
                                         .arg(columnLetters(cell.col))
                                         .arg(row.row);
                        return false;
                    }
                    // Text that filters down to nothing is treated like an empty cell: a blank
                    // only when the cell is styled.
                    if (const QByteArray text = xmlText(v.textValue()); text.isEmpty())
                        rc = f ? worksheet_write_blank(ws, r, c, f) : LXW_NO_ERROR;
                    else
                        rc = worksheet_write_string(ws, r, c, text.constData(), f);
                    break;
                case TCellKind::Boolean:
                    rc = worksheet_write_boolean(ws, r, c, v.toBool() ? 1 : 0, f);
                    break;
                case TCellKind::Error: {
                    // No error cell type in the library: a formula that is the error literal,
                    // with the same cached text, which the reader turns back into an error.
                    const QByteArray code = v.textValue().toUtf8();
                    rc = worksheet_write_formula_str(ws, r, c, code.constData(), f,
                                                     code.constData());
                    break;
                }
            }
            // The first library error ends the sheet, and the message names the cell and carries
            // the library's text.
            if (rc != LXW_NO_ERROR) {
                if (error)
                    *error = QStringLiteral("celda %1%2: %3")
                                 .arg(columnLetters(cell.col))
                                 .arg(row.row)
                                 .arg(libraryError(rc));
                return false;
            }
        }
    }

    // Consecutive columns of one width go in one call.
    const auto& widths = sheet.columnWidths();
    // Merges adjacent entries whose column numbers follow on and whose width equals the run's
    // first width. For example, {1:10, 2:10, 3:10, 5:10} becomes one call for library columns 0 to
    // 2 and one for column 4.
    for (auto it = widths.begin(); it != widths.end();) {
        auto last = it;
        auto next = std::next(it);
        while (next != widths.end() && next->first == last->first + 1 &&
               next->second == it->second) {
            last = next;
            ++next;
        }
        worksheet_set_column(ws, static_cast<lxw_col_t>(it->first - 1),
                             static_cast<lxw_col_t>(last->first - 1), it->second, nullptr);
        it = next;
    }

    const TPageSetup& page = sheet.pageSetup();
    // Paper codes outside 1 to 255 cannot fit the library's byte, so they are left unset, as is 0.
    if (page.paperSize > 0 && page.paperSize < 256)
        worksheet_set_paper(ws, static_cast<uint8_t>(page.paperSize));
    if (page.landscape)
        worksheet_set_landscape(ws);
    if (page.fitToPage)
        worksheet_fit_to_pages(ws, static_cast<uint16_t>(page.fitToWidth),
                               static_cast<uint16_t>(page.fitToHeight));
    if (page.printArea.isSet()) {
        const TCellArea& a = page.printArea;
        // A print area with lastRow 0 means whole columns. It spans from the library's first row
        // to its last row, so only the columns limit it.
        const lxw_row_t firstRow = a.lastRow == 0 ? 0 : static_cast<lxw_row_t>(a.firstRow - 1);
        const lxw_row_t lastRow =
            a.lastRow == 0 ? LXW_ROW_MAX - 1 : static_cast<lxw_row_t>(a.lastRow - 1);
        worksheet_print_area(ws, firstRow, static_cast<lxw_col_t>(a.firstCol - 1), lastRow,
                             static_cast<lxw_col_t>(a.lastCol - 1));
    }
    return true;
}

}  // namespace

bool writeXlsx(const TWorkbook& book, const QString& path, QString* error) {
    const QFileInfo target(path);
    // A missing folder is reported before anything is created.
    if (!target.dir().exists()) {
        if (error)
            *error = QStringLiteral("no existe la carpeta %1").arg(target.path());
        return false;
    }
    if (book.sheetCount() == 0) {
        if (error)
            *error = QStringLiteral("el libro no tiene hojas");
        return false;
    }
    // The library writes to the TSafeFile's temporary path; the destination is only touched by
    // commit.
    TSafeFile safe(path);
    // encodeName gives the path in the file system's 8-bit encoding, which the C library expects.
    const QByteArray tempName = QFile::encodeName(safe.tempPath());
    lxw_workbook_options options{};
    lxw_workbook* wb = workbook_new_opt(tempName.constData(), &options);
    if (!wb) {
        if (error)
            *error = QStringLiteral("no se puede crear el libro");
        return false;
    }
    FormatCache formats(wb, book);
    bool ok = true;
    QString failure;
    for (int i = 0; i < book.sheetCount() && ok; ++i) {
        const TWorksheet& sheet = book.sheet(i);
        const QByteArray name = sheet.name().toUtf8();
        // An empty name leaves the choice of name to the library. A name the library rejects comes
        // back as null and ends the loop.
        lxw_worksheet* ws = workbook_add_worksheet(wb, name.isEmpty() ? nullptr : name.constData());
        if (!ws) {
            ok = false;
            failure = QStringLiteral("nombre de hoja no válido: %1").arg(sheet.name());
            break;
        }
        ok = writeSheet(ws, sheet, formats, &failure);
    }
    const lxw_error closeRc = workbook_close(wb);  // frees the workbook in every case
    // The close runs even after a failed sheet, because it frees the workbook. Its own error
    // counts only when all before it went well, so the first reason is the one reported.
    if (ok && closeRc != LXW_NO_ERROR) {
        ok = false;
        failure = QStringLiteral("no se ha podido escribir %1: %2")
                      .arg(QDir::toNativeSeparators(path), libraryError(closeRc));
    }
    // On any failure commit is never called, so the destination keeps its previous contents.
    if (ok)
        ok = safe.commit(&failure);
    if (!ok && error)
        *error = failure;
    return ok;
}
