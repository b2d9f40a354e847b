/*
 * Exercises the start-up function with a scripted dialog kit. The main window is built first and
 * kept hidden while the company chooser runs modally. Only a picked company leads to the main
 * window being shown maximised and to the event-loop lambda being called. The lambda stands in for
 * the event loop and records whether it ran, and a third argument hands the main window back so
 * the chooser callback can inspect it.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTreeView>

#include "tests/ui/UiTestSupport.h"
#include "ui/Arranque.h"
#include "ui/FrmMain2.h"
#include "ui/FrmOpenProject.h"
#include "ui/GradientPanel.h"

namespace {

using Kind = TScriptedDialogKit::Kind;

// Expected title of the main window, checked both while hidden and once shown.
const QString kCaption = QStringLiteral("zelto PARDELIA (v1.0.0.3768)");

class Startup : public TUiDbFixture {
  protected:
    Startup() {
        // Replaces the chooser's termination hook with a no-op so that closing the chooser cannot
        // end the test process.
        TfrmOpenProject::terminarAplicacion() = [] {};
    }
};

TEST_F(Startup, NoCompanyChosenEndsWithoutMainWindow) {
    // Both ways out of the chooser, the window's close and bSalir, must return 0 without running
    // the loop and leave the project company empty.
    for (bool salir : {false, true}) {
        TfrmMain2* main = nullptr;
        bool loop = false;
        onNextModal([&](QWidget* w) {
            EXPECT_NE(main, nullptr);
            EXPECT_FALSE(main->isVisible());
            EXPECT_EQ(main->windowTitle(), kCaption);
            auto* window = qobject_cast<TfrmOpenProject*>(w);
            ASSERT_NE(window, nullptr);
            if (salir)
                window->bSalir->click();
            else
                window->close();
        });
        const int code = arrancarPardelia(
            kit,
            [&] {
                loop = true;
                return 0;
            },
            [&](TfrmMain2& w) { main = &w; });
        EXPECT_EQ(code, 0);
        EXPECT_FALSE(loop);
        EXPECT_EQ(TAppObjects::project().fCodEmpresa, QString());
    }
}

TEST_F(Startup, ChosenCompanyRunsTheMainWindow) {
    addEmpresa(QStringLiteral("0001"), QStringLiteral("Ferrur Hermanos"), 2019);
    TfrmMain2* main = nullptr;
    bool loop = false;
    onNextModal([&](QWidget* w) {
        auto* window = qobject_cast<TfrmOpenProject*>(w);
        // Double-clicking the first row picks the only company added, which fills the project's
        // code, name and year.
        window->vstDblClick(window->model->index(0, 0));
    });
    const int code = arrancarPardelia(
        kit,
        [&] {
            loop = true;
            EXPECT_TRUE(main->isVisible());
            EXPECT_TRUE(main->isMaximized() || main->windowState() & Qt::WindowMaximized);
            EXPECT_EQ(main->windowTitle(), kCaption);
            EXPECT_EQ(main->Header->caption(), QStringLiteral("Ferrur Hermanos"));
            EXPECT_EQ(main->paso(), 0);
            EXPECT_TRUE(main->vstProyecto->isVisible());
            return 0;
        },
        [&](TfrmMain2& w) { main = &w; });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(loop);
    EXPECT_EQ(TAppObjects::project().fCodEmpresa, QStringLiteral("0001"));
    EXPECT_EQ(TAppObjects::project().fNombre, QStringLiteral("Ferrur Hermanos"));
    EXPECT_EQ(TAppObjects::project().fPeriod, 2019);
    EXPECT_TRUE(kit.textsOf(Kind::Error).isEmpty());
}

class StartupWithoutDatabase : public TUiFixture {};

// Without the database fixture, the connection fails. Start-up reports exactly one error, returns
// 0 and never runs the loop.
TEST_F(StartupWithoutDatabase, ConnectionFailureEndsCleanly) {
    bool loop = false;
    const int code = arrancarPardelia(kit, [&] {
        loop = true;
        return 0;
    });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(loop);
    EXPECT_EQ(kit.textsOf(Kind::Error),
              QStringList{QStringLiteral(
                  "TfrmOpenProject: error no se ha podido establecer la conexión con la BD")});
}

}  // namespace
