/*
 * Sets up environment variables so Qt's GUI classes can run without a display, leaving any value
 * that is already set untouched.
 */
#include "core/QtEnvironment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#ifndef _WIN32
#include <unistd.h>
#endif

void prepareHeadlessQt() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifndef _WIN32
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString dir =
            QDir::tempPath() + QStringLiteral("/runtime-") + QString::number(getuid());
        // The folder gets permissions for its owner only; if it cannot be created, XDG_RUNTIME_DIR
        // stays unset.
        if (QDir().mkpath(dir)) {
            QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir));
        }
    }
#endif
}
