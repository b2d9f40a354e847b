/*
 * Runs the command-line program's crear-bd command as a child process through runCli and checks
 * what it leaves on disk or on a server. The expectSchema overloads open the resulting database
 * and count its own relations, one generator and one domain; the path overload wraps a plain file
 * in a target with no server and the test credentials. The tests cover the default database under
 * the working folder, named paths and malformed command lines, and creation on a test server taken
 * from environment variables, where the password must never appear in the output.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "store/DbQuery.h"
#include "tests/cli/CliRunner.h"
#include "tests/support/TestSupport.h"

namespace {

// The command name is prepended here, so `args` holds only what follows crear-bd; `cwd` is the
// folder that relative paths such as the default datos/C43.FDB resolve against.
CliRun crearBd(const QString& cwd, const QStringList& args) {
    return runCli(QStringList{QStringLiteral("crear-bd")} + args, cwd);
}

// The new database opens and holds the tables, the generator and the domain.
void expectSchema(const TDbTarget& target) {
    // Opening throws on a missing or malformed file, so a creation that left garbage fails here
    // before any count is read.
    TDbConnection con;
    con.open(target);
    TDbQuery q(
        con, QStringLiteral("SELECT (SELECT count(*) FROM rdb$relations WHERE rdb$system_flag=0), "
                            "(SELECT count(*) FROM rdb$generators WHERE "
                            "rdb$generator_name='GEN_CONCILIACION_ID'), "
                            "(SELECT count(*) FROM rdb$fields WHERE rdb$field_name='TCODIGO') "
                            "FROM rdb$database"));
    q.open();
    // rdb$system_flag=0 keeps only relations made by the schema, not the engine's catalogue, so
    // exactly seven are expected.
    EXPECT_EQ(q.asInt(0), 7);
    EXPECT_EQ(q.asInt(1), 1);
    EXPECT_EQ(q.asInt(2), 1);
}

// The empty first field is the server, so this target reaches the file directly with the test user
// and password.
void expectSchema(const QString& path) {
    expectSchema(TDbTarget{QString(), path, kDbUser, kDbPassword});
}

TEST(CrearBd, CreatesTheDefaultDatabaseUnderTheWorkingFolderOnce) {
    TTempDir dir;
    const CliRun first = crearBd(dir.path(), {});
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    const QString file = dir.file(QStringLiteral("datos/C43.FDB"));
    ASSERT_TRUE(QFileInfo(file).isFile());
    expectSchema(file);

    // Size and modification time are taken so the refused second run can be shown to leave the
    // file untouched.
    const qint64 size = QFileInfo(file).size();
    const QDateTime modified = QFileInfo(file).lastModified();
    const CliRun second = crearBd(dir.path(), {});
    // Exit code 1 marks a refusal by the command; the bad command lines further down give 2
    // instead.
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_TRUE(second.err.contains(QStringLiteral("Ya existe"))) << second.err.toStdString();
    EXPECT_EQ(QFileInfo(file).size(), size);
    EXPECT_EQ(QFileInfo(file).lastModified(), modified);
}

TEST(CrearBd, NamedFilesAndWrongLines) {
    TTempDir dir;
    // A plain-text file under the name crear-bd is asked to create; it must refuse with 1 and, as
    // checked after the loop, leave the bytes exactly as written.
    const QString other = dir.write(QStringLiteral("otro.fdb"), "no es una base de datos");
    const struct {
        const char* name;
        QStringList args;
        int exitCode;
        QString created;  // file expected to hold the schema afterwards
    } cases[] = {
        {"file in missing folders", {"a/b/nueva.fdb"}, 0, "a/b/nueva.fdb"},
        {"existing file of another kind", {"otro.fdb"}, 1, ""},
        {"two files", {"x.fdb", "y.fdb"}, 2, ""},
        {"unknown option", {"--forzar"}, 2, ""},
    };
    // All cases run in the same folder, in order; the "two files" case must reject the line before
    // creating either file, which is why x.fdb is checked to be absent afterwards.
    for (const auto& c : cases) {
        const CliRun r = crearBd(dir.path(), c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name << ": " << r.err.toStdString();
        // An empty `created` marks a case that should produce no database, so no schema check is
        // made for it.
        if (!c.created.isEmpty())
            expectSchema(dir.file(c.created));
    }
    QFile f(other);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("no es una base de datos"));
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("x.fdb"))));
}

// The test run's private server (scripts/test): the database is made there, never as a file
// of the working folder, and the password never shows.
TEST(CrearBd, CreatesTheDatabaseOnTheServerOfTheSettingsOnce) {
    // Both variables are set by the test script that starts the server; without them the test is
    // skipped rather than failed.
    if (qEnvironmentVariableIsEmpty("PARDELIA_TEST_SERVER"))
        GTEST_SKIP() << "Sin servidor Firebird de pruebas: scripts/test lo arranca y define "
                        "PARDELIA_TEST_SERVER y PARDELIA_TEST_SERVER_PASSWORD";
    TTempDir dir;
    const TDbTarget target{qEnvironmentVariable("PARDELIA_TEST_SERVER"),
                           dir.file(QStringLiteral("servidor/C43.FDB")), QStringLiteral("SYSDBA"),
                           qEnvironmentVariable("PARDELIA_TEST_SERVER_PASSWORD")};
    // The database path is on the server's side, so its folder must exist before crear-bd asks the
    // server to create the file there.
    ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("servidor"))));
    // Writes pdl.ini in the working folder with the [CONEXION] keys crear-bd reads; it is
    // rewritten later with a wrong password.
    auto ini = [&](const QString& password) {
        dir.write(QStringLiteral("pdl.ini"),
                  (QStringLiteral("[CONEXION]\nSERVER=") + target.server +
                   QStringLiteral("\nDATADIRECTORY=") + target.database +
                   QStringLiteral("\nPASSWORD=") + password + QLatin1Char('\n'))
                      .toUtf8());
    };
    // The password must show up neither on standard output nor on standard error, whether the run
    // succeeds or is refused.
    auto expectNoPassword = [&](const CliRun& run) {
        EXPECT_FALSE(run.out.contains(target.password));
        EXPECT_FALSE(run.err.contains(target.password));
    };
    ini(target.password);
    const CliRun first = crearBd(dir.path(), {});
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    // The success message names the server, while the local default path must stay unused.
    EXPECT_TRUE(first.out.contains(target.server)) << first.out.toStdString();
    expectNoPassword(first);
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("datos/C43.FDB"))));
    expectSchema(target);

    const CliRun second = crearBd(dir.path(), {});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_TRUE(second.err.contains(QStringLiteral("Ya existe"))) << second.err.toStdString();
    expectNoPassword(second);
    expectSchema(target);

    // With a wrong password and a fresh name the connection fails: the error still names the
    // server but never echoes the password that was given.
    ini(QStringLiteral("no-es-la-clave"));
    const CliRun wrong = crearBd(dir.path(), {QStringLiteral("otra.fdb")});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_TRUE(wrong.err.contains(target.server)) << wrong.err.toStdString();
    EXPECT_FALSE(wrong.err.contains(QStringLiteral("no-es-la-clave")));
}

}  // namespace
