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

TZipArchive::~TZipArchive() {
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
    zip_ = zf;
    int rc = unzGoToFirstFile(zf);
    int count = 0;
    while (rc == UNZ_OK) {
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
        const QString key = QString::fromUtf8(name, static_cast<qsizetype>(length)).toLower();
        entries_.insert(key, Entry{pos.pos_in_zip_directory, pos.num_of_file});
        rc = unzGoToNextFile(zf);
    }
    if (rc != UNZ_END_OF_LIST_OF_FILE) {
        setError(error, QStringLiteral("el directorio del archivo zip está dañado"));
        return false;
    }
    return true;
}

bool TZipArchive::contains(const QString& name) const {
    return entries_.contains(name.toLower());
}

bool TZipArchive::read(const QString& name, std::size_t maxBytes, std::vector<char>& out,
                       QString* error) {
    out.clear();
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
    if (info.flag & 1u) {
        setError(error, QStringLiteral("la parte %1 está cifrada").arg(name));
        return false;
    }
    if (unzOpenCurrentFile(zf) != UNZ_OK) {
        setError(error, QStringLiteral("no se puede abrir la parte %1").arg(name));
        return false;
    }
    // The declared size only sizes the first allocation; the cap is checked on real data.
    out.reserve(
        static_cast<std::size_t>(std::min<std::uint64_t>(info.uncompressed_size, maxBytes)));
    char buffer[65536];
    bool ok = true;
    QString failure;
    for (;;) {
        const int n = unzReadCurrentFile(zf, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            ok = false;
            failure = QStringLiteral("la parte %1 está dañada").arg(name);
            break;
        }
        if (out.size() + static_cast<std::size_t>(n) > maxBytes) {
            ok = false;
            failure = QStringLiteral("la parte %1 ocupa más de %2 MB descomprimida")
                          .arg(name)
                          .arg(maxBytes / (1024 * 1024));
            break;
        }
        out.insert(out.end(), buffer, buffer + n);
    }
    const int closeRc = unzCloseCurrentFile(zf);
    if (ok && closeRc != UNZ_OK) {
        ok = false;
        failure = QStringLiteral("la parte %1 está dañada (CRC)").arg(name);
    }
    if (!ok) {
        out.clear();
        setError(error, failure);
        return false;
    }
    totalRead_ += out.size();
    return true;
}
