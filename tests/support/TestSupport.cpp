#include "tests/support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <stdexcept>

void usePrivateEngineLock() {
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
    QDir().mkpath(QFileInfo(p).path());
    QFile f(p);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file");
    return p;
}
