/*
 * Text helpers shared by the import readers. They choose how an input is read from its file
 * extension, trim blanks and control characters, and take 1-based character ranges. They also read
 * an integer that throws TImportError and build the message for a repeated movement key.
 */
#include "import/ImportText.h"

#include <QFileInfo>
#include <algorithm>

#include "core/TextFile.h"

TTipoFichero tipoFichero(const QString& fileName) {
    const QString ext = QFileInfo(fileName).suffix().toUpper();
    if (ext == QStringLiteral("CSV"))
        return TTipoFichero::Texto;
    // Spreadsheets: the workbook reader tells their real form by content (an .xls from a bank
    // portal is often an HTML table or a text export).
    if (ext == QStringLiteral("XLS") || ext == QStringLiteral("XLSX") ||
        ext == QStringLiteral("ODS") || ext == QStringLiteral("XML"))
        return TTipoFichero::Hoja;
    return TTipoFichero::Norma43;
}

QStringView trimBlanks(QStringView text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start].unicode() <= 0x20)
        ++start;
    while (end > start && text[end - 1].unicode() <= 0x20)
        --end;
    return text.sliced(start, end - start);
}

QStringView midChars(QStringView text, qsizetype from, qsizetype count) {
    // The position is 1-based: midChars("20240115", 5, 2) gives start 4 and returns "01". A count
    // that runs past the end is cut to what exists, and a start beyond the end gives an empty
    // view.
    const qsizetype start = from - 1;
    if (start >= text.size() || count <= 0)
        return {};
    return text.sliced(start, std::min(count, text.size() - start));
}

int strToInt(QStringView text) {
    int value = 0;
    if (!tryStrToInt(text, value))
        throw TImportError(QStringLiteral("'%1' no es un valor entero válido").arg(textoEco(text)));
    return value;
}

QString textoClaveRepetida(qint64 key) {
    return QStringLiteral("la clave de movimiento %1 ya la tiene otro movimiento del fichero")
        .arg(key);
}
