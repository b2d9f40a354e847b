/*
 * Holds the process-wide plain-message hook and the destination-file routine that every dialog kit
 * inherits.
 */
#include "core/DialogKit.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {
TPlainMessageHook& plainMessageHook() {
    // Built on first use. An unset hook is empty, which sends showPlainMessage to standard error
    // in the local 8-bit encoding.
    static TPlainMessageHook hook;
    return hook;
}
}  // namespace

void setPlainMessageHook(TPlainMessageHook hook) {
    plainMessageHook() = std::move(hook);
}

void showPlainMessage(const QString& text) {
    if (plainMessageHook()) {
        plainMessageHook()(text);
        return;
    }
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

bool TDialogKit::pedirFicheroDestino(const QString& aCaption, QString& aFileName) {
    bool ok = pedirNombreFichero(aCaption, aFileName);
    const QFileInfo info(aFileName);
    const QString folder = aFileName.isEmpty() ? QString() : QDir::toNativeSeparators(info.path());
    // The folder check runs even when the dialog was refused. An empty name gives an empty folder,
    // which shows the message and makes the result false.
    const bool folderExists = !folder.isEmpty() && QFileInfo(folder).isDir();
    if (!folderExists) {
        // QDir::mkdir creates only the last folder of the path, so a missing parent folder makes
        // it fail.
        const bool created = !folder.isEmpty() && QDir().mkdir(folder);
        if (!created) {
            mostrarMensaje(QStringLiteral("no se ha podido crear la carpeta de detino: ") + folder);
            ok = false;
        }
    }
    if (ok && QFileInfo::exists(aFileName)) {
        // The answer to the overwrite question becomes the result; the console kit answers with
        // its fixed value.
        ok = mostrarConfirmacion(QStringLiteral("El fichero ") + aFileName +
                                     QStringLiteral(" ya existe.\r\n¿Desea Sobreescribirlo)"),
                                 QStringLiteral("  Confirmar"));
    }
    return ok;
}
