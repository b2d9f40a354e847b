/*
 * Reads OpenDocument, SpreadsheetML 2003, HTML-table and delimited-text files into TWorkbook
 * objects. Each public reader passes its parser to guarded, which turns a thrown ReadError, XML
 * error or out-of-memory into nullptr plus a message. It also marks the result read-only and gives
 * it at least one sheet. The parsers walk a pull-style XML event stream, or the raw characters for
 * delimited text, keeping the current row and column in locals. Every non-empty value goes through
 * a SheetFill, which enforces sheet bounds, the workbook-wide cell cap and a TReadBudget sized
 * from the file's bytes. portalKind picks among the text readers by looking at the head of the
 * file.
 */
#include "sheet/PortalReaders.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/DateValue.h"
#include "core/TextFile.h"
#include "sheet/ReadLimits.h"
#include "sheet/XmlPull.h"
#include "sheet/ZipArchive.h"

namespace {

// Failure with its message, caught at each reader's entry.
struct ReadError {
    QString text;
};

// Lets a parser abort from any nesting depth; guarded is the one place these are caught.
[[noreturn]] void fail(const QString& text) {
    throw ReadError{text};
}

// `read` must return a workbook; every parser here builds one with make_unique or throws.
// Exceptions other than the three caught here propagate to the caller.
template <typename F>
std::unique_ptr<TWorkbook> guarded(const QString& path, QString* error, F&& read) {
    try {
        std::unique_ptr<TWorkbook> book = read();
        book->setFileName(path);
        book->setReadOnlyFormat(true);
        // Only an ODS file without tables reaches this: SpreadsheetML fails when it has no sheets,
        // and HTML and delimited text always add Hoja1.
        if (book->sheetCount() == 0)
            book->addSheet(QStringLiteral("Hoja1"));
        return book;
    } catch (const ReadError& e) {
        if (error)
            *error = e.text;
    } catch (const TXmlError& e) {
        if (error)
            *error = QString::fromUtf8(e.what.c_str());
    } catch (const std::bad_alloc&) {
        if (error)
            *error = QStringLiteral("no hay memoria suficiente para leer el libro");
    }
    return nullptr;
}

QByteArray readSmallFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail(QStringLiteral("no se puede leer el fichero %1").arg(path));
    // The size is checked before readAll, so an oversized file is never loaded; the message shows
    // 64 because the limit is shifted down to megabytes.
    if (f.size() > kMaxPortalTextFile)
        fail(QStringLiteral("el fichero ocupa más de %1 MB").arg(kMaxPortalTextFile >> 20));
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        fail(QStringLiteral("no se puede leer el fichero %1").arg(path));
    return bytes;
}

// from_chars for double rejects a leading '+', so any run of leading blanks and plus signs is
// stripped first (" +1.5 " gives 1.5). The whole rest must parse: "1,5" fails at the comma. Empty,
// out-of-range and inf/nan inputs all give false.
bool parseNumber(std::string_view s, double& out) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '+'))
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size() && !s.empty() && std::isfinite(out);
}

// An absent attribute arrives as an empty string and yields the fallback, as does "3x"; negative
// numbers do parse, so callers clamp.
long long parseCount(std::string_view s, long long fallback) {
    long long v = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && ptr == s.data() + s.size() && !s.empty() ? v : fallback;
}

// "2024-03-15", "2024-03-15T10:30:00", "2024-03-15T10:30:00.000"; text when it is no date.
TCellValue isoDate(const std::string& text) {
    const QString iso = QString::fromUtf8(text).trimmed();
    // Only the first ten characters must form the date; anything else keeps the whole trimmed text
    // as a text cell.
    const QDate d = QDate::fromString(iso.left(10), Qt::ISODate);
    if (!d.isValid())
        return TCellValue::text(iso);
    if (iso.size() <= 10)
        return TCellValue::date(fromQDate(d));
    // A time part that does not parse drops the time and keeps the date of the first ten
    // characters.
    const QDateTime dt = QDateTime::fromString(iso, Qt::ISODateWithMs);
    return dt.isValid() ? TCellValue::date(fromQDateTime(dt)) : TCellValue::date(fromQDate(d));
}

