/*
 * Feeds openWorkbookFile and TExcelOle::OpenBook with files built to be damaged, oversized, or
 * written in unusual but readable forms. Each file must either fail with a given fragment in the
 * reader's message or read back the expected cells. Files come from a minimal xlsx part list
 * edited by withoutPart and replacing, from raw bytes, or from compound files built with
 * TBiffBuilder and compoundFile. The failure cases also time the read and check that the wrapper
 * refuses the same file.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <cstring>

#include "sheet/ExcelOle.h"
#include "sheet/WorkbookFile.h"
#include "sheet/XlsxReader.h"
#include "tests/sheet/SheetFiles.h"
#include "tests/support/TestSupport.h"

namespace {

// Uses EXPECT because ASSERT needs a void function. A missing fixture yields empty bytes and the
// test carries on.
QByteArray fixtureBytes(const char* name) {
    QFile f(testDataPath(QStringLiteral("sheet/") + name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// Takes the list by value and returns the pruned copy, so the shared list stays intact for later
// cases.
TZipParts withoutPart(TZipParts parts, const char* name) {
    std::erase_if(parts, [&](const auto& p) { return p.first == QLatin1String(name); });
    return parts;
}

// Every part with that name gets the new data. If no part has that name, the list comes back
// unchanged.
TZipParts replacing(TZipParts parts, const char* name, const QByteArray& data) {
    for (auto& p : parts)
        if (p.first == QLatin1String(name))
            p.second = data;
    return parts;
}

// One row holding the number 1 in A1, the smallest sheet body the cases build on.
const QByteArray kOneCell = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>";

// Every damaged or hostile file must fail with a clear reason, quickly, and the wrapper must
// answer false; none may crash or hang.
TEST(HostileWorkbook, FailsClearly) {
    TTempDir dir;
    const TZipParts good = minimalXlsxParts(worksheetXml(kOneCell));
    // A sheet part that inflates beyond the cap from a few hundred kilobytes.
    QByteArray bomb = worksheetXml(kOneCell);
    // The padding is whitespace, which zips to very little but inflates to 1024 bytes past
    // kMaxXlsxSheetPart.
    bomb.insert(bomb.indexOf("<sheetData>"),
                QByteArray(static_cast<qsizetype>(kMaxXlsxSheetPart) + 1024, ' '));
    const QByteArray kinds = fixtureBytes("kinds.xlsx");
    const QByteArray kindsXls = fixtureBytes("kinds.xls");
    // A copy of the real .xls with one header byte changed.
    QByteArray badDirectory = kindsXls;
    badDirectory[0x30] = char(0x7F);  // first directory sector far outside the file

    struct Case {
        const char* what;
        const char* name;
        QByteArray bytes;    // written as is when not empty
        TZipParts parts;     // otherwise zipped
        const char* reason;  // part of the expected message
    };
    // Each reason only has to appear somewhere in the message, so the rest of the wording may
    // change.
    const Case cases[] = {
        {"empty file", "vacio.xlsx", QByteArray(), {}, "no es un libro"},
        {"text file", "texto.xlsx", "Fecha;Concepto;Importe\n", {}, "no es un libro"},
        {"truncated zip", "cortado.xlsx", kinds.left(kinds.size() / 2), {}, "zip"},
        {"zip without workbook part",
         "sinlibro.xlsx",
         {},
         withoutPart(good, "xl/workbook.xml"),
         "falta la parte xl/workbook.xml"},
        {"zip without its sheet",
         "sinhoja.xlsx",
         {},
         withoutPart(good, "xl/worksheets/sheet1.xml"),
         "falta la parte xl/worksheets/sheet1.xml"},
        {"malformed sheet XML",
         "malformado.xlsx",
         {},
         replacing(good, "xl/worksheets/sheet1.xml", "<worksheet><sheetData><row>"),
         "XML mal formado"},
        {"malformed workbook XML",
         "malformado2.xlsx",
         {},
         replacing(good, "xl/workbook.xml", "<workbook><sheets>"),
         "XML mal formado"},
        {"zip bomb",
         "bomba.xlsx",
         {},
         replacing(good, "xl/worksheets/sheet1.xml", bomb),
         "MB descomprimida"},
        {"column beyond the sheet",
         "columna.xlsx",
         {},
         replacing(good, "xl/worksheets/sheet1.xml",
                   worksheetXml("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>")),
         "referencia de celda"},
        {"row beyond the sheet",
         "fila.xlsx",
         {},
         replacing(good, "xl/worksheets/sheet1.xml",
                   worksheetXml("<row r=\"1048577\"><c><v>1</v></c></row>")),
         "fila fuera"},
        {"shared string that does not exist",
         "texto.xlsx",
         {},
         replacing(good, "xl/worksheets/sheet1.xml",
                   worksheetXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>7</v></c></row>")),
         "texto compartido"},
        {"workbook without sheets",
         "nohojas.xlsx",
         {},
         replacing(good, "xl/workbook.xml",
                   "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/"
                   "main\"><sheets/></workbook>"),
         "no tiene hojas"},
        {"xls that is not a workbook",
         "falso.xls",
         QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, 'x'),
         {},
         "dañado"},
        {"truncated xls", "cortado.xls", kindsXls.left(kindsXls.size() / 2), {}, "dañado"},
        {"xls with a broken directory", "directorio.xls", badDirectory, {}, "dañado"},
        {"password-protected xls",
         "clave.xls",
         compoundFile(TBiffBuilder().build(1, 1, true)),
         {},
         "contraseña"},
        {"password-protected xlsx",
         "clave.xlsx",
         compoundFile(QByteArray(5000, 'x'), QStringLiteral("EncryptedPackage")),
         {},
         "contraseña"},
        {"compound file without a workbook",
         "otro.xls",
         compoundFile(QByteArray(5000, 'x'), QStringLiteral("WordDocument")),
         {},
         "no contiene un libro"},
        {"xls declaring a huge sheet",
         "enorme.xls",
         compoundFile(TBiffBuilder().build(65536, 256)),
         {},
         "declara más de"},
        {"xls declaring an impossible sheet",
         "imposible.xls",
         compoundFile(TBiffBuilder().build(70000, 2)),
         {},
         "tamaño imposible"},
    };
    // texto.xlsx is used by two cases, hence the remove before each write.
    for (const Case& c : cases) {
        const QString path = dir.file(QString::fromLatin1(c.name));
        QFile::remove(path);
        // Raw bytes are written when there are no parts. The empty-file case has neither, so an
        // empty file is written.
        if (c.parts.empty())
            dir.write(QString::fromLatin1(c.name), c.bytes);
        else
            writeZip(path, c.parts);
        QElapsedTimer timer;
        timer.start();
        QString error;
        EXPECT_EQ(openWorkbookFile(path, &error), nullptr) << c.what;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason)))
            << c.what << ": " << error.toStdString();
        // Five seconds bounds each read, so a reader that loops or inflates without limit fails
        // the test.
        EXPECT_LT(timer.elapsed(), 5000) << c.what;

        TExcelOle excel;
        ASSERT_TRUE(excel.GetExcel());
        // OpenBook must return false, keep no workbook and record a message.
        EXPECT_FALSE(excel.OpenBook(path)) << c.what;
        EXPECT_FALSE(excel.testBook()) << c.what;
        EXPECT_FALSE(excel.LastError().isEmpty()) << c.what;
    }
}

// Tiny files that expand to millions of XML items stop at the file's budget with the reader's
// own message, long before the size caps; what a strings part declares is checked before it
// is read.
TEST(HostileWorkbook, ExpansionIsCountedAgainstTheFileSize) {
    TTempDir dir;
    // Reserves the exact length up front, then appends the unit count times.
    const auto repeated = [](const char* unit, int count) {
        QByteArray out;
        out.reserve(static_cast<qsizetype>(std::strlen(unit)) * count);
        for (int i = 0; i < count; ++i)
            out += unit;
        return out;
    };
    // A cell pointing at shared string 0.
    const QByteArray sharedCell = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>";
    const struct {
        const char* what;
        TZipParts parts;
        const char* reason;
    } cases[] = {
        {"three million shared strings",
         [&] {
             TZipParts p = minimalXlsxParts(worksheetXml(sharedCell));
             // Each <si/> is five bytes, so this is fifteen million bytes of XML that zips to a
             // small file.
             p.push_back({QStringLiteral("xl/sharedStrings.xml"),
                          "<sst>" + repeated("<si/>", 3'000'000) + "</sst>"});
             return p;
         }(),
         "está dañado o manipulado para agotar la memoria"},
        {"declared count beyond the file's budget",
         [&] {
             TZipParts p = minimalXlsxParts(worksheetXml(sharedCell));
             // Only one string is present, but the declared 900000000 must be refused before any
             // string is read.
             p.push_back({QStringLiteral("xl/sharedStrings.xml"),
                          "<sst uniqueCount=\"900000000\"><si><t>a</t></si></sst>"});
             return p;
         }(),
         "declara 900000000 textos compartidos"},
        {"sheet of three million empty elements",
         minimalXlsxParts(
             worksheetXml(sharedCell.left(0) + "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>",
                          "<extLst>" + repeated("<ext/>", 3'000'000) + "</extLst>")),
         "está dañado o manipulado para agotar la memoria"},
    };
    // All cases reuse one path, removed before each write.
    for (const auto& c : cases) {
        const QString path = dir.file(QStringLiteral("expande.xlsx"));
        QFile::remove(path);
        writeZip(path, c.parts);
        QString error;
        EXPECT_EQ(openWorkbookFile(path, &error), nullptr) << c.what;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason)))
            << c.what << ": " << error.toStdString();
    }
    // The same strings in a real number, and a real sheet of many cells, still read.
    TZipParts fine = minimalXlsxParts(worksheetXml(sharedCell));
    // uniqueCount agrees with the two strings present. The second string is built from runs plus a
    // phonetic run, and only the first is checked through the sheet.
    fine.push_back({QStringLiteral("xl/sharedStrings.xml"),
                    "<sst uniqueCount=\"2\"><si><t>uno</t></si><si><r><t>do</t></r><r><t>s</t>"
                    "</r><rPh><t>x</t></rPh></si></sst>"});
    const QString path = dir.file(QStringLiteral("bien.xlsx"));
    writeZip(path, fine);
    QString error;
    const auto book = openWorkbookFile(path, &error);
    ASSERT_TRUE(book) << error.toStdString();
    EXPECT_EQ(book->sheet(0).value(1, 1), TCellValue::text(QStringLiteral("uno")));
}

TEST(HostileWorkbook, HugeDeclaredDimensionAllocatesNothing) {
    TTempDir dir;
    const QString path = dir.file(QStringLiteral("dimension.xlsx"));
    // The dimension claims the whole sheet, A1:XFD1048576. Reading must not size anything from it.
    writeZip(path, minimalXlsxParts(worksheetXml(kOneCell, "<dimension ref=\"A1:XFD1048576\"/>")));
    QString error;
    auto book = openWorkbookFile(path, &error);
    ASSERT_TRUE(book) << error.toStdString();
    // Only the one real cell exists, and the value extent is (1, 1).
    EXPECT_EQ(book->sheet(0).cellCount(), 1u);
    int lastRow = 0, lastCol = 0;
    book->sheet(0).valueExtent(lastRow, lastCol);
    EXPECT_EQ(lastRow, 1);
    EXPECT_EQ(lastCol, 1);
}

TEST(HostileWorkbook, OtherWritersForms) {
    // Prefixed elements, cells without references, inline and rich strings, escapes, a
    // relationship target given from the package root, a missing styles part.
    TTempDir dir;
    TZipParts parts = minimalXlsxParts(
        "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<x:sheetData><x:row><x:c t=\"inlineStr\"><x:is><x:t>uno</x:t></x:is></x:c>"
        "<x:c t=\"inlineStr\"><x:is><x:r><x:t>a</x:t></x:r><x:r><x:t xml:space=\"preserve\"> "
        "b</x:t></x:r></x:is></x:c><x:c t=\"str\"><x:v>l_x000D_f</x:v></x:c>"
        "<x:c t=\"d\"><x:v>2024-03-15T12:00:00</x:v></x:c><x:c t=\"b\"><x:v>1</x:v></x:c>"
        "<x:c t=\"inlineStr\"><x:is><x:t xml:space=\"preserve\"> </x:t></x:is></x:c>"
        "</x:row><x:row r=\"3\"><x:c r=\"C3\"><x:v> 2.5E3 </x:v></x:c></x:row>"
        "</x:sheetData></x:worksheet>");
    // A relationship type from another namespace, and a target with a leading slash that resolves
    // from the package root instead of from xl/.
    parts = replacing(parts, "xl/_rels/workbook.xml.rels",
                      "<Relationships "
                      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" Type=\"http://purl.oclc.org/ooxml/"
                      "officeDocument/relationships/worksheet\" "
                      "Target=\"/xl/worksheets/sheet1.xml\"/></Relationships>");
    const QString path = dir.file(QStringLiteral("otros.xlsx"));
    writeZip(path, parts);
    QString error;
    auto book = openWorkbookFile(path, &error);
    ASSERT_TRUE(book) << error.toStdString();
    const TWorksheet& ws = book->sheet(0);
    TDate day = 0;
    ASSERT_TRUE(tryEncodeDate(2024, 3, 15, day));
    // The first row has no r, and its cells have none either, so they fill row 1 from column 1 in
    // order.
    EXPECT_TRUE(ws.value(1, 1) == TCellValue::text(QStringLiteral("uno")));
    // The runs are joined, and the preserved leading space gives "a b".
    EXPECT_TRUE(ws.value(1, 2) == TCellValue::text(QStringLiteral("a b")));
    // The _x000D_ escape decodes to a carriage return.
    EXPECT_TRUE(ws.value(1, 3) == TCellValue::text(QStringLiteral("l\rf")));
    // An ISO date at noon becomes the day's serial plus 0.5.
    EXPECT_TRUE(ws.value(1, 4) == TCellValue::date(day + 0.5));
    EXPECT_TRUE(ws.value(1, 5) == TCellValue::boolean(true));
    EXPECT_TRUE(ws.value(1, 6) == TCellValue::text(QStringLiteral(" ")));
    // Surrounding spaces in the value are ignored, and 2.5E3 reads as 2500.
    EXPECT_TRUE(ws.value(3, 3) == TCellValue::number(2500));
}

TEST(HostileWorkbook, SheetsComeInWorkbookOrderWhateverTheirPartNames) {
    TTempDir dir;
    TZipParts parts = minimalXlsxParts(worksheetXml(
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>primera parte</t></is></c></row>"));
    // A second sheet part whose name says nothing about its position.
    parts.push_back({QStringLiteral("xl/worksheets/otra.xml"),
                     worksheetXml("<row r=\"2\"><c r=\"B2\"><v>5</v></c></row>")});
    // Segunda is listed first and points at rId9. The order of the sheet elements decides, not
    // sheetId or the part name.
    parts = replacing(
        parts, "xl/workbook.xml",
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
        "<sheet name=\"Segunda\" sheetId=\"7\" r:id=\"rId9\"/>"
        "<sheet name=\"Primera\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    parts = replacing(
        parts, "xl/_rels/workbook.xml.rels",
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/worksheet\" Target=\"worksheets/otra.xml\"/></Relationships>");
    const QString path = dir.file(QStringLiteral("orden.xlsx"));
    writeZip(path, parts);
    TExcelOle excel;
    ASSERT_TRUE(excel.GetExcel());
    ASSERT_TRUE(excel.OpenBook(path)) << excel.LastError().toStdString();
    QStringList names;
    ASSERT_TRUE(excel.GetSheetNames(names));
    EXPECT_EQ(names, (QStringList{QStringLiteral("Segunda"), QStringLiteral("Primera")}));
    // OpenBook selects the first sheet in workbook order, Segunda, whose only value is 5 at B2.
    EXPECT_EQ(excel.GetCell(2, 2), TCellValue::number(5));
    // Sheet numbers start at 1, so 2 is Primera.
    ASSERT_TRUE(excel.GetSheet(2));
    EXPECT_EQ(excel.GetCell(1, 1), TCellValue::text(QStringLiteral("primera parte")));
}

// FreeXL gives formula cells back empty; our own pass over the records recovers their cached
// results, booleans and errors, also a text result split over a CONTINUE record.
TEST(XlsFormulaCells, AreReadFromTheirCachedResults) {
    TTempDir dir;
    TBiffBuilder b;
    // Plain and shared-string cells come through FreeXL; the formula, boolean and error records
    // need the extra pass.
    b.number(1, 1, 12.5);
    b.sharedString(1, 2);
    b.formulaText(1, 3, QStringLiteral("texto de una fórmula"), 6);
    b.formulaNumber(1, 4, 7);
    // The extra argument is all that separates this cell from (1, 4), and it is expected to read
    // back as a date.
    b.formulaNumber(1, 5, 43529, 1);
    b.formulaBool(1, 6, true);
    b.boolean(2, 1, true);
    // Error code 0x2A is expected back as #N/A.
    b.error(2, 2, 0x2A);
    b.formulaText(2, 3, QStringLiteral("corto"));
    // Declares 2 rows and 6 columns, matching the cells written.
    const QString path = dir.write(QStringLiteral("formulas.xls"), compoundFile(b.build(2, 6)));
    QString error;
    auto book = openWorkbookFile(path, &error);
    ASSERT_TRUE(book) << error.toStdString();
    const TWorksheet& ws = book->sheet(0);
    TDate march5 = 0;
    // Cell (1, 5) holds 43529 and must equal this day, so 5 March 2019 encodes as 43529.
    ASSERT_TRUE(tryEncodeDate(2019, 3, 5, march5));
    const struct {
        const char* what;
        int row, col;
        TCellValue value;
    } cases[] = {
        {"plain number through FreeXL", 1, 1, TCellValue::number(12.5)},
        {"shared string through FreeXL", 1, 2, TCellValue::text(QStringLiteral("hola"))},
        {"text result over CONTINUE", 1, 3,
         TCellValue::text(QStringLiteral("texto de una fórmula"))},
        {"number result", 1, 4, TCellValue::number(7)},
        {"date result from the cell format", 1, 5, TCellValue::date(march5)},
        {"boolean result", 1, 6, TCellValue::boolean(true)},
        {"boolean cell", 2, 1, TCellValue::boolean(true)},
        {"error cell", 2, 2, TCellValue::error(QStringLiteral("#N/A"))},
        {"short text result", 2, 3, TCellValue::text(QStringLiteral("corto"))},
    };
    // On failure, the kind and text of the value actually read are printed next to the case name.
    for (const auto& c : cases)
        EXPECT_TRUE(ws.value(c.row, c.col) == c.value)
            << c.what << ": kind " << int(ws.value(c.row, c.col).kind()) << " "
            << ws.value(c.row, c.col).textValue().toStdString();
}

}  // namespace
