#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "core/Global.h"
#include "core/TerminationSignals.h"
#include "store/DbEngine.h"
#include "ui/Arranque.h"
#include "ui/QtDialogKit.h"

namespace {

// How long a start waits for another process to let go of the database engine.
constexpr int kEngineLockWaitMs = 5000;

}  // namespace

int main(int argc, char** argv) {
    // Before any thread exists: the database engine must never see SIGTERM or SIGINT.
    TTerminationSignals::block();
    QApplication app(argc, argv);
    // A session that ends sends SIGTERM: every event loop is left, the windows close their
    // connections on the normal way out, and the engine is ended below.
    TTerminationSignals::watch(
        [&app](int) {
            QMetaObject::invokeMethod(
                &app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        },
        [] { TDbEngine::shutdown(1000); }, 4000);
    // Our users work in Spanish: Qt's own dialogs (file chooser, date pickers) too.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTranslator);
    int status = 0;
    {
        // Settings read from pdl.ini and the project record with the program version.
        TAppObjects objects;
        TQtDialogKit kit;
        kit.connectPlainMessages();
        if (!TDbEngine::startLockFree(kEngineLockWaitMs)) {
            kit.mostrarError(TDbEngine::lockedMessage(), QStringLiteral("  Error"));
            return 1;
        }
        status = arrancarPardelia(kit, [&app] { return app.exec(); });
    }
    TDbEngine::shutdown();
    return status;
}
