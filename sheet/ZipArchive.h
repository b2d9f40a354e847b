#pragma once

#include <QHash>
#include <QString>
#include <cstdint>
#include <vector>

// Read-only zip archive for the xlsx reader. Entries are looked up without regard to case and
// read with a cap on their uncompressed size, whatever the archive claims, so a zip bomb
// stops at the cap instead of filling memory.
class TZipArchive {
  public:
    TZipArchive() = default;
    ~TZipArchive();
    TZipArchive(const TZipArchive&) = delete;
    TZipArchive& operator=(const TZipArchive&) = delete;

    // Opens the archive and indexes its entries (at most kMaxEntries).
    [[nodiscard]] bool open(const QString& path, QString* error);
    bool contains(const QString& name) const;
    // Whole uncompressed entry into `out`. Fails on a missing, encrypted or damaged entry
    // (CRC included), or one that inflates to more than `maxBytes`.
    [[nodiscard]] bool read(const QString& name, std::size_t maxBytes, std::vector<char>& out,
                            QString* error);
    // Opens an entry for reading in pieces with readStream (one entry at a time), with the same
    // checks and cap as read.
    [[nodiscard]] bool openStream(const QString& name, std::size_t maxBytes, QString* error);
    // Next piece of the open entry into `buffer`; 0 at its end (the CRC checked), -1 on a
    // failure with the reason in `error`.
    long long readStream(char* buffer, std::size_t capacity, QString* error);
    // Uncompressed bytes handed out so far, for a cap over the whole workbook.
    std::uint64_t totalRead() const { return totalRead_; }

    static constexpr int kMaxEntries = 20000;

  private:
    struct Entry {
        std::uint64_t directoryOffset = 0;
        std::uint64_t fileNumber = 0;
    };
    void* zip_ = nullptr;
    QHash<QString, Entry> entries_;
    std::uint64_t totalRead_ = 0;
    QString streamName_;
    std::size_t streamCap_ = 0;
    std::size_t streamRead_ = 0;
    bool streamOpen_ = false;
};
