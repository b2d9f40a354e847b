#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <csignal>

#include "store/DbConnection.h"
#include "store/Schema.h"
#include "tests/support/TestSupport.h"

namespace {

// True once process `pid` holds `file` open (its descriptors as the system lists them).
bool holdsOpen(qint64 pid, const QString& file) {
    const QString target = QFileInfo(file).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::Files | QDir::System))
        if (fd.symLinkTarget() == target)
            return true;
    return false;
}

// The desktop program started as a session starts it, in `folder`.
class DesktopProgram {
  public:
    explicit DesktopProgram(const QString& folder) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder);
        p_.setProcessEnvironment(env);
        p_.setWorkingDirectory(folder);
        p_.start(QStringLiteral(PARDELIA_APP_PATH), QStringList());
    }
    ~DesktopProgram() {
        if (p_.state() != QProcess::NotRunning) {
            p_.kill();
            p_.waitForFinished();
        }
    }
    bool waitHolding(const QString& file) {
        if (!p_.waitForStarted(10000))
            return false;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 30000 && p_.state() == QProcess::Running) {
            if (holdsOpen(p_.processId(), file))
                return true;
            QThread::msleep(50);
        }
        return false;
    }
    // Sends `sig` and gives the program `ms` to end; the time it took, -1 when it did not end.
    qint64 endWith(int sig, int ms) {
        QElapsedTimer t;
        t.start();
        ::kill(static_cast<pid_t>(p_.processId()), sig);
        if (!p_.waitForFinished(ms))
            return -1;
        return t.elapsed();
    }
    QProcess& process() { return p_; }

  private:
    QProcess p_;
};

// A desktop session ends its programs with SIGTERM; the database engine's own handler used to
// hang the program at full processor load while it held the engine's machine-wide lock, so
// that no later start got past it.
TEST(DesktopTermination, SignalsEndTheProgramWithItsDatabaseOpenAndTheNextStartWorks) {
    TTempDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("datos"));
    const QString database = dir.file(QStringLiteral("datos/C43.FDB"));
    {
        TDbConnection creator;
        createC43Database(creator, database, false);
    }
    for (const int sig : {SIGTERM, SIGINT, SIGTERM}) {
        DesktopProgram program(dir.path());
        ASSERT_TRUE(program.waitHolding(database))
            << "signal " << sig << ": " << program.process().readAllStandardError().toStdString();
        const qint64 took = program.endWith(sig, 5000);
        EXPECT_GE(took, 0) << "signal " << sig << " did not end the program within 5 s";
        EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit) << sig;
    }
    // The file is whole and free again for this process.
    TDbConnection after;
    EXPECT_NO_THROW(after.open(database));
}

}  // namespace