// Cells of one sheet, checked against the sheet's limits and the file's budget.
class SheetFill {
  public:
    // `pull` may be null (delimited text), and then only expanded repetitions are charged. The
    // budget is held by reference and must outlive this object.
    SheetFill(TReadBudget& budget, const TXmlPull* pull) : budget_(budget), pull_(pull) {}

    void put(TWorksheet& ws, int row, int col, const TCellValue& value) {
        // Rows and columns are only checked against the maximum; callers make sure they are at
        // least 1.
        if (row > kMaxSheetRows)
            fail(QStringLiteral("fila fuera de los límites de una hoja (%1)").arg(row));
        if (col > kMaxSheetCols)
            fail(QStringLiteral("columna fuera de los límites de una hoja (%1)").arg(col));
        // One SheetFill serves a whole file read, so this cap counts cells over all sheets
        // together.
        if (++cells_ > kMaxWorkbookCells)
            fail(QStringLiteral("el libro tiene más de %1 celdas").arg(kMaxWorkbookCells));
        ws.append(row, col, value, 0);
    }
    // Counts expanded repetitions and the XML read so far against the budget.
    void spend(std::uint64_t count) {
        // Uses the budget's read-only allows(), not its spend(), so the budget's own running total
        // stays untouched. The running total of repetitions plus the XML elements read so far is
        // what is compared. For a 10,000-byte file the limit is 262,144 + 16 × 10,000 = 422,144.
        expanded_ += count;
        if (!budget_.allows(expanded_ + (pull_ ? pull_->elements() : 0)))
            fail(budget_.message());
    }

  private:
    TReadBudget& budget_;
    const TXmlPull* pull_;
    std::size_t cells_ = 0;
    std::uint64_t expanded_ = 0;
};

// ---- OpenDocument ----

TCellValue odsValue(const std::string& type, const std::string& value, const std::string& text) {
    // Unparseable numbers, unknown types and untyped cells fall through to the displayed paragraph
    // text; an empty text gives an empty value, which the caller drops.
    double number = 0;
    if (type == "float" || type == "percentage" || type == "currency") {
        if (parseNumber(value, number))
            return TCellValue::number(number);
    } else if (type == "date") {
        return isoDate(value);
    } else if (type == "time") {
        // PT12H30M00S
        int h = 0, m = 0;
        double s = 0;
        // All three fields must match. "PT12H30M00S" gives (43,200 + 1,800 + 0) / 86,400 ≈ 0.5208
        // of a day; durations with a day part stay text.
        if (std::sscanf(value.c_str(), "PT%dH%dM%lfS", &h, &m, &s) == 3)
            return TCellValue::date((h * 3600 + m * 60 + s) / 86400.0);
    } else if (type == "boolean") {
        return TCellValue::boolean(value == "true" || value == "1");
    }
    if (text.empty())
        return {};
    return TCellValue::text(QString::fromUtf8(text));
}

