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

// Takes read permission away from a file in `dir` for the scope. Permissions do not stop root,
// so a test run as root acts meanwhile as the user "nobody" (and the folder is opened to it).
class TSinPermisoLectura {
  public:
    TSinPermisoLectura(const TTempDir& dir, const QString& file);
    ~TSinPermisoLectura();
    TSinPermisoLectura(const TSinPermisoLectura&) = delete;
    TSinPermisoLectura& operator=(const TSinPermisoLectura&) = delete;

  private:
    QString file_;
    bool comoOtro_ = false;
};
