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
};
