// The connection the settings name: the embedded engine by default, a Firebird server when
// pdl.ini gives one, and what a seat is told when the server cannot be used.
#include <gtest/gtest.h>

#include "core/Global.h"
#include "tests/store/StoreTestSupport.h"

namespace {

// Each case writes pdl.ini, when it has one, into a fresh current folder. No file, an empty SERVER
// or localhost mean the embedded engine with kDbUser and kDbPassword. Localhost keeps
// DATADIRECTORY, with the backslash turned into a slash, but ignores USER and PASSWORD. A named
// server takes user and password from the file, with SYSDBA when USER is absent.
TEST(SettingsTarget, EmbeddedUnlessTheSettingsNameAServer) {
    const struct {
        const char* name;
        QByteArray ini;
        TDbTarget expected;
    } cases[] = {
        {"no settings", "", {"", "datos/C43.FDB", kDbUser, kDbPassword}},
        {"localhost with its data folder",
         "[CONEXION]\nSERVER=localhost\nDATADIRECTORY=otros\\DB.FDB\nUSER=ana\nPASSWORD=x\n",
         {"", "otros/DB.FDB", kDbUser, kDbPassword}},
        {"empty server", "[CONEXION]\nSERVER=\n", {"", "datos/C43.FDB", kDbUser, kDbPassword}},
        {"server with port and login",
         "[CONEXION]\nSERVER=servidor/3051\nDATADIRECTORY=/srv/C43.FDB\nUSER=ana\nPASSWORD=x\n",
         {"servidor/3051", "/srv/C43.FDB", "ana", "x"}},
        {"server with an alias",
         "[CONEXION]\nSERVER=192.0.2.10\nDATADIRECTORY=c43\nPASSWORD=y\n",
         {"192.0.2.10", "c43", "SYSDBA", "y"}},
    };
    for (const auto& c : cases) {
        TTempDir cwd(true);
        if (!c.ini.isEmpty())
            cwd.write(QStringLiteral("pdl.ini"), c.ini);
        // Built only after pdl.ini is in place in this case's folder.
        TAppObjects objects;
        const TDbTarget t = TBBDDUtil::settingsTarget();
        EXPECT_EQ(t.server, c.expected.server) << c.name;
        EXPECT_EQ(t.database, c.expected.database) << c.name;
        EXPECT_EQ(t.user, c.expected.user) << c.name;
        EXPECT_EQ(t.password, c.expected.password) << c.name;
    }
}

// Which server, which database and the engine's reason; never the password.
void expectReason(const QString& why, const TDbTarget& target, const char* name) {
    // The message must name the database first and then the server, after the fixed Spanish
    // lead-in.
    EXPECT_TRUE(why.startsWith(QStringLiteral("No se ha podido conectar con la base de datos ") +
                               target.database + QStringLiteral(" del servidor ") + target.server))
        << name << ": " << why.toStdString();
    // Must exceed a message made of the lead-in and target.describe() alone by more than five
    // characters, so some reason from the engine follows.
    EXPECT_GT(why.size(),
              QStringLiteral("No se ha podido conectar con ").size() + target.describe().size() + 5)
        << name << ": no reason given";
    // The password appears nowhere in the text, neither with the target nor in the engine's
    // reason.
    EXPECT_FALSE(why.contains(target.password)) << name;
}

TEST(GetConnectionADOCod, AServerThatCannotBeReachedSaysWhichAndWhy) {
    // Nothing listens on port 1 of this machine.
    const TDbTarget target{QStringLiteral("127.0.0.1/1"), QStringLiteral("/srv/C43.FDB"),
                           QStringLiteral("SYSDBA"), QStringLiteral("secreta-1")};
    TDbConnection con;
    QString why;
    // The reason comes back through the optional QString pointer; the password in target is a
    // marker checked for absence.
    EXPECT_FALSE(TBBDDUtil::getConnectionADOCod(con, true, target, &why));
    EXPECT_FALSE(con.isOpen());
    expectReason(why, target, "unreachable");
}

TEST(GetConnectionADOCod, WrongPasswordOrMissingDatabaseOnTheServer) {
    if (!TTestServer::configured())
        GTEST_SKIP() << TTestServer::kSkipMessage;
    // The database is made on the server, so each case below differs from a working target in one
    // field only.
    TTestDatabase db(false, TTestEngine::Servidor);
    TDbTarget wrongPassword = db.target;
    wrongPassword.password = QStringLiteral("no-es-la-clave");
    TDbTarget missing = db.target;
    // A path in the test folder that is never created.
    missing.database = db.dir.file(QStringLiteral("no-existe.fdb"));
    const struct {
        const char* name;
        TDbTarget target;
    } cases[] = {{"wrong password", wrongPassword}, {"missing database", missing}};
    for (const auto& c : cases) {
        TDbConnection con;
        QString why;
        EXPECT_FALSE(TBBDDUtil::getConnectionADOCod(con, true, c.target, &why)) << c.name;
        expectReason(why, c.target, c.name);
    }
    TDbConnection con;
    // The unchanged target still connects, so both failures above come from the altered field.
    EXPECT_TRUE(TBBDDUtil::getConnectionADOCod(con, true, db.target));
}

}  // namespace
