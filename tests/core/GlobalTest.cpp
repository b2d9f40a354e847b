#include <gtest/gtest.h>

#include <QDir>
#include <stdexcept>

#include "core/DiskLayout.h"
#include "core/Global.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(TGlobal, DefaultsWithoutSettingsFile) {
    TTempDir cwd(true);
    TAppObjects objects;
    EXPECT_EQ(TAppObjects::global().FServer, QStringLiteral("localhost"));
    EXPECT_EQ(TAppObjects::global().FPath, QStringLiteral("datos\\C43.FDB"));
    EXPECT_EQ(TAppObjects::global().iniFile,
              QDir::toNativeSeparators(cwd.file(QStringLiteral("pdl.ini"))));
    EXPECT_EQ(TAppObjects::project().fVersion, QStringLiteral("1.0.0.3768"));
    EXPECT_TRUE(TAppObjects::project().fCodEmpresa.isEmpty());
    EXPECT_EQ(TAppObjects::project().fPeriod, 1);
}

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
        TTempDir cwd(true);
        cwd.write(QStringLiteral("pdl.ini"), c.ini);
        TAppObjects objects;
        EXPECT_EQ(TAppObjects::global().FServer, QString::fromUtf8(c.server)) << c.name;
        EXPECT_EQ(TAppObjects::global().FPath, QString::fromUtf8(c.path)) << c.name;
    }
}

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
    EXPECT_NE(TDiskLayout::programFolder(), p);
}

}  // namespace
