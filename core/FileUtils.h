#pragma once

#include <QList>
#include <QString>
#include <QStringList>

using TCsvRows = QList<QStringList>;

// Splitting of delimited text. Class-level operations only; no quoting convention.
class TFileUtils {
  public:
    TFileUtils() = delete;

    // Empties `sl` and fills it with the fields of `value` split at `delimiter`: n delimiters
    // give n + 1 fields. Throws std::invalid_argument for an empty delimiter.
    static void ParseDelimited(QStringList& sl, const QString& value, const QString& delimiter);

    // Appends one row per line of the file. A missing file shows "[readCSV] <name> no existe"
    // through the plain message hook and appends nothing; a file that exists but cannot be
    // read throws std::runtime_error with the system's reason.
    static void readCSV(const QString& fileName, QChar delimiter, TCsvRows& resultList);
};
