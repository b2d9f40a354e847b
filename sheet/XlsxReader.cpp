/*
 * Reads an xlsx package into a TWorkbook. readXlsx opens the zip and runs XlsxReader::read. That
 * method finds the workbook part through the package relationships and reads styles and then
 * shared strings, which cellValue needs before any cell is converted. It then lists the sheets
 * with their parts, streams each worksheet's XML and finally applies print areas from the defined
 * names. Every failure goes through fail, which throws ReadError; readXlsx turns it, or a
 * bad_alloc, into the error text and a null result. Element counts of all parts accumulate in
 * elementsBefore_ and are checked against a budget built from the file's size, and the zip's total
 * uncompressed bytes are checked against kMaxXlsxTotal.
 */
#include "sheet/XlsxReader.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <pugixml.hpp>
#include <vector>

#include <QFileInfo>
#include "core/DateValue.h"

#include "sheet/NumberFormat.h"
#include "sheet/ReadLimits.h"
#include "sheet/XlsxParts.h"
#include "sheet/XmlPull.h"
#include "sheet/ZipArchive.h"

namespace {

using namespace xlsx;

// Days between the 1904 and the 1900 date systems.
constexpr double k1904Offset = 1462.0;

// parse_ws_pcdata_single keeps a whitespace-only text when it is an element's only child, so a
// cell text made only of spaces is not lost; parse_embed_pcdata also stores text in the element's
// own value.
constexpr unsigned kParseOptions =
    pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata;

// Failure with its message, caught at readXlsx.
struct ReadError {
    QString text;
};

// Marked noreturn so callers can use it on paths that would otherwise need a return value; every
// failure of the reader unwinds to readXlsx this way.
[[noreturn]] void fail(const QString& text) {
    throw ReadError{text};
}

// "A1" -> column 1, row 1. False for anything outside the sheet's limits.
bool parseCellRef(const char* s, int& col, int& row) {
    // Example: "$AB$12" skips the dollar, A gives 1, B gives 1*26+2 = 28, then row 12. Clearing
    // bit 0x20 turns a lowercase ASCII letter into uppercase. The caps of 3 letters and 7 digits
    // keep col and row from overflowing int before the range check.
    col = 0;
    row = 0;
    int letters = 0;
    while (*s == '$')
        ++s;
    for (; (*s >= 'A' && *s <= 'Z') || (*s >= 'a' && *s <= 'z'); ++s) {
        if (++letters > 3)
            return false;
        col = col * 26 + ((*s & ~0x20) - 'A' + 1);
    }
    if (*s == '$')
        ++s;
    int digits = 0;
    for (; *s >= '0' && *s <= '9'; ++s) {
        if (++digits > 7)
            return false;
        row = row * 10 + (*s - '0');
    }
    return *s == '\0' && letters > 0 && digits > 0 && col <= kMaxSheetCols && row >= 1 &&
           row <= kMaxSheetRows;
}

// Files store widths with the cell padding included (25 characters are saved as
// 25.7109375); callers deal in characters of the default font's digit, 7 pixels each.
double charsFromFileWidth(double fileWidth) {
    // Example: 25.7109375 * 7 = 179.98, rounded to 180 pixels; that is more than 12, so (180 - 5)
    // / 7 = 25 characters. Widths of up to 12 pixels scale linearly, so 6 pixels give 0.5. The
    // result is rounded to two decimals.
    const double pixels = std::floor(fileWidth * 7.0 + 0.5);
    const double chars = pixels <= 12.0 ? pixels / 12.0 : (pixels - 5.0) / 7.0;
    return std::round(chars * 100.0) / 100.0;
}

// Resolves a relationship target against the source part's folder: backslashes become slashes, a
// leading slash means the package root, "." is dropped and ".." removes the previous segment but
// never climbs above the root. Example: base "xl/" and "../docProps/app.xml" give
// "docProps/app.xml"; "/xl/styles.xml" gives "xl/styles.xml".
QString joinPath(const QString& base, const QString& target) {
    QString t = target;
    t.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString full = t.startsWith(QLatin1Char('/')) ? t.mid(1) : base + t;
    QStringList parts;
    for (const QString& p : full.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (p == QLatin1String("."))
            continue;
        if (p == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts << p;
    }
    return parts.join(QLatin1Char('/'));
}

// "xl/workbook.xml" gives "xl/"; a name without a slash gives an empty string, the package root.
QString folderOf(const QString& part) {
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash + 1);
}

struct Relationship {
    QString id;
    QString type;
    QString target;  // resolved part name
};

// What the sheet scanner gathered of one <c> element.
struct CellParts {
    // Raw "t" attribute; empty means a number.
    std::string type;
    bool hasV = false;
    bool hasIs = false;
    bool hasF = false;
    std::string v;
    // Raw formula text, used only to recognise saved error literals.
    std::string f;
    // Decoded text of all <t> elements inside <is>, joined in order.
    QString is;
};

class XlsxReader {
  public:
    // The budget comes from the file's size on disk, so the element and string counts a part may
    // hold grow with the file.
    XlsxReader(TZipArchive& zip, std::uint64_t fileBytes) : zip_(zip), budget_(fileBytes) {}

