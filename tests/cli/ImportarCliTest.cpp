/*
 * Runs the command-line tool's extracto and mayor subcommands on fixture files and checks the JSON
 * they print on stdout. That JSON holds the movement list (id, fecha, concepto, debe, haber,
 * asiento), the desde/hasta date range, the esEntidadBancaria flag and the sub-account code and
 * name. runCli starts the tool and returns its exit code, stdout and stderr, and parse turns
 * stdout into json once the exit code has been asserted. The table-driven tests loop over cases
 * and tag each failure with the case name. The tests expect usage mistakes to exit with 2 and load
 * failures with 1, and every failing case must leave stdout empty.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <nlohmann/json.hpp>

#include "tests/cli/CliRunner.h"
#include "tests/support/TestSupport.h"

namespace {

// nlohmann::json::parse throws on malformed or empty text, so every caller asserts a zero exit
// code before parsing.
nlohmann::json parse(const QString& text) {
    return nlohmann::json::parse(text.toStdString());
}

// A Norma 43 file needs no --columnas. Each id starts with the movement date as year, month and
// day digits: 04/03/2019 gives 20190304 followed by 00003.
TEST(CliExtracto, NormaFortyThreeFileAsJson) {
    const CliRun r =
        runCli({QStringLiteral("extracto"), testDataPath(QStringLiteral("import/extracto.n43"))});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const nlohmann::json j = parse(r.out);
    // ASSERT rather than EXPECT, because the checks below index movements 0 to 3 and would read
    // past a shorter array.
    ASSERT_EQ(j["movimientos"].size(), 4u);
    const nlohmann::json& m0 = j["movimientos"][0];
    EXPECT_EQ(m0["id"], "2019030400003");
    EXPECT_EQ(m0["fecha"], "04/03/2019");
    // The concept is kept verbatim, including its leading and trailing spaces.
    EXPECT_EQ(m0["concepto"], " 02001 TRANSF. DE CLIENTE UNO S.A.           ");
    // This is an exact double comparison. It passes only if the amount the tool prints reads back
    // as the same double as the literal.
    EXPECT_EQ(m0["debe"], 0.0);
    EXPECT_EQ(m0["haber"], 1500.0);
    // Statement movements carry no ledger entry, so asiento is an empty string.
    EXPECT_EQ(m0["asiento"], "");
    const nlohmann::json& m1 = j["movimientos"][1];
    EXPECT_EQ(m1["id"], "2019030500006");
    EXPECT_EQ(m1["concepto"], " 17004 RECIBO LUZ MARZO SEGUNDO CONCEPTO");
    EXPECT_EQ(m1["debe"], 42.35);
    EXPECT_EQ(j["movimientos"][2]["id"], "2019030500007");
    EXPECT_EQ(j["movimientos"][3]["id"], "2019033100011");
    // desde and hasta span from the first movement's date (04/03) to the last one's (31/03).
    EXPECT_EQ(j["desde"], "04/03/2019");
    EXPECT_EQ(j["hasta"], "31/03/2019");
    // For a Norma 43 file the result is flagged as a bank statement and no sub-account is filled
    // in.
    EXPECT_EQ(j["esEntidadBancaria"], true);
    EXPECT_EQ(j["codigoSubcuenta"], "");
    EXPECT_EQ(j["nombreSubcuenta"], "");
}

// The layout keys take column numbers. apertura=1 names ledger entry 1 as the opening entry, so
// movement 0 is entry 12, dated 04/03/2019. The codigo and nombre columns fill codigoSubcuenta and
// nombreSubcuenta.
TEST(CliMayor, TextLedgerWithLayout) {
    const CliRun r =
        runCli({QStringLiteral("mayor"), testDataPath(QStringLiteral("import/mayor.csv")),
                QStringLiteral("--columnas"),
                QStringLiteral("asiento=1,fecha=2,concepto=3,debe=4,haber=5,codigo=6,"
                               "nombre=7,apertura=1")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const nlohmann::json j = parse(r.out);
    ASSERT_EQ(j["movimientos"].size(), 4u);
    EXPECT_EQ(j["movimientos"][0]["id"], "2019030400002");
    EXPECT_EQ(j["movimientos"][0]["fecha"], "04/03/2019");
    EXPECT_EQ(j["movimientos"][0]["debe"], 1500.0);
    EXPECT_EQ(j["movimientos"][0]["asiento"], "12");
    // The accented concept must survive the tool's output and the json parse unchanged.
    EXPECT_EQ(j["movimientos"][3]["concepto"], "Comisión");
    EXPECT_EQ(j["movimientos"][3]["haber"], 1.5);
    EXPECT_EQ(j["desde"], "01/03/2019");  // the dropped opening entry still counts
    EXPECT_EQ(j["hasta"], "31/03/2019");
    EXPECT_EQ(j["codigoSubcuenta"], "5720001");
    EXPECT_EQ(j["nombreSubcuenta"], "Banco Pequeño");
}

TEST(CliExtracto, LayoutKeysAndHeaderFlag) {
    TTempDir dir;
    // This headerless file has columns code;name;date;concept;debit;credit. The first row has only
    // a credit of 10 and the second only a debit of 2.
    const QString sinCabecera = dir.write(
        QStringLiteral("s.csv"), "430;Cliente;05/03/2019;a;;10\n430;Cliente;06/03/2019;b;2;\n");
    const struct {
        const char* name;
        QString file;
        const char* layout;
        std::size_t count;
        const char* firstId;
        // esEB is the expected value of esEntidadBancaria.
        bool esEB;
    } cases[] = {
        {"statement with header", testDataPath(QStringLiteral("import/extracto.csv")),
         "fecha=1,concepto=2,debe=3,haber=4", 2, "2019030500001", true},
        {"absent columns by 0", testDataPath(QStringLiteral("import/extracto.csv")),
         "fecha=1,concepto=0,debe=3,haber=4,asiento=0,cabecera=si", 2, "2019030500001", true},
        {"no header and sub-account", sinCabecera,
         " fecha = 3 ,concepto=4,debe=5,haber=6,codigo=1,nombre=2,CABECERA=no", 2, "2019030500000",
         false},
    };
    // The first two cases read the same file, without a cabecera key and with cabecera=si, and
    // yield the same movements. So 0 for concepto and asiento only marks those columns absent. The
    // third case accepts spaces around keys and values and the key CABECERA in capitals. When
    // codigo and nombre columns are given, esEntidadBancaria comes out false.
    for (const auto& c : cases) {
        const CliRun r = runCli({QStringLiteral("extracto"), c.file, QStringLiteral("--columnas"),
                                 QString::fromLatin1(c.layout)});
        // ASSERT inside the loop ends the whole test at the first case whose run fails.
        ASSERT_EQ(r.exitCode, 0) << c.name << r.err.toStdString();
        const nlohmann::json j = parse(r.out);
        EXPECT_EQ(j["movimientos"].size(), c.count) << c.name;
        EXPECT_EQ(j["movimientos"][0]["id"], c.firstId) << c.name;
        EXPECT_EQ(j["esEntidadBancaria"], c.esEB) << c.name;
    }
}

// The same layouts are read from .xlsx and .xls for both commands. For mayor, apertura=1 again
// leaves out the opening entry, leaving three movements.
TEST(CliImportar, Spreadsheets) {
    const struct {
        const char* command;
        const char* file;
        const char* layout;
        std::size_t count;
        const char* firstId;
        const char* codigo;
    } cases[] = {
        {"extracto", "import/extracto.xlsx", "fecha=1,concepto=2,debe=3,haber=4", 3,
         "2019030500002", ""},
        {"extracto", "import/extracto.xls", "fecha=1,concepto=2,debe=3,haber=4,cabecera=si", 3,
         "2019030500002", ""},
        {"mayor", "import/mayor.xlsx",
         "asiento=1,fecha=2,concepto=3,debe=4,haber=5,codigo=6,nombre=7,apertura=1", 3,
         "2019030500003", "5720001"},
        {"mayor", "import/mayor.xls",
         "asiento=1,fecha=2,concepto=3,debe=4,haber=5,codigo=6,nombre=7,apertura=1", 3,
         "2019030500003", "5720001"},
    };
    for (const auto& c : cases) {
        const CliRun r =
            runCli({QString::fromLatin1(c.command), testDataPath(QString::fromLatin1(c.file)),
                    QStringLiteral("--columnas"), QString::fromLatin1(c.layout)});
        ASSERT_EQ(r.exitCode, 0) << c.file << r.err.toStdString();
        const nlohmann::json j = parse(r.out);
        EXPECT_EQ(j["movimientos"].size(), c.count) << c.file;
        EXPECT_EQ(j["movimientos"][0]["id"], c.firstId) << c.file;
        EXPECT_EQ(j["codigoSubcuenta"], c.codigo) << c.file;
    }
    // Without a header row the titles are read as the first date.
    const CliRun r =
        runCli({QStringLiteral("extracto"), testDataPath(QStringLiteral("import/extracto.xlsx")),
                QStringLiteral("--columnas"),
                QStringLiteral("fecha=1,concepto=2,debe=3,haber=4,cabecera=no")});
    // A bad date in the data is a load failure (exit 1), not a usage error (2), and stdout is not
    // parsed.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Error leyendo el campo fecha en la línea 2")))
        << r.err.toStdString();
}

// Bank portal exports load as the .csv they were made from (tests/data/sheet/README.md).
TEST(CliImportar, PortalExports) {
    // The exports get this layout without a cabecera key. Only the CSV reference run adds
    // cabecera=si.
    const QString layout = QStringLiteral("fecha=1,concepto=2,debe=3,haber=4");
    const CliRun csv =
        runCli({QStringLiteral("extracto"), testDataPath(QStringLiteral("sheet/portal.csv")),
                QStringLiteral("--columnas"), layout + QStringLiteral(",cabecera=si")});
    ASSERT_EQ(csv.exitCode, 0) << csv.err.toStdString();
    // The CSV run is the reference that each export must match field by field.
    const nlohmann::json expected = parse(csv.out);
    ASSERT_EQ(expected["movimientos"].size(), 3u);
    for (const char* file : {"portal.ods", "portal-2003.xml", "portal-2003.xls", "portal-html.xls",
                             "portal-tab.xls", "portal-puntoycoma.xls"}) {
        const CliRun r = runCli({QStringLiteral("extracto"),
                                 testDataPath(QStringLiteral("sheet/") + QString::fromLatin1(file)),
                                 QStringLiteral("--columnas"), layout});
        ASSERT_EQ(r.exitCode, 0) << file << r.err.toStdString();
        const nlohmann::json j = parse(r.out);
        ASSERT_EQ(j["movimientos"].size(), 3u) << file;
        // id is left out of the field list and is checked against a fixed value below instead.
        for (std::size_t i = 0; i < 3; ++i)
            for (const char* field : {"fecha", "concepto", "debe", "haber", "asiento"})
                EXPECT_EQ(j["movimientos"][i][field], expected["movimientos"][i][field])
                    << file << " " << i << " " << field;
        // The id begins with 20240305, the date of the first movement.
        EXPECT_EQ(j["movimientos"][0]["id"], "2024030500002") << file;
        EXPECT_EQ(j["movimientos"][0]["debe"], 1234.56) << file;
        EXPECT_EQ(j["desde"], "05/03/2024") << file;
    }
}

// Each row gives the arguments, the expected exit code and a substring of stderr. Exit code 2
// covers argument and layout mistakes, and 1 covers files that are missing, unreadable or empty.
TEST(CliImportar, UsageErrorsAndFailures) {
    TTempDir dir;
    const QString csv = testDataPath(QStringLiteral("import/extracto.csv"));
    // The data row's debit column holds "1,2,3", which the tool must reject as an amount.
    const QString malo = dir.write(QStringLiteral("malo.csv"), "F\n05/03/2019;a;1,2,3;\n");
    const QString vacio = dir.write(QStringLiteral("vacio.n43"), "");
    // A ledger with a .txt extension is refused even though its text reads like a CSV row.
    const QString txt = dir.write(QStringLiteral("mayor.txt"), "05/03/2019;a;1;\n");
    const struct {
        const char* name;
        QStringList args;
        int exitCode;
        // Only a substring is matched, so the tool may add more text around it.
        const char* err;  // expected part of stderr
    } cases[] = {
        {"no file", {"extracto"}, 2, "falta el FICHERO"},
        {"two files", {"mayor", csv, csv}, 2, "sobran argumentos"},
        {"unknown option", {"extracto", csv, "--hoja", "1"}, 2, "opción desconocida: --hoja"},
        {"layout without value",
         {"extracto", csv, "--columnas"},
         2,
         "falta el valor de --columnas"},
        {"text file without layout", {"extracto", csv}, 2, "necesita --columnas"},
        {"unknown key",
         {"extracto", csv, "--columnas", "fecha=1,importe=3"},
         2,
         "clave desconocida 'importe'"},
        {"not key=value",
         {"extracto", csv, "--columnas", "fecha=1,,debe=3"},
         2,
         "'' no es clave=valor"},
        {"bad column",
         {"mayor", csv, "--columnas", "fecha=-1"},
         2,
         "fecha=-1 no es un número de columna"},
        {"bad header flag",
         {"mayor", csv, "--columnas", "fecha=1,cabecera=tal"},
         2,
         "cabecera=tal debe ser si o no"},
        {"bad special entry",
         {"mayor", csv, "--columnas", "fecha=1,cierre=x"},
         2,
         "cierre=x no es un número de asiento"},
        {"repeated key",
         {"mayor", csv, "--columnas", "fecha=1,fecha=2"},
         2,
         "la clave fecha está repetida"},
        {"missing statement",
         {"extracto", dir.file(QStringLiteral("no.n43"))},
         1,
         "El archivo del extracto no existe"},
        {"missing ledger",
         {"mayor", dir.file(QStringLiteral("no.csv")), "--columnas", "fecha=1"},
         1,
         "El archivo del mayor contable no existe"},
        {"line error",
         {"extracto", malo, "--columnas", "fecha=1,debe=3"},
         1,
         "Error leyendo línea 1. Error: '1,2,3' no es un importe válido"},
        {"empty statement",
         {"extracto", vacio},
         1,
         "No se ha cargado ningún movimiento del extracto"},
        {"ledger of another kind", {"mayor", txt}, 1, "se lee de ficheros .csv, .xls o .xlsx"},
        {"folder", {"extracto", dir.path()}, 1, "El archivo del extracto no existe"},
    };
    // One table covers both exit codes. A failure reports the case name together with the tool's
    // stderr.
    for (const auto& c : cases) {
        const CliRun r = runCli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name << " " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.err)))
            << c.name << ": " << r.err.toStdString();
        // Whatever the failure, no partial JSON may reach stdout.
        EXPECT_TRUE(r.out.isEmpty()) << c.name;
    }
}

// The top-level --help lists the usage of both subcommands. Subcommand help describes that
// subcommand's layout keys.
TEST(CliImportar, HelpInSpanish) {
    const CliRun all = runCli({QStringLiteral("--help")});
    EXPECT_EQ(all.exitCode, 0);
    EXPECT_TRUE(
        all.out.contains(QStringLiteral("pardelia-cli extracto FICHERO [--columnas LAYOUT]")));
    EXPECT_TRUE(all.out.contains(QStringLiteral("pardelia-cli mayor FICHERO [--columnas LAYOUT]")));
    const CliRun one = runCli({QStringLiteral("mayor"), QStringLiteral("--help")});
    EXPECT_EQ(one.exitCode, 0);
    EXPECT_TRUE(one.out.contains(QStringLiteral("mayor contable")));
    const CliRun ex = runCli({QStringLiteral("extracto"), QStringLiteral("--help")});
    EXPECT_TRUE(ex.out.contains(QStringLiteral("cabecera=si|no")));
    EXPECT_TRUE(ex.out.contains(QStringLiteral("regularizacion")));
}

}  // namespace
