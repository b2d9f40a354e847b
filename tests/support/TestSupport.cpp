/*
 * Supplies the shared test helpers: a private lock folder for the engine, fixture paths, temporary
 * folders that can serve as the current directory, and a scope that removes a file's read
 * permission.
 */
#include "tests/support/TestSupport.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <stdexcept>

void usePrivateEngineLock() {
    // A FIREBIRD_LOCK already set by the caller wins; otherwise the folder is made before the
    // variable names it.
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        const QString folder = QStringLiteral(PARDELIA_TEST_ENGINE_LOCK);
        QDir().mkpath(folder);
        qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
    }
}

QString testDataPath(const QString& name) {
    return QDir(QStringLiteral(PARDELIA_TEST_DATA)).filePath(name);
}

TTempDir::TTempDir(bool makeCurrent) {
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    if (makeCurrent) {
        // previous_ is set only here, so the destructor restores the directory only for folders
        // made current.
        previous_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
    }
}

TTempDir::~TTempDir() {
    if (!previous_.isEmpty())
        QDir::setCurrent(previous_);
}

QString TTempDir::write(const QString& name, const QByteArray& bytes) const {
    const QString p = file(name);
    // Parent folders are made first, so names with subfolders work.
    QDir().mkpath(QFileInfo(p).path());
    QFile f(p);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file");
    return p;
}

TSinPermisoLectura::TSinPermisoLectura(const TTempDir& dir, const QString& file) : file_(file) {
    if (::chmod(QFile::encodeName(file).constData(), 0) != 0)
        throw std::runtime_error("cannot take the read permission away");
    // Root ignores permission bits, so the folder is opened to others and the effective user
    // switched; comoOtro_ tells the destructor to switch back.
    if (::geteuid() == 0) {
        if (::chmod(QFile::encodeName(dir.path()).constData(), 0755) != 0 || ::seteuid(65534) != 0)
            throw std::runtime_error("cannot act as another user");
        comoOtro_ = true;
    }
}

TSinPermisoLectura::~TSinPermisoLectura() {
    // Root is regained before restoring mode 0644, and the run aborts rather than go on as another
    // user.
    if (comoOtro_ && ::seteuid(0) != 0)
        std::abort();
    (void)::chmod(QFile::encodeName(file_).constData(), 0644);
}
