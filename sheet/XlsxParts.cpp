/*
 * Reads the XML parts of an .xlsx package with pugixml: elements and attributes are looked up by
 * local name, numbers and flags are parsed strictly, and the format's _xHHHH_ escapes and string
 * items are turned into text. readXlsxStyles builds on these helpers: it gathers custom number
 * formats, fonts, solid fills and bottom borders from the styles part, combines them per cellXfs
 * entry into a TCellStyle interned in the workbook, and appends for each entry the book's style
 * index and whether its number format is a date.
 */
#include "sheet/XlsxParts.h"

#include <QHash>
#include <charconv>
#include <cmath>
#include <cstring>

#include "sheet/NumberFormat.h"

namespace xlsx {

const char* localName(const char* name) {
    // Everything after the first colon: "x:row" gives "row"; a name without a colon comes back
    // whole.
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

// Elements are matched by local name: some writers put every element under a prefix.
bool isElement(const pugi::xml_node& n, const char* local) {
    return n.type() == pugi::node_element && std::strcmp(localName(n.name()), local) == 0;
}

pugi::xml_node childElement(const pugi::xml_node& n, const char* local) {
    // First matching direct child, or a null node when there is none; pugixml null nodes yield no
    // children, so nested lookups such as childElement(childElement(...)) simply find nothing.
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
        if (isElement(c, local))
            return c;
    return {};
}

pugi::xml_attribute attribute(const pugi::xml_node& n, const char* local) {
    // Attributes are matched by local name as well, so "r:id" matches "id"; the first match wins.
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
        if (std::strcmp(localName(a.name()), local) == 0)
            return a;
    return {};
}

QString attrText(const pugi::xml_node& n, const char* local) {
    return QString::fromUtf8(attribute(n, local).value());
}

bool parseInt(const char* s, long long& out) {
    // Only spaces are trimmed, and the whole remainder must be a decimal integer: " 12 " gives 12,
    // while "12a", "+5", a tab or empty text fail.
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
    // std::from_chars rejects a leading '+', so one is skipped: " +1.5e3 " gives 1500; isfinite
    // rejects "inf" and "nan", which from_chars accepts.
    if (s != end && *s == '+')
        ++s;
    auto [ptr, ec] = std::from_chars(s, end, out);
    return ec == std::errc() && ptr == end && ptr != s && std::isfinite(out);
}

// Attribute flags such as <b/>, <b val="0"/>, <b val="true"/>.
bool flagOn(const pugi::xml_node& n) {
    const pugi::xml_attribute v = attribute(n, "val");
    // No val attribute means the flag is on, so <b/> is bold.
    if (!v)
        return true;
    const char* s = v.value();
    // Any value other than these three counts as on, so <u val="single"/> underlines.
    return !(std::strcmp(s, "0") == 0 || std::strcmp(s, "false") == 0 ||
             std::strcmp(s, "none") == 0);
}

// Boolean attribute such as date1904="1" or fitToPage="true"; false when absent.
bool attrFlag(const pugi::xml_node& n, const char* local) {
    const char* v = attribute(n, local).value();
    // A missing attribute reads as an empty string, which is neither "1" nor "true".
    return std::strcmp(v, "1") == 0 || std::strcmp(v, "true") == 0;
}

// "_x000D_" style escapes of the file format; "_x005F_" protects a literal underscore.
QString unescapeXmlText(const char* raw) {
    QString s = QString::fromUtf8(raw);
    // Text without "_x" cannot hold an escape and is returned unchanged.
    if (!s.contains(QLatin1String("_x")))
        return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        // Needs "_x", four characters and "_": "_x000D_" becomes U+000D. The closing underscore is
        // consumed, so "_x005F_x000D_" gives the literal text "_x000D_"; non-hex digits leave the
        // text as is.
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
        // Direct <t> children and the <t> of each <r> run are joined in order; every other child
        // is skipped.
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

namespace {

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
    // rgb is checked before indexed, and indexed before theme; the first present attribute
    // decides.
    if (const pugi::xml_attribute rgb = attribute(color, "rgb")) {
        const QString hex = QString::fromUtf8(rgb.value());
        bool ok = false;
        // Only the last six hex digits count, so an ARGB value "80123456" gives 0x123456;
        // unreadable hex gives the fallback.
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

}  // namespace

void readXlsxStyles(const pugi::xml_node& root, TWorkbook& book,
                    std::vector<std::uint32_t>& xfStyle, std::vector<bool>& xfDate) {
    QHash<long long, QString> formats;
    // Walks the siblings from the first numFmt, skipping other nodes; a repeated id replaces the
    // earlier format.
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
                // Sizes outside 1..409 or unreadable keep the 11-point default.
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
        // Every font element is pushed, even one with no properties, so positions keep matching
        // fontId.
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
        // Only solid patterns count as a fill; each fill element is still pushed so positions
        // match fillId.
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
        // True when the bottom edge has a style other than "none"; a missing bottom element reads
        // as an empty style, so false.
        bottoms.push_back(*style != '\0' && std::strcmp(style, "none") != 0);
    }

    // xfStyle[n] and xfDate[n] describe the n-th xf element, which cells refer to by index; values
    // are appended, so this holds only when both vectors start empty.
    for (pugi::xml_node xf = childElement(root, "cellXfs").first_child(); xf;
         xf = xf.next_sibling()) {
        if (!isElement(xf, "xf"))
            continue;
        TCellStyle style;
        long long id = 0;
        bool date = false;
        if (parseInt(attribute(xf, "numFmtId").value(), id)) {
            auto it = formats.constFind(id);
            // A custom format overrides the built-in one of the same id; an id neither knows
            // becomes "General".
            style.numberFormat =
                it != formats.constEnd() ? it.value() : builtinNumberFormat(int(id));
            if (style.numberFormat.isEmpty())
                style.numberFormat = QStringLiteral("General");
            // The date flag comes from the custom format's text when the id is custom, otherwise
            // from the built-in id.
            date =
                it != formats.constEnd() ? isDateFormat(it.value()) : isBuiltinDateFormat(int(id));
        }
        // A missing or out-of-range fontId takes only the first font's name and size, leaving
        // colour and bold, italic and underline at their defaults.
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
        // A missing alignment reads as an empty string, which matches no case and leaves hAlign at
        // its default.
        const char* h = attribute(childElement(xf, "alignment"), "horizontal").value();
        if (std::strcmp(h, "left") == 0)
            style.hAlign = THAlign::Left;
        else if (std::strcmp(h, "right") == 0)
            style.hAlign = THAlign::Right;
        else if (std::strcmp(h, "center") == 0 || std::strcmp(h, "centerContinuous") == 0)
            style.hAlign = THAlign::Center;
        // Identical xf entries map to the same book style through internStyle.
        xfStyle.push_back(book.internStyle(style));
        xfDate.push_back(date);
    }
}

}  // namespace xlsx
