#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Runs the built pardelia-cli and keeps its exit status and both outputs.
struct CliRun {
    int exitCode = -1;  // -1 when it crashed or did not end within a minute
    QString out;
    QString err;
};

// Waits for a started run and collects what it wrote; a run that outlives `timeoutMs` is
// killed and reported with exit code -1.
inline CliRun finishCli(QProcess& p, int timeoutMs) {
    CliRun r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

inline CliRun runCli(const QStringList& args, const QString& workingDir = {}) {
    QProcess p;
    if (!workingDir.isEmpty())
        p.setWorkingDirectory(workingDir);
    p.start(QStringLiteral(PARDELIA_CLI_PATH), args);
    return finishCli(p, 60000);
}
