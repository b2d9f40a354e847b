#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

// Points the embedded database engine at a lock folder of this user's tests (unless the caller
// chose one), so that a stray engine elsewhere on the machine cannot stall the suite. Child
// processes inherit it, so they and the test share locks on the same files.
void usePrivateFirebirdLock();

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
