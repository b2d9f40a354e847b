#pragma once

#include <QString>

// File digests, used to tell whether an input file changed since a reconciliation was made.
class TCryptUtils {
  public:
    TCryptUtils() = delete;

    // SHA-1 of the whole file as 40 upper-case hexadecimal digits. Throws std::runtime_error
    // when the file cannot be opened or read.
    [[nodiscard]] static QString getSHA1FromFile(const QString& fileName);
};
