/*
 * Runs the conciliar subcommand on a fixed engine statement and ledger, adding report options, and
 * checks what it writes. The .xlsx workbook is read back cell by cell through TInformeLeido. The
 * PDF is checked by its first bytes. The output folder is listed to see which files remain. runCli
 * starts the tool at PARDELIA_CLI_PATH and waits for it. conciliar builds the base arguments and
 * appends the options under test. The tests expect wrong options to exit with 2 and missing
 * folders with 1, with stdout empty and no files left behind.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <nlohmann/json.hpp>

#include "core/DateValue.h"
#include "tests/reports/ReportReader.h"
#include "tests/support/TestSupport.h"

namespace {

// exitCode stays -1 when the process times out or does not exit normally. This keeps those
// outcomes apart from the tool's own exit codes.
struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

CliRun runCli(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(PARDELIA_CLI_PATH), args);
    CliRun r;
    // After 60 seconds the process is killed and r comes back with -1 and empty output.
    if (!p.waitForFinished(60000)) {
        p.kill();
        return r;
    }
    // A crash yields -1 rather than whatever exitCode() would report for an abnormal exit.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// The statement and ledger inputs always come first. extra is appended after them, so report
// options follow the required arguments.
QStringList conciliar(const QStringList& extra) {
    return QStringList{QStringLiteral("conciliar"),
                       QStringLiteral("--extracto"),
                       testDataPath(QStringLiteral("engine/extracto.csv")),
                       QStringLiteral("--columnas-extracto"),
                       QStringLiteral("fecha=1,concepto=2,debe=3,haber=4"),
                       QStringLiteral("--mayor"),
                       testDataPath(QStringLiteral("engine/mayor.csv")),
                       QStringLiteral("--columnas-mayor"),
                       QStringLiteral("asiento=1,fecha=2,concepto=3,debe=4,haber=5")} +
           extra;
}

// An invalid date fails the current test through EXPECT but still returns 0.
TDate day(int y, int m, int d) {
    TDate out = 0;
    EXPECT_TRUE(tryEncodeDate(y, m, d, out));
    return out;
}

bool isPdf(const QString& path) {
    QFile f(path);
    // The result is false when the file cannot be opened, for example when it was never written.
    // Otherwise it is true only if the first five bytes are "%PDF-".
    return f.open(QIODevice::ReadOnly) && f.read(5) == "%PDF-";
}

// The statement and ledger of the engine's fixture, monthly: one ledger credit pair (0.28 and
// 1.10) in table 0, the ledger debit of 500 in table 1, the fee and the 0.29 payment in
// table 2, the receipt of 500 in table 3.
TEST(CliInforme, WorkbookAndPdfWithTheHeaderGiven) {
    TTempDir dir;
    const QString libro = dir.file(QStringLiteral("informe.xlsx"));
    const QString pdf = dir.file(QStringLiteral("informe.pdf"));
    const CliRun r = runCli(
        conciliar({QStringLiteral("--informe"), libro, QStringLiteral("--pdf"), pdf,
                   QStringLiteral("--empresa"), QStringLiteral("Talleres Ruiz S.L."),
                   QStringLiteral("--nombre"), QStringLiteral("Primavera"),
                   QStringLiteral("--realizado-por"), QStringLiteral("Ana Gil"),
                   QStringLiteral("--cuenta-bancaria"), QStringLiteral("ES7620770024003102575766"),
                   QStringLiteral("--codigo-subcuenta"), QStringLiteral("572000001"),
                   QStringLiteral("--nombre-subcuenta"), QStringLiteral("Banco Norte c/c")}));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The JSON of the command is still there, unchanged.
    const nlohmann::json j = nlohmann::json::parse(r.out.toStdString());
    // Three monthly periods, because the data run from 05/03/2019 to 30/05/2019, as rows 6 and 7
    // of the workbook show.
    EXPECT_EQ(j["periodos"].size(), 3u);
    EXPECT_TRUE(isPdf(pdf));

    const TInformeLeido x(libro);
    ASSERT_TRUE(x.ok());
    EXPECT_EQ(x.text(1, 1), QStringLiteral("Talleres Ruiz S.L."));
    EXPECT_EQ(x.text(4, 4), QStringLiteral("572000001"));
    EXPECT_EQ(x.text(4, 5), QStringLiteral("Banco Norte c/c"));
    EXPECT_EQ(x.text(5, 5), QStringLiteral("IBAN: ES7620770024003102575766"));
    EXPECT_EQ(x.value(6, 3), TCellValue::date(day(2019, 3, 5)));
    EXPECT_EQ(x.value(7, 3), TCellValue::date(day(2019, 5, 30)));
    EXPECT_DOUBLE_EQ(x.number(8, 8), 1787.889);
    const struct {
        int row;
        int col;
        QString text;
        double amount;  // column D of the line rows, H of the title rows
    } filas[] = {
        {10, 2, QStringLiteral("Pagos registrados en contabilidad y no en bancos"), 1.38},
        {12, 3, QStringLiteral("Pago proveedor"), 0.28},
        {13, 3, QStringLiteral("Intereses"), 1.1},
        {14, 3, QStringLiteral("Total"), 1.38},
        {18, 3, QStringLiteral("Cobro cliente B"), 500},
        {23, 3, QStringLiteral("Comisión mantenimiento"), 2.5},
        {24, 3, QStringLiteral("Pago proveedor"), 0.29},
        {25, 3, QStringLiteral("Total"), 2.79},
        {29, 3, QStringLiteral("Cobro cliente B"), 500},
    };
    // The totals are sums of the lines above them: 0.28 + 1.10 = 1.38 and 2.50 + 0.29 = 2.79.
    for (const auto& f : filas) {
        EXPECT_EQ(x.text(f.row, f.col), f.text) << f.row;
        EXPECT_DOUBLE_EQ(x.number(f.row, f.col == 2 ? 8 : 4), f.amount) << f.row;
    }
    // This cell holds text, not a number: 500 in parentheses with a decimal comma.
    EXPECT_EQ(x.text(16, 8), QStringLiteral("(500,00)"));
    EXPECT_EQ(x.text(12, 5), QStringLiteral("14"));
    EXPECT_EQ(x.text(32, 7), QStringLiteral("Saldo según extracto bancario"));
    EXPECT_DOUBLE_EQ(x.number(32, 8), 1786.47);
    EXPECT_EQ(x.text(33, 2), QStringLiteral("Realizado por:"));
    EXPECT_EQ(x.text(33, 3), QStringLiteral("Ana Gil"));
    EXPECT_EQ(x.text(34, 2), QStringLiteral("Fecha:"));
    // The signature date is compared with todayDate() at the time of the check.
    EXPECT_EQ(x.value(34, 3), TCellValue::date(todayDate()));
}

TEST(CliInforme, EachFileAlone) {
    const struct {
        const char* name;
        QStringList options;
        QStringList files;
    } cases[] = {
        {"workbook only",
         {QStringLiteral("--informe"), QStringLiteral("solo.xlsx")},
         {QStringLiteral("solo.xlsx")}},
        {"PDF only: its workbook is not left behind",
         {QStringLiteral("--pdf"), QStringLiteral("solo.pdf")},
         {QStringLiteral("solo.pdf")}},
    };
    for (const auto& c : cases) {
        TTempDir out;
        QStringList options;
        for (const QString& o : c.options)
            options << (o.startsWith(QLatin1String("--")) ? o : out.file(o));
        const CliRun r = runCli(conciliar(options));
        ASSERT_EQ(r.exitCode, 0) << c.name << ": " << r.err.toStdString();
        // Only regular files are listed. The PDF-only case therefore shows that no intermediate
        // workbook remains beside the PDF.
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), c.files) << c.name;
    }
}

TEST(CliInforme, WrongLinesAndDestinations) {
    TTempDir dir;
    const struct {
        const char* name;
        QStringList options;
        int exitCode;
        QString message;
    } cases[] = {
        {"workbook must be xlsx",
         {QStringLiteral("--informe"), dir.file(QStringLiteral("a.xls"))},
         2,
         QStringLiteral("--informe")},
        {"PDF must be pdf",
         {QStringLiteral("--pdf"), dir.file(QStringLiteral("a.txt"))},
         2,
         QStringLiteral("--pdf")},
        {"header without a report",
         {QStringLiteral("--empresa"), QStringLiteral("Talleres")},
         2,
         QStringLiteral("--empresa")},
        {"workbook folder missing",
         {QStringLiteral("--informe"), dir.file(QStringLiteral("no/existe/a.xlsx"))},
         1,
         QStringLiteral("No existe la carpeta")},
        {"PDF folder missing",
         {QStringLiteral("--informe"), dir.file(QStringLiteral("a.xlsx")), QStringLiteral("--pdf"),
          dir.file(QStringLiteral("no/existe/a.pdf"))},
         1,
         QStringLiteral("No existe la carpeta")},
    };
    for (const auto& c : cases) {
        // Each case adds its own options to the same conciliar base arguments.
        const CliRun r = runCli(conciliar(c.options));
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << c.name << ": " << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << c.name;
    }
    // This includes the last case, whose a.xlsx destination was valid. A missing PDF folder stops
    // the workbook from being written too.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

}  // namespace