std::unique_ptr<TWorkbook> readOdsContent(TZipArchive& zip, TReadBudget& budget) {
    QString openError;
    if (!zip.openStream(QStringLiteral("content.xml"), 64u << 20, &openError))
        fail(openError);
    // A negative read count becomes a ReadError, so zip failures mid-stream surface as the
    // reader's message.
    TXmlPull pull([&zip](char* buffer, std::size_t capacity) -> std::size_t {
        QString e;
        const long long n = zip.readStream(buffer, capacity, &e);
        if (n < 0)
            throw ReadError{e};
        return static_cast<std::size_t>(n);
    });
    SheetFill fill(budget, &pull);
    auto book = std::make_unique<TWorkbook>();
    TWorksheet* ws = nullptr;
    int row = 0;
    int col = 0;
    long long rowsRepeated = 1;
    // The row's repeat count is known at its start, but its cells are only written at its end,
    // once per repetition, so they are buffered here.
    struct Pending {
        int col;
        long long repeat;
        TCellValue value;
    };
    std::vector<Pending> rowCells;
    // While inside a cell, tables and rows nested in it neither open sheets nor move the row.
    bool inCell = false;
    long long colsRepeated = 1;
    std::string type, value, text;
    int paragraphs = 0;
    for (;;) {
        const TXmlPull::Event e = pull.next();
        if (e == TXmlPull::Event::Eof)
            break;
        const std::string_view n = pull.name();
        if (e == TXmlPull::Event::Start) {
            if (n == "table" && !inCell) {
                ws = &book->addSheet(QString::fromUtf8(pull.attribute("name")));
                row = 0;
            } else if (n == "table-row" && ws && !inCell) {
                // Zero or negative repeat counts act as one.
                rowsRepeated = std::max(1LL, parseCount(pull.attribute("number-rows-repeated"), 1));
                col = 0;
                rowCells.clear();
            } else if ((n == "table-cell" || n == "covered-table-cell") && ws && !inCell) {
                inCell = true;
                colsRepeated =
                    std::max(1LL, parseCount(pull.attribute("number-columns-repeated"), 1));
                type = pull.attribute("value-type");
                // The typed value lives in a different attribute per value-type; other types read
                // the plain value attribute.
                value = type == "date"      ? pull.attribute("date-value")
                        : type == "time"    ? pull.attribute("time-value")
                        : type == "boolean" ? pull.attribute("boolean-value")
                                            : pull.attribute("value");
                text.clear();
                paragraphs = 0;
            } else if (inCell) {
                // Cell annotations are skipped whole so their paragraphs never join the cell's
                // text.
                if (n == "annotation") {
                    pull.skipElement();
                    continue;
                }
                // The second and later paragraphs start on a new line; an `s` element stands for
                // that many spaces, clamped to 1–1000.
                if (n == "p" && paragraphs++ > 0)
                    text += '\n';
                else if (n == "s")
                    text.append(static_cast<std::size_t>(
                                    std::clamp(parseCount(pull.attribute("c"), 1), 1LL, 1000LL)),
                                ' ');
                else if (n == "tab")
                    text += '\t';
                else if (n == "line-break")
                    text += '\n';
            }
        } else if (e == TXmlPull::Event::Text) {
            // Text is only gathered once a paragraph has begun, so whitespace between the cell tag
            // and its first paragraph is ignored.
            if (inCell && paragraphs > 0)
                text += pull.text();
        } else if (e == TXmlPull::Event::End) {
            if ((n == "table-cell" || n == "covered-table-cell") && inCell) {
                inCell = false;
                TCellValue v = odsValue(type, value, text);
                if (!v.isEmpty()) {
                    // Repeated columns are charged before buffering, so a huge repeat fails before
                    // any cell is written.
                    fill.spend(static_cast<std::uint64_t>(colsRepeated));
                    rowCells.push_back({col + 1, colsRepeated, v});
                }
                // Clamped so int cannot overflow; any cell past the sheet's last column then fails
                // in put. Empty cells still advance the column.
                col = static_cast<int>(std::min<long long>(col + colsRepeated, kMaxSheetCols + 1));
            } else if (n == "table-row" && ws && !inCell) {
                if (!rowCells.empty()) {
                    // The first copy of each buffered cell was charged at its cell end; this
                    // charges one item per buffered cell for each further repetition. For example,
                    // 3 cells in a row repeated 1,000 times add 2,997.
                    fill.spend(static_cast<std::uint64_t>(rowCells.size()) *
                               static_cast<std::uint64_t>(rowsRepeated - 1));
                    for (long long r = 0; r < rowsRepeated; ++r)
                        for (const Pending& p : rowCells)
                            for (long long k = 0; k < p.repeat; ++k)
                                fill.put(*ws, row + 1 + static_cast<int>(r),
                                         p.col + static_cast<int>(k), p.value);
                }
                // Same clamp for rows, so a later value beyond the sheet's last row fails in put.
                row = static_cast<int>(std::min<long long>(row + rowsRepeated, kMaxSheetRows + 1));
            }
        }
        // Checked on every event, so a flood of elements stops the read even when none of them
        // holds a value.
        if (pull.elements() > budget.limit())
            fail(budget.message());
    }
    return book;
}

// ---- SpreadsheetML 2003 ----

