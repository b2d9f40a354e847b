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
#include "sheet/XlsxParts.h"
#include "sheet/ZipArchive.h"

namespace {

using namespace xlsx;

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

// Files store widths with the cell padding included (25 characters are saved as
// 25.7109375); callers deal in characters of the default font's digit, 7 pixels each.
double charsFromFileWidth(double fileWidth) {
    const double pixels = std::floor(fileWidth * 7.0 + 0.5);
    const double chars = pixels <= 12.0 ? pixels / 12.0 : (pixels - 5.0) / 7.0;
    return std::round(chars * 100.0) / 100.0;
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

void XlsxReader::readStyles(const QString& part) {
    std::vector<char> buffer;
    pugi::xml_document doc;
    if (loadPart(part, kMaxXlsxSmallPart, false, buffer, doc))
        readXlsxStyles(doc.document_element(), *book_, xfStyle_, xfDate_);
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
                    sheet.setColumnWidth(static_cast<int>(i), charsFromFileWidth(width));
            }
        } else if (isElement(n, "sheetFormatPr")) {
            double width = 0;
            if (parseDouble(attribute(n, "defaultColWidth").value(), width) && width > 0 &&
                width <= 255)
                sheet.setDefaultColumnWidth(charsFromFileWidth(width));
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
