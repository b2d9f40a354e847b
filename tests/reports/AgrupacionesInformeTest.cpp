/*
 * Checks that exporting a reconciliation whose differences contain a remittance group adds a
 * groups sheet after the report sheet and leaves the report sheet exactly as it was without
 * grouping. It also checks that no group means no second sheet, and that a refused cell on the
 * groups sheet fails the whole export. TMes builds one month of statement and ledger movements and
 * reconciles them. Each test exports with TExcelUtils::doExportVst and reads the workbook back
 * through leer. The first test also converts both workbooks to PDF and compares their page counts
 * with paginas.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "core/ScriptedDialogKit.h"
#include "engine/Conciliador.h"
#include "import/Movimientos.h"
#include "reports/ExcelPdfUtils.h"
#include "reports/HojaAgrupaciones.h"
#include "reports/NodoConExcelWriter.h"
#include "sheet/WorkbookFile.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// A month whose differences hold one remittance (a bank receipt against three booked
// receipts) and a fee that belongs to no group.
struct TMes {
    TMovimientos extracto, mayor;
    TScriptedDialogKit kit;
    // Declared after extracto, mayor and kit because members initialise in declaration order and
    // the reconciler is built from them; above them it would receive unconstructed objects.
    TConciliador con{extracto, mayor, kit};
    TConciliacion cabecera;

    // With conRemesa the statement gets a 300.25 receipt that equals the ledger's 100.00 + 120.25
    // + 80.00, which forms the group; without it only the 2.50 fee remains. remesa lets a test
    // give that line any description.
    explicit TMes(bool conRemesa, const QString& remesa = QStringLiteral("COBRO REMESA RECIBOS")) {
        std::vector<TMov> e{{"20/03/2023", 2.5, 0, "Comisión"}};
        if (conRemesa)
            e.insert(e.begin(), {"06/03/2023", 0, 300.25, remesa});
        cargarMovimientos(extracto, e, 1);
        cargarMovimientos(mayor,
                          {{"03/03/2023", 100.00, 0, "Recibo 1", "1"},
                           {"03/03/2023", 120.25, 0, "Recibo 2", "2"},
                           {"04/03/2023", 80.00, 0, "Recibo 3", "3"}},
                          1);
        con.setFechas(fecha(2023, 3, 1), fecha(2023, 3, 31));
        con.setPeriodicidad(kPeriodicidadMensual);
        EXPECT_TRUE(con.doConciliar());
        // The header is filled after reconciling and is only passed to the exports below.
        cabecera.fPeriodicidad = kPeriodicidadMensual;
        cabecera.fFechaInicio = QStringLiteral("01/03/2023");
        cabecera.fFechaFin = QStringLiteral("31/03/2023");
        cabecera.fFechaInformeD = fecha(2023, 4, 2);
    }
};

// Returns null when the file cannot be opened, after recording a non-fatal failure with the
// reader's error; callers assert before using it.
std::unique_ptr<TWorkbook> leer(const QString& path) {
    QString error;
    auto book = openWorkbookFile(path, &error);
    EXPECT_TRUE(book) << error.toStdString();
    return book;
}

// Counts page objects in the raw PDF bytes. Each pattern needs a delimiter after /Page, so the
// page tree's /Type /Pages is not counted. -1 means the file could not be opened.
int paginas(const QString& pdf) {
    QFile f(pdf);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray b = f.readAll();
    return static_cast<int>(b.count("/Type /Page\n") + b.count("/Type /Page ") +
                            b.count("/Type /Page/") + b.count("/Type /Page>"));
}

TEST(InformeAgrupaciones, SecondSheetAfterAnUnchangedReportSheet) {
    TTempDir dir;
    TMes mes(true);
    // Passed by reference to both exports; the test never reads them back.
    int a = 0, b = 0, c = 0, d = 0;
    const QString con = dir.file(QStringLiteral("con.xlsx"));
    const QString sin = dir.file(QStringLiteral("sin.xlsx"));
    ASSERT_TRUE(TExcelUtils::doExportVst(mes.con.resultado(), QStringLiteral("Empresa"),
                                         mes.cabecera, con, a, b, c, d, mes.kit));
    // The same lines without groups: what the report sheet was before.
    ASSERT_TRUE(TExcelUtils::doExportVst(nodosEnOrden(mes.con.resultado()),
                                         QStringLiteral("Empresa"), mes.cabecera, sin, a, b, c, d,
                                         mes.kit));
    const auto libro = leer(con);
    const auto antes = leer(sin);
    ASSERT_TRUE(libro && antes);
    ASSERT_EQ(libro->sheetCount(), 2);
    ASSERT_EQ(antes->sheetCount(), 1);
    EXPECT_EQ(libro->sheet(1).name(), kHojaAgrupaciones);

    // Report sheet cell for cell: values and styles.
    const TWorksheet& r1 = libro->sheet(0);
    const TWorksheet& r0 = antes->sheet(0);
    // Row and cell counts are asserted first, so an extra or missing cell stops the test instead
    // of misaligning the comparison.
    ASSERT_EQ(r1.rows().size(), r0.rows().size());
    for (std::size_t i = 0; i < r0.rows().size(); ++i) {
        ASSERT_EQ(r1.rows()[i].cells.size(), r0.rows()[i].cells.size()) << "row " << i;
        for (std::size_t j = 0; j < r0.rows()[i].cells.size(); ++j) {
            const TCell& x = r1.rows()[i].cells[j];
            const TCell& y = r0.rows()[i].cells[j];
            EXPECT_EQ(x.col, y.col);
            EXPECT_TRUE(x.value == y.value) << "row " << r0.rows()[i].row << " col " << x.col;
            // Styles are compared as resolved through each book's own style table, not by index.
            EXPECT_TRUE(libro->style(x.style) == antes->style(y.style))
                << "row " << r0.rows()[i].row << " col " << x.col;
        }
    }
    EXPECT_EQ(r1.columnWidths(), r0.columnWidths());

    // The groups sheet: the single line, its members indented, their total and 0,00.
    const TWorksheet& g = libro->sheet(1);
    // Scans rows 1 to 19 for the statement line by its description in column 3. Below it come the
    // three members, then their total 100.00 + 120.25 + 80.00 = 300.25 and the difference 300.25 -
    // 300.25 = 0.
    int row = 1;
    while (row < 20 && g.value(row, 3).textValue() != QStringLiteral("COBRO REMESA RECIBOS"))
        ++row;
    ASSERT_LT(row, 20);
    EXPECT_EQ(g.value(row, 1).toDouble(), 1);
    EXPECT_EQ(g.value(row, 4).toDouble(), 300.25);
    EXPECT_EQ(g.value(row, 5).textValue(), QStringLiteral("Extracto"));
    EXPECT_EQ(g.value(row + 1, 3).textValue().trimmed(), QStringLiteral("Recibo 1"));
    // Members differ from the group's own line by a leading space in their description.
    EXPECT_TRUE(g.value(row + 1, 3).textValue().startsWith(QLatin1Char(' ')));
    EXPECT_EQ(g.value(row + 1, 5).textValue(), QStringLiteral("Mayor"));
    EXPECT_EQ(g.value(row + 2, 4).toDouble(), 120.25);
    EXPECT_EQ(g.value(row + 3, 4).toDouble(), 80.00);
    EXPECT_EQ(g.value(row + 4, 3).textValue(), QStringLiteral("Total miembros"));
    EXPECT_EQ(g.value(row + 4, 4).toDouble(), 300.25);
    EXPECT_EQ(g.value(row + 5, 3).textValue(), QStringLiteral("Diferencia"));
    EXPECT_EQ(g.value(row + 5, 4).toDouble(), 0);
    // The date is a date-typed cell whose number equals what fecha(2023, 3, 3) returns, not text.
    EXPECT_EQ(g.value(row + 1, 2).kind(), TCellKind::Date);
    EXPECT_EQ(g.value(row + 1, 2).toDouble(), fecha(2023, 3, 3));

    // The PDF carries the groups after the report's pages.
    const QString pdfCon = dir.file(QStringLiteral("con.pdf"));
    const QString pdfSin = dir.file(QStringLiteral("sin.pdf"));
    ASSERT_EQ(TExcelPdfUtils::toPdf(con, pdfCon, true, false, QStringLiteral("A:I"), false), 0);
    ASSERT_EQ(TExcelPdfUtils::toPdf(sin, pdfSin, true, false, QStringLiteral("A:I"), false), 0);
    EXPECT_GT(paginas(pdfSin), 0);
    // The groups sheet adds exactly one page here.
    EXPECT_EQ(paginas(pdfCon), paginas(pdfSin) + 1);
}

TEST(InformeAgrupaciones, NoGroupNoSecondSheet) {
    TTempDir dir;
    // Only the unmatched fee is left, and it forms no group.
    TMes mes(false);
    int a = 0, b = 0, c = 0, d = 0;
    const QString path = dir.file(QStringLiteral("informe.xlsx"));
    ASSERT_TRUE(TExcelUtils::doExportVst(mes.con.resultado(), QString(), mes.cabecera, path, a, b,
                                         c, d, mes.kit));
    const auto libro = leer(path);
    ASSERT_TRUE(libro);
    EXPECT_EQ(libro->sheetCount(), 1);
}

// A group cell the workbook refuses (here a description over 32,767 characters) used to be
// left empty and the report saved as written.
TEST(InformeAgrupaciones, RefusedCellOfTheGroupsSheetFailsTheReport) {
    TTempDir dir;
    // 32,768 characters is one past what a cell may hold.
    TMes mes(true, QString(32768, QLatin1Char('x')));
    int a = 0, b = 0, c = 0, d = 0;
    QString error;
    const QString path = dir.file(QStringLiteral("informe.xlsx"));
    EXPECT_FALSE(TExcelUtils::doExportVst(mes.con.resultado(), QString(), mes.cabecera, path, a, b,
                                          c, d, mes.kit, &error));
    // C5 is the description column on the row where the remittance line lands.
    EXPECT_EQ(error, QStringLiteral("No se pudo escribir la celda C5 de la hoja %1 del informe %2")
                         .arg(kHojaAgrupaciones, path));
    // A failed export leaves no file behind.
    EXPECT_FALSE(QFileInfo::exists(path));
}

}  // namespace
