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

#include "core/DateValue.h"
#include "sheet/NumberFormat.h"
#include "sheet/ZipArchive.h"

namespace {

// Days between the 1904 and the 1900 date systems.
constexpr double k1904Offset = 1462.0;

constexpr unsigned kParseOptions =
    pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata;

// Failure with its message, caught at readXlsx.
struct ReadError {
    QString text;
};

[[noreturn]] void fail(const QString& text) {
    throw ReadError{text};
}

const char* localName(const char* name) {
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

// Elements are matched by local name: some writers put every element under a prefix.
bool isElement(const pugi::xml_node& n, const char* local) {
    return n.type() == pugi::node_element && std::strcmp(localName(n.name()), local) == 0;
}

pugi::xml_node childElement(const pugi::xml_node& n, const char* local) {
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
        if (isElement(c, local))
            return c;
    return {};
}

pugi::xml_attribute attribute(const pugi::xml_node& n, const char* local) {
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
        if (std::strcmp(localName(a.name()), local) == 0)
            return a;
    return {};
}

QString attrText(const pugi::xml_node& n, const char* local) {
    return QString::fromUtf8(attribute(n, local).value());
}

bool parseInt(const char* s, long long& out) {
    while (*s == ' ')
        ++s;
    const char* end = s + std::strlen(s);
    while (end > s && end[-1] == ' ')
        --end;
    auto [ptr, ec] = std::from_chars(s, end, out);
    return ec == std::errc() && ptr == end && ptr != s;
}

bool parseDouble(const char* s, double& out) {
    while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r')
        ++s;
    const char* end = s + std::strlen(s);
    while (end > s && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\n' || end[-1] == '\r'))
        --end;
    if (s != end && *s == '+')
        ++s;
    auto [ptr, ec] = std::from_chars(s, end, out);
    return ec == std::errc() && ptr == end && ptr != s && std::isfinite(out);
}

// Attribute flags such as <b/>, <b val="0"/>, <b val="true"/>.
bool flagOn(const pugi::xml_node& n) {
    const pugi::xml_attribute v = attribute(n, "val");
    if (!v)
        return true;
    const char* s = v.value();
    return !(std::strcmp(s, "0") == 0 || std::strcmp(s, "false") == 0 ||
             std::strcmp(s, "none") == 0);
}

// Boolean attribute such as date1904="1" or fitToPage="true"; false when absent.
bool attrFlag(const pugi::xml_node& n, const char* local) {
    const char* v = attribute(n, local).value();
    return std::strcmp(v, "1") == 0 || std::strcmp(v, "true") == 0;
}

// "_x000D_" style escapes of the file format; "_x005F_" protects a literal underscore.
QString unescapeXmlText(const char* raw) {
    QString s = QString::fromUtf8(raw);
    if (!s.contains(QLatin1String("_x")))
        return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i) == QLatin1Char('_') && i + 6 < s.size() && s.at(i + 1) == QLatin1Char('x') &&
            s.at(i + 6) == QLatin1Char('_')) {
            bool ok = false;
            const uint code = s.mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(static_cast<char16_t>(code));
                i += 6;
                continue;
            }
        }
        out += s.at(i);
    }
    return out;
}

// Text of a shared string item or inline string: plain <t>, or the <t> of every rich run;
// phonetic runs are left out.
QString stringItemText(const pugi::xml_node& si) {
    QString out;
    for (pugi::xml_node c = si.first_child(); c; c = c.next_sibling()) {
        if (isElement(c, "t")) {
            out += unescapeXmlText(c.text().get());
        } else if (isElement(c, "r")) {
            const pugi::xml_node t = childElement(c, "t");
            if (t)
                out += unescapeXmlText(t.text().get());
        }
    }
    return out;
}

// "A1" -> column 1, row 1. False for anything outside the sheet's limits.
bool parseCellRef(const char* s, int& col, int& row) {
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

QString folderOf(const QString& part) {
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash + 1);
}

