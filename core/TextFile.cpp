/*
 * Turns raw file bytes into text and text into lines. readTextFile reads a whole file, decodeText
 * picks the encoding from a byte-order mark or a strict UTF-8 check, and splitLines cuts the
 * result at any line break. The other helpers build Spanish error reasons and convert between Qt
 * strings and std::filesystem paths.
 */
#include "core/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace {

// Strict UTF-8 check (no overlongs, no surrogates); ASCII runs are skipped eight bytes at a time.
bool isValidUtf8(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto* end = p + bytes.size();
    while (p < end) {
        // When eight bytes remain, one 64-bit load tests all their high bits at once; any set bit
        // falls back to the byte-by-byte path.
        if (end - p >= 8) {
            quint64 chunk;
            std::memcpy(&chunk, p, 8);
            if ((chunk & 0x8080808080808080ULL) == 0) {
                p += 8;
                continue;
            }
        }
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int len = 0;
        unsigned min = 0;
        unsigned cp = 0;
        // The lead byte gives the sequence length, the smallest code point that length may encode,
        // and the payload bits. A continuation byte or a byte from F8 up as lead fails.
        if ((c & 0xE0) == 0xC0) {
            len = 2, min = 0x80, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3, min = 0x800, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4, min = 0x10000, cp = c & 0x07;
        } else {
            return false;
        }
        if (end - p < len)
            return false;
        for (int i = 1; i < len; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // Rejects overlong forms and surrogates. For example, C0 80 gives 0, below the minimum
        // 0x80, and ED A0 80 gives 0xD800, a surrogate. Values above U+10FFFF fail as well.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += len;
    }
    return true;
}

// Windows-1252 is Latin-1 but for 0x80..0x9F; the five unassigned bytes keep their C1 value.
QString decodeWindows1252(const QByteArray& bytes) {
    static constexpr char16_t kHigh[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* dst = out.data();
    const auto* src = reinterpret_cast<const unsigned char*>(bytes.constData());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const unsigned char c = src[i];
        // Bytes 0x80..0x9F go through the 32-entry table, and every other byte becomes the code
        // point of the same value. One byte always gives one character, so this decoding never
        // fails.
        dst[i] = QChar(c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : char16_t(c));
    }
    return out;
}

}  // namespace

QString decodeText(const QByteArray& bytes) {
    // Marks are tested first and skipped: the UTF-8 mark is dropped, and the two UTF-16 marks pick
    // the byte order. Without a mark, empty or valid UTF-8 input is read as UTF-8, and anything
    // else as Windows-1252.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder dec(QStringDecoder::Utf16LE);
        return dec(QByteArrayView(bytes).sliced(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder dec(QStringDecoder::Utf16BE);
        return dec(QByteArrayView(bytes).sliced(2));
    }
    if (isValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    return decodeWindows1252(bytes);
}

QString textoEco(QStringView text) {
    constexpr qsizetype kMax = 40;
    const bool cortado = text.size() > kMax;
    QStringView parte = text.first(std::min(kMax, text.size()));
    // Only a cut can split a surrogate pair. Dropping the high half keeps the shortened text
    // valid, leaving 39 characters before the dots.
    if (cortado && parte.back().isHighSurrogate())
        parte.chop(1);
    QString out = parte.toString();
    // Replacement runs after the cut and before the dots are added, so a 45-character line becomes
    // its first 40 characters plus "...".
    for (QChar& c : out) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QChar(0xFFFD);
    }
    if (cortado)
        out += QStringLiteral("...");
    return out;
}

QString razonSistema(int errnum) {
    switch (errnum) {
        case EACCES:
        case EPERM:
            return QStringLiteral("no tiene permiso");
        case ENOENT:
            return QStringLiteral("no existe");
        case EISDIR:
            return QStringLiteral("es una carpeta");
        case ENOSPC:
            return QStringLiteral("no queda espacio en el disco");
        case EROFS:
            return QStringLiteral("el disco es de solo lectura");
        case EFBIG:
            return QStringLiteral("el fichero es demasiado grande");
        case ENOMEM:
            return QStringLiteral("no hay memoria suficiente");
        case EPIPE:
            return QStringLiteral("el destino se ha cerrado");
        case EIO:
            return QStringLiteral("error de lectura o escritura en el disco");
        default:
            return QStringLiteral("error del sistema %1 (%2)")
                .arg(errnum)
                .arg(QString::fromLocal8Bit(std::strerror(errnum)));
    }
}

bool readTextFile(const QString& fileName, QString& text, QString* error) {
    const auto fallo = [&](const QString& razon) {
        if (error)
            *error = QStringLiteral("no se puede leer el fichero %1: %2").arg(fileName, razon);
        return false;
    };
    if (QFileInfo(fileName).isDir())
        return fallo(QStringLiteral("es una carpeta, no un fichero"));
    try {
        QFile file(fileName);
        // errno is cleared before each step so a stale value is not reported. When the step leaves
        // it at zero, Qt's own message is used.
        errno = 0;
        if (!file.open(QIODevice::ReadOnly)) {
            const int e = errno;
            return fallo(e != 0 ? razonSistema(e) : file.errorString());
        }
        errno = 0;
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            const int e = errno;
            return fallo(e != 0 ? razonSistema(e) : file.errorString());
        }
        text = decodeText(bytes);
    } catch (const std::bad_alloc&) {
        text.clear();
        return fallo(QStringLiteral("no cabe en la memoria disponible (%1 bytes)")
                         .arg(QFileInfo(fileName).size()));
    }
    return true;
}

QStringList splitLines(const QString& text) {
    QStringList lines;
    const qsizetype n = text.size();
    const QChar* data = text.constData();
    qsizetype start = 0;
    // Each break ends a line, and CR LF counts as one break. For example, a CR LF b LF gives a and
    // b, and a LF LF b gives a, an empty line and b.
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = data[i].unicode();
        if (c == u'\n' || c == u'\r') {
            lines.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && data[i + 1].unicode() == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

std::filesystem::path toPath(const QString& text) {
#ifdef _WIN32
    return std::filesystem::path(text.toStdWString());
#else
    // Outside Windows the path is built from the UTF-8 bytes of the text.
    return std::filesystem::path(text.toStdString());
#endif
}

QString fromPath(const std::filesystem::path& path) {
#ifdef _WIN32
    return QString::fromStdWString(path.native());
#else
    return QString::fromStdString(path.native());
#endif
}
