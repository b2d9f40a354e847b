/*
 * Checks that every spreadsheet form of one bank-portal statement loads like the .csv it was made
 * from, and that a workbook which cannot be opened is reported with its reader's reason. Each form
 * is opened with TXlsImport and previewed with loadPreview, as the column window sees it. It is
 * then loaded through loadExtracto with a scripted column choice, and loaded again as a ledger
 * with loadMayor. The unreadable workbooks are zip packages built in a temporary directory with
 * one broken part each.
 */
#include <gtest/gtest.h>

#include "core/ScriptedDialogKit.h"
#include "import/ColumnMapper.h"
#include "import/EstadoCarga.h"
#include "import/XlsImport.h"
#include "tests/import/ImportTestSupport.h"
#include "tests/sheet/SheetFiles.h"
#include "tests/support/TestSupport.h"

namespace {

// describe() without the keys: a text file counts its lines from 0, a sheet its rows from 1.
QStringList withoutKeys(QStringList lines) {
    // section with start 1 keeps everything from the second field on, so key|date|...| becomes
    // date|...| with its trailing bar kept.
    for (QString& l : lines)
        l = l.section(QLatin1Char('|'), 1);
    return lines;
}

using Kind = TScriptedDialogKit::Kind;

// The same statement as the bank portals hand it out (see tests/data/sheet/README.md).
const char* const kPortalFiles[] = {"portal.ods",      "portal-2003.xml", "portal-2003.xls",
                                    "portal-html.xls", "portal-tab.xls",  "portal-puntoycoma.xls"};

QString portalPath(const char* name) {
    return testDataPath(QStringLiteral("sheet/") + QString::fromLatin1(name));
}

// Every form loads as the .csv it was made from: the same movements, keys and amounts, through
// the window's preview (header words included) and the loader the window hands its choice to.
TEST(PortalImport, EveryFormLoadsAsTheCsvItWasMadeFrom) {
    TScriptedDialogKit csvKit;
    TEstadoCarga reference(csvKit);
    TFileDataInfo csvLayout(QString(), -1, -1, -1, 0, 2, 3, 1, -1);
    csvLayout.fPatternColumns.fHasHeader = true;
    csvLayout.fPatternColumns.fStartLine = 1;
    ASSERT_TRUE(reference.loadExtracto(portalPath("portal.csv"), csvLayout, false))
        << csvKit.textsOf(Kind::Error).join(QLatin1Char('\n')).toStdString();
    const QStringList expected = withoutKeys(describe(reference.fExtracto));
    // The .csv holds three movements under its header line.
    ASSERT_EQ(expected.size(), 3);
    EXPECT_EQ(expected[0], QStringLiteral("05/03/2024|Transferencia a Núñez & Cía|1234.56|0.00|"));

    for (const char* name : kPortalFiles) {
        const QString file = portalPath(name);
        TXlsImport xls;
        xls.SetFileName(file);
        xls.Open();
        ASSERT_FALSE(xls.Error()) << name << ": " << xls.ErrorMessage().toStdString();
        // Four rows: the header row and the three movements, so row 4 holds the last movement.
        EXPECT_EQ(xls.RowCount(), 4) << name;
        EXPECT_EQ(xls.GetCellAsString(4, 1), QStringLiteral("07/03/2024")) << name;
        // The accent and the angle brackets come through unchanged in every form, the HTML one
        // included.
        EXPECT_EQ(xls.GetCellAsString(4, 2), QStringLiteral("Comisión <mantenimiento>")) << name;

        TFileDataInfo info = TFileDataInfo::sinColumnas(file);
        info.fFileType = tftXLS;
        const TPreviewFichero preview = loadPreview(info);
        EXPECT_EQ(preview.columnas, 4) << name;
        ASSERT_FALSE(preview.filas.isEmpty()) << name;
        EXPECT_EQ(preview.filas[0],
                  (QStringList{QStringLiteral("Fecha"), QStringLiteral("Concepto"),
                               QStringLiteral("Pagos"), QStringLiteral("Cobros")}))
            << name;
        // Debit and credit are proposed as columns 3 and 4, the Pagos and Cobros columns of the
        // header row.
        EXPECT_EQ(preview.columnaDebe, 3) << name;
        EXPECT_EQ(preview.columnaHaber, 4) << name;

        TScriptedDialogKit kit;
        TScriptedColumnMapper mapper;
        // The mapper returns this scripted choice when loadExtracto shows the window; exactly one
        // call is expected below.
        mapper.choices = elegir(1, 2, 3, 4);
        TEstadoCarga st(kit, &mapper);
        EXPECT_TRUE(st.loadExtracto(file, st.fExtractoColData, true))
            << name << ": " << kit.textsOf(Kind::Error).join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(withoutKeys(describe(st.fExtracto)), expected) << name;
        // The first movement sits on sheet row 2, under the header row, so its key is its date
        // 20240305 followed by 00002.
        EXPECT_EQ(st.fExtracto.nodos().front()->fId, QStringLiteral("2024030500002")) << name;
        ASSERT_EQ(mapper.calls.size(), 1) << name;
        EXPECT_EQ(mapper.calls[0].fileInfo.fFileType, tftXLS) << name;

        TFileDataInfo layout(QString(), -1, -1, -1, 0, 2, 3, 1, -1);
        layout.fFileType = tftXLS;
        layout.fPatternColumns.fHasHeader = true;
        layout.fPatternColumns.fStartLine = 2;
        TEstadoCarga mayor(kit);
        // The same sheet also loads as a ledger, with one node per movement.
        EXPECT_TRUE(mayor.loadMayor(file, &layout, false)) << name;
        EXPECT_EQ(mayor.fMayor.nodos().size(), 3u) << name;
    }
}

// The reader knew why the workbook could not be opened: the user is told after the loaders'
// message, with the file's name.
TEST(PortalImport, UnreadableWorkbookSaysWhy) {
    TTempDir dir;
    const QByteArray oneCell = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>";
    // The workbook's relationship to its sheet points outside the package, at a part the zip does
    // not hold.
    TZipParts badRelationship = minimalXlsxParts(worksheetXml(oneCell));
    for (auto& p : badRelationship)
        if (p.first == QLatin1String("xl/_rels/workbook.xml.rels"))
            p.second =
                "<Relationships "
                "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
                "officeDocument/2006/relationships/worksheet\" "
                "Target=\"../../../hoja.xml\"/></Relationships>";
    QByteArray bomb = worksheetXml(oneCell);
    // 65 << 20 is 68157440 spaces, which takes the uncompressed sheet above the 64 MB the reader
    // accepts.
    bomb.insert(bomb.indexOf("<sheetData>"), QByteArray(65 << 20, ' '));
    const struct {
        const char* what;
        const char* name;
        TZipParts parts;
        const char* reason;
    } cases[] = {
        {"relationship to a part that is not there", "relacion.xlsx", badRelationship,
         "falta la parte hoja.xml"},
        {"absurd row number", "fila.xlsx",
         minimalXlsxParts(worksheetXml("<row r=\"99999999\"><c><v>1</v></c></row>")),
         "fila fuera de los límites en xl/worksheets/sheet1.xml"},
        {"zip bomb", "bomba.xlsx", minimalXlsxParts(bomb),
         "la parte xl/worksheets/sheet1.xml ocupa más de 64 MB descomprimida"},
    };
    for (const auto& c : cases) {
        const QString file = dir.file(QString::fromLatin1(c.name));
        writeZip(file, c.parts);
        // The message joins the prefix, the full path, a period, the file's bare name, a colon and
        // the reader's reason.
        const QString expected =
            QStringLiteral("XLSIMPOR: ERROR ABRIENDO EL FICHERO %1. %2: %3")
                .arg(file, QString::fromLatin1(c.name), QString::fromUtf8(c.reason));
        TXlsImport xls;
        xls.SetFileName(file);
        xls.Open();
        EXPECT_TRUE(xls.Error()) << c.what;
        EXPECT_EQ(xls.ErrorMessage(), expected) << c.what;
        // -1 rows marks a workbook that could not be opened.
        EXPECT_EQ(xls.RowCount(), -1) << c.what;

        TScriptedDialogKit kit;
        TEstadoCarga st(kit);
        TFileDataInfo layout(QString(), -1, -1, -1, 0, 2, 3, 1, -1);
        layout.fPatternColumns.fStartLine = 2;
        EXPECT_FALSE(st.loadExtracto(file, layout, false)) << c.what;
        // The extract loader shows a single error: its own sentence followed by the reader's full
        // message.
        EXPECT_EQ(
            kit.textsOf(Kind::Error),
            QStringList{QStringLiteral("No se ha podido abrir la hoja de cálculo. ") + expected})
            << c.what;
    }
}

}  // namespace
