/*
 * Tests TProjectc43Utils::createNew, which makes a company folder inside a projects folder and
 * writes a project file named after the code, and isValidFolderName, which screens the code. Each
 * test works in a fresh TTempDir and reads files back as raw bytes, so encoding and line ends are
 * compared exactly. On failure createNew returns false and fills its error argument; on success
 * the tests expect that argument unchanged.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "store/Projectc43Utils.h"
#include "tests/support/TestSupport.h"

namespace {

// A missing file reads as "<missing>", so it cannot compare equal to an empty or expected file.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(CreateNew, FreshInstallationGetsFolderAndProjectFile) {
    TTempDir dir;
    const QString projects = dir.file(QStringLiteral("projects"));
    // Seeded with a value so the test can show that success leaves error unchanged.
    QString error = QStringLiteral("sin tocar");
    ASSERT_TRUE(TProjectc43Utils::createNew(projects, QStringLiteral("0001"), error));
    EXPECT_EQ(error, QStringLiteral("sin tocar"));
    // The projects folder did not exist and was made along with the company folder.
    EXPECT_TRUE(QFileInfo(projects + QStringLiteral("/0001")).isDir());
    // Windows-1252 text, section named after the code, eleven keys in order.
    EXPECT_EQ(readAll(projects + QStringLiteral("/0001/0001.project")),
              QByteArray("[0001]\r\nNombre=0001\r\nFecha Inicio=\r\nFecha Fin=\r\n"
                         "Fecha Modificacion=\r\nFecha Generaci\xF3n Informe=\r\nExtracto=\r\n"
                         "Mayor=\r\nInforme=\r\nHash Extracto=\r\nHash Mayor=\r\n"
                         "Hash Informe=\r\n"));
}

TEST(CreateNew, CodesWithAccentsAndQuotesAreFolderNames) {
    TTempDir dir;
    const QString projects = dir.file(QStringLiteral("projects"));
    QString error;
    const QString cod = QStringLiteral("Año d'Ana 2024.1");
    ASSERT_TRUE(TProjectc43Utils::createNew(projects, cod, error)) << error.toStdString();
    const QByteArray text = readAll(projects + QLatin1Char('/') + cod + QLatin1Char('/') + cod +
                                    QStringLiteral(".project"));
    // The code appears unchanged, quote and dot included, both as the section name and as Nombre.
    EXPECT_TRUE(text.startsWith("[A\xF1o d'Ana 2024.1]\r\nNombre=A\xF1o d'Ana 2024.1\r\n"));
}

TEST(CreateNew, AnExistingFolderBlocksTheCompanyAndStaysUntouched) {
    TTempDir dir;
    const QString projects = dir.file(QStringLiteral("projects"));
    // The folder already exists, with a file of its own in it.
    const QString kept = dir.write(QStringLiteral("projects/0001/notas.txt"), "mías");
    QString error;
    EXPECT_FALSE(TProjectc43Utils::createNew(projects, QStringLiteral("0001"), error));
    EXPECT_EQ(error, QStringLiteral("Ya existe un proyecto de nombre: ") + projects +
                         QStringLiteral("/0001"));
    EXPECT_EQ(readAll(kept), QByteArray("mías"));
    // No project file is written into the existing folder.
    EXPECT_FALSE(QFileInfo::exists(projects + QStringLiteral("/0001/0001.project")));
    // The folder of a deleted company was moved aside, so its code can come back.
    ASSERT_TRUE(QDir().rename(projects + QStringLiteral("/0001"),
                              projects + QStringLiteral("/DEL_0001_20240101000000")));
    // With no folder named 0001 left, the same code is accepted again.
    EXPECT_TRUE(TProjectc43Utils::createNew(projects, QStringLiteral("0001"), error));
}

// Each code must fail the name check, and createNew must not even create the projects folder.
TEST(CreateNew, CodesThatAreNoPlainFolderNameNeverReachTheDisk) {
    const QString codes[] = {
        "",         "   ",
        "../fuera", "..",
        "a/b",      "a\\b",
        "C:",       "C:\\x",
        "con\ttab", "con\nlf",
        ".",        QString(QChar(0x7F)),
        "x..y",     QStringLiteral("a") + QChar(0x85) + QStringLiteral("b"),
    };
    for (const QString& cod : codes) {
        // A fresh temporary folder for each code, so nothing left by one case is seen by the next.
        TTempDir dir;
        const QString projects = dir.file(QStringLiteral("projects"));
        QString error;
        EXPECT_FALSE(TProjectc43Utils::isValidFolderName(cod)) << cod.toStdString();
        EXPECT_FALSE(TProjectc43Utils::createNew(projects, cod, error)) << cod.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("no sirve como nombre de carpeta")))
            << error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(projects)) << cod.toStdString();
        // The temporary folder stays completely empty.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 0)
            << cod.toStdString();
    }
}

TEST(CreateNew, FolderFailuresAreReported) {
    TTempDir dir;
    // Only one level is created: a projects folder whose parent is missing cannot be made.
    const QString deep = dir.file(QStringLiteral("falta/projects"));
    QString error;
    EXPECT_FALSE(TProjectc43Utils::createNew(deep, QStringLiteral("0001"), error));
    // The message names the folder that could not be made, here the projects folder itself.
    EXPECT_EQ(error, QStringLiteral("No se puede crear ") + deep);

    // A plain file where the company folder should go.
    const QString projects = dir.file(QStringLiteral("projects"));
    // A plain file named 0002 takes the place where the company folder would go.
    dir.write(QStringLiteral("projects/0002"), "x");
    EXPECT_FALSE(TProjectc43Utils::createNew(projects, QStringLiteral("0002"), error));
    // The error names the company folder path, not the projects folder.
    EXPECT_EQ(error, QStringLiteral("No se puede crear ") + projects + QStringLiteral("/0002"));
}

}  // namespace