    std::unique_ptr<TWorkbook> read();

  private:
    // Reads and parses one part; false when it is absent and `required` is false.
    bool loadPart(const QString& name, std::size_t cap, bool required, std::vector<char>& buffer,
                  pugi::xml_document& doc);
    std::vector<Relationship> readRelationships(const QString& part);
    void readSharedStrings(const QString& part);
    void readStyles(const QString& part);
    void readSheet(const QString& part, TWorksheet& sheet);
    TCellValue cellValue(const CellParts& c, std::uint32_t xf, int row, int col);
    // A scanner over a part read from the zip in pieces.
    TXmlPull openPart(const QString& name, std::size_t cap);
    // Counts the part's XML so far against the file's budget.
    void checkBudget(const TXmlPull& pull) const {
        // Adds the elements of parts already finished, so the limit applies to the whole file and
        // not to each part alone.
        if (!budget_.allows(elementsBefore_ + pull.elements()))
            fail(budget_.message());
    }
    void readSheetXml(TXmlPull& pull, const QString& part, TWorksheet& sheet);

    TZipArchive& zip_;
    TReadBudget budget_;
    std::uint64_t elementsBefore_ = 0;  // XML elements of the parts read before
    std::unique_ptr<TWorkbook> book_;
    // Shared strings in file order; a cell of type "s" indexes this vector, so it must be filled
    // before any sheet is read.
    std::vector<QString> strings_;
    // Per cell format (xf) of the file: our style index and whether it shows a date.
    std::vector<std::uint32_t> xfStyle_;
    std::vector<bool> xfDate_;
    // Set from workbookPr; makes date-formatted numbers shift by k1904Offset.
    bool date1904_ = false;
    // Running total over all sheets of the cells stored, checked against kMaxWorkbookCells.
    std::size_t cells_ = 0;
};

// Reads the whole part into `buffer` and parses it in place. Because of that, the document points
// into the buffer and the caller must keep both alive together. The uncompressed total is checked
// after each read, before parsing.
bool XlsxReader::loadPart(const QString& name, std::size_t cap, bool required,
                          std::vector<char>& buffer, pugi::xml_document& doc) {
    if (!zip_.contains(name)) {
        if (required)
            fail(QStringLiteral("falta la parte %1").arg(name));
        return false;
    }
    QString error;
    if (!zip_.read(name, cap, buffer, &error))
        fail(error);
    if (zip_.totalRead() > kMaxXlsxTotal)
        fail(QStringLiteral("el libro ocupa más de %1 MB descomprimido")
                 .arg(kMaxXlsxTotal / (1024 * 1024)));
    const pugi::xml_parse_result res =
        doc.load_buffer_inplace(buffer.data(), buffer.size(), kParseOptions);
    if (!res)
        fail(QStringLiteral("XML mal formado en %1 (%2, posición %3)")
                 .arg(name, QString::fromUtf8(res.description()))
                 .arg(res.offset));
    return true;
}

// For "xl/workbook.xml" the relationships part is "xl/_rels/workbook.xml.rels"; for the empty
// name, the package root, it is "_rels/.rels". A missing relationships part yields an empty list.
// External targets are left out, and the others are resolved against the source part's folder.
std::vector<Relationship> XlsxReader::readRelationships(const QString& part) {
    const QString folder = folderOf(part);
    const QString relsName =
        folder + QStringLiteral("_rels/") + part.mid(folder.size()) + QStringLiteral(".rels");
    std::vector<Relationship> out;
    std::vector<char> buffer;
    pugi::xml_document doc;
    if (!loadPart(relsName, kMaxXlsxSmallPart, false, buffer, doc))
        return out;
    const pugi::xml_node root = doc.document_element();
    for (pugi::xml_node r = root.first_child(); r; r = r.next_sibling()) {
        if (!isElement(r, "Relationship"))
            continue;
        if (std::strcmp(attribute(r, "TargetMode").value(), "External") == 0)
            continue;
        out.push_back(
            {attrText(r, "Id"), attrText(r, "Type"), joinPath(folder, attrText(r, "Target"))});
    }
    return out;
}

// The scanner pulls its input through this callback, which captures `this`, so it must not outlive
// the reader. Each refill checks the uncompressed total, so an oversized part fails partway
// through parsing instead of after it. A negative count from readStream is an error.
TXmlPull XlsxReader::openPart(const QString& name, std::size_t cap) {
    QString error;
    if (!zip_.openStream(name, cap, &error))
        fail(error);
    return TXmlPull([this](char* buffer, std::size_t capacity) -> std::size_t {
        QString e;
        const long long n = zip_.readStream(buffer, capacity, &e);
        if (n < 0)
            fail(e);
        if (zip_.totalRead() > kMaxXlsxTotal)
            fail(QStringLiteral("el libro ocupa más de %1 MB descomprimido")
                     .arg(kMaxXlsxTotal / (1024 * 1024)));
        return static_cast<std::size_t>(n);
    });
}

// Streamed: a strings part can declare and hold far more items than its zip entry's size
// suggests, so items are counted against the file's budget as they come.
void XlsxReader::readSharedStrings(const QString& part) {
    // Without a strings part the vector stays empty, and any cell of type "s" that has a value
    // then fails.
    if (!zip_.contains(part))
        return;
    TXmlPull pull = openPart(part, kMaxXlsxStringsPart);
    try {
        std::string item;
        bool inItem = false;
        bool inText = false;
        for (TXmlPull::Event e = pull.next(); e != TXmlPull::Event::Eof; e = pull.next()) {
            if (e == TXmlPull::Event::Text) {
                if (inText)
                    item += pull.text();
                continue;
            }
            const std::string_view n = pull.name();
            if (e == TXmlPull::Event::Start) {
                if (n == "sst") {
                    long long declared = 0;
                    // The declared uniqueCount is checked against the budget before any item is
                    // read. The reservation is capped at 1 << 20 entries, so a large declared
                    // count does not allocate up front.
                    std::string count(pull.attribute("uniqueCount"));
                    if (parseInt(count.c_str(), declared) && declared > 0) {
                        if (!budget_.allows(static_cast<std::uint64_t>(declared)))
                            fail(QStringLiteral("la parte %1 declara %2 textos compartidos, más "
                                                "de los que caben en un fichero de %3 KB: está "
                                                "dañado o manipulado")
                                     .arg(part)
                                     .arg(declared)
                                     .arg(budget_.fileKB()));
                        strings_.reserve(
                            static_cast<std::size_t>(std::min<long long>(declared, 1 << 20)));
                    }
                } else if (n == "si") {
                    inItem = true;
                    item.clear();
                } else if (n == "rPh" && inItem) {
                    pull.skipElement();
                } else if (n == "t" && inItem) {
                    inText = true;
                }
            } else if (n == "t") {
                inText = false;
            } else if (n == "si" && inItem) {
                inItem = false;
                strings_.push_back(unescapeXmlText(item.c_str()));
                // The budget is checked once every 4096 items instead of after each one.
                if ((strings_.size() & 4095) == 0)
                    checkBudget(pull);
            }
        }
    } catch (const TXmlError& e) {
        // Scanner errors become a ReadError that names the part.
        fail(QString::fromUtf8(e.what.c_str()) + QStringLiteral(" en ") + part);
    }
    // A final check, then this part's elements join the running count that later parts are
    // measured against.
    checkBudget(pull);
    elementsBefore_ += pull.elements();
}

// Without a styles part, xfStyle_ and xfDate_ stay empty: every cell gets style 0 and no number is
// read as a date.
void XlsxReader::readStyles(const QString& part) {
    std::vector<char> buffer;
    pugi::xml_document doc;
    if (loadPart(part, kMaxXlsxSmallPart, false, buffer, doc))
        readXlsxStyles(doc.document_element(), *book_, xfStyle_, xfDate_);
}

// Dispatches on the first character of the type; an empty type counts as "n". Types not matched
// below, such as "n", fall through to the numeric path at the end.
TCellValue XlsxReader::cellValue(const CellParts& c, std::uint32_t xf, int row, int col) {
    const char* type = c.type.empty() ? "n" : c.type.c_str();
    const bool v = c.hasV;
    const char* text = c.v.c_str();
    switch (type[0]) {
        case 's':
            if (type[1] == '\0') {  // "s": shared string
                if (!v)
                    return {};
                long long index = -1;
                // A bad index fails with the cell's address, for example "B3".
                if (!parseInt(text, index) || index < 0 ||
                    index >= static_cast<long long>(strings_.size()))
                    fail(QStringLiteral("la celda %1%2 cita un texto compartido que no existe")
                             .arg(columnLetters(col))
                             .arg(row));
                return TCellValue::text(strings_[static_cast<std::size_t>(index)]);
            }
            if (std::strcmp(type, "str") == 0) {  // formula result as text
                const QString s = unescapeXmlText(text);
                // An error literal as a formula with the same cached text is how we save errors.
                if (c.hasF && s.startsWith(QLatin1Char('#')) && s == QString::fromUtf8(c.f.c_str()))
                    return TCellValue::error(s);
                return TCellValue::text(s);
            }
            break;
        // Prefers the gathered <is> text and falls back to a <v>; with neither, the cell is empty.
        case 'i':  // "inlineStr"
            if (c.hasIs)
                return TCellValue::text(c.is);
            return v ? TCellValue::text(unescapeXmlText(text)) : TCellValue{};
        case 'b':
            if (!v)
                return {};
            // Only "1" or "true" is true; any other value is false.
            return TCellValue::boolean(std::strcmp(text, "1") == 0 ||
                                       std::strcmp(text, "true") == 0);
        case 'e':
            return v ? TCellValue::error(QString::fromUtf8(text).trimmed()) : TCellValue{};
        // Tried in order: a full ISO date-time, a date alone, then a time alone as a fraction of a
        // day (12:00 gives 0.5). Anything else is kept as text.
        case 'd': {
            if (!v)
                return {};
            const QString iso = QString::fromUtf8(text).trimmed();
            QDateTime dt = QDateTime::fromString(iso, Qt::ISODateWithMs);
            if (!dt.isValid()) {
                const QDate d = QDate::fromString(iso, Qt::ISODate);
                if (d.isValid())
                    return TCellValue::date(fromQDate(d));
                const QTime t = QTime::fromString(iso, Qt::ISODateWithMs);
                if (t.isValid())
                    return TCellValue::date(t.msecsSinceStartOfDay() / 86400000.0);
                return TCellValue::text(iso);
            }
            return TCellValue::date(fromQDateTime(dt));
        }
        default:
            break;
    }
    if (!v)
        return {};
    double number = 0;
    // A value that is not a number is kept as text.
    if (!parseDouble(text, number))
        return TCellValue::text(QString::fromUtf8(text));  // not a number: keep what is there
    // An out-of-range xf, including the sentinel set by readSheetXml, skips the date check.
    // Example: 0 in the 1904 system becomes 1462.
    if (xf < xfDate_.size() && xfDate_[xf])
        return TCellValue::date(date1904_ ? number + k1904Offset : number);
    return TCellValue::number(number);
}

// Streams the sheet under its own size cap. Scanner errors become a ReadError that names the part,
// as in readSharedStrings.
void XlsxReader::readSheet(const QString& part, TWorksheet& sheet) {
    if (!zip_.contains(part))
        fail(QStringLiteral("falta la parte %1").arg(part));
    TXmlPull pull = openPart(part, kMaxXlsxSheetPart);
    try {
        readSheetXml(pull, part, sheet);
    } catch (const TXmlError& e) {
        fail(QString::fromUtf8(e.what.c_str()) + QStringLiteral(" en ") + part);
    }
    checkBudget(pull);
    elementsBefore_ += pull.elements();
}

namespace {

// Attribute of the current Start event as a number; false when absent or not a number.
bool attrInt(const TXmlPull& pull, std::string_view name, std::string& scratch, long long& out) {
    bool found = false;
    const std::string_view v = pull.attribute(name, &found);
    if (!found)
        return false;
    // The common case, digits only, without a copy.
    const auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    if (ec == std::errc() && ptr == v.data() + v.size() && !v.empty())
        return true;
    scratch.assign(v);
    return parseInt(scratch.c_str(), out);
}

bool attrDouble(const TXmlPull& pull, std::string_view name, std::string& scratch, double& out) {
    bool found = false;
    const std::string_view v = pull.attribute(name, &found);
    if (!found)
        return false;
    // Always copied, because parseDouble needs a NUL-terminated string.
    scratch.assign(v);
    return parseDouble(scratch.c_str(), out);
}

bool attrOn(const TXmlPull& pull, std::string_view name) {
    // An absent attribute gives an empty view and so false; only "1" or "true" are on.
    const std::string_view v = pull.attribute(name);
    return v == "1" || v == "true";
}

}  // namespace

// One pass over the sheet part: page settings and column widths around the cells, cells as
// they come. Levels: 1 worksheet, 2 its sections, 3 row, 4 c, 5 v/f/is, 6 and 7 inside is.
void XlsxReader::readSheetXml(TXmlPull& pull, const QString& part, TWorksheet& sheet) {
    // `level` rises on each Start and falls on each End. skipElement consumes the whole element
    // including its End, so the level is lowered by hand after it.
    TPageSetup& page = sheet.pageSetup();
    std::string scratch;
    int level = 0;
    bool inData = false;  // inside sheetData
    int rowNumber = 0;
    int lastRow = 0;
    int lastCol = 0;
    CellParts cell;
    int cellRow = 0, cellCol = 0;
    std::uint32_t cellXf = 0;
    // The element whose text is being gathered: 'v', 'f', 't' (of an inline string), 0 none.
    char textOf = 0;
    std::string itemText;
    std::uint64_t events = 0;
    for (TXmlPull::Event e = pull.next(); e != TXmlPull::Event::Eof; e = pull.next()) {
        // The budget is checked once every 65536 events.
        if ((++events & 65535) == 0)
            checkBudget(pull);
        if (e == TXmlPull::Event::Text) {
            // Text goes to whichever element textOf names; text anywhere else is dropped.
            if (textOf == 'v')
                cell.v += pull.text();
            else if (textOf == 'f')
                cell.f += pull.text();
            else if (textOf == 't')
                itemText += pull.text();
            continue;
        }
        const std::string_view n = pull.name();
        if (e == TXmlPull::Event::End) {
            --level;
            if (level == 3 && n == "c") {
                // An out-of-range xf maps to style 0.
                const std::uint32_t style = cellXf < xfStyle_.size() ? xfStyle_[cellXf] : 0;
                TCellValue value = cellValue(cell, cellXf, cellRow, cellCol);
                // A cell with neither a value nor a style is neither stored nor counted.
                if (value.isEmpty() && style == 0)
                    continue;
                if (++cells_ > kMaxWorkbookCells)
                    fail(QStringLiteral("el libro tiene más de %1 celdas").arg(kMaxWorkbookCells));
                sheet.append(cellRow, cellCol, value, style);
            } else if (level == 1 && n == "sheetData") {
                inData = false;
            } else if (textOf == 't' && n == "t") {
                cell.is += unescapeXmlText(itemText.c_str());
                textOf = 0;
            } else if (textOf && level == 4) {
                textOf = 0;
            }
            continue;
        }
        ++level;
        if (level == 1) {
            if (n != "worksheet")
                fail(QStringLiteral("la parte %1 no es una hoja").arg(part));
        } else if (level == 2) {
            if (n == "sheetData") {
                inData = true;
            } else if (n == "sheetFormatPr") {
                double width = 0;
                // Only widths in (0, 255] are taken.
                if (attrDouble(pull, "defaultColWidth", scratch, width) && width > 0 &&
                    width <= 255)
                    sheet.setDefaultColumnWidth(charsFromFileWidth(width));
            } else if (n == "pageSetup") {
                long long v = 0;
                // Accepted ranges are paperSize 1..999 and fitToWidth/fitToHeight 0..32767.
                // Orientation is reset to portrait whenever the attribute is absent.
                if (attrInt(pull, "paperSize", scratch, v) && v > 0 && v < 1000)
                    page.paperSize = static_cast<int>(v);
                if (attrInt(pull, "fitToWidth", scratch, v) && v >= 0 && v < 32768)
                    page.fitToWidth = static_cast<int>(v);
                if (attrInt(pull, "fitToHeight", scratch, v) && v >= 0 && v < 32768)
                    page.fitToHeight = static_cast<int>(v);
                page.landscape = pull.attribute("orientation") == "landscape";
            }
        } else if (level == 3 && !inData) {
            // Outside sheetData, level 3 holds pageSetUpPr under sheetPr and col under cols.
            if (n == "pageSetUpPr") {
                page.fitToPage = attrOn(pull, "fitToPage");
            } else if (n == "col") {
                long long lo = 0, hi = 0;
                double width = 0;
                // A col without min, max or width is ignored. The span is clamped to
                // 1..kMaxSheetCols, and min greater than max sets nothing.
                if (attrInt(pull, "min", scratch, lo) && attrInt(pull, "max", scratch, hi) &&
                    attrDouble(pull, "width", scratch, width) && width >= 0 && width <= 255) {
                    lo = std::max(1LL, lo);
                    hi = std::min<long long>(kMaxSheetCols, hi);
                    for (long long i = lo; i <= hi; ++i)
                        sheet.setColumnWidth(static_cast<int>(i), charsFromFileWidth(width));
                }
            }
        } else if (level == 3 && n == "row") {
            // A row without "r" follows the previous row, so the first such row is 1; a present
            // but invalid "r" fails.
            rowNumber = lastRow + 1;
            long long v = 0;
            bool found = false;
            pull.attribute("r", &found);
            if (found) {
                if (!attrInt(pull, "r", scratch, v) || v < 1 || v > kMaxSheetRows)
                    fail(QStringLiteral("fila fuera de los límites en %1").arg(part));
                rowNumber = static_cast<int>(v);
            }
            // Needed when a row without "r" follows row kMaxSheetRows.
            if (rowNumber > kMaxSheetRows)
                fail(QStringLiteral("fila fuera de los límites en %1").arg(part));
            lastRow = rowNumber;
            // Cells without "r" count columns from 1 again in each row.
            lastCol = 0;
        } else if (level == 4 && n == "c" && inData) {
            // One CellParts is reused for every cell, so each part is reset here.
            cell.type.assign(pull.attribute("t"));
            cell.hasV = cell.hasIs = cell.hasF = false;
            cell.v.clear();
            cell.f.clear();
            cell.is.clear();
            long long xf = 0;
            if (!attrInt(pull, "s", scratch, xf))
                xf = 0;
            cellRow = rowNumber;
            // Without "r" the cell follows the previous one in its row; with "r", both column and
            // row come from the reference, even if it names another row.
            cellCol = lastCol + 1;
            bool found = false;
            const std::string_view ref = pull.attribute("r", &found);
            if (found) {
                scratch.assign(ref);
                if (!parseCellRef(scratch.c_str(), cellCol, cellRow))
                    fail(QStringLiteral("referencia de celda no válida \"%1\" en %2")
                             .arg(QString::fromUtf8(scratch.c_str()), part));
            }
            // Reached when a cell without "r" follows the last column.
            if (cellCol > kMaxSheetCols)
                fail(QStringLiteral("columna fuera de los límites en %1").arg(part));
            lastCol = cellCol;
            // An out-of-range xf becomes the uint32 maximum, so lookups in xfStyle_ and xfDate_
            // miss.
            cellXf = xf >= 0 && xf < static_cast<long long>(xfStyle_.size())
                         ? static_cast<std::uint32_t>(xf)
                         : std::numeric_limits<std::uint32_t>::max();
        } else if (level == 5 && inData) {
            if (n == "v") {
                cell.hasV = true;
                textOf = 'v';
            } else if (n == "f") {
                cell.hasF = true;
                textOf = 'f';
            } else if (n == "is") {
                cell.hasIs = true;
            }
        } else if (level >= 6 && inData && cell.hasIs) {
            // An inline string: plain <t>, or the <t> of each rich run; phonetic runs left out.
            if (n == "rPh") {
                pull.skipElement();
                --level;
            } else if (n == "t") {
                textOf = 't';
                itemText.clear();
            }
        }
    }
}

std::unique_ptr<TWorkbook> XlsxReader::read() {
    // Styles and strings are read before any sheet because cellValue relies on them.
    book_ = std::make_unique<TWorkbook>();

    // The default workbook part is replaced by the target of the package's officeDocument
    // relationship, when there is one.
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    for (const Relationship& r : readRelationships(QString())) {
        if (r.type.endsWith(QLatin1String("/officeDocument"))) {
            workbookPart = r.target;
            break;
        }
    }
    std::vector<char> wbBuffer;
    pugi::xml_document wbDoc;
    loadPart(workbookPart, kMaxXlsxSmallPart, true, wbBuffer, wbDoc);
    const pugi::xml_node wb = wbDoc.document_element();
    if (!isElement(wb, "workbook"))
        fail(QStringLiteral("la parte %1 no es un libro").arg(workbookPart));
    if (const pugi::xml_node pr = childElement(wb, "workbookPr"))
        date1904_ = attrFlag(pr, "date1904");

    const std::vector<Relationship> rels = readRelationships(workbookPart);
    const QString folder = folderOf(workbookPart);
    // Default names, used when the workbook's relationships do not name these parts.
    QString stringsPart = folder + QStringLiteral("sharedStrings.xml");
    QString stylesPart = folder + QStringLiteral("styles.xml");
    for (const Relationship& r : rels) {
        if (r.type.endsWith(QLatin1String("/sharedStrings")))
            stringsPart = r.target;
        else if (r.type.endsWith(QLatin1String("/styles")))
            stylesPart = r.target;
    }
    readStyles(stylesPart);
    readSharedStrings(stringsPart);

    struct SheetRef {
        QString name;
        QString part;
        bool worksheet = true;
    };
    std::vector<SheetRef> sheets;
    // Walks the siblings of the first sheet element, skipping non-sheet nodes, and fails beyond
    // kMaxXlsxSheets.
    for (pugi::xml_node s = childElement(childElement(wb, "sheets"), "sheet"); s;
         s = s.next_sibling()) {
        if (!isElement(s, "sheet"))
            continue;
        if (sheets.size() >= static_cast<std::size_t>(kMaxXlsxSheets))
            fail(QStringLiteral("el libro tiene más de %1 hojas").arg(kMaxXlsxSheets));
        SheetRef ref;
        ref.name = attrText(s, "name");
        // The relationship id is the prefixed "id" attribute (r:id), not "sheetId".
        QString rid;
        // Any prefixed attribute with local name "id" is taken, whatever its prefix.
        for (pugi::xml_attribute a = s.first_attribute(); a; a = a.next_attribute())
            if (std::strchr(a.name(), ':') && std::strcmp(localName(a.name()), "id") == 0)
                rid = QString::fromUtf8(a.value());
        for (const Relationship& r : rels) {
            if (r.id == rid) {
                ref.part = r.target;
                // A target of another type, such as a chart sheet, still adds a sheet but no
                // cells, which keeps sheet positions aligned with localSheetId.
                ref.worksheet = r.type.endsWith(QLatin1String("/worksheet"));
                break;
            }
        }
        if (ref.part.isEmpty())
            ref.part = folder + QStringLiteral("worksheets/sheet%1.xml").arg(sheets.size() + 1);
        sheets.push_back(ref);
    }
    if (sheets.empty())
        fail(QStringLiteral("el libro no tiene hojas"));

    for (const SheetRef& ref : sheets) {
        TWorksheet& ws = book_->addSheet(ref.name);
        if (ref.worksheet)
            readSheet(ref.part, ws);
    }

    // Print areas are workbook-level names tied to a sheet by its position.
    for (pugi::xml_node n = childElement(childElement(wb, "definedNames"), "definedName"); n;
         n = n.next_sibling()) {
        if (!isElement(n, "definedName") ||
            std::strcmp(attribute(n, "name").value(), "_xlnm.Print_Area") != 0)
            continue;
        long long index = -1;
        if (!parseInt(attribute(n, "localSheetId").value(), index) || index < 0 ||
            index >= book_->sheetCount())
            continue;
        // Only the first range of a comma-separated list is used.
        const QString first = QString::fromUtf8(n.text().get()).split(QLatin1Char(',')).first();
        TCellArea area;
        if (parseCellArea(first, area)) {
            // An area spanning columns 1 to kMaxSheetCols covers whole rows and is not stored.
            if (area.lastCol == kMaxSheetCols && area.firstCol == 1)
                continue;  // whole rows: nothing to narrow
            book_->sheet(static_cast<int>(index)).pageSetup().printArea = area;
        }
    }
    return std::move(book_);
}

}  // namespace

// Zip open errors are reported directly. The budget uses the file's size from QFileInfo, and the
// file name is set only after a successful read.
std::unique_ptr<TWorkbook> readXlsx(const QString& path, QString* error) {
    TZipArchive zip;
    QString zipError;
    if (!zip.open(path, &zipError)) {
        if (error)
            *error = zipError;
        return nullptr;
    }
    try {
        XlsxReader reader(zip, static_cast<std::uint64_t>(QFileInfo(path).size()));
        std::unique_ptr<TWorkbook> book = reader.read();
        book->setFileName(path);
        return book;
    } catch (const ReadError& e) {
        if (error)
            *error = e.text;
    } catch (const std::bad_alloc&) {
        if (error)
            *error = QStringLiteral("no hay memoria suficiente para leer el libro");
    }
    return nullptr;
}
