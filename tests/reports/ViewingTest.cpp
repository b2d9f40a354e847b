/*
 * Tests how reports and input files are shown on the desktop. TInformeService copies a stored file
 * into the program's TEMP folder under a timestamped, upper-case name and passes the copy to a
 * shell-open callback. ShowFile reports a refused open through the dialog kit, and doOpenInput
 * reloads inputs through a loader callback. ViewingFixture points the disk layout at a temporary
 * folder before each test and resets it afterwards. It also fixes the clock at 2024-03-15 09:30:07
 * so copy names are predictable, and records every path given to the desktop; errors are read back
 * from the scripted dialog kit.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/CustomDateUtils.h"
#include "core/DiskLayout.h"
#include "core/ScriptedDialogKit.h"
#include "reports/InformeService.h"
#include "reports/ShowFile.h"
#include "tests/support/TestSupport.h"

namespace {

using Kind = TScriptedDialogKit::Kind;

// Builds a TDateTime as days plus a fraction of a day: 09:30:07 is 34207 seconds, or 34207 / 86400
// of a day. Dividing by 86400.0 keeps the fraction from being truncated to zero by integer
// division.
TDateTime at(int y, int mo, int d, int h, int mi, int s) {
    TDate date = 0;
    EXPECT_TRUE(tryEncodeDate(y, mo, d, date));
    return date + (h * 3600 + mi * 60 + s) / 86400.0;
}

// A program folder of its own per test, and a desktop that records what it was given.
struct ViewingFixture : ::testing::Test {
    TTempDir dir;
    TScriptedDialogKit kit;
    TDatosInforme datos;
    TInformeService service{kit, datos};
    QStringList opened;
    bool desktopAccepts = true;

    void SetUp() override {
        // The program folder is process-wide state, so TearDown sets it back to an empty path
        // after each test.
        TDiskLayout::setProgramFolder(dir.path());
        service.setShellOpen([this](const QString& p) {
            opened.append(p);
            // The flag is read at each call, so a test can switch between an accepting and a
            // refusing desktop without installing a new callback.
            return desktopAccepts;
        });
        service.setClock([] { return at(2024, 3, 15, 9, 30, 7); });
    }
    void TearDown() override { TDiskLayout::setProgramFolder(QString()); }

    // Paths use native separators so they compare equal to the paths the service opens and puts
    // into its messages.
    QString stored(const QString& name, const QByteArray& bytes = "datos") {
        return QDir::toNativeSeparators(dir.write(QStringLiteral("projects/E1/7/") + name, bytes));
    }
    QString temp(const QString& name) const {
        return QDir::toNativeSeparators(dir.file(QStringLiteral("TEMP/") + name));
    }
};

// Kind 3, and an unknown kind such as 9, names the copy after the report with "_ZELTO_" inserted,
// and prefers a PDF with the same base name stored next to the workbook. Kind 1 names the copy
// "extracto" even when the source is a workbook, and never swaps it for its PDF. Every copy ends
// in the clock's 20240315093007 and an upper-case extension.
TEST_F(ViewingFixture, CopyNamesByKindAndPreferredPdf) {
    const QString xlsx = stored(QStringLiteral("informe_20240101120000.xlsx"), "libro");
    const QString pdfOwner = stored(QStringLiteral("informe_20240202120000.xlsx"), "libro2");
    stored(QStringLiteral("informe_20240202120000.pdf"), "%PDF");
    const QString extracto = stored(QStringLiteral("extracto.TxT"), "c43");
    const QString mayor = stored(QStringLiteral("mayor.csv"), "csv");
    const struct {
        const char* name;
        QString path;
        int kind;
        const char* copy;
        QByteArray content;
    } cases[] = {
        {"report without PDF gives a workbook copy", xlsx, 3, "informe_ZELTO_20240315093007.XLSX",
         "libro"},
        {"report with PDF gives the PDF", pdfOwner, 3, "informe_ZELTO_20240315093007.PDF", "%PDF"},
        {"unknown kind counts as report", pdfOwner, 9, "informe_ZELTO_20240315093007.PDF", "%PDF"},
        {"statement keeps its extension in upper case", extracto, 1, "extracto_20240315093007.TXT",
         "c43"},
        {"ledger", mayor, 2, "mayor_20240315093007.CSV", "csv"},
        {"statement kind never swaps a workbook for its PDF", pdfOwner, 1,
         "extracto_20240315093007.XLSX", "libro2"},
    };
    for (const auto& c : cases) {
        // Both recorders are cleared so that each case checks only its own open and its own
        // messages.
        opened.clear();
        kit.clear();
        EXPECT_TRUE(service.doShowFileCopy(c.path, c.kind)) << c.name;
        const QString copy = temp(QString::fromLatin1(c.copy));
        ASSERT_EQ(opened, QStringList{copy}) << c.name;
        QFile f(copy);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.name;
        EXPECT_EQ(f.readAll(), c.content) << c.name;
        EXPECT_TRUE(kit.shown().isEmpty()) << c.name;
    }
    // The stored files are never handed out themselves.
    EXPECT_TRUE(QFileInfo::exists(xlsx));
}

// The copy name depends only on the clock's second, so an older file with that name must be
// overwritten by the new content, not kept.
TEST_F(ViewingFixture, CopyReplacesAnEarlierCopyOfTheSameSecond) {
    const QString xlsx = stored(QStringLiteral("informe_1.xlsx"), "nuevo");
    dir.write(QStringLiteral("TEMP/informe_ZELTO_20240315093007.XLSX"), "viejo contenido");
    ASSERT_TRUE(service.doShowFileCopy(xlsx, 3));
    QFile f(temp(QStringLiteral("informe_ZELTO_20240315093007.XLSX")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("nuevo"));
}

// Each failing step must return false and show exactly one error, with the caption "  Error" (two
// leading spaces) and the affected path in the text.
TEST_F(ViewingFixture, FailuresAreReportedWithTheirMessages) {
    const QString xlsx = stored(QStringLiteral("informe_1.xlsx"));
    const QString missing =
        QDir::toNativeSeparators(dir.file(QStringLiteral("projects/E1/7/no.xlsx")));
    const QString tempFolder = QDir::toNativeSeparators(dir.file(QStringLiteral("TEMP")));
    const QString copy = temp(QStringLiteral("informe_ZELTO_20240315093007.XLSX"));
    const struct {
        const char* name;
        std::function<void()> arrange;
        QString path;
        bool desktop;
        QString message;
    } cases[] = {
        {"original missing", [] {}, missing, true,
         QStringLiteral("No existe el informe original: ") + missing},
        {"temporary folder cannot be made",
         [&] { dir.write(QStringLiteral("TEMP"), "un fichero ocupa el nombre"); }, xlsx, true,
         QStringLiteral("No se ha podido crear el directorio temporal: ") + tempFolder},
        {"earlier copy cannot be deleted",
         [&] { dir.write(QStringLiteral("TEMP/informe_ZELTO_20240315093007.XLSX/x"), "x"); }, xlsx,
         true, QStringLiteral("No se ha podido eliminar un informe temporal anterior: ") + copy},
        {"desktop refuses the copy", [] {}, xlsx, false,
         QStringLiteral("No se pudo mostrar el archivo ") + copy},
    };
    for (const auto& c : cases) {
        // TEMP is removed whether it is a folder or a plain file, so every arrange step starts
        // with no TEMP at all.
        QDir(tempFolder).removeRecursively();
        QFile::remove(tempFolder);
        kit.clear();
        // A plain file named TEMP keeps the folder from being made. A folder holding a file under
        // the copy's name cannot be removed as an earlier copy.
        c.arrange();
        desktopAccepts = c.desktop;
        EXPECT_FALSE(service.doShowFileCopy(c.path, 3)) << c.name;
        ASSERT_EQ(kit.shownOf(Kind::Error).size(), 1) << c.name;
        EXPECT_EQ(kit.shownOf(Kind::Error)[0].text, c.message) << c.name;
        EXPECT_EQ(kit.shownOf(Kind::Error)[0].caption, QStringLiteral("  Error")) << c.name;
    }
}

// A null TShellOpen counts as a refusal, and each refusal adds one error naming its own path.
TEST(ShowFile, RefusalShowsTheMessage) {
    TScriptedDialogKit kit;
    EXPECT_TRUE(ShowFile(kit, QStringLiteral("/x/a.pdf"), [](const QString&) { return true; }));
    EXPECT_TRUE(kit.shown().isEmpty());
    EXPECT_FALSE(ShowFile(kit, QStringLiteral("/x/a.pdf"), [](const QString&) { return false; }));
    EXPECT_FALSE(ShowFile(kit, QStringLiteral("/x/b.pdf"), TShellOpen()));
    EXPECT_EQ(kit.textsOf(Kind::Error),
              (QStringList{QStringLiteral("No se pudo mostrar el archivo /x/a.pdf"),
                           QStringLiteral("No se pudo mostrar el archivo /x/b.pdf")}));
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
// The desktop's opener decides by its exit status: xdg-open finding no program for the file
// used to pass for success, since Qt only checks that it starts.
TEST(ShowFile, DesktopOpenerFailureIsReported) {
    const struct {
        const char* name;
        const char* script;
        bool shown;
    } cases[] = {
        {"a program took the file", "#!/bin/sh\nexit 0\n", true},
        {"no program for the file",
         "#!/bin/sh\necho 'xdg-open: no method available for opening' >&2\nexit 3\n", false},
        {"the opener crashed", "#!/bin/sh\nkill -9 $$\n", false},
    };
    // The fake xdg-open goes first on PATH so desktopShellOpen finds it before any other; the
    // saved value is put back after each case.
    const QByteArray path = qgetenv("PATH");
    for (const auto& c : cases) {
        TTempDir bin;
        const QString opener = bin.write(QStringLiteral("xdg-open"), c.script);
        // Owner execute permission is needed for the script to run as a program.
        ASSERT_TRUE(
            QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
        TScriptedDialogKit kit;
        const QString file = bin.write(QStringLiteral("informe.pdf"), "%PDF");
        EXPECT_EQ(ShowFile(kit, file, desktopShellOpen()), c.shown) << c.name;
        EXPECT_EQ(kit.textsOf(Kind::Error),
                  c.shown ? QStringList{}
                          : QStringList{QStringLiteral("No se pudo mostrar el archivo ") + file})
            << c.name;
        qputenv("PATH", path);
    }
}
#endif

// Only kinds 1 and 2 reach the loader; kinds 3 and 0 return true without calling it. The loader's
// result is passed back as is, so the last call returns false. The recorded codes are therefore 1,
// 2, 2.
TEST(DoOpenInput, OnlyStatementAndLedgerReload) {
    TScriptedDialogKit kit;
    TDatosInforme datos;
    TInformeService service(kit, datos);
    TConciliacion con;
    QList<int> asked;
    bool loads = true;
    service.setInputLoader([&](const TConciliacion&, TTipoFichero tipo) {
        asked.append(codigoFichero(tipo));
        return loads;
    });
    EXPECT_TRUE(service.doOpenInput(con, 1));
    EXPECT_TRUE(service.doOpenInput(con, 2));
    EXPECT_TRUE(service.doOpenInput(con, 3));
    EXPECT_TRUE(service.doOpenInput(con, 0));
    loads = false;
    EXPECT_FALSE(service.doOpenInput(con, 2));
    EXPECT_EQ(asked, (QList<int>{1, 2, 2}));
}

}  // namespace
