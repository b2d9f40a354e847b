#pragma once

#include <QString>
#include <QStringList>
#include <filesystem>

// Reads a whole text file. The encoding comes from a byte-order mark (UTF-8, UTF-16 LE/BE);
// without one, valid UTF-8 is read as UTF-8 and anything else as Windows-1252, the code page
// of the users' files. The file is opened for reading only, so others keep their access.
// Returns false when it cannot be read (also when it does not fit in memory), with a short
// Spanish reason naming the file in `error`.
[[nodiscard]] bool readTextFile(const QString& fileName, QString& text, QString* error = nullptr);

// A piece of an input quoted in a message: at most a few dozen characters ("..." marks the cut)
// and control characters, NUL among them, shown as U+FFFD so no output cuts the message.
QString textoEco(QStringView text);

// Short Spanish reason for a system error number: "no tiene permiso", "no queda espacio"...
QString razonSistema(int errnum);

// Decodes raw bytes by the same rules.
QString decodeText(const QByteArray& bytes);

// Splits at CR LF, LF or CR; a final line break makes no extra line, an empty text no line.
QStringList splitLines(const QString& text);

// Calls f(QStringView line) for each line of `text`, by the same rules as splitLines.
template <typename F>
void forEachLine(QStringView text, F&& f) {
    const qsizetype n = text.size();
    const QChar* data = text.data();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = data[i].unicode();
        if (c == u'\n' || c == u'\r') {
            f(text.sliced(start, i - start));
            if (c == u'\r' && i + 1 < n && data[i + 1].unicode() == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        f(text.sliced(start));
}

// Conversions between Qt texts and file-system paths that keep non-ASCII names intact.
std::filesystem::path toPath(const QString& text);
QString fromPath(const std::filesystem::path& path);
