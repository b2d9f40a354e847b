/*
 * Parses an OLE2 compound file held in memory and returns its workbook stream. readHeader
 * validates the header and records the sector geometry, and readFat then gathers the allocation
 * table from the header and any DIFAT sectors; both must run before any chain is followed.
 * workbookStream reads the directory chain, picks the stream entry, and reads it either from
 * regular sectors or, below the mini cutoff, from 64-byte units inside the root entry's mini
 * stream. Every offset is checked against the buffer and any inconsistency goes to damaged().
 * data_ refers to the caller's buffer, so the object must not outlive it.
 */
#include "sheet/CompoundFile.h"

#include <algorithm>
#include <string>
#include <vector>

#include "sheet/BiffBytes.h"

namespace biff {

namespace {

constexpr std::uint32_t kEndOfChain = 0xFFFFFFFEu;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFFu;

// The compound file container (sectors, allocation tables, directory) around the workbook.
class CompoundFile {
  public:
    // bytes_ views the same buffer as data_; it is used for the little-endian field reads.
    explicit CompoundFile(const QByteArray& data)
        : data_(data), bytes_(data.constData(), data.size()) {}

    QByteArray workbookStream() {
        readHeader();
        readFat();
        const QByteArray dir = readChain(dirStart_, fat_, sectorSize_, 0, false);
        const Bytes d(dir.constData(), static_cast<std::size_t>(dir.size()));
        struct Entry {
            QString name;
            int type = 0;
            std::uint32_t start = 0;
            std::uint64_t size = 0;
        };
        std::vector<Entry> entries;
        // Directory entries are fixed 128-byte records; a trailing partial record is ignored.
        for (std::size_t off = 0; off + 128 <= d.size(); off += 128) {
            Entry e;
            // The stored length counts bytes including the two-byte terminator, so "Workbook" has
            // length 18, giving 16 bytes and 8 UTF-16 characters; lengths outside 2..64 leave the
            // name empty.
            const std::uint16_t nameLen = d.u16(off + 0x40);
            if (nameLen >= 2 && nameLen <= 64) {
                const auto* raw = reinterpret_cast<const char16_t*>(d.at(off, nameLen - 2));
                std::u16string s(raw, raw + (nameLen - 2) / 2);
                e.name = QString::fromStdU16String(s);
            }
            e.type = d.u8(off + 0x42);
            e.start = d.u32(off + 0x74);
            e.size = d.u32(off + 0x78);
            // Only version 4 files use the high 32 bits of the size; in version 3 they are
            // ignored.
            if (major_ == 4)
                e.size |= std::uint64_t(d.u32(off + 0x7C)) << 32;
            entries.push_back(e);
        }
        // The first entry must be of type 5, the root, whose chain is read below as the mini
        // stream.
        if (entries.empty() || entries.front().type != 5)
            damaged();
        const Entry* book = nullptr;
        for (const Entry& e : entries) {
            // Only a stream entry (type 2) named Workbook or Book, in any letter case, is
            // accepted, and the first match wins.
            if (e.type == 2 &&
                (e.name.compare(QLatin1String("Workbook"), Qt::CaseInsensitive) == 0 ||
                 e.name.compare(QLatin1String("Book"), Qt::CaseInsensitive) == 0)) {
                book = &e;
                break;
            }
        }
        if (!book) {
            // A password-protected .xlsx travels as an encrypted package in this container.
            for (const Entry& e : entries)
                if (e.name == QLatin1String("EncryptedPackage"))
                    fail(QStringLiteral("el libro está protegido con contraseña"));
            fail(QStringLiteral("el fichero no contiene un libro de Excel"));
        }
        // A stream cannot be larger than the file holding it, so an impossible size is rejected
        // before any chain is followed.
        if (book->size > static_cast<std::uint64_t>(data_.size()))
            damaged();
        // Streams at or above the cutoff from the header live in regular sectors and are read with
        // the main allocation table.
        if (book->size >= miniCutoff_)
            return readChain(book->start, fat_, sectorSize_, book->size, true);
        // Small streams live in the mini stream, kept in the root entry's chain.
        const Entry& root = entries.front();
        if (root.size > static_cast<std::uint64_t>(data_.size()))
            damaged();
        miniStream_ = readChain(root.start, fat_, sectorSize_, root.size, true);
        // When the mini FAT is absent, the table stays empty, and reading a small stream then
        // fails in readChain unless its start is already end-of-chain.
        const QByteArray miniFatBytes = miniFatStart_ == kEndOfChain
                                            ? QByteArray()
                                            : readChain(miniFatStart_, fat_, sectorSize_, 0, false);
        std::vector<std::uint32_t> miniFat;
        const Bytes m(miniFatBytes.constData(), static_cast<std::size_t>(miniFatBytes.size()));
        for (std::size_t off = 0; off + 4 <= m.size(); off += 4)
            miniFat.push_back(m.u32(off));
        // Mini sectors are 64-byte units addressed inside miniStream_, so sector 3 starts at byte
        // 192 of that stream.
        return readChain(book->start, miniFat, 64, book->size, true, &miniStream_);
    }

