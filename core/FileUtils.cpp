/*
 * Splits delimited text into fields, with no quoting rules: ParseDelimited works on one string,
 * and readCSV reads a whole text file and turns each of its lines into a row.
 */
#include "core/FileUtils.h"

#include <QFileInfo>
#include <stdexcept>

#include "core/DialogKit.h"
#include "core/TextFile.h"

void TFileUtils::ParseDelimited(QStringList& sl, const QString& value, const QString& delimiter) {
    if (delimiter.isEmpty())
        throw std::invalid_argument("ParseDelimited: empty delimiter");
    // KeepEmptyParts keeps the field between two adjacent delimiters, so "a;;b" gives three fields
    // and an empty value gives one empty field.
    sl = value.split(delimiter, Qt::KeepEmptyParts, Qt::CaseSensitive);
}

void TFileUtils::readCSV(const QString& fileName, QChar delimiter, TCsvRows& resultList) {
    if (!QFileInfo::exists(fileName)) {
        showPlainMessage(QStringLiteral("[readCSV] ") + fileName + QStringLiteral(" no existe"));
        return;
    }
    QString text;
    QString error;
    if (!readTextFile(fileName, text, &error))
        throw std::runtime_error(error.toStdString());
    const QStringList lines = splitLines(text);
    resultList.reserve(resultList.size() + lines.size());
    for (const QString& line : lines)
        resultList.append(line.split(delimiter, Qt::KeepEmptyParts));
}
