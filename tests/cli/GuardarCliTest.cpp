/*
 * Exercises the command line's company and reconciliation commands end to end: TProgramaCli
 * installs the program in one folder and runs it from a working folder, and the MonthEnd fixture
 * prepares that folder with a new database and the March statement and ledger. The helpers
 * empresaNueva and guardar build the usual argument lists, and rows reads the database back,
 * joining each row's columns with "|", so the tests can compare the JSON a command prints against
 * the files under the program's projects folder and the stored rows. The tests cover a full
 * store-and-read-back cycle, defaults proposed by the form, a run where nothing pairs, company
 * filters, refusals with exit code 1 against command-line errors with 2, reuse of a company's
 * stored ledger layout, and twenty companies driven from a shell loop.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QRegularExpression>
#include <set>

#include "store/DbQuery.h"
#include "store/Schema.h"
#include "tests/cli/ProgramaCli.h"
#include "tests/support/TestSupport.h"

namespace {

// A missing or unreadable file gives an empty array rather than an error, so a comparison against
// it fails on content.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Shortens the QString to std::string conversion that gtest messages and JSON comparisons need.
std::string s(const QString& text) {
    return text.toStdString();
}

// The command line installed in <tmp>/programa and run from <tmp>/trabajo, which holds a new
// database and the inputs: the Norma 43 statement of March 2019 under a name with an upper-case
// extension, and the ledger of the same account.
class MonthEnd : public ::testing::Test {
  protected:
    // The initialisers depend on declaration order: tmp is declared first, so it exists before
    // programa and trabajo are taken from it, and cli is declared last, so both paths are already
    // set when it is built.
    MonthEnd()
        : programa(tmp.file(QStringLiteral("programa"))),
          trabajo(tmp.file(QStringLiteral("trabajo"))),
          cli(programa, trabajo) {
        // The program is installed before any test body runs; every command later runs from that
        // copy.
        EXPECT_TRUE(TProgramaCli::instalar(programa));
        QDir().mkpath(trabajo + QStringLiteral("/datos"));
        TDbConnection db;
        // The database is created directly instead of through crear-bd, and the connection is
        // closed so the child processes are the only users when they open datos/C43.FDB.
        createC43Database(db, baseDatos(), false);
        db.close();
        // The upper-case .TXT extension and the space in the name are deliberate: the stored copy
        // must become extracto.TXT with the extension's case kept.
        QFile::copy(testDataPath(QStringLiteral("import/extracto.n43")),
                    trabajo + QStringLiteral("/Extracto Marzo.TXT"));
        QFile::copy(testDataPath(QStringLiteral("import/mayor.csv")),
                    trabajo + QStringLiteral("/mayor.csv"));
    }

    // The relative path datos/C43.FDB is where every command looks when run from trabajo.
    QString baseDatos() const { return trabajo + QStringLiteral("/datos/C43.FDB"); }

    // Every row of `sql` on the working folder's database, columns joined with "|".
    QStringList rows(const QString& sql) const {
        // A fresh connection on each call sees what the child processes committed, instead of a
        // snapshot taken earlier.
        TDbConnection db;
        db.open(baseDatos());
        QStringList out;
        TDbQuery q(db, sql);
        for (q.open(); !q.eof(); q.next()) {
            QStringList cols;
            // Every column is read as text, so a count of zero comes back as the single row "0"
            // and a two-column row as "a|b".
            for (int i = 0; i < q.fieldCount(); ++i)
                cols << q.asText(i);
            out << cols.join(QLatin1Char('|'));
        }
        return out;
    }

    // The defaults give company "Ferrur Hermanos" for year 2019, so empresaNueva("0002", "Otra")
    // still creates a 2019 company.
    CliRun empresaNueva(const QString& codigo,
                        const QString& nombre = QStringLiteral("Ferrur "
                                                               "Hermanos"),
                        const QString& ejercicio = QStringLiteral("2019")) const {
        return cli.run({QStringLiteral("empresa-nueva"), QStringLiteral("--codigo"), codigo,
                        QStringLiteral("--nombre"), nombre, QStringLiteral("--ejercicio"),
                        ejercicio});
    }

    // guardar of the March statement and ledger for `empresa`, with `extra` options.
    CliRun guardar(const QString& empresa, const QStringList& extra = {
                                               QStringLiteral("--nombre"),
                                               QStringLiteral("Marzo 2019"),
                                               QStringLiteral("--banco"),
                                               QStringLiteral("Banco Pequeño"),
                                               QStringLiteral("--cuenta-bancaria"),
                                               QStringLiteral("ES12 0081"),
                                               QStringLiteral("--realizado-por"),
                                               QStringLiteral("Ana"),
                                           }) const {
        // The input files and ledger layout are fixed and `extra` comes last; passing an empty
        // list leaves every form field to its proposed value.
        return cli.run(QStringList{QStringLiteral("guardar"), QStringLiteral("--empresa"), empresa,
                                   QStringLiteral("--extracto"),
                                   QStringLiteral("Extracto Marzo.TXT"), QStringLiteral("--mayor"),
                                   QStringLiteral("mayor.csv"), QStringLiteral("--columnas-mayor"),
                                   kColumnasMayor} +
                       extra);
    }

    // Field-to-column pairs for the ledger; the codigo and nombre columns supply the sub-account,
    // and a test with another ledger gives only the first five pairs.
    static inline const QString kColumnasMayor =
        QStringLiteral("asiento=1,fecha=2,concepto=3,debe=4,haber=5,codigo=6,nombre=7");

    // Declared before programa, trabajo and cli because the constructor builds them from it.
    TTempDir tmp;
    QString programa;
    QString trabajo;
    TProgramaCli cli;
};

TEST_F(MonthEnd, CompanyThenStoredReconciliationReadBack) {
    // Codes are passed as strings, so leading zeros such as in "0001" are kept in the JSON and in
    // folder names.
    const CliRun nueva = empresaNueva(QStringLiteral("0001"));
    ASSERT_EQ(nueva.exitCode, 0) << s(nueva.err);
    EXPECT_EQ(TProgramaCli::json(nueva),
              nlohmann::json::parse(
                  R"({"codigo": "0001", "nombre": "Ferrur Hermanos", "ejercicio": 2019})"));
    // Company folders live under the program folder, never under the working folder.
    EXPECT_TRUE(QFileInfo(cli.programFile(QStringLiteral("projects/0001/0001.project"))).isFile());
    // Company folders are resolved under the program folder by programFile; nothing must appear
    // under the working folder.
    EXPECT_FALSE(QFileInfo::exists(trabajo + QStringLiteral("/projects")));

    const CliRun lista = cli.run({QStringLiteral("empresas")});
    ASSERT_EQ(lista.exitCode, 0) << s(lista.err);
    EXPECT_EQ(TProgramaCli::json(lista), nlohmann::json::parse(R"({"empresas": [
                  {"codigo": "0001", "nombre": "Ferrur Hermanos", "ejercicio": 2019}]})"));

    const CliRun g = guardar(QStringLiteral("0001"));
    ASSERT_EQ(g.exitCode, 0) << s(g.err);
    // A successful run writes nothing to standard error, not even a warning.
    EXPECT_TRUE(g.err.isEmpty()) << s(g.err);
    const nlohmann::json out = TProgramaCli::json(g);
    ASSERT_TRUE(out.is_object()) << s(g.out);
    std::vector<std::string> claves;
    // nlohmann::json stores objects in a sorted map and would hide key order; ordered_json keeps
    // the printed order, which is checked here.
    const nlohmann::ordered_json enOrden = nlohmann::ordered_json::parse(g.out.toStdString());
    for (const auto& [k, v] : enOrden.items())
        claves.push_back(k);
    EXPECT_EQ(claves, (std::vector<std::string>{"id", "carpeta", "informe", "pdf", "adjunto",
                                                "diferencias", "pares", "diferenciasElevadas"}));
    const int id = out["id"].get<int>();
    ASSERT_GT(id, 0);
    // Each reconciliation gets its own folder projects/<company>/<id>, relative to the program
    // folder, and every path in the output is relative the same way.
    const QString carpeta = QStringLiteral("projects/0001/%1").arg(id);
    EXPECT_EQ(out["carpeta"], s(carpeta));
    const QString informe = QString::fromStdString(out["informe"].get<std::string>());
    const QString pdf = QString::fromStdString(out["pdf"].get<std::string>());
    // The workbook name is informe_ followed by exactly fourteen digits and .xlsx, inside that
    // reconciliation's folder.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^%1/informe_\\d{14}\\.xlsx$").arg(carpeta))
                    .match(informe)
                    .hasMatch())
        << s(informe);
    // chopped(5) drops ".xlsx", so ".../informe_N.xlsx" must have its PDF at ".../informe_N.pdf".
    EXPECT_EQ(pdf, informe.chopped(5) + QStringLiteral(".pdf"));
    EXPECT_EQ(out["adjunto"], s(carpeta + QStringLiteral("/informeAdjunto.xlsx")));
    EXPECT_FALSE(out["diferenciasElevadas"].get<bool>());
    const int diferencias = out["diferencias"].get<int>();
    EXPECT_GT(out["pares"].get<int>(), 0);

    // The folder holds both copies as they were, the workbook, its PDF and the attached copy.
    EXPECT_EQ(bytesOf(cli.programFile(carpeta + QStringLiteral("/extracto.TXT"))),
              bytesOf(trabajo + QStringLiteral("/Extracto Marzo.TXT")));
    // Both inputs are copied byte for byte; the statement is renamed to extracto with its original
    // extension, the ledger keeps mayor.csv.
    EXPECT_EQ(bytesOf(cli.programFile(carpeta + QStringLiteral("/mayor.csv"))),
              bytesOf(trabajo + QStringLiteral("/mayor.csv")));
    for (const QString& f : {informe, pdf, QString::fromStdString(out["adjunto"])})
        EXPECT_GT(QFileInfo(cli.programFile(f)).size(), 0) << s(f);
    // "%PDF" is the header every PDF file starts with, showing a real PDF was written rather than
    // an empty or renamed file.
    EXPECT_TRUE(bytesOf(cli.programFile(pdf)).startsWith("%PDF"));
    // Header, the four file rows and the differences are stored.
    EXPECT_EQ(rows(QStringLiteral("SELECT tipo, nombre FROM fichero WHERE idConciliacion = %1 "
                                  "ORDER BY tipo")
                       .arg(id)),
              (QStringList{QStringLiteral("1|extracto.TXT"), QStringLiteral("2|mayor.csv"),
                           QStringLiteral("3|") + QFileInfo(informe).fileName(),
                           QStringLiteral("4|informeAdjunto.xlsx")}));
    // ORDER BY tipo above gives statement 1, ledger 2, workbook 3 and attached copy 4; here the
    // stored differences must match the count printed by guardar.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT count(*) FROM diferencias WHERE idconciliacion = %1").arg(id)),
        QStringList{QString::number(diferencias)});

    const CliRun c = cli.run(
        {QStringLiteral("conciliaciones"), QStringLiteral("--empresa"), QStringLiteral("0001")});
    ASSERT_EQ(c.exitCode, 0) << s(c.err);
    // The report date is today's, built at run time; the sub-account code and name were not passed
    // as options, so they come from the inputs.
    nlohmann::json esperado = {
        {"id", id},
        {"nombre", "Marzo 2019"},
        {"fechaInicio", "01/03/2019"},
        {"fechaFin", "31/03/2019"},
        {"periodicidad", "mensual"},
        {"realizadoPor", "Ana"},
        {"fechaInforme", s(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")))},
        {"banco", "Banco Pequeño"},
        {"cuentaBancaria", "ES12 0081"},
        {"codigoSubcuenta", "5720001"},
        {"nombreSubcuenta", "Banco Pequeño"},
        {"extracto", s(carpeta + QStringLiteral("/extracto.TXT"))},
        {"mayor", s(carpeta + QStringLiteral("/mayor.csv"))},
        {"informe", s(informe)},
        {"pdf", s(pdf)},
        {"adjunto", out["adjunto"]},
        {"actualizar", false},
    };
    const nlohmann::json leidas = TProgramaCli::json(c);
    ASSERT_TRUE(leidas.contains("conciliaciones")) << s(c.out);
    ASSERT_EQ(leidas["conciliaciones"].size(), 1u);
    // The listing prints each stored field with the same relative paths guardar reported.
    EXPECT_EQ(leidas["conciliaciones"][0], esperado);

    // The differences as stored, grouped by month, with their observations.
    const QStringList primera =
        rows(QStringLiteral("SELECT min(id) FROM diferencias WHERE idconciliacion = %1").arg(id));
    // The lowest difference id is annotated straight in the database, inside its own block so the
    // connection is closed before diferencias runs.
    ASSERT_EQ(primera.size(), 1);
    {
        TDbConnection db;
        db.open(baseDatos());
        db.executeImmediate(
            QStringLiteral("UPDATE diferencias SET observaciones = 'Saldo de apertura' "
                           "WHERE id = %1")
                .arg(primera.first()));
    }
    const CliRun d =
        cli.run({QStringLiteral("diferencias"), QStringLiteral("--id"), QString::number(id)});
    ASSERT_EQ(d.exitCode, 0) << s(d.err);
    // A monthly reconciliation of one month gives exactly one period, labelled with the month and
    // year.
    const nlohmann::json periodos = TProgramaCli::json(d)["periodos"];
    ASSERT_EQ(periodos.size(), 1u) << s(d.out);
    EXPECT_EQ(periodos[0]["titulo"], "Diferencias mensuales");
    EXPECT_EQ(periodos[0]["etiqueta"], "Marzo 2019");
    const nlohmann::json& lineas = periodos[0]["lineas"];
    ASSERT_EQ(static_cast<int>(lineas.size()), diferencias);
    EXPECT_EQ(lineas[0]["id"], s(primera.first()));
    EXPECT_EQ(lineas[0]["observaciones"], "Saldo de apertura");
    // Each period's totals must equal the sums of its lines; EXPECT_DOUBLE_EQ tolerates the small
    // rounding that summing doubles in another order can give.
    double cobros = 0, pagos = 0, debe = 0, haber = 0;
    for (const auto& l : lineas) {
        EXPECT_TRUE(l.contains("observaciones"));
        cobros += l["cobros"].get<double>();
        pagos += l["pagos"].get<double>();
        debe += l["debe"].get<double>();
        haber += l["haber"].get<double>();
    }
    EXPECT_DOUBLE_EQ(periodos[0]["cobros"].get<double>(), cobros);
    EXPECT_DOUBLE_EQ(periodos[0]["pagos"].get<double>(), pagos);
    EXPECT_DOUBLE_EQ(periodos[0]["debe"].get<double>(), debe);
    EXPECT_DOUBLE_EQ(periodos[0]["haber"].get<double>(), haber);

    // A kept file gone from the disk reads back empty.
    ASSERT_TRUE(QFile::remove(cli.programFile(pdf)));
    // After the PDF is deleted, the listing reports its path as an empty string while the
    // workbook, still on disk, keeps its path.
    const nlohmann::json sinPdf = TProgramaCli::json(cli.run(
        {QStringLiteral("conciliaciones"), QStringLiteral("--empresa"), QStringLiteral("0001")}));
    EXPECT_EQ(sinPdf["conciliaciones"][0]["pdf"], "");
    EXPECT_EQ(sinPdf["conciliaciones"][0]["informe"], s(informe));
}

// Options left out take what the form proposes: a sub-account's extract (a ledger used as the
// statement) gives the bank and account fields, quarterly periods group the differences.
TEST_F(MonthEnd, DefaultsOfTheFormAndSubaccountStatement) {
    ASSERT_EQ(empresaNueva(QStringLiteral("0001")).exitCode, 0);
    // The ledger doubles as the statement with the same layout; banco, cuenta-bancaria, dates and
    // realizado-por are left out so the form's proposals apply.
    const CliRun g =
        cli.run({QStringLiteral("guardar"), QStringLiteral("--empresa"), QStringLiteral("0001"),
                 QStringLiteral("--extracto"), QStringLiteral("mayor.csv"),
                 QStringLiteral("--columnas-extracto"), kColumnasMayor, QStringLiteral("--mayor"),
                 QStringLiteral("mayor.csv"), QStringLiteral("--columnas-mayor"), kColumnasMayor,
                 QStringLiteral("--periodicidad"), QStringLiteral("trimestral"),
                 QStringLiteral("--nombre"), QStringLiteral("Primer trimestre")});
    ASSERT_EQ(g.exitCode, 0) << s(g.err);
    const int id = TProgramaCli::json(g)["id"].get<int>();
    const nlohmann::json c = TProgramaCli::json(cli.run(
        {QStringLiteral("conciliaciones"), QStringLiteral("--empresa"), QStringLiteral("0001")}));
    ASSERT_EQ(c["conciliaciones"].size(), 1u) << s(g.out);
    const nlohmann::json& con = c["conciliaciones"][0];
    EXPECT_EQ(con["periodicidad"], "trimestral");
    // realizado-por not given is stored as an empty string.
    EXPECT_EQ(con["realizadoPor"], "");
    EXPECT_EQ(con["fechaInicio"], "01/03/2019");
    EXPECT_EQ(con["codigoSubcuenta"], "5720001");
    EXPECT_EQ(con["nombreSubcuenta"], "Banco Pequeño");
    // As the window keeps a sub-account's extract: its code in place of the bank, its name in
    // place of the account number.
    EXPECT_EQ(con["banco"], "5720001");
    // The sub-account code goes where the bank is kept and its name where the account number is
    // kept.
    EXPECT_EQ(con["cuentaBancaria"], "Banco Pequeño");
    // The stored statement keeps the input's extension, here extracto.csv.
    EXPECT_EQ(con["extracto"], s(QStringLiteral("projects/0001/%1/extracto.csv").arg(id)));
    // One bank entity is created from the sub-account, and no other.
    EXPECT_EQ(rows(QStringLiteral("SELECT id, nombre FROM entidadBancaria")),
              QStringList{QStringLiteral("5720_1|5720001")});

    const nlohmann::json d = TProgramaCli::json(
        cli.run({QStringLiteral("diferencias"), QStringLiteral("--id"), QString::number(id)}));
    // Without this check an empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(d["periodos"].empty());
    for (const auto& p : d["periodos"])
        EXPECT_EQ(p["titulo"], "Diferencias trimestrales") << p.dump();
}

// Nothing pairs: the run goes on as when the user answers Sí, and says so.
TEST_F(MonthEnd, HighShareOfDifferencesIsStoredAndReported) {
    ASSERT_EQ(empresaNueva(QStringLiteral("0001")).exitCode, 0);
    // The engine's ledger with only five columns pairs with nothing in the statement; the run
    // still succeeds with exit code 0 instead of stopping for confirmation.
    const CliRun g = cli.run(
        {QStringLiteral("guardar"), QStringLiteral("--empresa"), QStringLiteral("0001"),
         QStringLiteral("--extracto"), QStringLiteral("Extracto Marzo.TXT"),
         QStringLiteral("--mayor"), testDataPath(QStringLiteral("engine/mayor.csv")),
         QStringLiteral("--columnas-mayor"),
         QStringLiteral("asiento=1,fecha=2,concepto=3,debe=4,haber=5"), QStringLiteral("--nombre"),
         QStringLiteral("Nada cuadra"), QStringLiteral("--banco"), QStringLiteral("Banco Norte"),
         QStringLiteral("--cuenta-bancaria"), QStringLiteral("ES99"),
         QStringLiteral("--codigo-subcuenta"), QStringLiteral("5720009"),
         QStringLiteral("--nombre-subcuenta"), QStringLiteral("Banco Norte")});
    ASSERT_EQ(g.exitCode, 0) << s(g.err);
    const nlohmann::json out = TProgramaCli::json(g);
    EXPECT_TRUE(out["diferenciasElevadas"].get<bool>());
    EXPECT_EQ(out["pares"], 0);
    EXPECT_GT(out["diferencias"].get<int>(), 0);
    // Even with no pairs at all every difference is stored, as many as reported.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM diferencias WHERE idconciliacion = %1")
                       .arg(out["id"].get<int>())),
              QStringList{QString::number(out["diferencias"].get<int>())});
    // The bank typed is created as saving a new one from the form does.
    EXPECT_EQ(rows(QStringLiteral("SELECT id, nombre FROM entidadBancaria")),
              QStringList{QStringLiteral("Banc_1|Banco Norte")});
}

TEST_F(MonthEnd, CompanyListFilters) {
    // Codes, names and years are mixed so each filter tells the companies apart: "rur" matches
    // RUR2 by code and 0001 by its name Ferrur, in any letter case.
    for (const auto& [cod, nombre, anio] :
         {std::tuple{"0001", "Ferrur Hermanos", "2019"}, std::tuple{"RUR2", "Otra", "2018"},
          std::tuple{"0003", "L'Alquería", "2018"}})
        ASSERT_EQ(
            empresaNueva(QString::fromUtf8(cod), QString::fromUtf8(nombre), QString::fromUtf8(anio))
                .exitCode,
            0);
    const struct {
        const char* name;
        QStringList args;
        QStringList codigos;
    } cases[] = {
        {"all", {}, {"0001", "RUR2", "0003"}},
        {"search in code or name, any case", {"--buscar", "rur"}, {"0001", "RUR2"}},
        {"year", {"--ejercicio", "2018"}, {"RUR2", "0003"}},
        {"year and search", {"--ejercicio", "2018", "--buscar", "rur"}, {"RUR2"}},
        {"apostrophe", {"--buscar", "L'Al"}, {"0003"}},
        {"nothing", {"--ejercicio", "2020"}, {}},
    };
    for (const auto& c : cases) {
        const CliRun r = cli.run(QStringList{QStringLiteral("empresas")} + c.args);
        ASSERT_EQ(r.exitCode, 0) << c.name << ": " << s(r.err);
        QStringList codigos;
        const nlohmann::json out = TProgramaCli::json(r);
        for (const auto& e : out["empresas"])
            codigos << QString::fromStdString(e["codigo"].get<std::string>());
        // Both lists are sorted because the order in which companies are listed is not what is
        // checked here.
        QStringList esperados = c.codigos;
        codigos.sort();
        esperados.sort();
        EXPECT_EQ(codigos, esperados) << c.name;
    }
    // The search "alquer" finds the company and its name comes back with the apostrophe and
    // accented letter intact.
    const nlohmann::json todas = TProgramaCli::json(cli.run(
        {QStringLiteral("empresas"), QStringLiteral("--buscar"), QStringLiteral("alquer")}));
    EXPECT_EQ(todas["empresas"][0]["nombre"], "L'Alquería");
}

TEST_F(MonthEnd, RefusalsAndWrongLines) {
    ASSERT_EQ(empresaNueva(QStringLiteral("0001")).exitCode, 0);
    // Bank and account are given but --nombre is left out, so the form is incomplete.
    const QStringList sinNombre{QStringLiteral("--banco"), QStringLiteral("Banco Pequeño"),
                                QStringLiteral("--cuenta-bancaria"), QStringLiteral("ES12")};
    const struct {
        const char* name;
        QStringList args;
        int exitCode;
        QString message;
    } cases[] = {
        {"company code taken",
         {"empresa-nueva", "--codigo", "0001", "--nombre", "Otra", "--ejercicio", "2019"},
         1,
         "Ya existe una empresa con este nombre"},
        {"empty code",
         {"empresa-nueva", "--codigo", "", "--nombre", "Otra", "--ejercicio", "2019"},
         1,
         "Debe introducir un código válido"},
        {"empty name",
         {"empresa-nueva", "--codigo", "0002", "--nombre", "", "--ejercicio", "2019"},
         1,
         "Debe introducir un nombre válido"},
        {"no year", {"empresa-nueva", "--codigo", "0002", "--nombre", "Otra"}, 2, "--ejercicio"},
        {"year not a year", {"empresas", "--ejercicio", "dos mil"}, 2, "--ejercicio"},
        {"unknown company",
         {"guardar", "--empresa", "9999", "--extracto", "Extracto Marzo.TXT", "--mayor",
          "mayor.csv", "--columnas-mayor", kColumnasMayor},
         1,
         "No existe la empresa 9999"},
        {"form left without a name",
         QStringList{"guardar", "--empresa", "0001", "--extracto", "Extracto Marzo.TXT", "--mayor",
                     "mayor.csv", "--columnas-mayor", kColumnasMayor} +
             sinNombre,
         1, "No se puede generar. Existen errores en el formulario: --nombre"},
        {"start after end",
         {"guardar", "--empresa", "0001", "--extracto", "Extracto Marzo.TXT", "--mayor",
          "mayor.csv", "--columnas-mayor", kColumnasMayor, "--desde", "31/03/2019", "--hasta",
          "01/03/2019"},
         2,
         "--desde"},
        {"start after the proposed end",
         QStringList{"guardar", "--empresa", "0001", "--extracto", "Extracto Marzo.TXT", "--mayor",
                     "mayor.csv", "--columnas-mayor", kColumnasMayor, "--desde", "01/04/2019",
                     "--nombre", "Abril"} +
             sinNombre,
         1, "fechas incorrectas"},
        {"missing statement",
         {"guardar", "--empresa", "0001", "--extracto", "no.n43", "--mayor", "mayor.csv",
          "--columnas-mayor", kColumnasMayor},
         1,
         "no.n43"},
        {"text statement without layout",
         {"guardar", "--empresa", "0001", "--extracto", "mayor.csv", "--mayor", "mayor.csv",
          "--columnas-mayor", kColumnasMayor},
         2,
         "--columnas-extracto"},
        {"no ledger layout",
         {"guardar", "--empresa", "0001", "--extracto", "Extracto Marzo.TXT", "--mayor",
          "mayor.csv"},
         2,
         "--columnas-mayor"},
        {"unknown periodicity",
         {"guardar", "--empresa", "0001", "--extracto", "Extracto Marzo.TXT", "--mayor",
          "mayor.csv", "--columnas-mayor", kColumnasMayor, "--periodicidad", "semanal"},
         2,
         "--periodicidad"},
        {"reconciliations of an unknown company",
         {"conciliaciones", "--empresa", "9999"},
         1,
         "No existe la empresa 9999"},
        {"unknown reconciliation",
         {"diferencias", "--id", "999"},
         1,
         "No existe la conciliación 999"},
        {"id not a number", {"diferencias", "--id", "uno"}, 2, "--id"},
    };
    // Every refusal writes its message to standard error and leaves standard output empty; exit
    // code 1 is a refusal by the program, 2 a malformed command line.
    for (const auto& c : cases) {
        const CliRun r = cli.run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name << ": " << s(r.err);
        EXPECT_TRUE(r.err.contains(c.message)) << c.name << ": " << s(r.err);
        EXPECT_TRUE(r.out.isEmpty()) << c.name << ": " << s(r.out);
    }
    // The refusals stored nothing: no reconciliation, one company.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM conciliacion")),
              QStringList{QStringLiteral("0")});
    // The refusals stored nothing: still no reconciliation and only the company made at the start,
    // and no folder for the refused 0002.
    EXPECT_EQ(rows(QStringLiteral("SELECT codEmpresa FROM empresa")),
              QStringList{QStringLiteral("0001")});
    EXPECT_FALSE(QFileInfo::exists(cli.programFile(QStringLiteral("projects/0002"))));

    // A working folder without a database.
    TTempDir vacia;
    // Same program, working folder with no database: both commands refuse with 1 and name the
    // relative path they looked for.
    const TProgramaCli otra(programa, vacia.path());
    for (const QStringList& args :
         {QStringList{QStringLiteral("empresas")},
          QStringList{QStringLiteral("conciliaciones"), QStringLiteral("--empresa"),
                      QStringLiteral("0001")}}) {
        const CliRun r = otra.run(args);
        EXPECT_EQ(r.exitCode, 1) << s(args.join(' '));
        EXPECT_TRUE(r.err.contains(QStringLiteral("datos/C43.FDB"))) << s(r.err);
    }
}

// Month-end as a script does it: twenty companies, one guardar each from a shell loop.
// The ledger's layout left out: the company's stored one serves, as the mapping window would
// propose it; a company without one must be given the layout.
TEST_F(MonthEnd, LayoutNotGivenIsTheCompanysStoredOne) {
    // Company 0002 never stores a layout; company 0001 stores one with its first guardar.
    ASSERT_EQ(empresaNueva(QStringLiteral("0001")).exitCode, 0);
    ASSERT_EQ(empresaNueva(QStringLiteral("0002"), QStringLiteral("Otra")).exitCode, 0);
    ASSERT_EQ(guardar(QStringLiteral("0001")).exitCode, 0);
    // No --columnas-mayor here and no --empresa yet; each run below appends its company.
    const QStringList sinColumnas{
        QStringLiteral("guardar"), QStringLiteral("--extracto"),
        QStringLiteral("Extracto Marzo.TXT"), QStringLiteral("--mayor"),
        QStringLiteral("mayor.csv"), QStringLiteral("--nombre"), QStringLiteral("Marzo otra vez"),
        QStringLiteral("--banco"), QStringLiteral("Banco Pequeño"),
        QStringLiteral("--cuenta-bancaria"), QStringLiteral("ES12 0081"),
        // The stored layout keeps no sub-account columns.
        QStringLiteral("--codigo-subcuenta"), QStringLiteral("5720001"),
        QStringLiteral("--nombre-subcuenta"), QStringLiteral("Banco Pequeño")};
    const CliRun otra =
        cli.run(sinColumnas + QStringList{QStringLiteral("--empresa"), QStringLiteral("0002")});
    // Without a stored layout the missing option is a command-line error, exit 2, naming
    // --columnas-mayor.
    EXPECT_EQ(otra.exitCode, 2) << s(otra.err);
    EXPECT_TRUE(otra.err.contains(QStringLiteral("--columnas-mayor"))) << s(otra.err);

    const CliRun segunda =
        cli.run(sinColumnas + QStringList{QStringLiteral("--empresa"), QStringLiteral("0001")});
    ASSERT_EQ(segunda.exitCode, 0) << s(segunda.err);
    // tipo 2 rows are ledger files; there are two because the refused run for 0002 stored nothing.
    const QStringList filas = rows(QStringLiteral(
        "SELECT idconciliacion, colAsiento, colFecha, colConcepto, colDebe, colHaber, startLine "
        "FROM fichero WHERE tipo = 2 ORDER BY idconciliacion"));
    ASSERT_EQ(filas.size(), 2);
    // section(1) drops the id column, so the layout columns and startLine of the second run must
    // equal those of the first.
    EXPECT_EQ(filas[0].section(QLatin1Char('|'), 1), filas[1].section(QLatin1Char('|'), 1));
}

TEST_F(MonthEnd, BatchOfTwentyCompaniesFromAShellLoop) {
    // seq -w pads to two digits, giving companies E01 to E20, each writing its guardar output to
    // guardar_NN.json; || exit 1 ends the loop at the first failure.
    const QString script = QStringLiteral(
        "for i in $(seq -w 1 20); do\n"
        "  \"$CLI\" empresa-nueva --codigo \"E$i\" --nombre \"Empresa $i\" --ejercicio 2019 "
        ">/dev/null || exit 1\n"
        "  \"$CLI\" guardar --empresa \"E$i\" --extracto \"Extracto Marzo.TXT\" --mayor mayor.csv "
        "--columnas-mayor \"$COLUMNAS\" --nombre \"Marzo $i\" --banco \"Banco Pequeño\" "
        "--cuenta-bancaria \"ES$i\" > \"guardar_$i.json\" || exit 1\n"
        "done\n");
    QProcess sh;
    sh.setWorkingDirectory(trabajo);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CLI"), cli.programFile(QStringLiteral("pardelia-cli")));
    env.insert(QStringLiteral("COLUMNAS"), kColumnasMayor);
    sh.setProcessEnvironment(env);
    sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
    // Twenty companies, each created and stored, get up to ten minutes in all.
    ASSERT_TRUE(sh.waitForFinished(600000));
    ASSERT_EQ(sh.exitCode(), 0) << sh.readAllStandardError().toStdString();

    std::set<int> ids;
    for (int i = 1; i <= 20; ++i) {
        // Pads the same way as seq -w, so i = 7 reads guardar_07.json and company E07.
        const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        // Parsing with exceptions turned off gives a discarded value on bad output, which fails
        // is_object and names the file instead of throwing.
        const nlohmann::json out = nlohmann::json::parse(
            bytesOf(trabajo + QStringLiteral("/guardar_%1.json").arg(n)).toStdString(), nullptr,
            false);
        ASSERT_TRUE(out.is_object()) << s(n);
        const int id = out["id"].get<int>();
        ids.insert(id);
        EXPECT_EQ(out["carpeta"], s(QStringLiteral("projects/E%1/%2").arg(n).arg(id)));
        EXPECT_TRUE(QFileInfo(cli.programFile(QString::fromStdString(out["adjunto"]))).isFile());
    }
    // Twenty distinct ids show that no two runs stored under the same reconciliation.
    EXPECT_EQ(ids.size(), 20u);
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*), count(DISTINCT codEmpresa) FROM conciliacion")),
              QStringList{QStringLiteral("20|20")});
    // Each of the twenty reconciliations stores four file rows, 20 × 4 = 80.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM fichero")),
              QStringList{QStringLiteral("80")});
}

}  // namespace
