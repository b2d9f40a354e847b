#include "reports/ShowFile.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include "core/DialogKit.h"

namespace {

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
// How long the opener may take to say it found no program for the file. An opener that runs
// longer has started one (some wait until it is closed).
constexpr int kEsperaOpenerMs = 3000;

// QDesktopServices reports success as soon as xdg-open starts, even when it then finds no
// program for the file; run it here and read its exit status instead.
bool abrirConOpener(const QString& opener, const QString& path) {
    auto* proceso = new QProcess;
    proceso->setProgram(opener);
    proceso->setArguments({path});
    proceso->setStandardOutputFile(QProcess::nullDevice());
    proceso->setStandardErrorFile(QProcess::nullDevice());
    proceso->start();
    if (!proceso->waitForStarted()) {
        delete proceso;
        return false;
    }
    QEventLoop espera;
    QObject::connect(proceso, &QProcess::finished, &espera, &QEventLoop::quit);
    QTimer::singleShot(kEsperaOpenerMs, &espera, &QEventLoop::quit);
    if (proceso->state() != QProcess::NotRunning)
        espera.exec(QEventLoop::ExcludeUserInputEvents);
    if (proceso->state() == QProcess::NotRunning) {
        const bool ok = proceso->exitStatus() == QProcess::NormalExit && proceso->exitCode() == 0;
        delete proceso;
        return ok;
    }
    // Still running: the program is showing the file; the process goes when it ends.
    QObject::connect(proceso, &QProcess::finished, proceso, &QObject::deleteLater);
    return true;
}
#endif

}  // namespace

TShellOpen desktopShellOpen() {
    return [](const QString& path) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
        const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (!opener.isEmpty())
            return abrirConOpener(opener, path);
#endif
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
}

bool ShowFile(TDialogKit& kit, const QString& path, const TShellOpen& open) {
    const bool shown = open && open(path);
    if (!shown)
        kit.mostrarError(QStringLiteral("No se pudo mostrar el archivo ") + path,
                         QStringLiteral("  Error"));
    return shown;
}
