/*
 * Checks how TAppObjects loads the settings in pdl.ini and how TDiskLayout builds paths from them.
 * Each case makes a temporary current directory, writes pdl.ini there, then constructs TAppObjects
 * and reads TAppObjects::global() or TDiskLayout. The file has to be written before the
 * construction, because the values are expected right after it. Only one TAppObjects may exist at
 * a time, so each one lives in a loop body or block and is gone before the next is made. Tests
 * that set the program folder clear it again at the end, so later tests get the default.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <optional>
#include <stdexcept>

#include "core/DiskLayout.h"
#include "core/Global.h"
#include "tests/support/TestSupport.h"

namespace {

// With no pdl.ini in the current directory, every value is a default. The ini path still names
// pdl.ini in the current directory, in native separators.
TEST(TGlobal, DefaultsWithoutSettingsFile) {
    TTempDir cwd(true);
    TAppObjects objects;
    EXPECT_EQ(TAppObjects::global().FServer, QStringLiteral("localhost"));
    // The default data path keeps its backslash on every platform; TDiskLayout turns it into
    // native separators.
    EXPECT_EQ(TAppObjects::global().FPath, QStringLiteral("datos\\C43.FDB"));
    EXPECT_EQ(TAppObjects::global().iniFile,
              QDir::toNativeSeparators(cwd.file(QStringLiteral("pdl.ini"))));
    EXPECT_EQ(TAppObjects::project().fVersion, QStringLiteral("1.0.0.3768"));
    EXPECT_TRUE(TAppObjects::project().fCodEmpresa.isEmpty());
    EXPECT_EQ(TAppObjects::project().fPeriod, 1);
}

// Covers a key missing from the section, a section of another name, CRLF line ends, a Windows-1252
// byte (0xF1 read as ñ) and non-ini bytes. Any value not found falls back to its default and does
// not fail.
TEST(TGlobal, ReadsConexionSection) {
    const struct {
        const char* name;
        QByteArray ini;
        const char* server;
        const char* path;
    } cases[] = {
        {"both keys", "[CONEXION]\r\nSERVER=srv01\r\nDATADIRECTORY=otros\\DB.FDB\r\n", "srv01",
         "otros\\DB.FDB"},
        {"one key", "[CONEXION]\nSERVER=srv02\n", "srv02", "datos\\C43.FDB"},
        {"other section only", "[OTRA]\nSERVER=x\n", "localhost", "datos\\C43.FDB"},
        {"windows-1252 value", "[CONEXION]\nDATADIRECTORY=a\xF1o.FDB\n", "localhost", "año.FDB"},
        {"garbage", "\x01\x02 not an ini", "localhost", "datos\\C43.FDB"},
    };
    for (const auto& c : cases) {
        // A new directory for each case, so no case reads an earlier case's pdl.ini.
        TTempDir cwd(true);
        cwd.write(QStringLiteral("pdl.ini"), c.ini);
        TAppObjects objects;
        EXPECT_EQ(TAppObjects::global().FServer, QString::fromUtf8(c.server)) << c.name;
        EXPECT_EQ(TAppObjects::global().FPath, QString::fromUtf8(c.path)) << c.name;
    }
}

// Restores an environment variable when the test ends.
class TEnvVar {
  public:
    // The old value is kept only when the variable was set, so the destructor can tell an unset
    // variable from an empty one. A null value unsets the variable for the test.
    TEnvVar(const char* name, const char* value) : name_(name) {
        if (qEnvironmentVariableIsSet(name))
            old_ = qgetenv(name);
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~TEnvVar() {
        if (old_)
            qputenv(name_, *old_);
        else
            qunsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    // Empty when the variable was unset before the test.
    std::optional<QByteArray> old_;
};

// The cases show the rules. The server counts only when SERVER is neither empty nor localhost. The
// file's USER and PASSWORD are used only when both are present. Otherwise ISC_USER and
// ISC_PASSWORD are used, so USER=ana with ISC_USER=pepe and no PASSWORD gives pepe/env. Without
// them the login is SYSDBA with an empty password.
TEST(TGlobal, ServerLoginAndCompanyFolders) {
    const struct {
        const char* name;
        QByteArray ini;
        const char* iscUser;
        const char* iscPassword;
        bool server;
        const char* user;
        const char* password;
        const char* proyectos;
    } cases[] = {
        {"no file", "", nullptr, nullptr, false, "SYSDBA", "", ""},
        {"localhost is the embedded engine", "[CONEXION]\nSERVER=localhost\n", nullptr, nullptr,
         false, "SYSDBA", "", ""},
        {"empty server", "[CONEXION]\nSERVER=\n", nullptr, nullptr, false, "SYSDBA", "", ""},
        {"address", "[CONEXION]\nSERVER=192.0.2.10\n", nullptr, nullptr, true, "SYSDBA", "", ""},
        {"name and port", "[CONEXION]\nSERVER=servidor/3051\n", nullptr, nullptr, true, "SYSDBA",
         "", ""},
        {"login in the file wins over the environment",
         "[CONEXION]\nSERVER=srv\nUSER=ana\nPASSWORD=x1\n", "pepe", "env", true, "ana", "x1", ""},
        {"password from the environment", "[CONEXION]\nSERVER=srv\n", nullptr, "env", true,
         "SYSDBA", "env", ""},
        {"both from the environment", "[CONEXION]\nSERVER=srv\nUSER=ana\n", "pepe", "env", true,
         "pepe", "env", ""},
        {"company folders", "[CARPETAS]\nPROYECTOS=/mnt/compartida/projects\n", nullptr, nullptr,
         false, "SYSDBA", "", "/mnt/compartida/projects"},
    };
    for (const auto& c : cases) {
        // Both variables are set or unset in every case, so a value in the outer environment
        // cannot reach a case. They are declared first, so they are restored last, after
        // TAppObjects is gone.
        TEnvVar user("ISC_USER", c.iscUser);
        TEnvVar password("ISC_PASSWORD", c.iscPassword);
        TTempDir cwd(true);
        // An empty ini means no file at all, which is different from an empty pdl.ini.
        if (!c.ini.isEmpty())
            cwd.write(QStringLiteral("pdl.ini"), c.ini);
        TAppObjects objects;
        const TGlobal& g = TAppObjects::global();
        EXPECT_EQ(g.usesServer(), c.server) << c.name;
        EXPECT_EQ(g.FUser, QString::fromUtf8(c.user)) << c.name;
        EXPECT_EQ(g.FPassword, QString::fromUtf8(c.password)) << c.name;
        EXPECT_EQ(g.FProyectos, QString::fromUtf8(c.proyectos)) << c.name;
    }
}

// With no PROYECTOS the folder is "projects" under the program folder. An absolute PROYECTOS is
// used as is. A relative one with backslashes, such as red\empresas, is joined to the program
// folder as red/empresas.
TEST(TDiskLayout, CompanyFoldersFollowTheSettings) {
    TTempDir program;
    TDiskLayout::setProgramFolder(program.path());
    const struct {
        QByteArray ini;
        QString expected;
    } cases[] = {
        {"", QDir(program.path()).filePath("projects")},
        {"[CARPETAS]\nPROYECTOS=/srv/compartida/projects\n", "/srv/compartida/projects"},
        {"[CARPETAS]\nPROYECTOS=red\\empresas\n", QDir(program.path()).filePath("red/empresas")},
    };
    for (const auto& c : cases) {
        TTempDir cwd(true);
        cwd.write(QStringLiteral("pdl.ini"), c.ini);
        TAppObjects objects;
        EXPECT_EQ(TDiskLayout::projectsFolder(), QDir::toNativeSeparators(c.expected))
            << c.ini.data();
        EXPECT_EQ(TDiskLayout::companyFolder("0001"),
                  QDir::toNativeSeparators(QDir(c.expected).filePath("0001")));
    }
    // Clears the override, so later tests use the real program folder.
    TDiskLayout::setProgramFolder({});
}

// Must run with no TAppObjects alive, which holds because every other test scopes its own. A
// second construction throws and leaves the first one registered.
TEST(TAppObjects, ExactlyOnePerRun) {
    EXPECT_FALSE(TAppObjects::exists());
    EXPECT_THROW(TAppObjects::global(), std::logic_error);
    {
        TAppObjects objects;
        EXPECT_TRUE(TAppObjects::exists());
        EXPECT_THROW(TAppObjects second, std::logic_error);
        EXPECT_TRUE(TAppObjects::exists());
    }
    EXPECT_FALSE(TAppObjects::exists());
}

// Files found by the current directory (ini, database) versus company files under the program
// folder. For example, company 0001, period 12 and stamp 20190305090703 give
// projects/0001/12/informe_20190305090703.pdf. No TAppObjects is built here, so the data path is
// the default.
TEST(TDiskLayout, DataInCurrentDirectoryCompaniesInProgramFolder) {
    TTempDir cwd(true);
    TTempDir program;
    TDiskLayout::setProgramFolder(program.path());
    const QString p = QDir::toNativeSeparators(program.path());
    const QString c = QDir::toNativeSeparators(cwd.path());
    const QChar s = QDir::separator();
    const struct {
        QString got, expected;
    } cases[] = {
        {TDiskLayout::iniFile(), c + s + "pdl.ini"},
        {TDiskLayout::databaseFile(), c + s + "datos" + s + "C43.FDB"},
        {TDiskLayout::projectsFolder(), p + s + "projects"},
        {TDiskLayout::projectFile("0001"), p + s + "projects" + s + "0001" + s + "0001.project"},
        {TDiskLayout::extractoCopy("0001", 12, ".CSV"),
         p + s + "projects" + s + "0001" + s + "12" + s + "extracto.CSV"},
        {TDiskLayout::mayorCopy("0001", 12, ".xlsx"),
         p + s + "projects" + s + "0001" + s + "12" + s + "mayor.xlsx"},
        {TDiskLayout::informeFile("0001", 12, "20190305090703", ".pdf"),
         p + s + "projects" + s + "0001" + s + "12" + s + "informe_20190305090703.pdf"},
        {TDiskLayout::informeAdjunto("0001", 12),
         p + s + "projects" + s + "0001" + s + "12" + s + "informeAdjunto.xlsx"},
        {TDiskLayout::deletedCompanyFolder("0001", "20190305090703"),
         p + s + "projects" + s + "DEL_20190305090703_0001"},
        {TDiskLayout::deletedReconciliationFolder("0001", 12, "20190305090703"),
         p + s + "projects" + s + "0001" + s + "DEL_20190305090703_12"},
        {TDiskLayout::tempInformeCopy("20190305090703", ".xlsx"),
         p + s + "TEMP" + s + "informe_ZELTO_20190305090703.xlsx"},
        {TDiskLayout::tempExtractoCopy("20190305090703", ".n43"),
         p + s + "TEMP" + s + "extracto_20190305090703.n43"},
        {TDiskLayout::tempMayorCopy("20190305090703", ".CSV"),
         p + s + "TEMP" + s + "mayor_20190305090703.CSV"},
        {TDiskLayout::extensionOf("/x/y.z/Extracto.CSV"), ".CSV"},
        {TDiskLayout::extensionOf("/x/y.z/norma43"), ""},
    };
    for (const auto& k : cases)
        EXPECT_EQ(k.got, k.expected);
    TDiskLayout::setProgramFolder({});
    // An empty value drops the override set above.
    EXPECT_NE(TDiskLayout::programFolder(), p);
}

}  // namespace