TCellValue xmlSsValue(const std::string& type, const std::string& text) {
    double number = 0;
    // A Number that does not parse is kept as its text; String and unknown types are text, and
    // empty text is an empty cell.
    if (type == "Number")
        return parseNumber(text, number) ? TCellValue::number(number)
                                         : TCellValue::text(QString::fromUtf8(text));
    if (type == "DateTime")
        return isoDate(text);
    if (type == "Boolean")
        return TCellValue::boolean(text == "1" || text == "true");
    if (type == "Error")
        return TCellValue::error(QString::fromUtf8(text).trimmed());
    return text.empty() ? TCellValue{} : TCellValue::text(QString::fromUtf8(text));
}

std::unique_ptr<TWorkbook> readSpreadsheetMlBytes(const QByteArray& bytes, TReadBudget& budget) {
    const QByteArray utf8 = decodeText(bytes).toUtf8();
    TXmlPull pull(memorySource(std::string_view(utf8.constData(), std::size_t(utf8.size()))));
    SheetFill fill(budget, &pull);
    auto book = std::make_unique<TWorkbook>();
    TWorksheet* ws = nullptr;
    int row = 0, col = 0, merge = 0;
    bool inData = false;
    std::string type, text;
    for (;;) {
        const TXmlPull::Event e = pull.next();
        if (e == TXmlPull::Event::Eof)
            break;
        const std::string_view n = pull.name();
        if (e == TXmlPull::Event::Start) {
            if (n == "Worksheet") {
                ws = &book->addSheet(QString::fromUtf8(pull.attribute("Name")));
                row = 0;
            } else if (n == "Row" && ws) {
                // Row and cell Index attributes are absolute positions; when absent the row or
                // column follows the previous one.
                row = static_cast<int>(parseCount(pull.attribute("Index"), row + 1));
                col = 0;
            } else if (n == "Cell" && ws) {
                col = static_cast<int>(parseCount(pull.attribute("Index"), col + 1));
                // MergeAcross is clamped to 0 through the sheet's column count and applied after
                // the cell. For example, cell 2 with MergeAcross 3 moves col to 5, so the next
                // unindexed cell lands at 6.
                merge = static_cast<int>(std::clamp(parseCount(pull.attribute("MergeAcross"), 0),
                                                    0LL, static_cast<long long>(kMaxSheetCols)));
                type.clear();
                text.clear();
            } else if (n == "Data" && ws && col > 0) {
                inData = true;
                type = pull.attribute("Type");
            } else if (n == "Comment") {
                pull.skipElement();
                continue;
            }
        } else if (e == TXmlPull::Event::Text) {
            if (inData)
                text += pull.text();
        } else if (e == TXmlPull::Event::End) {
            if (n == "Data") {
                inData = false;
            } else if (n == "Cell" && ws) {
                // An explicit Index of zero or less rejects the whole file.
                if (row < 1 || col < 1)
                    fail(QStringLiteral("una celda sin posición válida"));
                const TCellValue v = xmlSsValue(type, text);
                if (!v.isEmpty())
                    fill.put(*ws, row, col, v);
                col += merge;
            }
        }
        if (pull.elements() > budget.limit())
            fail(budget.message());
    }
    if (book->sheetCount() == 0)
        fail(QStringLiteral("el libro XML no tiene hojas"));
    return book;
}

// ---- HTML ----

QString shownText(const std::string& raw) {
    // No-break spaces become blanks before simplified() trims and collapses runs of whitespace, as
    // a browser would show them.
    QString s = QString::fromUtf8(raw);
    s.replace(QChar(0xA0), QLatin1Char(' '));
    return s.simplified();
}