struct Relationship {
    QString id;
    QString type;
    QString target;  // resolved part name
};

class XlsxReader {
  public:
    explicit XlsxReader(TZipArchive& zip) : zip_(zip) {}

    std::unique_ptr<TWorkbook> read();

  private:
    // Reads and parses one part; false when it is absent and `required` is false.
    bool loadPart(const QString& name, std::size_t cap, bool required, std::vector<char>& buffer,
                  pugi::xml_document& doc);
    std::vector<Relationship> readRelationships(const QString& part);
    void readSharedStrings(const QString& part);
    void readStyles(const QString& part);
    void readSheet(const QString& part, TWorksheet& sheet);
    TCellValue cellValue(const pugi::xml_node& c, const char* type, std::uint32_t xf, int row,
                         int col);

    TZipArchive& zip_;
    std::unique_ptr<TWorkbook> book_;
    std::vector<QString> strings_;
    // Per cell format (xf) of the file: our style index and whether it shows a date.
    std::vector<std::uint32_t> xfStyle_;
    std::vector<bool> xfDate_;
    bool date1904_ = false;
    std::size_t cells_ = 0;
};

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

void XlsxReader::readSharedStrings(const QString& part) {
    std::vector<char> buffer;
    pugi::xml_document doc;
    if (!loadPart(part, kMaxXlsxStringsPart, false, buffer, doc))
        return;
    const pugi::xml_node sst = doc.document_element();
    for (pugi::xml_node si = sst.first_child(); si; si = si.next_sibling())
        if (isElement(si, "si"))
            strings_.push_back(stringItemText(si));
}

std::uint32_t rgbFromColor(const pugi::xml_node& color, std::uint32_t fallback) {
    static const std::uint32_t kIndexed[] = {
        0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x000000,
        0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
        0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC,
        0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF,
        0x800080, 0x800000, 0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF,
        0xFF99CC, 0xCC99FF, 0xFFCC99, 0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600,
        0x666699, 0x969696, 0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399,
        0x333333, 0x000000, 0xFFFFFF};
    // The default Office theme; a workbook's own theme part is not read.
    static const std::uint32_t kTheme[] = {0xFFFFFF, 0x000000, 0xE7E6E6, 0x44546A,
                                           0x4472C4, 0xED7D31, 0xA5A5A5, 0xFFC000,
                                           0x5B9BD5, 0x70AD47, 0x0563C1, 0x954F72};
    if (!color)
        return fallback;
    if (const pugi::xml_attribute rgb = attribute(color, "rgb")) {
        const QString hex = QString::fromUtf8(rgb.value());
        bool ok = false;
        const uint v = hex.right(6).toUInt(&ok, 16);
        return ok ? (v & 0xFFFFFFu) : fallback;
    }
    long long index = 0;
    if (const pugi::xml_attribute a = attribute(color, "indexed"); a && parseInt(a.value(), index))
        return index >= 0 && index < static_cast<long long>(std::size(kIndexed)) ? kIndexed[index]
                                                                                 : fallback;
    if (const pugi::xml_attribute a = attribute(color, "theme"); a && parseInt(a.value(), index))
        return index >= 0 && index < static_cast<long long>(std::size(kTheme)) ? kTheme[index]
                                                                               : fallback;
    return fallback;
}

