#include "reports/ShowFile.h"

#include <QDesktopServices>
#include <QUrl>

#include "core/DialogKit.h"

TShellOpen desktopShellOpen() {
    return [](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
}

bool ShowFile(TDialogKit& kit, const QString& path, const TShellOpen& open) {
    const bool shown = open && open(path);
    if (!shown)
        kit.mostrarError(QStringLiteral("No se pudo mostrar el archivo ") + path,
                         QStringLiteral("  Error"));
    return shown;
}
