#pragma once

#include <gtest/gtest.h>

#include <QString>

#include "core/ScriptedDialogKit.h"
#include "store/BBDDUtil.h"
#include "store/DbConnection.h"
#include "store/DbQuery.h"
#include "store/Schema.h"
#include "store/SqlText.h"
#include "tests/support/TestSupport.h"

// Which engine a store test runs on: the embedded one inside the test process, or the
// private Firebird server of the test run (scripts/test starts it).
enum class TTestEngine { Embebido, Servidor };

// The test run's server: PARDELIA_TEST_SERVER ("127.0.0.1/PORT") and
// PARDELIA_TEST_SERVER_PASSWORD (SYSDBA's). The server runs as the tests' user on this machine,
// so it creates its databases in the tests' own folders.
struct TTestServer {
    static bool configured() { return !qEnvironmentVariableIsEmpty("PARDELIA_TEST_SERVER"); }
    static TDbTarget target(const QString& path) {
        return {qEnvironmentVariable("PARDELIA_TEST_SERVER"), path, QStringLiteral("SYSDBA"),
                qEnvironmentVariable("PARDELIA_TEST_SERVER_PASSWORD")};
    }
    static constexpr const char* kSkipMessage =
        "Sin servidor Firebird de pruebas: scripts/test lo arranca y define PARDELIA_TEST_SERVER "
        "y PARDELIA_TEST_SERVER_PASSWORD";
};

// Both engines, for INSTANTIATE_TEST_SUITE_P.
inline const auto kTestEngines = ::testing::Values(TTestEngine::Embebido, TTestEngine::Servidor);
inline std::string testEngineName(const ::testing::TestParamInfo<TTestEngine>& info) {
    return info.param == TTestEngine::Embebido ? "Embebido" : "Servidor";
}

// A fresh database made from the schema script in the test's own folder (forced writes off),
// its open connection and a dialog kit that records the messages. On the server engine with no
// server configured nothing is made: the test skips itself (see skipWithoutServer).
class TTestDatabase {
  public:
    explicit TTestDatabase(bool makeCurrent = false, TTestEngine engine = TTestEngine::Embebido)
        : dir(makeCurrent) {
        path = dir.file(QStringLiteral("C43.FDB"));
        target = {QString(), path, kDbUser, kDbPassword};
        if (engine == TTestEngine::Servidor) {
            if (!TTestServer::configured())
                return;
            target = TTestServer::target(path);
        }
        createC43Database(con, target, false);
    }

    TBBDDContext ctx() { return {con, kit}; }
    // Texts of the error dialogs shown so far.
    QStringList errors() const { return kit.textsOf(TScriptedDialogKit::Kind::Error); }
    // The company row, as the company creation window writes it.
    void addEmpresa(const QString& cod, const QString& nombre = QStringLiteral("Empresa"),
                    int ejercicio = 2024) {
        con.executeImmediate(QStringLiteral("INSERT INTO empresa (codEmpresa, nombre, ejercicio)  "
                                            "values ( ") +
                             quotedStr(cod) + QLatin1Char(',') + quotedStr(nombre) +
                             QLatin1Char(',') + QString::number(ejercicio) + QStringLiteral(") "));
    }
    // First column of the first row of `sql`, as text; "<none>" without rows.
    QString scalar(const QString& sql) {
        TDbQuery q(con, sql);
        q.open();
        return q.eof() ? QStringLiteral("<none>") : q.asText(0);
    }
    int count(const QString& table, const QString& where = {}) {
        return scalar(QStringLiteral("SELECT count(*) FROM ") + table +
                      (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where))
            .toInt();
    }

    TTempDir dir;
    QString path;
    TDbTarget target;
    TDbConnection con;
    TScriptedDialogKit kit;
};

// Store tests that run on both engines: the database follows the test's parameter.
class TEngineTest : public ::testing::TestWithParam<TTestEngine> {
  protected:
    void SetUp() override {
        if (GetParam() == TTestEngine::Servidor && !TTestServer::configured())
            GTEST_SKIP() << TTestServer::kSkipMessage;
    }
    TTestDatabase db{false, GetParam()};
};
