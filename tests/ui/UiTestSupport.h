#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>

// Runs `action` on the next modal window that opens (a dialog shown with exec), from inside
// its event loop. Gives up after a few seconds so that a test never hangs.
inline void onNextModal(std::function<void(QWidget*)> action) {
    QWidget* before = QApplication::activeModalWidget();
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != before && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            action(modal);
            return;
        }
        if (clock->elapsed() > 5000) {
            timer->stop();
            timer->deleteLater();
            delete clock;
        }
    });
    timer->start(5);
}

#include <gtest/gtest.h>

#include <memory>

#include "core/DiskLayout.h"
#include "core/Global.h"
#include "core/ScriptedDialogKit.h"
#include "tests/support/TestSupport.h"

// A per-test folder that is both the working folder (pdl.ini, datos/) and the program folder
// (projects/, TEMP/), the process-wide settings and project record, and a scripted dialog kit.
class TUiFixture : public ::testing::Test {
  protected:
    TUiFixture() : dir(true) {
        TDiskLayout::setProgramFolder(dir.path());
        objects = std::make_unique<TAppObjects>();
    }
    ~TUiFixture() override {
        objects.reset();
        TDiskLayout::setProgramFolder(QString());
    }

    TTempDir dir;
    std::unique_ptr<TAppObjects> objects;
    TScriptedDialogKit kit;
};
