/*
 * Runs the built command-line program's conciliar command on CSV statement and ledger files, then
 * checks the JSON on standard output, the exit code and the error text. ficheros gives the
 * arguments most tests share; each test puts the command word in front and adds its own options.
 * runCli starts one process per run and waits up to a minute. Successful runs are compared as
 * parsed JSON, so key order is checked only where a test reads the raw text.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <nlohmann/json.hpp>

#include "tests/cli/CliRunner.h"
#include "tests/support/TestSupport.h"

namespace {

// Both files come from the test data folder, each with its column layout. The statement has fecha,
// concepto, debe and haber at 1 to 4; the ledger has asiento first, then the same four at 2 to 5.
QStringList ficheros() {
    return {QStringLiteral("--extracto"),
            testDataPath(QStringLiteral("engine/extracto.csv")),
            QStringLiteral("--columnas-extracto"),
            QStringLiteral("fecha=1,concepto=2,debe=3,haber=4"),
            QStringLiteral("--mayor"),
            testDataPath(QStringLiteral("engine/mayor.csv")),
            QStringLiteral("--columnas-mayor"),
            QStringLiteral("asiento=1,fecha=2,concepto=3,debe=4,haber=5")};
}

// Statement: A (receipt 1,234.56) and the electricity bill (45.30) pair with the ledger on
// nearby days; the fee (2.50) has no partner; B (receipt 500 on 2 April) meets its ledger debit
// only on 30 May; C (100.00) pairs with a debit of 100.009, less than a cent away; the supplier
// payment of 0.29 stays apart from a credit of 0.28, a whole cent away. The ledger's interest
// credit (1.10) has no partner.
TEST(CliConciliar, MonthlyByDefaultOverBothFiles) {
    QStringList args = ficheros();
    // The command word must come first, so it is prepended to the shared arguments.
    args.prepend(QStringLiteral("conciliar"));
    const CliRun r = runCli(args);
    // ASSERT rather than EXPECT: a failed run leaves no JSON, and parsing its output would throw.
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // April's totals add up from its lines. Pagos 0.29 is the supplier payment, and haber 1.38 is
    // 0.28 plus 1.10. Cobros 500 is B's receipt, still unpaired within the month.
    const nlohmann::json esperado = nlohmann::json::parse(R"({
      "periodos": [
        {"clave": "751071", "titulo": "Diferencias mensuales", "etiqueta": "Marzo 2019",
         "cobros": 0, "pagos": 2.5, "debe": 0, "haber": 0,
         "lineas": [
           {"id": "751071_2019032800003_e", "fecha": "28/03/2019",
            "concepto": "Comisión mantenimiento",
            "cobros": 0, "pagos": 2.5, "debe": 0, "haber": 0, "asiento": ""}]},
        {"clave": "751072", "titulo": "Diferencias mensuales", "etiqueta": "Abril 2019",
         "cobros": 500, "pagos": 0.29, "debe": 0, "haber": 1.38,
         "lineas": [
           {"id": "751072_2019040200004_e", "fecha": "02/04/2019", "concepto": "Cobro cliente B",
            "cobros": 500, "pagos": 0, "debe": 0, "haber": 0, "asiento": ""},
           {"id": "751072_2019042000006_e", "fecha": "20/04/2019", "concepto": "Pago proveedor",
            "cobros": 0, "pagos": 0.29, "debe": 0, "haber": 0, "asiento": ""},
           {"id": "751072_2019042000005_s", "fecha": "20/04/2019", "concepto": "Pago proveedor",
            "cobros": 0, "pagos": 0, "debe": 0, "haber": 0.28, "asiento": "14"},
           {"id": "751072_2019043000006_s", "fecha": "30/04/2019", "concepto": "Intereses",
            "cobros": 0, "pagos": 0, "debe": 0, "haber": 1.1, "asiento": "15"}]},
        {"clave": "751073", "titulo": "Diferencias mensuales", "etiqueta": "Mayo 2019",
         "cobros": 0, "pagos": 0, "debe": 500, "haber": 0,
         "lineas": [
           {"id": "751073_2019053000003_s", "fecha": "30/05/2019", "concepto": "Cobro cliente B",
            "cobros": 0, "pagos": 0, "debe": 500, "haber": 0, "asiento": "12"}]}
      ],
      "pares": [["2019030500001", "2019030500001"], ["2019031000002", "2019031100002"],
                ["2019041500005", "2019041500004"]],
      "saldoExtracto": 1786.47,
      "saldoContabilidad": 1787.889,
      "diferenciasElevadas": false,
      "agrupaciones": [],
      "agrupacionesIncompletas": false
    })");
    // Comparing parsed documents checks every value and every level of nesting, but not the order
    // of keys or the spacing of the output.
    EXPECT_EQ(nlohmann::json::parse(r.out.toStdString()), esperado) << r.out.toStdString();
}

// From April to June, pairing and grouping by quarter: B's receipt of 2 April now meets the
// debit of 30 May; March stays outside, its unpaired ledger entries included.
TEST(CliConciliar, QuarterlyInsideGivenDates) {
    QStringList args = ficheros();
    args.prepend(QStringLiteral("conciliar"));
    // Dates are written day first, as dd/MM/yyyy; the error cases below show that ISO dates are
    // refused.
    args << QStringLiteral("--desde") << QStringLiteral("01/04/2019") << QStringLiteral("--hasta")
         << QStringLiteral("30/06/2019") << QStringLiteral("--periodicidad")
         << QStringLiteral("trimestral") << QStringLiteral("--agrupacion")
         << QStringLiteral("trimestral");
    const CliRun r = runCli(args);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The quarter keeps the same April differences, 0.29 and 1.38, but has no cobros or debe: B's
    // receipt and debit now fall in one period and pair.
    const nlohmann::json esperado = nlohmann::json::parse(R"({
      "periodos": [
        {"clave": "751070", "titulo": "Diferencias trimestrales",
         "etiqueta": "2do Trimestre 2019",
         "cobros": 0, "pagos": 0.29, "debe": 0, "haber": 1.38,
         "lineas": [
           {"id": "751070_2019042000006_e", "fecha": "20/04/2019", "concepto": "Pago proveedor",
            "cobros": 0, "pagos": 0.29, "debe": 0, "haber": 0, "asiento": ""},
           {"id": "751070_2019042000005_s", "fecha": "20/04/2019", "concepto": "Pago proveedor",
            "cobros": 0, "pagos": 0, "debe": 0, "haber": 0.28, "asiento": "14"},
           {"id": "751070_2019043000006_s", "fecha": "30/04/2019", "concepto": "Intereses",
            "cobros": 0, "pagos": 0, "debe": 0, "haber": 1.1, "asiento": "15"}]}
      ],
      "pares": [["2019040200004", "2019053000003"], ["2019041500005", "2019041500004"]],
      "saldoExtracto": 599.71,
      "saldoContabilidad": 598.629,
      "diferenciasElevadas": false,
      "agrupaciones": [],
      "agrupacionesIncompletas": false
    })");
    EXPECT_EQ(nlohmann::json::parse(r.out.toStdString()), esperado) << r.out.toStdString();
}

// Nothing pairs with a ledger of the wrong side: the condition is reported, nothing is asked.
TEST(CliConciliar, HighDifferencesReportedNotAsked) {
    // The ledger layout swaps debe and haber, columns 5 and 4, so every ledger amount lands on the
    // opposite side.
    const CliRun r = runCli(
        {QStringLiteral("conciliar"), QStringLiteral("--extracto"),
         testDataPath(QStringLiteral("engine/extracto.csv")), QStringLiteral("--columnas-extracto"),
         QStringLiteral("fecha=1,concepto=2,debe=3,haber=4"), QStringLiteral("--mayor"),
         testDataPath(QStringLiteral("engine/mayor.csv")), QStringLiteral("--columnas-mayor"),
         QStringLiteral("asiento=1,fecha=2,concepto=3,debe=5,haber=4")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const nlohmann::json j = nlohmann::json::parse(r.out.toStdString());
    // With the sides swapped, no statement line finds a ledger partner, so the pair list is empty.
    EXPECT_EQ(j["pares"].size(), 0u);
    EXPECT_EQ(j["diferenciasElevadas"], true);
    // An empty stderr shows the run printed no prompt or warning about the condition.
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
}

TEST(CliConciliar, WrongCommandLinesAndMissingFiles) {
    // Paths and layouts are built once and reused across the cases.
    const QString extracto = testDataPath(QStringLiteral("engine/extracto.csv"));
    const QString mayor = testDataPath(QStringLiteral("engine/mayor.csv"));
    const QString ce = QStringLiteral("fecha=1,concepto=2,debe=3,haber=4");
    const QString cm = QStringLiteral("asiento=1,fecha=2,concepto=3,debe=4,haber=5");
    // Each case lists the arguments after the command word, the expected exit code and a text that
    // must appear on standard error.
    const struct {
        const char* nombre;
        QStringList args;
        int exitCode;
        QString mensaje;
    } casos[] = {
        {"MissingLedger", {"--extracto", extracto, "--columnas-extracto", ce}, 2, "--mayor"},
        {"MissingLedgerLayout",
         {"--extracto", extracto, "--columnas-extracto", ce, "--mayor", mayor},
         2,
         "--columnas-mayor"},
        {"MissingStatement", {"--mayor", mayor, "--columnas-mayor", cm}, 2, "--extracto"},
        {"BadDate",
         {"--extracto", extracto, "--columnas-extracto", ce, "--mayor", mayor, "--columnas-mayor",
          cm, "--desde", "2019-04-01"},
         2,
         "--desde"},
        {"ImpossibleDate",
         {"--extracto", extracto, "--columnas-extracto", ce, "--mayor", mayor, "--columnas-mayor",
          cm, "--hasta", "31/02/2019"},
         2,
         "--hasta"},
        {"ReversedDates",
         {"--extracto", extracto, "--columnas-extracto", ce, "--mayor", mayor, "--columnas-mayor",
          cm, "--desde", "01/05/2019", "--hasta", "01/04/2019"},
         2,
         "--desde"},
        {"BadPeriodicity",
         {"--extracto", extracto, "--columnas-extracto", ce, "--mayor", mayor, "--columnas-mayor",
          cm, "--periodicidad", "semanal"},
         2,
         "--periodicidad"},
        {"BadGrouping",
         {"--extracto", extracto, "--columnas-extracto", ce, "--mayor", mayor, "--columnas-mayor",
          cm, "--agrupacion", "diaria"},
         2,
         "--agrupacion"},
        {"ExtraArgument",
         {"--extracto", extracto, "--columnas-extracto", ce, "--mayor", mayor, "--columnas-mayor",
          cm, "sobra"},
         2,
         "sobra"},
        {"StatementLayoutMissing",
         {"--extracto", extracto, "--mayor", mayor, "--columnas-mayor", cm},
         2,
         "--columnas-extracto"},
        {"WrongLedgerLayout",
         {"--extracto", extracto, "--columnas-extracto", ce, "--mayor", mayor, "--columnas-mayor",
          "fecha=uno"},
         2,
         "--columnas-mayor: fecha=uno"},
        {"StatementFileMissing",
         {"--extracto", extracto + ".no", "--columnas-extracto", ce, "--mayor", mayor,
          "--columnas-mayor", cm},
         1,
         "El archivo del extracto no existe"},
        {"LedgerFileMissing",
         {"--extracto", extracto, "--columnas-extracto", ce, "--mayor", mayor + ".no",
          "--columnas-mayor", cm},
         1,
         "El archivo del mayor contable no existe"},
    };
    // Exit code 2 marks a malformed command line and 1 an input file that does not exist; a
    // missing or wrong option is named in the message by its flag.
    for (const auto& c : casos) {
        QStringList args = c.args;
        // Each case starts its own process, so the failure of one case does not carry into the
        // next.
        args.prepend(QStringLiteral("conciliar"));
        const CliRun r = runCli(args);
        // The case name and the error text are printed on failure, to tell which case broke.
        EXPECT_EQ(r.exitCode, c.exitCode) << c.nombre << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.mensaje)) << c.nombre << ": " << r.err.toStdString();
        // No case may print partial JSON before failing.
        EXPECT_TRUE(r.out.isEmpty()) << c.nombre;
    }
}

// A direct-debit remittance booked receipt by receipt and a card settlement paid in two bank
// lines are proposed as groups, after every key the output had before; a decoy a cent off
// stays out.
TEST(CliConciliar, ProposesRemittancesAndSettlements) {
    TTempDir dir;
    // Statement rows are separated by semicolons and use decimal commas; debe is column 3 and
    // haber column 4, matching the layout passed below.
    const QString extracto = dir.write(QStringLiteral("extracto.csv"),
                                       QByteArrayLiteral("Fecha;Concepto;Debe;Haber\n"
                                                         "06/03/2023;COBRO REMESA RECIBOS;;300,25\n"
                                                         "14/03/2023;Liquidacion TPV;;80,10\n"
                                                         "15/03/2023;Liquidacion TPV;;70,40\n"
                                                         "20/03/2023;Pago proveedor;99,99;\n"));
    const QString mayor = dir.write(QStringLiteral("mayor.csv"),
                                    QByteArrayLiteral("Asiento;Fecha;Concepto;Debe;Haber\n"
                                                      "1;03/03/2023;Recibo 1;100,00;\n"
                                                      "2;03/03/2023;Recibo 2;120,25;\n"
                                                      "3;04/03/2023;Recibo 3;80,00;\n"
                                                      "4;13/03/2023;Ventas TPV;150,50;\n"
                                                      "5;20/03/2023;Factura A;;60,00\n"
                                                      "6;21/03/2023;Factura B;;40,00\n"));
    const CliRun r = runCli({QStringLiteral("conciliar"), QStringLiteral("--extracto"), extracto,
                             QStringLiteral("--columnas-extracto"),
                             QStringLiteral("fecha=1,concepto=2,debe=3,haber=4"),
                             QStringLiteral("--mayor"), mayor, QStringLiteral("--columnas-mayor"),
                             QStringLiteral("asiento=1,fecha=2,concepto=3,debe=4,haber=5")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const nlohmann::json j = nlohmann::json::parse(r.out.toStdString());
    // lado names the side holding the single line; miembros are the lines on the other side that
    // add up to importe.
    const nlohmann::json esperado = nlohmann::json::parse(R"([
      {"periodo": "752559", "lado": "extracto", "linea": "752559_2023030600001_e",
       "miembros": ["752559_2023030300001_s", "752559_2023030300002_s",
                    "752559_2023030400003_s"],
       "importe": 300.25},
      {"periodo": "752559", "lado": "mayor", "linea": "752559_2023031300004_s",
       "miembros": ["752559_2023031400002_e", "752559_2023031500003_e"],
       "importe": 150.5}
    ])");
    // Only the groups are compared here; the decoy appears in neither of them.
    EXPECT_EQ(j["agrupaciones"], esperado) << r.out.toStdString();
    EXPECT_EQ(j["agrupacionesIncompletas"], false);
    // The keys come last, so everything before them reads as it did.
    const qsizetype elevadas = r.out.indexOf(QStringLiteral("\"diferenciasElevadas\""));
    const qsizetype agrupaciones = r.out.indexOf(QStringLiteral("\"agrupaciones\""));
    // Greater than 0 also fails when the key is missing, since indexOf then gives -1.
    EXPECT_GT(elevadas, 0);
    EXPECT_GT(agrupaciones, elevadas);
    EXPECT_GT(r.out.indexOf(QStringLiteral("\"agrupacionesIncompletas\"")), agrupaciones);
}

}  // namespace
