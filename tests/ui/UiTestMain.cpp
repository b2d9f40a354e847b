#include <gtest/gtest.h>

#include <QApplication>

#include "core/QtEnvironment.h"
#include "tests/support/TestSupport.h"

// Windows need a widget application; under CTest the platform is offscreen.
int main(int argc, char** argv) {
    usePrivateEngineLock();
    prepareHeadlessQt();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
