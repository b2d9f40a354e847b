#include "store/Projectc43Utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

#include "core/SafeFile.h"

namespace {

// The keys of a project file, in the order they are written.
const char* const kProjectKeys[] = {
    "Nombre",       "Fecha Inicio", "Fecha Fin", "Fecha Modificacion", "Fecha Generación Informe",
    "Extracto",     "Mayor",        "Informe",   "Hash Extracto",      "Hash Mayor",
    "Hash Informe",
};

}  // namespace

bool TProjectc43Utils::isValidFolderName(const QString& codigo) {
    if (codigo.trimmed().isEmpty() || codigo == QStringLiteral("."))
        return false;
    if (codigo.contains(QStringLiteral("..")))
        return false;
    for (const QChar c : codigo) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            return false;
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

bool TProjectc43Utils::createNew(const QString& path, const QString& nombre, QString& errorStr) {
    // The code becomes a folder name: it must not reach outside the projects folder.
    if (!isValidFolderName(nombre)) {
        errorStr = QStringLiteral(
                       "El código de empresa «%1» no sirve como nombre de carpeta: no puede "
                       "estar en blanco ni contener /, \\, :, .. o caracteres de control")
                       .arg(nombre);
        return false;
    }
    if (!QFileInfo(path).isDir() && !QDir().mkdir(path)) {
        errorStr = QStringLiteral("No se puede crear ") + path;
        return false;
    }
    const QString folder = QDir::toNativeSeparators(QDir(path).filePath(nombre));
    if (QFileInfo(folder).isDir()) {
        errorStr = QStringLiteral("Ya existe un proyecto de nombre: ") + folder;
        return false;
    }
    if (!QDir().mkdir(folder)) {
        errorStr = QStringLiteral("No se puede crear ") + folder;
        return false;
    }

    QString text = QLatin1Char('[') + nombre + QStringLiteral("]\r\n");
    for (const char* key : kProjectKeys) {
        text += QString::fromUtf8(key) + QLatin1Char('=');
        if (qstrcmp(key, "Nombre") == 0)
            text += nombre;
        text += QStringLiteral("\r\n");
    }
    QStringEncoder toAnsi("windows-1252");
    const QByteArray bytes = toAnsi.encode(text);
    const QString file =
        QDir::toNativeSeparators(QDir(folder).filePath(nombre + QStringLiteral(".project")));
    // A project file that could not be written is reported, not taken for success, and the
    // folder made for it goes again: a retry must not find it in the way.
    QString reason;
    if (!writeFileSafely(file, bytes, &reason)) {
        errorStr = QStringLiteral("No se puede escribir ") + file + QStringLiteral(": ") + reason;
        (void)QDir(folder).removeRecursively();
        return false;
    }
    return true;
}
