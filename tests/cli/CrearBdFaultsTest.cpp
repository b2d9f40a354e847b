#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <csignal>

#include "store/DbConnection.h"
#include "tests/cli/CliRunner.h"
#include "tests/support/TestSupport.h"

namespace {

// crear-bd run in `cwd` with files limited to `limitBytes`, as on a disk that fills up. With
// `survive` a write past the limit fails; without it the process is killed there.
CliRun crearBdLimited(const QString& cwd, rlim_t limitBytes, bool survive) {
    QProcess p;
    p.setWorkingDirectory(cwd);
    p.setChildProcessModifier([limitBytes, survive] {
        rlimit limit{limitBytes, limitBytes};
        setrlimit(RLIMIT_FSIZE, &limit);
        signal(SIGXFSZ, survive ? SIG_IGN : SIG_DFL);
    });
    p.start(QStringLiteral(PARDELIA_CLI_PATH),
            {QStringLiteral("crear-bd"), QStringLiteral("datos/C43.FDB")});
    return finishCli(p, 60000);
}

void expectOpens(const QString& path) {
    TDbConnection con;
    EXPECT_NO_THROW(con.open(path)) << path.toStdString();
}

// A full disk or a kill during the creation used to leave a half-made database under the
// final name; every retry then said it existed and the desktop program started on it.
TEST(CrearBdFaults, AFailedOrKilledCreationLeavesNothingUnderTheName) {
    // Around 600 KB the database file itself hits the limit (a whole one takes about 2 MB) and
    // the command fails with its message; depending on the state of the engine's own shared
    // files it may instead die of SIGBUS there. Either way nothing may stand under the name.
    const struct {
        const char* name;
        rlim_t limit;
        bool survive;
    } cases[] = {
        {"disk full midway", 600 * 1024, true},
        {"killed midway", 600 * 1024, false},
        {"disk full at the start", 16 * 1024, true},
    };
    for (const auto& c : cases) {
        TTempDir dir;
        const QString file = dir.file(QStringLiteral("datos/C43.FDB"));
        const CliRun r = crearBdLimited(dir.path(), c.limit, c.survive);
        EXPECT_NE(r.exitCode, 0) << c.name;
        if (r.exitCode == 1) {
            EXPECT_TRUE(r.err.contains(QStringLiteral("No se ha podido crear la base de datos")))
                << c.name << ": " << r.err.toStdString();
            // Nothing at all is left in the folder, the temporary file included.
            EXPECT_TRUE(QDir(dir.file(QStringLiteral("datos")))
                            .entryList(QDir::Files | QDir::Hidden)
                            .isEmpty())
                << c.name;
        }
        EXPECT_FALSE(QFileInfo::exists(file)) << c.name;
        // The retry is not stopped by anything left behind.
        const CliRun again =
            runCli({QStringLiteral("crear-bd"), QStringLiteral("datos/C43.FDB")}, dir.path());
        EXPECT_EQ(again.exitCode, 0) << c.name << ": " << again.err.toStdString();
        expectOpens(file);
    }
}

// Another program stuck while holding the engine's machine-wide start lock used to make every
// later start wait forever without a word.
TEST(CrearBdFaults, AnEngineLockedByAnotherProcessIsReportedWithinSeconds) {
    TTempDir dir;
    const QString lockFolder = dir.file(QStringLiteral("lock"));
    ASSERT_TRUE(QDir().mkpath(lockFolder));
    const int fd =
        ::open(QFile::encodeName(QDir(lockFolder).filePath(QStringLiteral("fb_init"))).constData(),
               O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD_LOCK"), lockFolder);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir.path());
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral(PARDELIA_CLI_PATH), {QStringLiteral("crear-bd")});
    const bool ended = p.waitForFinished(20000);
    const qint64 took = t.elapsed();
    if (!ended) {
        p.kill();
        p.waitForFinished();
    }
    ::close(fd);
    ASSERT_TRUE(ended) << "crear-bd waited on the locked engine";
    EXPECT_LT(took, 15000);
    EXPECT_EQ(p.exitCode(), 1);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("La base de datos está bloqueada por otro proceso...")))
        << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("datos/C43.FDB"))));

    // Once the lock is let go the same start works.
    p.start(QStringLiteral(PARDELIA_CLI_PATH), {QStringLiteral("crear-bd")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

}  // namespace
