#include <QApplication>
#include <QLabel>

#include "core/Global.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TAppObjects objects;
    QLabel label(QStringLiteral("zelto PARDELIA (v") + TAppObjects::project().fVersion +
                 QStringLiteral(")"));
    label.show();
    app.exec();
    return 0;
}
