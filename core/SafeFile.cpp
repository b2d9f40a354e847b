#include "core/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

QString systemReason(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

// Makes the written bytes durable; write errors a full disk held back surface here.
bool syncFile(const QString& path, QString* error) {
    const QByteArray name = QFile::encodeName(path);
#ifdef _WIN32
    const int fd = _open(name.constData(), _O_RDWR | _O_BINARY);
    if (fd < 0 || _commit(fd) != 0 || _close(fd) != 0) {
#else
    const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
#endif
        if (error)
            *error = systemReason(errno);
        return false;
    }
#ifndef _WIN32
    if (::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        if (error)
            *error = systemReason(err);
        return false;
    }
    if (::close(fd) != 0) {
        if (error)
            *error = systemReason(errno);
        return false;
    }
#endif
    return true;
}

// The rename itself must reach the disk too, or a crash may bring back the old name.
void syncFolder(const QString& folder) {
#ifndef _WIN32
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder);
#endif
}

QString failure(const QString& file, const QString& reason) {
    return QStringLiteral("no se ha podido escribir %1: %2")
        .arg(QDir::toNativeSeparators(file), reason);
}

}  // namespace

TSafeFile::TSafeFile(const QString& destination) : destination_(destination) {
    const QFileInfo info(destination);
    temp_ = info.dir().filePath(
        QStringLiteral(".~%1.%2.tmp")
            .arg(info.fileName(), QUuid::createUuid().toString(QUuid::Id128).left(8)));
}

TSafeFile::~TSafeFile() {
    if (!done_)
        discard();
}

void TSafeFile::discard() {
    done_ = true;
    (void)QFile::remove(temp_);
}

bool TSafeFile::commit(QString* error) {
    if (done_) {
        if (error)
            *error = failure(destination_, QStringLiteral("la escritura ya se había cerrado"));
        return false;
    }
    QString reason;
    if (!QFileInfo(temp_).isFile()) {
        reason = QStringLiteral("no se ha creado el fichero");
    } else if (syncFile(temp_, &reason)) {
        // rename() replaces the destination in one step: never a moment without a whole file.
        if (std::rename(QFile::encodeName(temp_).constData(),
                        QFile::encodeName(destination_).constData()) == 0) {
            done_ = true;
            syncFolder(QFileInfo(destination_).absolutePath());
            return true;
        }
        reason = systemReason(errno);
    }
    discard();
    if (error)
        *error = failure(destination_, reason);
    return false;
}

bool writeFileSafely(const QString& path, const QByteArray& bytes, QString* error) {
    TSafeFile safe(path);
    QFile out(safe.tempPath());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size() ||
        !out.flush()) {
        if (error)
            *error = failure(path, out.errorString());
        return false;
    }
    out.close();
    if (out.error() != QFileDevice::NoError) {
        if (error)
            *error = failure(path, out.errorString());
        return false;
    }
    return safe.commit(error);
}

bool copyFileSafely(const QString& source, const QString& destination, QString* error) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("no se ha podido leer %1: %2")
                         .arg(QDir::toNativeSeparators(source), in.errorString());
        return false;
    }
    TSafeFile safe(destination);
    QFile out(safe.tempPath());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = failure(destination, out.errorString());
        return false;
    }
    constexpr qint64 kChunk = 1 << 20;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kChunk);
        if (in.error() != QFileDevice::NoError) {
            if (error)
                *error = QStringLiteral("no se ha podido leer %1: %2")
                             .arg(QDir::toNativeSeparators(source), in.errorString());
            return false;
        }
        if (out.write(chunk) != chunk.size()) {
            if (error)
                *error = failure(destination, out.errorString());
            return false;
        }
    }
    if (!out.flush()) {
        if (error)
            *error = failure(destination, out.errorString());
        return false;
    }
    out.close();
    return safe.commit(error);
}
