#include <gtest/gtest.h>

#include <QStringDecoder>
#include <QStringEncoder>

#include "sheet/ExcelOle.h"
#include "sheet/WorkbookFile.h"
#include "tests/sheet/SheetFiles.h"
#include "tests/support/TestSupport.h"

// Bank portal exports and other programs' spreadsheets, read by content into the same cells as
// an xlsx: HTML tables and text exports under an .xls name, SpreadsheetML 2003, OpenDocument.

namespace {

TDate day(int y, int m, int d) {
    TDate out = 0;
    EXPECT_TRUE(tryEncodeDate(y, m, d, out));
    return out;
}

TCellValue text(const char* s) {
    return TCellValue::text(QString::fromUtf8(s));
}

std::string show(const TCellValue& v) {
    return "kind " + std::to_string(int(v.kind())) + " '" + v.textValue().toStdString() + "' " +
           std::to_string(v.toDouble());
}

// The fixtures hold the same statement (portal.csv); see tests/data/sheet/README.md.
TEST(PortalFormats, FixturesReadIntoTheSameCells) {
    const struct {
        const char* file;
        bool typed;  // the format says which cells are numbers and dates
    } files[] = {
        {"portal.ods", true},       {"portal-2003.xml", true}, {"portal-2003.xls", true},
        {"portal-html.xls", false}, {"portal-tab.xls", false}, {"portal-puntoycoma.xls", false},
    };
    for (const auto& f : files) {
        QString error;
        const auto book = openWorkbookFile(testDataPath(QStringLiteral("sheet/") + f.file), &error);
        ASSERT_TRUE(book) << f.file << ": " << error.toStdString();
        const TWorksheet& ws = book->sheet(0);
        int lastRow = 0, lastCol = 0;
        ws.valueExtent(lastRow, lastCol);
        EXPECT_EQ(lastRow, 4) << f.file;
        EXPECT_EQ(lastCol, 4) << f.file;
        const struct {
            int row, col;
            TCellValue value;
        } cells[] = {
            {1, 1, text("Fecha")},
            {1, 4, text("Cobros")},
            {2, 2, text("Transferencia a Núñez & Cía")},
            {2, 3, f.typed ? TCellValue::number(1234.56) : text("1.234,56")},
            {3, 4, f.typed ? TCellValue::number(45.1) : text("45,10")},
            {4, 1, f.typed ? TCellValue::date(day(2024, 3, 7)) : text("07/03/2024")},
            {4, 2, text("Comisión <mantenimiento>")},
        };
        for (const auto& c : cells)
            EXPECT_TRUE(ws.value(c.row, c.col) == c.value)
                << f.file << " " << c.row << "," << c.col << ": " << show(ws.value(c.row, c.col));
        EXPECT_TRUE(ws.value(3, 3).isEmpty()) << f.file;
    }
}

TEST(PortalFormats, FormsOtherProgramsWrite) {
    TTempDir dir;
    const QByteArray html =
        "<!DOCTYPE html><HTML><head><meta charset=windows-1252><style>td{color:red}</style>"
        "<script>var t = '<table><tr><td>no</td></tr></table>';</script></head><body>"
        "<p>Movimientos</p><TABLE border=1><THEAD><TR><TH>Fecha<TH>Concepto</TR></THEAD>"
        "<tr><td>01/02/2024</td><td>  Pago\n  <b>tarjeta</b>&nbsp;&amp;<br>m\xe1s < 5 </td>"
        "<td x:num=\"1234.5\">1.234,50 &euro;</td></tr>"
        "<tr><td colspan=2>doble</td><td><table><tr><td>dentro</td></tr></table></td>"
        "<td x:num>-3</td></tr></table><table><tr><td>otra tabla</td></tr></table>";
    const QByteArray xml2003 =
        "<?xml version=\"1.0\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
        "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
        "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"><Worksheet ss:Name=\"Datos\">"
        "<Table><Row><Cell ss:MergeAcross=\"1\"><Data ss:Type=\"String\">ancho</Data></Cell>"
        "<Cell><Data ss:Type=\"Boolean\">1</Data></Cell></Row>"
        "<Row ss:Index=\"4\"><Cell ss:Index=\"2\"><ss:Data ss:Type=\"String\" "
        "xmlns=\"http://www.w3.org/TR/REC-html40\"><B>ne</B>gro</ss:Data>"
        "<Comment><Data>nota</Data></Comment></Cell>"
        "<Cell><Data ss:Type=\"DateTime\">2024-03-15T12:00:00.000</Data></Cell>"
        "<Cell><Data ss:Type=\"Error\">#N/A</Data></Cell><Cell/><Cell><Data "
        "ss:Type=\"Number\">2.5E3</Data></Cell></Row></Table></Worksheet>"
        "<Worksheet ss:Name=\"Otra\"/></Workbook>";
    const QByteArray ods =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
        "<office:spreadsheet><table:table table:name=\"Banco\">"
        "<table:table-column table:number-columns-repeated=\"3\"/>"
        "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>a<text:s "
        "text:c=\"2\"/>b</text:p><text:p>c</text:p><office:annotation><text:p>nota</text:p>"
        "</office:annotation></table:table-cell><table:table-cell "
        "table:number-columns-repeated=\"2\" office:value-type=\"percentage\" "
        "office:value=\"0.25\"><text:p>25 %</text:p></table:table-cell></table:table-row>"
        "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell "
        "office:value-type=\"boolean\" office:boolean-value=\"true\"/><table:covered-table-cell/>"
        "<table:table-cell office:value-type=\"time\" office:time-value=\"PT18H00M00S\"/>"
        "</table:table-row><table:table-row table:number-rows-repeated=\"1048572\">"
        "<table:table-cell table:number-columns-repeated=\"1024\"/></table:table-row>"
        "</table:table></office:spreadsheet></office:body></office:document-content>";
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    const QByteArray unicodeText = utf16(
        QStringLiteral("Fecha\tConcepto\r\n02/01/2024\t\"con \"\"comillas\"\"\ty ; dentro\"\r\n"));
    const QByteArray quoted = "a;\"b;c\nd\";\n;;x\n";

    struct Expect {
        int row, col;
        TCellValue value;
    };
    const struct {
        const char* what;
        const char* name;
        QByteArray bytes;
        bool zipped;  // `bytes` is the content part of an .ods
        QString sheetName;
        std::vector<Expect> cells;
    } cases[] = {
        {"HTML table in Windows-1252 with header cells, tags, entities, spans, a nested table",
         "html.xls",
         html,
         false,
         QStringLiteral("Hoja1"),
         {{1, 1, text("Fecha")},
          {2, 2, text("Pago tarjeta & más < 5")},
          {2, 3, TCellValue::number(1234.5)},
          {3, 1, text("doble")},
          {3, 2, TCellValue{}},
          {3, 3, text("dentro")},
          {3, 4, TCellValue::number(-3)},
          {4, 1, TCellValue{}}}},
        {"SpreadsheetML with indexes, merged cells, rich text, a comment, every type",
         "excel2003.xls",
         xml2003,
         false,
         QStringLiteral("Datos"),
         {{1, 1, text("ancho")},
          {1, 3, TCellValue::boolean(true)},
          {4, 2, text("negro")},
          {4, 3, TCellValue::date(day(2024, 3, 15) + 0.5)},
          {4, 4, TCellValue::error(QStringLiteral("#N/A"))},
          {4, 6, TCellValue::number(2500)}}},
        {"OpenDocument with repeated cells and rows, paragraphs, spaces, covered cells",
         "banco.ods",
         ods,
         true,
         QStringLiteral("Banco"),
         {{1, 1, text("a  b\nc")},
          {1, 2, TCellValue::number(0.25)},
          {1, 3, TCellValue::number(0.25)},
          {2, 1, TCellValue::boolean(true)},
          {3, 1, TCellValue::boolean(true)},
          {3, 2, TCellValue{}},
          {3, 3, TCellValue::date(0.75)}}},
        {"Excel's Unicode text: UTF-16 with tabs and quoted fields",
         "unicode.xls",
         unicodeText,
         false,
         QStringLiteral("Hoja1"),
         {{1, 2, text("Concepto")}, {2, 2, text("con \"comillas\"\ty ; dentro")}}},
        {"semicolons with a quoted separator and line break",
         "comillas.txt",
         quoted,
         false,
         QStringLiteral("Hoja1"),
         {{1, 1, text("a")}, {1, 2, text("b;c\nd")}, {2, 3, text("x")}, {2, 1, TCellValue{}}}},
    };
    for (const auto& c : cases) {
        const QString path = dir.file(QString::fromLatin1(c.name));
        if (c.zipped)
            writeZip(path, {{QStringLiteral("mimetype"),
                             "application/vnd.oasis.opendocument.spreadsheet"},
                            {QStringLiteral("content.xml"), c.bytes}});
        else
            dir.write(QString::fromLatin1(c.name), c.bytes);
        TExcelOle excel;
        ASSERT_TRUE(excel.GetExcel());
        ASSERT_TRUE(excel.OpenBook(path)) << c.what << ": " << excel.LastError().toStdString();
        QStringList names;
        ASSERT_TRUE(excel.GetSheetNames(names));
        EXPECT_EQ(names.value(0), c.sheetName) << c.what;
        for (const Expect& e : c.cells)
            EXPECT_TRUE(excel.GetCell(e.row, e.col) == e.value)
                << c.what << " " << e.row << "," << e.col << ": "
                << show(excel.GetCell(e.row, e.col));
        // Read-only forms: the wrapper reads them but does not write them back.
        EXPECT_FALSE(excel.SaveBook()) << c.what;
    }
}

TEST(PortalFormats, DamagedOrHostileFilesFailClearly) {
    TTempDir dir;
    // A value repeated over every column of every row: a few hundred bytes for 17 billion cells.
    const QByteArray odsBomb =
        "<office:document-content><office:body><office:spreadsheet><table:table "
        "table:name=\"x\"><table:table-row table:number-rows-repeated=\"1048576\">"
        "<table:table-cell table:number-columns-repeated=\"16384\" office:value-type=\"float\" "
        "office:value=\"1\"/></table:table-row></table:table></office:spreadsheet>"
        "</office:body></office:document-content>";
    const struct {
        const char* what;
        const char* name;
        QByteArray bytes;
        bool zipped;
        const char* reason;
    } cases[] = {
        {"HTML under an .xlsx name", "tabla.xlsx", "<html><table><tr><td>1</td></tr></table>",
         false, "no es un libro"},
        {"HTML page without a table", "pagina.xls", "<html><body>Sin datos</body></html>", false,
         "no contiene ninguna tabla"},
        {"SpreadsheetML cut short", "corto.xml",
         "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"><Worksheet><Table>"
         "<Row><Cell><Data ss:Type=\"String\">a</Data>",
         false, "XML mal formado"},
        {"SpreadsheetML cell beyond the last row", "fila.xml",
         "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"><Worksheet><Table>"
         "<Row ss:Index=\"1048577\"><Cell><Data ss:Type=\"Number\">1</Data></Cell></Row>"
         "</Table></Worksheet></Workbook>",
         false, "fila fuera"},
        {"binary that is none of the forms", "binario.xls", QByteArray("\x01\x02\0\x03;\t", 6),
         false, "no es un libro"},
        {"OpenDocument value repeated over the whole sheet", "bomba.ods", odsBomb, true,
         "manipulado"},
    };
    for (const auto& c : cases) {
        const QString path = dir.file(QString::fromLatin1(c.name));
        if (c.zipped)
            writeZip(path, {{QStringLiteral("content.xml"), c.bytes}});
        else
            dir.write(QString::fromLatin1(c.name), c.bytes);
        QString error;
        EXPECT_EQ(openWorkbookFile(path, &error), nullptr) << c.what;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason)))
            << c.what << ": " << error.toStdString();
    }
}

}  // namespace
