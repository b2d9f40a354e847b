/*
 * Tests the Excel reconciliation report written by TExcelUtils::doExportVst and
 * TTnodoConExcelWriter, reading each saved workbook back through TInformeLeido to check cell
 * values, formats and layout. TArbol builds the ordered list of result lines the writer takes.
 * WriterFixture runs the export into a temporary folder and keeps the four column and row numbers
 * it returns. The tests cover the fixed title block, the four tables that lines are sorted into,
 * totals written as numbers or as rounded text, and the splitting of a long table into blocks of
 * writes. They also check how a failed run leaves any earlier report under the same name.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/ScriptedDialogKit.h"
#include "reports/NodoConExcelWriter.h"
#include "tests/reports/ReportReader.h"
#include "tests/support/TestSupport.h"

namespace {

using Kind = TScriptedDialogKit::Kind;

// Columns are counted from 1, so A is 1 and K is 11; minus one, they index the lists returned by
// rowTexts.
constexpr int A = 1, B = 2, C = 3, D = 4, E = 5, G = 7, H = 8, J = 10, K = 11;

// EXPECT rather than ASSERT, so a bad date records a failure and returns 0 instead of stopping the
// test.
TDate day(int y, int m, int d) {
    TDate out = 0;
    EXPECT_TRUE(tryEncodeDate(y, m, d, out));
    return out;
}

Money eur(double v) {
    return Money::fromDouble(v);
}

// Lines of a result tree, owned here, handed to the writer in the order they were added.
struct TArbol {
    // Each line lives behind a unique_ptr, so the raw pointers in orden stay valid while the
    // vector grows; orden is what the writer reads.
    std::vector<std::unique_ptr<TNodoCon>> nodos;
    TNodosConOrden orden;

    // Returns a reference so callers can set amounts and texts after the line is already in orden.
    // Level 0 is used for heading lines.
    TNodoCon& add(const QString& fecha, const QString& id, int nivel = 1) {
        nodos.push_back(std::make_unique<TNodoCon>());
        TNodoCon& n = *nodos.back();
        n.fFecha = fecha;
        n.fId = id;
        n.fNivel = nivel;
        orden.push_back(&n);
        return n;
    }
};

// Header shared by most tests: a positive accounting balance and a negative statement balance, so
// that signs show in rows 8 and 26.
TConciliacion cabecera() {
    TConciliacion con;
    con.fcodigoCuentaC = QStringLiteral("572000001");
    con.fnombreCuentaC = QStringLiteral("Banco Norte");
    con.fNumeroCuentaE = QStringLiteral("ES7620770024003102575766");
    con.fFechaInicio = QStringLiteral("01/01/2024");
    con.fFechaFin = QStringLiteral("31/03/2024");
    con.fSaldoContabilidad = eur(1234.5);
    con.fSaldoExtracto = eur(-99.99);
    con.fFechaInformeD = day(2024, 4, 2);
    return con;
}

struct WriterFixture : ::testing::Test {
    TTempDir dir;
    TScriptedDialogKit kit;
    // Start at -1 so that a value the export leaves unset is easy to tell apart from a written
    // one.
    int colStart = -1, colEnd = -1, rowStart = -1, rowEnd = -1;

    // Returns the path even when the export fails, so the caller's ok() check on the read-back
    // workbook also catches a file that was never written.
    QString exportar(const TArbol& arbol, const QString& empresa, const TConciliacion& con,
                     const QString& name = QStringLiteral("informe.xlsx")) {
        const QString path = dir.file(name);
        EXPECT_TRUE(TExcelUtils::doExportVst(arbol.orden, empresa, con, path, colStart, colEnd,
                                             rowStart, rowEnd, kit));
        return path;
    }
};

// With only a heading line every table is empty, so the layout is fixed. The title block fills
// rows 1-9, then four tables of four rows each start at row 10 (title, column titles, Total,
// blank), and the closing block starts at row 26. The span returned is columns 1-12 and rows
// 24-28, where 24 is the last table's third row and 28 is one past the date row.
TEST_F(WriterFixture, FourEmptyTablesLayout) {
    TArbol arbol;
    arbol.add(QStringLiteral("Marzo 2024"), QStringLiteral("753211"), 0);  // heading only
    const TInformeLeido x(exportar(arbol, QStringLiteral("Talleres Ruiz S.L."), cabecera()));
    ASSERT_TRUE(x.ok());
    EXPECT_EQ(colStart, 1);
    EXPECT_EQ(colEnd, 12);
    EXPECT_EQ(rowStart, 24);
    EXPECT_EQ(rowEnd, 28);

    // Title block.
    EXPECT_EQ(x.text(1, A), QStringLiteral("Talleres Ruiz S.L."));
    EXPECT_EQ(x.text(2, B), QStringLiteral("Documento de conciliación de cuentas"));
    EXPECT_TRUE(x.style(2, B).bold);
    EXPECT_EQ(x.style(2, B).fontColor, kRgbAzulOscuro);
    EXPECT_EQ(x.text(4, C), QStringLiteral("Cuenta contable:"));
    EXPECT_EQ(x.style(4, C).hAlign, THAlign::Right);
    EXPECT_EQ(x.text(4, D), QStringLiteral("572000001"));
    EXPECT_EQ(x.text(4, E), QStringLiteral("Banco Norte"));
    EXPECT_TRUE(x.style(4, E).bold);
    EXPECT_EQ(x.text(5, C), QStringLiteral("Código cuenta:"));
    EXPECT_EQ(x.text(5, E), QStringLiteral("IBAN: ES7620770024003102575766"));
    EXPECT_EQ(x.text(6, B), QStringLiteral("Fecha inicio:"));
    EXPECT_TRUE(x.style(6, B).italic);
    EXPECT_EQ(x.value(6, C), TCellValue::date(day(2024, 1, 1)));
    EXPECT_EQ(x.style(6, C).numberFormat, QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(x.text(7, B), QStringLiteral("Fecha fin:"));
    EXPECT_EQ(x.value(7, C), TCellValue::date(day(2024, 3, 31)));
    EXPECT_EQ(x.style(7, C).numberFormat, QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(x.style(7, C).hAlign, THAlign::Left);
    EXPECT_EQ(x.text(8, G), QStringLiteral("Saldo según contabilidad "));
    EXPECT_DOUBLE_EQ(x.number(8, H), 1234.5);
    EXPECT_EQ(x.style(8, H).numberFormat, QStringLiteral("#,##0.00"));
    EXPECT_TRUE(x.style(8, G).bottomBorder);
    EXPECT_TRUE(x.style(8, H).bottomBorder);
    EXPECT_TRUE(x.style(8, H).bold);
    EXPECT_EQ(x.style(8, H).hAlign, THAlign::Right);
    for (int r : {3, 9})
        EXPECT_EQ(x.rowTexts(r), QStringList(12, QString())) << r;

    // The four tables with nothing in them.
    const struct {
        int row;
        const char* sign;
        const char* title;
        bool currencyTotal;
        bool asiento;
    } tables[] = {
        {10, "(+)", "Pagos registrados en contabilidad y no en bancos", true, true},
        {14, "(-)", "Cobros registrados en contabilidad y no en bancos", false, true},
        {18, "(-)", "Pagos registrados en bancos y no en contabilidad", false, false},
        {22, "(+)", "Cobros registrados en bancos y no en contabilidad", true, false},
    };
    for (const auto& t : tables) {
        const int r = t.row;
        EXPECT_EQ(x.text(r, A), QString::fromUtf8(t.sign)) << r;
        EXPECT_EQ(x.text(r, B), QString::fromUtf8(t.title)) << r;
        EXPECT_TRUE(x.style(r, B).bold) << r;
        EXPECT_EQ(x.style(r, A).fontColor, kRgbAzulOscuro) << r;
        // Tables 0 and 3, marked (+), hold their total in H as a formatted number. Tables 1 and 2,
        // marked (-), hold it as text in parentheses, such as (0,00).
        if (t.currencyTotal) {
            EXPECT_EQ(x.value(r, H).kind(), TCellKind::Number) << r;
            EXPECT_DOUBLE_EQ(x.number(r, H), 0.0) << r;
            EXPECT_EQ(x.style(r, H).numberFormat, QStringLiteral("#,##0.00")) << r;
        } else {
            EXPECT_EQ(x.text(r, H), QStringLiteral("(0,00)")) << r;
        }
        EXPECT_EQ(x.style(r, H).hAlign, THAlign::Right) << r;
        QStringList titles(12, QString());
        titles[B - 1] = QStringLiteral("Fecha");
        titles[C - 1] = QStringLiteral("Descripción");
        titles[D - 1] = QStringLiteral("Importe");
        // Only the first two tables, the ones from the accounting side, have the Asiento column
        // title.
        if (t.asiento)
            titles[E - 1] = QStringLiteral("Asiento");
        titles[J - 1] = QStringLiteral("Observaciones");
        EXPECT_EQ(x.rowTexts(r + 1), titles) << r;
        EXPECT_TRUE(x.style(r + 1, C).underline) << r;
        EXPECT_TRUE(x.style(r + 1, C).italic) << r;
        EXPECT_EQ(x.style(r + 1, C).hAlign, THAlign::Center) << r;
        EXPECT_EQ(x.text(r + 2, C), QStringLiteral("Total")) << r;
        EXPECT_EQ(x.style(r + 2, C).hAlign, THAlign::Center) << r;
        EXPECT_DOUBLE_EQ(x.number(r + 2, D), 0.0) << r;
        EXPECT_EQ(x.style(r + 2, D).numberFormat, QStringLiteral("#,##0.00")) << r;
        EXPECT_TRUE(x.style(r + 2, D).bold) << r;
        EXPECT_EQ(x.rowTexts(r + 3), QStringList(12, QString())) << r;
    }

    // Closing block: no author, so the date follows the balance.
    EXPECT_EQ(x.text(26, G), QStringLiteral("Saldo según extracto bancario"));
    EXPECT_DOUBLE_EQ(x.number(26, H), -99.99);
    EXPECT_TRUE(x.style(26, G).bottomBorder);
    EXPECT_TRUE(x.style(26, H).bottomBorder);
    EXPECT_EQ(x.style(26, H).fillColor, kRgbAzulClaro);
    EXPECT_EQ(x.text(27, B), QStringLiteral("Fecha:"));
    EXPECT_EQ(x.value(27, C), TCellValue::date(day(2024, 4, 2)));
    EXPECT_EQ(x.style(27, C).numberFormat, QStringLiteral("dd/mm/yyyy"));
    EXPECT_TRUE(x.style(27, B).italic);
    EXPECT_EQ(x.lastValueRow(), 27);

    // The whole block A1:K28 in Calibri 11 on white, except the highlighted balance.
    for (int r = 1; r <= 28; ++r) {
        for (int c = A; c <= K; ++c) {
            const TCellStyle& s = x.style(r, c);
            EXPECT_EQ(s.fontName, QStringLiteral("Calibri")) << r << "," << c;
            EXPECT_DOUBLE_EQ(s.fontSize, 11.0) << r << "," << c;
            EXPECT_TRUE(s.hasFill) << r << "," << c;
            if (!(r == 26 && c == H)) {
                EXPECT_EQ(s.fillColor, kRgbBlanco) << r << "," << c;
            }
        }
    }

    // Column widths A to K in characters; L keeps the default.
    const double widths[] = {5, 12, 25, 12, 15, 3, 25, 12, 3, 27, 5};
    for (int c = 1; c <= 11; ++c)
        EXPECT_NEAR(x.ws().columnWidth(c), widths[c - 1], 0.01) << c;
    // Column 12 (L) has no width entry at all, so it keeps the worksheet's default width.
    EXPECT_EQ(x.ws().columnWidths().count(12), 0u);
}

// With an empty company and header, the company, account and date cells stay empty rather than
// holding blank text. The "Cuenta contable:" label is still written, and the accounting balance
// reads 0.
TEST_F(WriterFixture, HeaderFieldsLeftOutWhenEmpty) {
    TConciliacion con;
    con.fRealizadoBy = QStringLiteral("Marta Gil");
    con.fFechaInformeD = day(2024, 4, 2);
    const TInformeLeido x(exportar(TArbol(), QString(), con));
    ASSERT_TRUE(x.ok());
    EXPECT_TRUE(x.value(1, A).isEmpty());
    for (const auto& [r, c] : {std::pair{4, D}, {4, E}, {5, E}, {6, B}, {6, C}, {7, B}, {7, C}})
        EXPECT_TRUE(x.value(r, c).isEmpty()) << r << "," << c;
    EXPECT_EQ(x.text(4, C), QStringLiteral("Cuenta contable:"));
    EXPECT_DOUBLE_EQ(x.number(8, H), 0.0);
    // With an author the closing block grows by one row.
    EXPECT_EQ(x.text(27, B), QStringLiteral("Realizado por:"));
    EXPECT_EQ(x.text(27, C), QStringLiteral("Marta Gil"));
    EXPECT_TRUE(x.style(27, C).bold);
    EXPECT_EQ(x.style(27, B).hAlign, THAlign::Right);
    EXPECT_EQ(x.text(28, B), QStringLiteral("Fecha:"));
    EXPECT_EQ(x.value(28, C), TCellValue::date(day(2024, 4, 2)));
    // The author row pushes the date to row 28, so rowEnd moves from 28 to 29.
    EXPECT_EQ(rowEnd, 29);
}

// The amount field decides the table: fHaber goes to table 0, fDebe to table 1, fPagos to table 2
// and fCobros to table 3. A line with two amounts is listed twice, and a line with no amount
// appears nowhere.
TEST_F(WriterFixture, LinesSortedAndSplitIntoTheirTables) {
    TArbol arbol;
    // The level-0 heading carries 5000 in fHaber, yet table 0 totals 310,25, so heading lines are
    // left out of the tables.
    arbol.add(QStringLiteral("Enero 2024"), QStringLiteral("753001"), 0).fHaber = eur(5000);
    // Statement lines (_e): payments in table 2, receipts in table 3.
    TNodoCon& p1 = arbol.add(QStringLiteral("15/01/2024"), QStringLiteral("753001_7_e"));
    p1.fPagos = eur(40);
    p1.fConcepto = QStringLiteral("Comisión");
    p1.fIdAsiento = QStringLiteral("55");  // never shown outside tables 0 and 1
    TNodoCon& p2 = arbol.add(QStringLiteral("15/01/2024"), QStringLiteral("753001_12_e"));
    p2.fPagos = eur(1.5);
    TNodoCon& both = arbol.add(QStringLiteral("03/01/2024"), QStringLiteral("753001_3_s"));
    both.fDebe = eur(1234.5);
    both.fCobros = eur(20);  // listed in table 1 and in table 3
    both.fIdAsiento = QStringLiteral("0");
    TNodoCon& h1 = arbol.add(QStringLiteral("20/01/2024"), QStringLiteral("753001_9_s"));
    h1.fHaber = eur(300.25);
    h1.fIdAsiento = QStringLiteral("0");  // "0" leaves column E empty
    h1.fObservaciones = QStringLiteral("Pendiente de factura");
    TNodoCon& h2 = arbol.add(QStringLiteral("02/01/2024"), QStringLiteral("753001_1_s"));
    h2.fHaber = eur(10);
    h2.fIdAsiento = QStringLiteral("1024");
    h2.fConcepto = QStringLiteral("Transferencia");
    arbol.add(QStringLiteral("16/01/2024"), QStringLiteral("753001_20_s"));  // no amount at all

    const TInformeLeido x(exportar(arbol, QStringLiteral("E"), cabecera()));
    ASSERT_TRUE(x.ok());
    // Table 0 at row 10: two credits by date; total 310,25.
    EXPECT_DOUBLE_EQ(x.number(10, H), 310.25);
    EXPECT_EQ(x.value(12, B), TCellValue::date(day(2024, 1, 2)));
    EXPECT_EQ(x.style(12, B).numberFormat, QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(x.style(12, B).hAlign, THAlign::Right);
    EXPECT_EQ(x.text(12, C), QStringLiteral("Transferencia"));
    EXPECT_EQ(x.style(12, C).numberFormat, QStringLiteral("@"));
    EXPECT_DOUBLE_EQ(x.number(12, D), 10.0);
    EXPECT_EQ(x.style(12, D).numberFormat, QStringLiteral("#,##0.00"));
    EXPECT_EQ(x.text(12, E), QStringLiteral("1024"));
    EXPECT_EQ(x.style(12, E).numberFormat, QStringLiteral("#,##0"));
    EXPECT_EQ(x.value(13, B), TCellValue::date(day(2024, 1, 20)));
    EXPECT_DOUBLE_EQ(x.number(13, D), 300.25);
    EXPECT_TRUE(x.value(13, E).isEmpty());
    EXPECT_EQ(x.text(13, J), QStringLiteral("Pendiente de factura"));
    EXPECT_EQ(x.style(13, J).numberFormat, QStringLiteral("@"));
    EXPECT_EQ(x.text(14, C), QStringLiteral("Total"));
    EXPECT_DOUBLE_EQ(x.number(14, D), 310.25);
    // Table 1 at row 16: the debit, total as text in parentheses with grouping.
    EXPECT_EQ(x.text(16, B), QStringLiteral("Cobros registrados en contabilidad y no en bancos"));
    // Text totals use a point for thousands and a comma for decimals.
    EXPECT_EQ(x.text(16, H), QStringLiteral("(1.234,50)"));
    EXPECT_DOUBLE_EQ(x.number(18, D), 1234.5);
    EXPECT_TRUE(x.value(18, E).isEmpty());
    EXPECT_DOUBLE_EQ(x.number(19, D), 1234.5);
    // Table 2 at row 21: same date, "12" before "7".
    EXPECT_EQ(x.text(21, H), QStringLiteral("(41,50)"));
    EXPECT_DOUBLE_EQ(x.number(23, D), 1.5);
    EXPECT_DOUBLE_EQ(x.number(24, D), 40.0);
    EXPECT_EQ(x.text(24, C), QStringLiteral("Comisión"));
    EXPECT_TRUE(x.value(24, E).isEmpty());
    EXPECT_TRUE(x.value(22, E).isEmpty());  // no "Asiento" title
    EXPECT_DOUBLE_EQ(x.number(25, D), 41.5);
    // Table 3 at row 27: the receipt of the line with both amounts.
    EXPECT_DOUBLE_EQ(x.number(27, H), 20.0);
    EXPECT_EQ(x.value(29, B), TCellValue::date(day(2024, 1, 3)));
    EXPECT_DOUBLE_EQ(x.number(29, D), 20.0);
    EXPECT_EQ(x.text(30, C), QStringLiteral("Total"));
    EXPECT_EQ(x.text(32, G), QStringLiteral("Saldo según extracto bancario"));
    EXPECT_EQ(x.text(33, B), QStringLiteral("Fecha:"));
    EXPECT_EQ(rowStart, 29);
    EXPECT_EQ(rowEnd, 34);
}

// Table 0's line rows are sent in blocks of at most 100 rows: 250 lines starting at row 12 go out
// as 12-111, 112-211 and 212-261, each spanning columns 1-12.
TEST_F(WriterFixture, TwoHundredFiftyLinesInThreeBlocks) {
    TArbol arbol;
    Money total;
    for (int i = 1; i <= 250; ++i) {
        TNodoCon& n =
            arbol.add(QStringLiteral("%1/02/2024").arg((i - 1) / 10 + 1, 2, 10, QLatin1Char('0')),
                      QStringLiteral("p_%1_s").arg(1000 + i));
        // One raw unit is a ten-thousandth, so i * 10001 reads back as i * 1.0001.
        n.fHaber = Money::fromRaw(i * 10001);
        n.fConcepto = QStringLiteral("Línea %1").arg(i);
        total += n.fHaber;
    }
    TTnodoConExcelWriter writer(arbol.orden, QStringLiteral("E"), cabecera(),
                                dir.file(QStringLiteral("grande.xlsx")), kit);
    ASSERT_TRUE(writer.Execute());
    ASSERT_EQ(writer.blockWrites().size(), 3u);
    const int rows[3][2] = {{12, 111}, {112, 211}, {212, 261}};
    for (int i = 0; i < 3; ++i) {
        const TRange& b = writer.blockWrites()[i];
        EXPECT_EQ(b.top, rows[i][0]) << i;
        EXPECT_EQ(b.bottom, rows[i][1]) << i;
        EXPECT_EQ(b.left, 1) << i;
        EXPECT_EQ(b.right, 12) << i;
    }
    // RowsWritten counts the lines of the last table written, which is empty here.
    EXPECT_EQ(writer.RowsWritten(), 0);  // the last table had none
    const TInformeLeido x(dir.file(QStringLiteral("grande.xlsx")));
    ASSERT_TRUE(x.ok());
    for (int i = 1; i <= 250; ++i) {
        ASSERT_EQ(x.text(11 + i, C), QStringLiteral("Línea %1").arg(i)) << i;
        ASSERT_DOUBLE_EQ(x.number(11 + i, D), i * 1.0001) << i;
    }
    EXPECT_EQ(x.text(262, C), QStringLiteral("Total"));
    EXPECT_DOUBLE_EQ(x.number(262, D), total.toDouble());
    EXPECT_DOUBLE_EQ(x.number(10, H), total.toDouble());
    // Table 0 ends with its Total at row 262 and a blank row 263, so table 1 starts at 264.
    EXPECT_EQ(x.text(264, B), QStringLiteral("Cobros registrados en contabilidad y no en bancos"));
}

// A statement of fewer than 100,000 lines keeps five-digit positions in its keys while a
// longer ledger has seven: the lines of one day still come out by position, not by id text.
TEST_F(WriterFixture, LinesOfOneDaySortByPositionAcrossKeyWidths) {
    TArbol arbol;
    // By plain text, 1_2024021500006_s sorts after both seven-digit ids, because its fifth digit
    // after the date is 6 where theirs is 0. The expected order 5, 6, 7 follows the numeric
    // position instead.
    const char* ids[] = {"1_202402150000007_s", "1_2024021500006_s", "1_202402150000005_s"};
    for (const char* id : ids) {
        TNodoCon& n = arbol.add(QStringLiteral("15/02/2024"), QString::fromLatin1(id));
        n.fHaber = Money::fromRaw(10000);
        n.fConcepto = QString::fromLatin1(id);
    }
    const TInformeLeido x(exportar(arbol, QString(), cabecera()));
    ASSERT_TRUE(x.ok());
    EXPECT_EQ(x.text(12, C), QStringLiteral("1_202402150000005_s"));
    EXPECT_EQ(x.text(13, C), QStringLiteral("1_2024021500006_s"));
    EXPECT_EQ(x.text(14, C), QStringLiteral("1_202402150000007_s"));
}

// Tables 1 and 2 show their total as text; formed from a double sum it came out a cent off
// ("(49.708,85)" for an exact 49.708,855).
TEST_F(WriterFixture, TextTotalsRoundTheExactSum) {
    // Raw amounts are in ten-thousandths. 372569840 + 124518710 is 49708,855, which rounds to
    // 49.708,86. 10050 is 1,005, which rounds to 1,01, and -1,005 rounds away from zero to -1,01.
    // Two lines of 25 make 0,005, which rounds to 0,01.
    const struct {
        const char* name;
        std::vector<std::int64_t> raws;
        const char* total;
    } cases[] = {
        {"two lines of 49.708,855", {372569840, 124518710}, "(49.708,86)"},
        {"half a cent", {10050}, "(1,01)"},
        {"negative half a cent away from zero", {-10050}, "(-1,01)"},
        {"ten-thousandths adding up", {25, 25}, "(0,01)"},
    };
    const QString titulos[] = {QStringLiteral("Cobros registrados en contabilidad y no en bancos"),
                               QStringLiteral("Pagos registrados en bancos y no en contabilidad")};
    for (const auto& c : cases) {
        TArbol arbol;
        int i = 0;
        for (const std::int64_t raw : c.raws) {
            // Debit and payment: the line is listed in table 1 and in table 2.
            TNodoCon& n =
                arbol.add(QStringLiteral("15/01/2024"), QStringLiteral("753001_%1_s").arg(++i));
            // Setting both fDebe and fPagos lists the line in table 1 and in table 2, so each case
            // checks both text totals.
            n.fDebe = Money::fromRaw(raw);
            n.fPagos = Money::fromRaw(raw);
        }
        const TInformeLeido x(exportar(arbol, QStringLiteral("E"), cabecera()));
        ASSERT_TRUE(x.ok()) << c.name;
        for (const QString& titulo : titulos) {
            int fila = 0;
            // The title row depends on how many lines the earlier tables hold, so it is searched
            // for; the loop stops at the first match.
            for (int r = 1; r <= x.lastValueRow() && fila == 0; ++r) {
                if (x.text(r, B) == titulo)
                    fila = r;
            }
            ASSERT_GT(fila, 0) << c.name;
            EXPECT_EQ(x.text(fila, H), QString::fromLatin1(c.total))
                << c.name << " " << titulo.toStdString();
        }
    }
}

TEST_F(WriterFixture, DestinationWithoutFolderIsAskedFor) {
    const QString missingFolder = dir.file(QStringLiteral("no/existe/informe.xlsx"));
    const QString chosen = dir.file(QStringLiteral("elegido.XLS"));
    const struct {
        const char* name;
        QString fileName;
        std::optional<QString> answer;
        bool ok;
        QString written;
    } cases[] = {
        {"folder missing, user names a file", missingFolder, chosen, true,
         dir.file(QStringLiteral("elegido.xlsx"))},
        {"empty name, user cancels", QString(), std::nullopt, false, QString()},
        {"folder exists: not asked, extension forced", dir.file(QStringLiteral("directo.pdf")),
         std::nullopt, true, dir.file(QStringLiteral("directo.xlsx"))},
    };
    for (const auto& c : cases) {
        TScriptedDialogKit kit;
        kit.pushFileName(c.answer);
        int a = 0, b = 0, r1 = 0, r2 = 0;
        EXPECT_EQ(TExcelUtils::doExportVst(TNodosConOrden(), QString(), cabecera(), c.fileName, a,
                                           b, r1, r2, kit),
                  c.ok)
            << c.name;
        // The dialog is expected in every case except a successful export with no answer queued,
        // which is the case where the folder already existed.
        const bool asked = !(c.ok && c.answer == std::nullopt);
        ASSERT_EQ(kit.shownOf(Kind::NombreFichero).size(), asked ? 1 : 0) << c.name;
        if (asked) {
            EXPECT_EQ(kit.shownOf(Kind::NombreFichero)[0].caption,
                      QStringLiteral("Exportación a Excel : "))
                << c.name;
            EXPECT_TRUE(
                kit.shownOf(Kind::NombreFichero)[0].text.endsWith(QStringLiteral("conciliación")))
                << c.name;
        }
        if (!c.written.isEmpty()) {
            EXPECT_TRUE(TInformeLeido(c.written).ok()) << c.name;
        }
    }
    // The missing folder is not created; the file is written under the chosen name instead.
    EXPECT_FALSE(QFileInfo::exists(missingFolder));
}

// Two lines with the same id make the export throw std::runtime_error rather than return false.
TEST_F(WriterFixture, RepeatedLineKeyEndsTheRun) {
    TArbol arbol;
    arbol.add(QStringLiteral("02/01/2024"), QStringLiteral("x_1_s")).fHaber = eur(1);
    arbol.add(QStringLiteral("02/01/2024"), QStringLiteral("x_1_s")).fHaber = eur(2);
    int a = 0, b = 0, r1 = 0, r2 = 0;
    EXPECT_THROW(
        (void)TExcelUtils::doExportVst(arbol.orden, QString(), cabecera(),
                                       dir.file(QStringLiteral("r.xlsx")), a, b, r1, r2, kit),
        std::runtime_error);
}

// A run that stops between the workbook's creation and its save (here a repeated line key)
// used to leave the empty workbook of the creation step under the report's name, in place of
// a complete earlier report.
TEST_F(WriterFixture, InterruptedRunLeavesNoStubAndKeepsTheEarlierReport) {
    TArbol repetido;
    repetido.add(QStringLiteral("02/01/2024"), QStringLiteral("x_1_s")).fHaber = eur(1);
    repetido.add(QStringLiteral("02/01/2024"), QStringLiteral("x_1_s")).fHaber = eur(2);
    int a = 0, b = 0, r1 = 0, r2 = 0;
    const QString nuevo = dir.file(QStringLiteral("nuevo.xlsx"));
    EXPECT_THROW((void)TExcelUtils::doExportVst(repetido.orden, QString(), cabecera(), nuevo, a, b,
                                                r1, r2, kit),
                 std::runtime_error);
    // After the failed first run the folder holds no files, hidden ones included, so no partial
    // workbook and no temporary file remain.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    const QString anterior = exportar(TArbol(), QStringLiteral("Empresa Uno"), cabecera());
    // A second failing run over an existing report must leave that report, with its company name
    // in A1, as the only file.
    EXPECT_THROW((void)TExcelUtils::doExportVst(repetido.orden, QString(), cabecera(), anterior, a,
                                                b, r1, r2, kit),
                 std::runtime_error);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("informe.xlsx")});
    TInformeLeido leido(anterior);
    ASSERT_TRUE(leido.ok());
    EXPECT_EQ(leido.text(1, A), QStringLiteral("Empresa Uno"));
}

// A cell the workbook refuses (a text over 32,767 characters, a date that is not a number) used
// to be skipped and the report saved without it, reported as written.
TEST_F(WriterFixture, RefusedCellFailsTheRunAndKeepsTheEarlierReport) {
    // One character over the 32,767 limit the comment above names.
    const QString demasiado(32768, QLatin1Char('x'));
    const struct {
        const char* name;
        QString empresa;
        void (*cambiar)(TConciliacion&, const QString&);
        QString celda;
    } cases[] = {
        {"company name too long", demasiado, [](TConciliacion&, const QString&) {},
         QStringLiteral("A1")},
        {"account name too long", QString(),
         [](TConciliacion& c, const QString& t) { c.fnombreCuentaC = t; }, QStringLiteral("E4")},
        {"author too long", QString(),
         [](TConciliacion& c, const QString& t) { c.fRealizadoBy = t; }, QStringLiteral("C27")},
        {"report date not a number", QString(),
         [](TConciliacion& c, const QString&) {
             // A NaN date is refused by the workbook as a date that is not a number.
             c.fFechaInformeD = std::numeric_limits<double>::quiet_NaN();
         },
         QStringLiteral("C27")},
    };
    const QString anterior = exportar(TArbol(), QStringLiteral("Empresa Uno"), cabecera());
    for (const auto& c : cases) {
        TConciliacion con = cabecera();
        c.cambiar(con, demasiado);
        QString error;
        int a = 0, b = 0, r1 = 0, r2 = 0;
        // The error names the refused cell and the full path. C27 holds the author when one is
        // set, and otherwise holds the report date, since the author row pushes the date down one
        // row.
        EXPECT_FALSE(TExcelUtils::doExportVst(TNodosConOrden(), c.empresa, con, anterior, a, b, r1,
                                              r2, kit, &error))
            << c.name;
        EXPECT_EQ(
            error,
            QStringLiteral("No se pudo escribir la celda %1 del informe %2").arg(c.celda, anterior))
            << c.name;
        // Each case must leave the earlier report, unchanged, as the only file in the folder.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("informe.xlsx")})
            << c.name;
        TInformeLeido leido(anterior);
        ASSERT_TRUE(leido.ok()) << c.name;
        EXPECT_EQ(leido.text(1, A), QStringLiteral("Empresa Uno")) << c.name;
    }
}

}  // namespace