  private:
    // Fewer than 512 bytes cannot hold a header. Only version 3 with shift 9 (512-byte sectors) or
    // version 4 with shift 12 (4096-byte sectors) passes.
    void readHeader() {
        if (bytes_.size() < 512)
            damaged();
        major_ = bytes_.u16(0x1A);
        const std::uint16_t shift = bytes_.u16(0x1E);
        if (bytes_.u16(0x1C) != 0xFFFE ||
            !((major_ == 3 && shift == 9) || (major_ == 4 && shift == 12)))
            damaged();
        sectorSize_ = 1u << shift;
        numFat_ = bytes_.u32(0x2C);
        dirStart_ = bytes_.u32(0x30);
        miniCutoff_ = bytes_.u32(0x38);
        miniFatStart_ = bytes_.u32(0x3C);
        difatStart_ = bytes_.u32(0x44);
        numDifat_ = bytes_.u32(0x48);
        // Each count must be non-zero where required and no larger than the number of sectors the
        // file could hold, which bounds the loops in readFat.
        if (numFat_ == 0 || numFat_ > sectorCount() || numDifat_ > sectorCount())
            damaged();
    }

    std::uint64_t sectorCount() const { return bytes_.size() / sectorSize_; }

    // Sector numbers are counted after the header, which occupies the first sector-sized block:
    // with 512-byte sectors, sector 0 starts at byte 512. Any sector that would run past the
    // buffer is rejected.
    std::size_t sectorOffset(std::uint32_t sector) const {
        const std::uint64_t off = (std::uint64_t(sector) + 1) * sectorSize_;
        if (off + sectorSize_ > bytes_.size())
            damaged();
        return static_cast<std::size_t>(off);
    }

    // The header lists up to 109 FAT sector numbers. Any further ones come from DIFAT sectors,
    // each holding sectorSize/4 - 1 entries (127 for 512-byte sectors) followed by the number of
    // the next DIFAT sector.
    void readFat() {
        std::vector<std::uint32_t> fatSectors;
        for (std::uint32_t i = 0; i < 109 && fatSectors.size() < numFat_; ++i)
            fatSectors.push_back(bytes_.u32(0x4C + 4 * i));
        std::uint32_t next = difatStart_;
        for (std::uint32_t n = 0; n < numDifat_ && fatSectors.size() < numFat_; ++n) {
            const std::size_t off = sectorOffset(next);
            const std::uint32_t perSector = sectorSize_ / 4 - 1;
            for (std::uint32_t i = 0; i < perSector && fatSectors.size() < numFat_; ++i)
                fatSectors.push_back(bytes_.u32(off + 4 * i));
            next = bytes_.u32(off + 4 * perSector);
        }
        // Running out of DIFAT sectors before numFat_ entries are collected means the header
        // overstated the table.
        if (fatSectors.size() != numFat_)
            damaged();
        // Each FAT sector contributes sectorSize/4 entries, for example 128 entries with 512-byte
        // sectors.
        fat_.reserve(std::size_t(numFat_) * (sectorSize_ / 4));
        for (std::uint32_t s : fatSectors) {
            const std::size_t off = sectorOffset(s);
            for (std::uint32_t i = 0; i < sectorSize_ / 4; ++i)
                fat_.push_back(bytes_.u32(off + 4 * i));
        }
    }

    // Follows a chain of sectors; `size` 0 reads the whole chain. Each sector is visited at
    // most once, so a looping chain cannot hang us.
    QByteArray readChain(std::uint32_t start, const std::vector<std::uint32_t>& table,
                         std::uint32_t unit, std::uint64_t size, bool exact,
                         const QByteArray* container = nullptr) const {
        QByteArray out;
        std::uint32_t s = start;
        // Counting steps against the table size ends any chain longer than the table, which is
        // what stops a cycle.
        std::uint64_t steps = 0;
        const std::uint64_t limit = table.size();
        while (s != kEndOfChain) {
            if (s >= table.size() || ++steps > limit || s == kFreeSector)
                damaged();
            if (container) {
                const std::uint64_t off = std::uint64_t(s) * unit;
                if (off + unit > static_cast<std::uint64_t>(container->size()))
                    damaged();
                out.append(container->constData() + off, unit);
            } else {
                out.append(data_.constData() + sectorOffset(s), unit);
            }
            // With a size given, reading stops once enough bytes are collected. For size 1000 and
            // 512-byte units, it stops after two units (1024 bytes) and then truncates to 1000.
            if (size > 0 && static_cast<std::uint64_t>(out.size()) >= size)
                break;
            s = table[s];
        }
        if (size > 0) {
            // exact demands the chain cover the whole stated size; otherwise a shorter result is
            // returned as it is.
            if (exact && static_cast<std::uint64_t>(out.size()) < size)
                damaged();
            out.truncate(static_cast<qsizetype>(std::min<std::uint64_t>(size, out.size())));
        }
        return out;
    }

    const QByteArray& data_;
    Bytes bytes_;
    std::uint16_t major_ = 3;
    std::uint32_t sectorSize_ = 512;
    std::uint32_t numFat_ = 0, dirStart_ = 0, miniCutoff_ = 4096, miniFatStart_ = 0;
    std::uint32_t difatStart_ = 0, numDifat_ = 0;
    std::vector<std::uint32_t> fat_;
    QByteArray miniStream_;
};

}  // namespace

// The CompoundFile lives only for this call, so its reference to `file` never dangles.
QByteArray readWorkbookStream(const QByteArray& file) {
    CompoundFile cfb(file);
    return cfb.workbookStream();
}

}  // namespace biff
