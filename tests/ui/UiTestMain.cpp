#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include <QFile>

#include "core/QtEnvironment.h"
#include "tests/support/TestSupport.h"

// Windows need a widget application; under CTest the platform is offscreen.
int main(int argc, char** argv) {
    usePrivateEngineLock();
    prepareHeadlessQt();
    // What the windows remember (sizes, panes) goes to a folder of this run, never to the
    // user's own settings.
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
