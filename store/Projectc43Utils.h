#pragma once

#include <QString>

// The company's folder and project file, made once when the company is created.
// Class-level operations only.
class TProjectc43Utils {
  public:
    TProjectc43Utils() = delete;

    // Creates `path` (one level) when missing, then the company folder path/nombre and the
    // project file path/nombre/nombre.project (Windows-1252, one section named after the code,
    // eleven keys). On failure returns false with the reason in `errorStr`; on success leaves
    // `errorStr` alone. A code that is no plain folder name is refused before anything on
    // disk is touched.
    [[nodiscard]] static bool createNew(const QString& path, const QString& nombre,
                                        QString& errorStr);

    // True when `codigo` can be the name of a folder inside the projects folder: not blank, no
    // "/", "\", ":", "..", control characters, and not ".".
    static bool isValidFolderName(const QString& codigo);
};
