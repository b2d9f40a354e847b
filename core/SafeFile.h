#pragma once

#include <QByteArray>
#include <QString>

// Writing a file so that its final name only ever holds a complete file: the content goes to
// a temporary name in the destination's folder, is flushed to the disk and is then renamed
// over the destination in one step. Until commit() the destination keeps its previous content
// (or stays absent); an object destroyed without a successful commit removes its temporary
// file, so a failed or interrupted write leaves nothing under either name.
class TSafeFile {
  public:
    explicit TSafeFile(const QString& destination);
    ~TSafeFile();
    TSafeFile(const TSafeFile&) = delete;
    TSafeFile& operator=(const TSafeFile&) = delete;

    QString destination() const { return destination_; }
    // Where the writer puts the content: a hidden name beside the destination.
    QString tempPath() const { return temp_; }

    // Flushes the temporary file to the disk and renames it over the destination. False with
    // the reason (Spanish, naming the file) in `error` when the file could not be completed;
    // the temporary file is then removed and the destination left as it was.
    [[nodiscard]] bool commit(QString* error);
    // Removes the temporary file; the destination is not touched.
    void discard();

  private:
    QString destination_;
    QString temp_;
    bool done_ = false;
};

// Writes `bytes` as the whole content of `path` through a TSafeFile. False with the reason in
// `error` (the previous file stays).
[[nodiscard]] bool writeFileSafely(const QString& path, const QByteArray& bytes, QString* error);

// Copies `source` to `destination` through a TSafeFile, replacing an older copy only once the
// new one is complete. False with the reason in `error`.
[[nodiscard]] bool copyFileSafely(const QString& source, const QString& destination,
                                  QString* error);