std::unique_ptr<TWorkbook> readHtmlBytes(const QByteArray& bytes, TReadBudget& budget) {
    const QByteArray utf8 = decodeText(bytes).toUtf8();
    TXmlPull pull(memorySource(std::string_view(utf8.constData(), std::size_t(utf8.size()))), true);
    SheetFill fill(budget, &pull);
    auto book = std::make_unique<TWorkbook>();
    TWorksheet& ws = book->addSheet(QStringLiteral("Hoja1"));
    int tables = 0;  // open tables, ours the outermost
    bool found = false;
    int row = 0, col = 0, span = 1;
    bool inCell = false;
    bool inRow = false;
    std::string text;
    std::string num;
    bool hasNum = false;
    // A cell is a number when it carries the num attribute with a parsable value, or when that
    // attribute is empty and the shown text parses. Otherwise it is text when anything shows. Each
    // case is decided separately for each cell. Empty cells still advance the column by their
    // span.
    const auto closeCell = [&] {
        if (!inCell)
            return;
        inCell = false;
        double number = 0;
        const QString shown = shownText(text);
        TCellValue v;
        if (hasNum && !num.empty() && parseNumber(num, number))
            v = TCellValue::number(number);
        else if (hasNum && num.empty() && parseNumber(shown.toStdString(), number))
            v = TCellValue::number(number);
        else if (!shown.isEmpty())
            v = TCellValue::text(shown);
        if (!v.isEmpty())
            fill.put(ws, row, col, v);
        col += span;
    };
    // Opening a row closes any cell left open, so an unclosed td ends at the next tr.
    const auto openRow = [&] {
        closeCell();
        ++row;
        col = 1;
        inRow = true;
    };
    for (;;) {
        const TXmlPull::Event e = pull.next();
        if (e == TXmlPull::Event::Eof)
            break;
        const std::string_view n = pull.name();
        if (e == TXmlPull::Event::Start) {
            // Script and style bodies are skipped raw so their code never reaches a cell.
            if (n == "script" || n == "style") {
                if (!pull.selfClosing())
                    pull.skipRawText(n);
                continue;
            }
            if (n == "table") {
                ++tables;
                found = true;
            } else if (tables == 1 && n == "tr") {
                openRow();
            } else if (tables == 1 && (n == "td" || n == "th")) {
                // A td without a preceding tr opens a row itself.
                if (!inRow)
                    openRow();
                closeCell();
                inCell = true;
                text.clear();
                num = pull.attribute("num", &hasNum);
                span = static_cast<int>(
                    std::clamp(parseCount(pull.attribute("colspan"), 1), 1LL, 1000LL));
            } else if (inCell && (n == "br" || n == "p" || n == "div")) {
                text += ' ';
            }
        } else if (e == TXmlPull::Event::Text) {
            // Text of tables nested inside a cell also joins that outer cell, since only inCell is
            // tested.
            if (inCell)
                text += pull.text();
        } else if (e == TXmlPull::Event::End) {
            if (n == "table" && tables > 0) {
                // Closing the outermost table ends the read, so later tables on the page are
                // ignored.
                if (--tables == 0) {
                    closeCell();
                    break;
                }
            } else if (tables == 1 && (n == "td" || n == "th")) {
                closeCell();
            } else if (tables == 1 && n == "tr") {
                closeCell();
                inRow = false;
            }
        }
        if (pull.elements() > budget.limit())
            fail(budget.message());
    }
    // Also closes a cell left open when the page ends before its table does.
    closeCell();
    if (!found)
        fail(QStringLiteral("la página HTML no contiene ninguna tabla"));
    return book;
}

// ---- Delimited text ----

