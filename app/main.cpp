#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "core/Global.h"
#include "ui/Arranque.h"
#include "ui/QtDialogKit.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Our users work in Spanish: Qt's own dialogs (file chooser, date pickers) too.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTranslator);
    // Settings read from pdl.ini and the project record with the program version.
    TAppObjects objects;
    TQtDialogKit kit;
    kit.connectPlainMessages();
    return arrancarPardelia(kit, [&app] { return app.exec(); });
}
