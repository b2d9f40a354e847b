/*
 * Runs the command-line program with runCli over Norma 43 statements, and parses its standard
 * output as ordered JSON. The tests check the order of the top-level keys, the per-account
 * summary, and the warnings for a cut file. They check how --cuenta picks one account out of
 * several and which inputs and commands refuse it. They also check the exit codes and error texts.
 * Test files are built in a temporary folder from the n43 fixture helpers: tresCuentas, lineas,
 * fichero and registro22.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/cli/CliRunner.h"
#include "tests/import/Norma43Fixture.h"
#include "tests/support/TestSupport.h"

namespace {

using Json = nlohmann::ordered_json;

// ordered_json keeps the keys in the order they were written, which the key-order test relies on;
// invalid text makes parse throw and fails the test.
Json parse(const QString& text) {
    return Json::parse(text.toStdString());
}

// Collects the "id" of each movement in output order, so a test can check which movement comes
// first.
std::vector<std::string> ids(const Json& j) {
    std::vector<std::string> out;
    for (const Json& m : j["movimientos"])
        out.push_back(m["id"].get<std::string>());
    return out;
}

TEST(CliExtractoNorma43, AccountsAndWarningsFollowTheOldKeys) {
    // The keys of before, in their order, then the two new ones.
    const CliRun r =
        runCli({QStringLiteral("extracto"), testDataPath(QStringLiteral("import/extracto.n43"))});
    // ASSERT stops the test here, so a failed run's output is never parsed.
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const Json j = parse(r.out);
    std::vector<std::string> keys;
    // items() on an ordered_json yields keys in written order, so this list records the order the
    // program emitted them in.
    for (const auto& [k, v] : j.items())
        keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"movimientos", "desde", "hasta", "esEntidadBancaria",
                                              "codigoSubcuenta", "nombreSubcuenta", "cuentas",
                                              "avisos"}));

    TTempDir dir;
    // A file holding only the second of the three accounts, so "cuentas" has exactly one entry.
    const QString uno =
        dir.write(QStringLiteral("uno.n43"), n43::fichero(n43::lineas({n43::tresCuentas()[1]})));
    const CliRun r1 = runCli({QStringLiteral("extracto"), uno});
    ASSERT_EQ(r1.exitCode, 0) << r1.err.toStdString();
    const Json j1 = parse(r1.out);
    // The compact dump compares the summary's fields, their order and the number formatting in one
    // go; "movimientos" here is a count of movements, not a list.
    EXPECT_EQ(j1["cuentas"].dump(),
              R"([{"entidad":"0081","oficina":"0001","cuenta":"1234567890",)"
              R"("iban":"ES2600810001161234567890","nombre":"EMPRESA CUENTA DOS",)"
              R"("desde":"01/03/2019","hasta":"31/03/2019","saldoInicial":-50.0,)"
              R"("saldoFinal":932.49,"movimientos":3}])");
    // A complete file gives an empty warnings array rather than a missing key.
    EXPECT_EQ(j1["avisos"], Json::array());

    // Cut before its end records: the movements load and the warnings say what is missing.
    QList<QByteArray> l = n43::lineas({n43::tresCuentas()[1]});
    // mid(0, size - 2) drops the last two lines of the file, so the account has its movements but
    // no closing record.
    const QString cortado =
        dir.write(QStringLiteral("cortado.n43"), n43::fichero(l.mid(0, l.size() - 2)));
    const CliRun r2 = runCli({QStringLiteral("extracto"), cortado});
    ASSERT_EQ(r2.exitCode, 0) << r2.err.toStdString();
    const Json j2 = parse(r2.out);
    EXPECT_EQ(j2["movimientos"].size(), 3u);
    // Two warnings are expected; only the first one's text is checked.
    ASSERT_EQ(j2["avisos"].size(), 2u);
    EXPECT_TRUE(j2["avisos"][0].get<std::string>().find("no tiene registro de final de cuenta") !=
                std::string::npos);
    // With no closing record there is no final balance, and the field is JSON null rather than
    // absent.
    EXPECT_EQ(j2["cuentas"][0]["saldoFinal"], Json());
}

TEST(CliExtractoNorma43, CuentaChoosesOneOfSeveral) {
    TTempDir dir;
    const QString tres =
        dir.write(QStringLiteral("tres.n43"), n43::fichero(n43::lineas(n43::tresCuentas())));
    // Without --cuenta: exit 1 listing the three accounts.
    const CliRun todas = runCli({QStringLiteral("extracto"), tres});
    // Several accounts with no --cuenta is a failure with exit 1 and nothing on standard output;
    // the error lists every IBAN and names the option.
    EXPECT_EQ(todas.exitCode, 1);
    EXPECT_TRUE(todas.out.isEmpty());
    for (const char* iban :
         {"ES9121000418450200051332", "ES2600810001161234567890", "ES7620770024003102575766"})
        EXPECT_TRUE(todas.err.contains(QLatin1String(iban))) << todas.err.toStdString();
    EXPECT_TRUE(todas.err.contains(QStringLiteral("--cuenta"))) << todas.err.toStdString();

    // Each case selects one account and gives its movement count and the id of its first movement.
    const struct {
        const char* cuenta;
        std::size_t movimientos;
        const char* primero;
    } cases[] = {
        {"ES91 2100 0418 4502 0005 1332", 2, "2019030400003"},
        {"00810001161234567890", 3, "2019030100010"},
        {"es7620770024003102575766", 1, "2019031500020"},
    };
    for (const auto& c : cases) {
        const CliRun r = runCli({QStringLiteral("extracto"), tres, QStringLiteral("--cuenta"),
                                 QString::fromLatin1(c.cuenta)});
        ASSERT_EQ(r.exitCode, 0) << c.cuenta << r.err.toStdString();
        const Json j = parse(r.out);
        EXPECT_EQ(j["movimientos"].size(), c.movimientos) << c.cuenta;
        EXPECT_EQ(ids(j).front(), c.primero) << c.cuenta;
        // Choosing an account filters the movements, but "cuentas" still lists all three.
        EXPECT_EQ(j["cuentas"].size(), 3u);
    }

    // Exit 1 is used for a file whose contents do not fit the request, and exit 2 for --cuenta
    // given with an input or command that does not take it.
    const struct {
        const char* name;
        QStringList args;
        int exitCode;
        const char* err;
    } errores[] = {
        {"account not in the file",
         {"extracto", tres, "--cuenta", "ES9121000418450200051333"},
         1,
         "La cuenta ES9121000418450200051333 no está en el fichero"},
        {"one account, another asked for",
         {"extracto",
          dir.write(QStringLiteral("uno.n43"), n43::fichero(n43::lineas({n43::tresCuentas()[0]}))),
          "--cuenta", "ES7620770024003102575766"},
         1,
         "su cuenta es:\n  ES9121000418450200051332"},
        {"no record 11",
         {"extracto",
          dir.write(QStringLiteral("sin11.n43"),
                    n43::registro22(n43::tresCuentas()[0], n43::tresCuentas()[0].movimientos[0])),
          "--cuenta", "ES9121000418450200051332"},
         1,
         "no tiene registro de cabecera de cuenta (11)"},
        {"not a Norma 43 file",
         {"extracto", testDataPath(QStringLiteral("import/extracto.csv")), "--columnas",
          "fecha=1,concepto=2,debe=3,haber=4", "--cuenta", "ES9121000418450200051332"},
         2,
         "--cuenta solo vale para un extracto Norma 43"},
        {"the ledger takes no account",
         {"mayor", testDataPath(QStringLiteral("import/mayor.csv")), "--cuenta", "x"},
         2,
         "--cuenta solo vale para un extracto Norma 43"},
    };
    // Each error case checks only the exit code and that the expected text appears somewhere in
    // the standard error.
    for (const auto& e : errores) {
        const CliRun r = runCli(e.args);
        EXPECT_EQ(r.exitCode, e.exitCode) << e.name << r.err.toStdString();
        // The expected texts contain accented letters, so they are read as UTF-8.
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(e.err))) << e.name << r.err.toStdString();
    }
}

// The conciliar command is held to the same rule: a statement with several accounts needs
// --cuenta.
TEST(CliConciliarNorma43, CuentaChoosesTheStatementAccount) {
    TTempDir dir;
    const QString tres =
        dir.write(QStringLiteral("tres.n43"), n43::fichero(n43::lineas(n43::tresCuentas())));
    // The ledger has one entry: 7,00 on the debit side on 15/03/2019.
    const QString mayor = dir.write(QStringLiteral("mayor.csv"),
                                    "Fecha;Concepto;Debe;Haber\n15/03/2019;Cobro C;7,00;\n");
    const QStringList base{QStringLiteral("conciliar"),
                           QStringLiteral("--extracto"),
                           tres,
                           QStringLiteral("--mayor"),
                           mayor,
                           QStringLiteral("--columnas-mayor"),
                           QStringLiteral("fecha=1,concepto=2,debe=3,haber=4")};
    const CliRun sin = runCli(base);
    EXPECT_EQ(sin.exitCode, 1);
    // Without --cuenta the error gives the number of accounts in the file.
    EXPECT_TRUE(sin.err.contains(QStringLiteral("tiene 3 cuentas"))) << sin.err.toStdString();
    const CliRun r = runCli(
        base + QStringList{QStringLiteral("--cuenta"), QStringLiteral("ES7620770024003102575766")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const Json j = parse(r.out);
    // The one movement of the third account pairs with the one ledger entry.
    ASSERT_EQ(j["pares"].size(), 1u);
    // The first element of a pair is the statement movement's id.
    EXPECT_EQ(j["pares"][0][0], "2019031500020");
}

}  // namespace