std::unique_ptr<TWorkbook> readDelimitedBytes(const QByteArray& bytes) {
    const QString text = decodeText(bytes);
    const QChar* p = text.constData();
    const qsizetype size = text.size();
    // The separator is the one the first line uses; tabs win, as Excel's text export has them.
    QChar sep = QLatin1Char(';');
    // Only the first line is scanned; without a tab there, the separator is a semicolon, even for
    // comma-separated text.
    for (qsizetype i = 0; i < size && p[i] != u'\n' && p[i] != u'\r'; ++i) {
        if (p[i] == u'\t') {
            sep = QLatin1Char('\t');
            break;
        }
    }
    auto book = std::make_unique<TWorkbook>();
    TWorksheet& ws = book->addSheet(QStringLiteral("Hoja1"));
    TReadBudget budget(static_cast<std::uint64_t>(bytes.size()));
    SheetFill fill(budget, nullptr);
    int row = 1, col = 1;
    QString field;
    qsizetype i = 0;
    // Empty fields write nothing but still take a column.
    const auto put = [&] {
        if (!field.isEmpty())
            fill.put(ws, row, col, TCellValue::text(field));
        field.clear();
    };
    while (i < size) {
        const QChar c = p[i];
        // A quote opens a quoted field only at the start of a field; elsewhere it is kept as a
        // literal character. `"a;b";c` gives A1 "a;b" and B1 "c".
        if (c == u'"' && field.isEmpty()) {
            // A quoted field: doubled quotes stand for one; separators and line breaks inside.
            ++i;
            while (i < size) {
                if (p[i] == u'"') {
                    if (i + 1 < size && p[i + 1] == u'"') {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += p[i++];
            }
            continue;
        }
        if (c == sep) {
            put();
            ++col;
        } else if (c == u'\n' || c == u'\r') {
            put();
            // CRLF counts as one line break and a lone CR as one too; a trailing newline only
            // moves to an empty row, which writes nothing.
            if (c == u'\r' && i + 1 < size && p[i + 1] == u'\n')
                ++i;
            ++row;
            col = 1;
        } else {
            field += c;
        }
        ++i;
    }
    // Stores the last field when the text does not end with a line break.
    put();
    return book;
}

}  // namespace

TPortalKind portalKind(const QByteArray& head) {
    QByteArray h = head;
    // UTF-16 heads are decoded to UTF-8 and a UTF-8 BOM is dropped, so the checks below compare
    // plain ASCII markers.
    if (h.startsWith("\xFF\xFE") || h.startsWith("\xFE\xFF"))
        h = decodeText(h).toUtf8();
    else if (h.startsWith("\xEF\xBB\xBF"))
        h = h.mid(3);
    qsizetype start = 0;
    while (start < h.size() && std::isspace(static_cast<unsigned char>(h[start])))
        ++start;
    h = h.mid(start);
    if (h.isEmpty())
        return TPortalKind::None;
    if (h.startsWith('<')) {
        const QByteArray lower = h.toLower();
        // The namespace is matched in any case, but the Workbook tag only as written; an HTML page
        // never counts as SpreadsheetML.
        const bool html = lower.contains("<html") || lower.contains("<!doctype html");
        if (!html && lower.contains("urn:schemas-microsoft-com:office:spreadsheet") &&
            (h.contains("<Workbook") || h.contains(":Workbook")))
            return TPortalKind::SpreadsheetMl;
        if (html || lower.contains("<table"))
            return TPortalKind::Html;
        return TPortalKind::None;
    }
    // A NUL byte in non-XML text is taken as binary.
    if (h.contains('\0'))
        return TPortalKind::None;
    const qsizetype eol = h.indexOf('\n');
    const QByteArray first = eol < 0 ? h : h.left(eol);
    // Only the first line is looked at, matching the separator choice of the delimited reader.
    if (first.contains('\t') || first.contains(';'))
        return TPortalKind::Delimited;
    return TPortalKind::None;
}

std::unique_ptr<TWorkbook> readOds(const QString& path, QString* error) {
    TZipArchive zip;
    QString zipError;
    // A zip that cannot be opened is reported before guarded is entered.
    if (!zip.open(path, &zipError)) {
        if (error)
            *error = zipError;
        return nullptr;
    }
    return guarded(path, error, [&] {
        // The budget uses the file's size on disk, which for an ODS is the compressed size.
        TReadBudget budget(static_cast<std::uint64_t>(QFileInfo(path).size()));
        return readOdsContent(zip, budget);
    });
}

std::unique_ptr<TWorkbook> readSpreadsheetMl(const QString& path, QString* error) {
    return guarded(path, error, [&] {
        const QByteArray bytes = readSmallFile(path);
        TReadBudget budget(static_cast<std::uint64_t>(bytes.size()));
        return readSpreadsheetMlBytes(bytes, budget);
    });
}

std::unique_ptr<TWorkbook> readHtmlTable(const QString& path, QString* error) {
    return guarded(path, error, [&] {
        const QByteArray bytes = readSmallFile(path);
        TReadBudget budget(static_cast<std::uint64_t>(bytes.size()));
        return readHtmlBytes(bytes, budget);
    });
}

std::unique_ptr<TWorkbook> readDelimitedText(const QString& path, QString* error) {
    return guarded(path, error, [&] { return readDelimitedBytes(readSmallFile(path)); });
}
