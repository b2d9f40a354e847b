#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "core/QtEnvironment.h"
#include "tests/support/TestSupport.h"

// Every test executable gets a Qt application object, so fonts, PDF painting and the
// platform plugin (offscreen under CTest) work as in the program.
int main(int argc, char** argv) {
    usePrivateEngineLock();
    prepareHeadlessQt();
#ifndef _WIN32
    // The embedded engine's machine-wide lock folder, private to the tests: an engine stuck in
    // another process on this machine cannot stall them.
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        const QString lock = QDir::tempPath() + QStringLiteral("/pardelia-tests-fblock-") +
                             QString::number(getuid());
        if (QDir().mkpath(lock))
            qputenv("FIREBIRD_LOCK", QFile::encodeName(lock));
    }
#endif
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
