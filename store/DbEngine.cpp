/*
 * Guards the embedded Firebird engine's start and end for the whole process. startLockFile works
 * out where the engine's machine-wide start lock lives. startLockFree probes that file with a
 * non-blocking flock poll before the first attach, and lockedMessage puts the same path into the
 * user's message when the probe gives up. shutdown hands the end of every attachment and engine
 * thread to the client library.
 */
#include "store/DbEngine.h"

#include <ibase.h>
#include <QDir>
#include <QFile>
#include <QThread>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

QString TDbEngine::startLockFile() {
    // An empty or unset FIREBIRD_LOCK falls back to the fixed folder; the file name is the same
    // either way.
    QString folder = qEnvironmentVariable("FIREBIRD_LOCK");
    if (folder.isEmpty())
        folder = QStringLiteral("/tmp/firebird");
    return QDir(folder).filePath(QStringLiteral("fb_init"));
}

bool TDbEngine::startLockFree(int timeoutMs) {
#ifndef _WIN32
    // The engine takes this file with flock(); nobody holds a lock on a file that is missing.
    const int fd = ::open(QFile::encodeName(startLockFile()).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return true;
    bool free = false;
    // Polls every 50 ms, counting only the sleeps: with timeoutMs 120 it tries at 0, 50, 100 and
    // 150 ms, then gives up. With timeoutMs 0 it tries exactly once.
    for (int waited = 0;; waited += 50) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            ::flock(fd, LOCK_UN);
            free = true;
            break;
        }
        if (waited >= timeoutMs)
            break;
        QThread::msleep(50);
    }
    ::close(fd);
    return free;
#else
    // Without flock there is nothing to probe, so the lock always reads as free.
    Q_UNUSED(timeoutMs);
    return true;
#endif
}

QString TDbEngine::lockedMessage() {
    return QStringLiteral(
               "La base de datos está bloqueada por otro proceso...\n"
               "Otro programa que usa la base de datos no ha terminado (fichero de "
               "bloqueo %1). Ciérrelo o espere y vuelva a intentarlo.")
        .arg(QDir::toNativeSeparators(startLockFile()));
}

void TDbEngine::shutdown(unsigned timeoutMs) {
    (void)fb_shutdown(timeoutMs, fb_shutrsn_app_stopped);
}