void XlsxReader::readStyles(const QString& part) {
    std::vector<char> buffer;
    pugi::xml_document doc;
    if (!loadPart(part, kMaxXlsxSmallPart, false, buffer, doc))
        return;
    const pugi::xml_node root = doc.document_element();

    QHash<long long, QString> formats;
    for (pugi::xml_node f = childElement(childElement(root, "numFmts"), "numFmt"); f;
         f = f.next_sibling()) {
        long long id = 0;
        if (isElement(f, "numFmt") && parseInt(attribute(f, "numFmtId").value(), id))
            formats.insert(id, attrText(f, "formatCode"));
    }

    struct Font {
        QString name = QStringLiteral("Calibri");
        double size = 11.0;
        std::uint32_t color = 0;
        bool bold = false, italic = false, underline = false;
    };
    std::vector<Font> fonts;
    for (pugi::xml_node f = childElement(root, "fonts").first_child(); f; f = f.next_sibling()) {
        if (!isElement(f, "font"))
            continue;
        Font font;
        for (pugi::xml_node p = f.first_child(); p; p = p.next_sibling()) {
            if (isElement(p, "name"))
                font.name = attrText(p, "val");
            else if (isElement(p, "sz")) {
                double sz = 0;
                if (parseDouble(attribute(p, "val").value(), sz) && sz >= 1 && sz <= 409)
                    font.size = sz;
            } else if (isElement(p, "color"))
                font.color = rgbFromColor(p, 0);
            else if (isElement(p, "b"))
                font.bold = flagOn(p);
            else if (isElement(p, "i"))
                font.italic = flagOn(p);
            else if (isElement(p, "u"))
                font.underline = flagOn(p);
        }
        fonts.push_back(font);
    }

    struct Fill {
        bool solid = false;
        std::uint32_t color = 0xFFFFFF;
    };
    std::vector<Fill> fills;
    for (pugi::xml_node f = childElement(root, "fills").first_child(); f; f = f.next_sibling()) {
        if (!isElement(f, "fill"))
            continue;
        Fill fill;
        const pugi::xml_node pf = childElement(f, "patternFill");
        if (pf && std::strcmp(attribute(pf, "patternType").value(), "solid") == 0) {
            fill.solid = true;
            fill.color = rgbFromColor(childElement(pf, "fgColor"), 0xFFFFFF);
        }
        fills.push_back(fill);
    }

    std::vector<bool> bottoms;
    for (pugi::xml_node b = childElement(root, "borders").first_child(); b; b = b.next_sibling()) {
        if (!isElement(b, "border"))
            continue;
        const char* style = attribute(childElement(b, "bottom"), "style").value();
        bottoms.push_back(*style != '\0' && std::strcmp(style, "none") != 0);
    }

    for (pugi::xml_node xf = childElement(root, "cellXfs").first_child(); xf;
         xf = xf.next_sibling()) {
        if (!isElement(xf, "xf"))
            continue;
        TCellStyle style;
        long long id = 0;
        bool date = false;
        if (parseInt(attribute(xf, "numFmtId").value(), id)) {
            auto it = formats.constFind(id);
            style.numberFormat =
                it != formats.constEnd() ? it.value() : builtinNumberFormat(int(id));
            if (style.numberFormat.isEmpty())
                style.numberFormat = QStringLiteral("General");
            date =
                it != formats.constEnd() ? isDateFormat(it.value()) : isBuiltinDateFormat(int(id));
        }
        if (parseInt(attribute(xf, "fontId").value(), id) && id >= 0 &&
            id < static_cast<long long>(fonts.size())) {
            const Font& f = fonts[static_cast<std::size_t>(id)];
            style.fontName = f.name;
            style.fontSize = f.size;
            style.fontColor = f.color;
            style.bold = f.bold;
            style.italic = f.italic;
            style.underline = f.underline;
        } else if (!fonts.empty()) {
            style.fontName = fonts.front().name;
            style.fontSize = fonts.front().size;
        }
        if (parseInt(attribute(xf, "fillId").value(), id) && id >= 0 &&
            id < static_cast<long long>(fills.size()) && fills[std::size_t(id)].solid) {
            style.hasFill = true;
            style.fillColor = fills[std::size_t(id)].color;
        }
        if (parseInt(attribute(xf, "borderId").value(), id) && id >= 0 &&
            id < static_cast<long long>(bottoms.size()))
            style.bottomBorder = bottoms[std::size_t(id)];
        const char* h = attribute(childElement(xf, "alignment"), "horizontal").value();
        if (std::strcmp(h, "left") == 0)
            style.hAlign = THAlign::Left;
        else if (std::strcmp(h, "right") == 0)
            style.hAlign = THAlign::Right;
        else if (std::strcmp(h, "center") == 0 || std::strcmp(h, "centerContinuous") == 0)
            style.hAlign = THAlign::Center;
        xfStyle_.push_back(book_->internStyle(style));
        xfDate_.push_back(date);
    }
}

