#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

// Points the database engine's machine-wide lock folder (FIREBIRD_LOCK) at a folder of this
// build, unless the caller set one: a stray program elsewhere on the machine then cannot
// stall the suite. Called by every test main before anything starts the engine.
void usePrivateEngineLock();

// Path of a fixture under tests/data.
QString testDataPath(const QString& name);

// A fresh temporary folder per test, removed afterwards. Optionally makes it the current
// directory (restored on destruction) for code that works relative to it.
class TTempDir {
  public:
    explicit TTempDir(bool makeCurrent = false);
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return QDir(dir_.path()).filePath(name); }
    // Writes raw bytes to a file in the folder and returns its path.
    QString write(const QString& name, const QByteArray& bytes) const;

  private:
    QTemporaryDir dir_;
    QString previous_;
};
