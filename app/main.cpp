#include <QApplication>

#include "core/Global.h"
#include "ui/Arranque.h"
#include "ui/QtDialogKit.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Settings read from pdl.ini and the project record with the program version.
    TAppObjects objects;
    TQtDialogKit kit;
    kit.connectPlainMessages();
    return arrancarPardelia(kit, [&app] { return app.exec(); });
}