TCellValue XlsxReader::cellValue(const pugi::xml_node& c, const char* type, std::uint32_t xf,
                                 int row, int col) {
    pugi::xml_node v, is, f;
    for (pugi::xml_node k = c.first_child(); k; k = k.next_sibling()) {
        if (k.type() != pugi::node_element)
            continue;
        const char* n = localName(k.name());
        if (n[0] == 'v' && n[1] == '\0')
            v = k;
        else if (std::strcmp(n, "is") == 0)
            is = k;
        else if (n[0] == 'f' && n[1] == '\0')
            f = k;
    }
    const char* text = v ? v.text().get() : "";
    switch (type[0]) {
        case 's':
            if (type[1] == '\0') {  // "s": shared string
                if (!v)
                    return {};
                long long index = -1;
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
                if (f && s.startsWith(QLatin1Char('#')) && s == QString::fromUtf8(f.text().get()))
                    return TCellValue::error(s);
                return TCellValue::text(s);
            }
            break;
        case 'i':  // "inlineStr"
            if (is)
                return TCellValue::text(stringItemText(is));
            return v ? TCellValue::text(unescapeXmlText(text)) : TCellValue{};
        case 'b':
            if (!v)
                return {};
            return TCellValue::boolean(std::strcmp(text, "1") == 0 ||
                                       std::strcmp(text, "true") == 0);
        case 'e':
            return v ? TCellValue::error(QString::fromUtf8(text).trimmed()) : TCellValue{};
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
    if (!parseDouble(text, number))
        return TCellValue::text(QString::fromUtf8(text));  // not a number: keep what is there
    if (xf < xfDate_.size() && xfDate_[xf])
        return TCellValue::date(date1904_ ? number + k1904Offset : number);
    return TCellValue::number(number);
}

void XlsxReader::readSheet(const QString& part, TWorksheet& sheet) {
    std::vector<char> buffer;
    pugi::xml_document doc;
    loadPart(part, kMaxXlsxSheetPart, true, buffer, doc);
    const pugi::xml_node root = doc.document_element();
    if (!isElement(root, "worksheet"))
        fail(QStringLiteral("la parte %1 no es una hoja").arg(part));

    TPageSetup& page = sheet.pageSetup();
    for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling()) {
        if (isElement(n, "sheetPr")) {
            const pugi::xml_node p = childElement(n, "pageSetUpPr");
            page.fitToPage = attrFlag(p, "fitToPage");
        } else if (isElement(n, "cols")) {
            for (pugi::xml_node col = n.first_child(); col; col = col.next_sibling()) {
                long long lo = 0, hi = 0;
                double width = 0;
                if (!isElement(col, "col") || !parseInt(attribute(col, "min").value(), lo) ||
                    !parseInt(attribute(col, "max").value(), hi) ||
                    !parseDouble(attribute(col, "width").value(), width))
                    continue;
                lo = std::max(1LL, lo);
                hi = std::min<long long>(kMaxSheetCols, hi);
                if (width < 0 || width > 255)
                    continue;
                for (long long i = lo; i <= hi; ++i)
                    sheet.setColumnWidth(static_cast<int>(i), width);
            }
        } else if (isElement(n, "pageSetup")) {
            long long v = 0;
            if (parseInt(attribute(n, "paperSize").value(), v) && v > 0 && v < 1000)
                page.paperSize = static_cast<int>(v);
            if (parseInt(attribute(n, "fitToWidth").value(), v) && v >= 0 && v < 32768)
                page.fitToWidth = static_cast<int>(v);
            if (parseInt(attribute(n, "fitToHeight").value(), v) && v >= 0 && v < 32768)
                page.fitToHeight = static_cast<int>(v);
            page.landscape = std::strcmp(attribute(n, "orientation").value(), "landscape") == 0;
        }
    }

    const pugi::xml_node data = childElement(root, "sheetData");
    int lastRow = 0;
    for (pugi::xml_node r = data.first_child(); r; r = r.next_sibling()) {
        if (!isElement(r, "row"))
            continue;
        int rowNumber = lastRow + 1;
        if (const pugi::xml_attribute ra = attribute(r, "r")) {
            long long v = 0;
            if (!parseInt(ra.value(), v) || v < 1 || v > kMaxSheetRows)
                fail(QStringLiteral("fila fuera de los límites en %1").arg(part));
            rowNumber = static_cast<int>(v);
        }
        if (rowNumber > kMaxSheetRows)
            fail(QStringLiteral("fila fuera de los límites en %1").arg(part));
        lastRow = rowNumber;
        int lastCol = 0;
        for (pugi::xml_node c = r.first_child(); c; c = c.next_sibling()) {
            if (!isElement(c, "c"))
                continue;
            const char* ref = nullptr;
            const char* type = "n";
            long long xf = 0;
            for (pugi::xml_attribute a = c.first_attribute(); a; a = a.next_attribute()) {
                const char* n = localName(a.name());
                if (n[1] != '\0')
                    continue;
                if (n[0] == 'r')
                    ref = a.value();
                else if (n[0] == 't')
                    type = a.value();
                else if (n[0] == 's' && !parseInt(a.value(), xf))
                    xf = 0;
            }
            int row = rowNumber;
            int col = lastCol + 1;
            if (ref && !parseCellRef(ref, col, row))
                fail(QStringLiteral("referencia de celda no válida \"%1\" en %2")
                         .arg(QString::fromUtf8(ref), part));
            if (col > kMaxSheetCols)
                fail(QStringLiteral("columna fuera de los límites en %1").arg(part));
            lastCol = col;
            const std::uint32_t xfIndex = xf >= 0 && xf < static_cast<long long>(xfStyle_.size())
                                              ? static_cast<std::uint32_t>(xf)
                                              : std::numeric_limits<std::uint32_t>::max();
            const std::uint32_t style = xfIndex < xfStyle_.size() ? xfStyle_[xfIndex] : 0;
            TCellValue value = cellValue(c, type, xfIndex, row, col);
            if (value.isEmpty() && style == 0)
                continue;
            if (++cells_ > kMaxWorkbookCells)
                fail(QStringLiteral("el libro tiene más de %1 celdas").arg(kMaxWorkbookCells));
            sheet.append(row, col, value, style);
        }
    }
}

std::unique_ptr<TWorkbook> XlsxReader::read() {
    book_ = std::make_unique<TWorkbook>();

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
        for (pugi::xml_attribute a = s.first_attribute(); a; a = a.next_attribute())
            if (std::strchr(a.name(), ':') && std::strcmp(localName(a.name()), "id") == 0)
                rid = QString::fromUtf8(a.value());
        for (const Relationship& r : rels) {
            if (r.id == rid) {
                ref.part = r.target;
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
        const QString first = QString::fromUtf8(n.text().get()).split(QLatin1Char(',')).first();
        TCellArea area;
        if (parseCellArea(first, area)) {
            if (area.lastCol == kMaxSheetCols && area.firstCol == 1)
                continue;  // whole rows: nothing to narrow
            book_->sheet(static_cast<int>(index)).pageSetup().printArea = area;
        }
    }
    return std::move(book_);
}

}  // namespace

std::unique_ptr<TWorkbook> readXlsx(const QString& path, QString* error) {
    TZipArchive zip;
    QString zipError;
    if (!zip.open(path, &zipError)) {
        if (error)
            *error = zipError;
        return nullptr;
    }
    try {
        XlsxReader reader(zip);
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
