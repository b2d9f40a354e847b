#include <gtest/gtest.h>

#include <QGuiApplication>

#include "core/QtEnvironment.h"
#include "tests/support/TestSupport.h"

// Every test executable gets a Qt application object, so fonts, PDF painting and the
// platform plugin (offscreen under CTest) work as in the program.
int main(int argc, char** argv) {
    usePrivateEngineLock();
    prepareHeadlessQt();
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
