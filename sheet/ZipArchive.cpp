/*
 * Reads xlsx parts from a zip archive through minizip. open walks the central directory once and
 * stores each entry's directory position in entries_ under its lower-cased name. Later lookups
 * therefore ignore case and jump straight to an entry with unzGoToFilePos64 instead of walking the
 * directory again. openStream positions and opens one entry, and readStream hands out its bytes in
 * pieces while counting them against the per-entry cap and totalRead_; read loops readStream into
 * a vector. Only one entry is open at a time: streamOpen_ tracks it, and opening another entry or
 * destroying the archive closes it first.
 */
#include "sheet/ZipArchive.h"

#include <minizip/unzip.h>
#include <QFile>
#include <algorithm>

namespace {

void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

}  // namespace

// The open entry is closed before the archive handle it belongs to.
TZipArchive::~TZipArchive() {
    if (zip_ && streamOpen_)
        unzCloseCurrentFile(static_cast<unzFile>(zip_));
    if (zip_)
        unzClose(static_cast<unzFile>(zip_));
}

bool TZipArchive::open(const QString& path, QString* error) {
    const QByteArray encoded = QFile::encodeName(path);
    unzFile zf = unzOpen64(encoded.constData());
    if (!zf) {
        setError(error, QStringLiteral("no es un archivo zip válido o está dañado"));
        return false;
    }
    // Stored before indexing, so the destructor releases the handle even when open fails further
    // down.
    zip_ = zf;
    int rc = unzGoToFirstFile(zf);
    int count = 0;
    while (rc == UNZ_OK) {
        // The entry that pushes the count to kMaxEntries + 1 fails the whole open, before its name
        // is read.
        if (++count > kMaxEntries) {
            setError(error, QStringLiteral("el archivo zip tiene demasiadas entradas"));
            return false;
        }
        char name[1024];
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zf, &info, name, sizeof name, nullptr, 0, nullptr, 0) !=
            UNZ_OK) {
            setError(error, QStringLiteral("el directorio del archivo zip está dañado"));
            return false;
        }
        unz64_file_pos pos{};
        if (unzGetFilePos64(zf, &pos) != UNZ_OK) {
            setError(error, QStringLiteral("el directorio del archivo zip está dañado"));
            return false;
        }
        // Names longer than the buffer come back cut; such entries are never parts we need.
        const auto length = std::min<std::size_t>(info.size_filename, sizeof name - 1);
        // Keys are lower-cased UTF-8, so two names that differ only in case collapse into one key,
        // and insert keeps the later entry.
        const QString key = QString::fromUtf8(name, static_cast<qsizetype>(length)).toLower();
        entries_.insert(key, Entry{pos.pos_in_zip_directory, pos.num_of_file});
        rc = unzGoToNextFile(zf);
    }
    // The walk must end with UNZ_END_OF_LIST_OF_FILE; any other code means it stopped partway
    // through the directory.
    if (rc != UNZ_END_OF_LIST_OF_FILE) {
        setError(error, QStringLiteral("el directorio del archivo zip está dañado"));
        return false;
    }
    return true;
}

bool TZipArchive::contains(const QString& name) const {
    return entries_.contains(name.toLower());
}

bool TZipArchive::openStream(const QString& name, std::size_t maxBytes, QString* error) {
    // An entry still open from an earlier call is closed and abandoned before the new one is
    // looked up.
    if (streamOpen_) {
        unzCloseCurrentFile(static_cast<unzFile>(zip_));
        streamOpen_ = false;
    }
    auto it = entries_.constFind(name.toLower());
    if (!zip_ || it == entries_.constEnd()) {
        setError(error, QStringLiteral("falta la parte %1").arg(name));
        return false;
    }
    unzFile zf = static_cast<unzFile>(zip_);
    unz64_file_pos pos{it->directoryOffset, it->fileNumber};
    unz_file_info64 info{};
    if (unzGoToFilePos64(zf, &pos) != UNZ_OK ||
        unzGetCurrentFileInfo64(zf, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        setError(error, QStringLiteral("no se puede leer la parte %1").arg(name));
        return false;
    }
    // Bit 0 of the general purpose flag marks an encrypted entry, which is refused before it is
    // opened.
    if (info.flag & 1u) {
        setError(error, QStringLiteral("la parte %1 está cifrada").arg(name));
        return false;
    }
    if (unzOpenCurrentFile(zf) != UNZ_OK) {
        setError(error, QStringLiteral("no se puede abrir la parte %1").arg(name));
        return false;
    }
    // The per-entry counters restart here, while totalRead_ keeps running across entries.
    streamName_ = name;
    streamCap_ = maxBytes;
    streamRead_ = 0;
    streamOpen_ = true;
    return true;
}

long long TZipArchive::readStream(char* buffer, std::size_t capacity, QString* error) {
    if (!streamOpen_)
        return 0;
    unzFile zf = static_cast<unzFile>(zip_);
    // The request is clamped to 1 GiB because the library takes an unsigned length and returns an
    // int count.
    const int n = unzReadCurrentFile(
        zf, buffer, static_cast<unsigned>(std::min<std::size_t>(capacity, 1u << 30)));
    // A piece that carries the running count past streamCap_ fails. With a 10 MiB cap and 10 MiB
    // already read, any further nonzero piece fails and the message shows 10; reading exactly up
    // to the cap passes.
    QString failure;
    if (n < 0)
        failure = QStringLiteral("la parte %1 está dañada").arg(streamName_);
    else if (streamRead_ + static_cast<std::size_t>(n) > streamCap_)
        failure = QStringLiteral("la parte %1 ocupa más de %2 MB descomprimida")
                      .arg(streamName_)
                      .arg(streamCap_ / (1024 * 1024));
    // At end of data, closing the entry is where minizip checks the CRC, so a clean end needs that
    // close to succeed.
    if (n == 0) {
        streamOpen_ = false;
        if (unzCloseCurrentFile(zf) != UNZ_OK)
            failure = QStringLiteral("la parte %1 está dañada (CRC)").arg(streamName_);
        else
            return 0;
    }
    if (!failure.isEmpty()) {
        // After a failed end-of-data close the entry is already marked closed, so it is not closed
        // a second time.
        if (streamOpen_)
            unzCloseCurrentFile(zf);
        streamOpen_ = false;
        setError(error, failure);
        return -1;
    }
    // Bytes are counted only once a piece has passed every check.
    streamRead_ += static_cast<std::size_t>(n);
    totalRead_ += static_cast<std::size_t>(n);
    return n;
}

bool TZipArchive::read(const QString& name, std::size_t maxBytes, std::vector<char>& out,
                       QString* error) {
    out.clear();
    if (!openStream(name, maxBytes, error))
        return false;
    // Reads in 64 KiB pieces; on any failure out is emptied, so a caller never sees a partial
    // entry.
    char buffer[65536];
    for (;;) {
        const long long n = readStream(buffer, sizeof buffer, error);
        if (n < 0) {
            out.clear();
            return false;
        }
        if (n == 0)
            return true;
        out.insert(out.end(), buffer, buffer + n);
    }
}
