/*
 * Tests the file-replacing helpers. TSafeFile writes to a temporary path and replaces the target
 * only on commit. writeFileSafely and copyFileSafely build on that behaviour. In every case the
 * target holds either its old content or the whole new one, no temporary file is left behind, and
 * errors name the file.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/SafeFile.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestSupport.h"

namespace {

// Returns a marker when the file cannot be opened, so a missing file never equals the expected
// content.
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ninguno>");
}

QStringList filesIn(const TTempDir& dir) {
    // Hidden files are listed too, so a leftover temporary file shows up whatever its name.
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

TEST(SafeFile, TheNameHoldsTheOldOrTheWholeNewFileNeverAPart) {
    TTempDir dir;
    const QString path = dir.file(QStringLiteral("copia.txt"));
    ASSERT_TRUE(writeFileSafely(path, "anterior", nullptr));
    {
        TSafeFile safe(path);
        EXPECT_EQ(QFileInfo(safe.tempPath()).absolutePath(), QFileInfo(path).absolutePath());
        QFile out(safe.tempPath());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("a medias");
        out.close();
        EXPECT_EQ(contents(path), "anterior");
        // Left without commit, as when the writer fails or throws.
    }
    // Destroying it without commit removes the temporary file and keeps the old content.
    EXPECT_EQ(filesIn(dir), QStringList{QStringLiteral("copia.txt")});
    EXPECT_EQ(contents(path), "anterior");

    QString error;
    ASSERT_TRUE(writeFileSafely(path, "nuevo", &error)) << error.toStdString();
    EXPECT_EQ(contents(path), "nuevo");
    EXPECT_EQ(filesIn(dir), QStringList{QStringLiteral("copia.txt")});
}

// Committing before anything was written to the temporary path fails and creates no file.
TEST(SafeFile, ACommitWithoutContentFailsAndNamesTheFile) {
    TTempDir dir;
    const QString path = dir.file(QStringLiteral("informe.pdf"));
    TSafeFile safe(path);
    QString error;
    EXPECT_FALSE(safe.commit(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("informe.pdf"))) << error.toStdString();
    EXPECT_TRUE(filesIn(dir).isEmpty());
}

TEST(SafeFile, FullDiskKeepsThePreviousFileOrNone) {
    TTempDir dir;
    // 64 KiB, well beyond the 4096 given to fullDisk below.
    const QByteArray big(64 * 1024, 'x');
    const QString source = dir.write(QStringLiteral("origen.n43"), big);
    const QString kept = dir.write(QStringLiteral("extracto.n43"), "anterior");
    const QString fresh = dir.file(QStringLiteral("mayor.csv"));
    QString copyError, writeError;
    bool copied = true, written = true;
    {
        // Both writes are expected to fail while fullDisk lives; its scope ends with the block.
        const TFileSizeLimit fullDisk(4096);
        copied = copyFileSafely(source, kept, &copyError);
        written = writeFileSafely(fresh, big, &writeError);
    }
    EXPECT_FALSE(copied);
    EXPECT_TRUE(copyError.contains(QStringLiteral("extracto.n43"))) << copyError.toStdString();
    EXPECT_EQ(contents(kept), "anterior");
    EXPECT_FALSE(written);
    EXPECT_TRUE(writeError.contains(QStringLiteral("mayor.csv"))) << writeError.toStdString();
    EXPECT_EQ(filesIn(dir),
              (QStringList{QStringLiteral("extracto.n43"), QStringLiteral("origen.n43")}));

    // After the limit is gone the same copy succeeds. A missing source fails and is named in the
    // error.
    ASSERT_TRUE(copyFileSafely(source, kept, &copyError)) << copyError.toStdString();
    EXPECT_EQ(contents(kept), big);
    EXPECT_FALSE(copyFileSafely(dir.file(QStringLiteral("no-existe")), kept, &copyError));
    EXPECT_TRUE(copyError.contains(QStringLiteral("no-existe"))) << copyError.toStdString();
}

}  // namespace
