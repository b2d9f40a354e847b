// The main window keeps its controls where they are: step buttons in the same place from step
// to step, the tree still when a reconciliation is selected, and the sizes the user gave the
// window and its panes from one start to the next.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QTabBar>
#include <QToolButton>
#include <QTreeView>

#include "tests/ui/UiTestSupport.h"
#include "ui/FileNameEdit.h"
#include "ui/FrmMain2.h"
#include "ui/ToolBarPager.h"

namespace {

class MainWindowLayout : public TUiDbFixture {
  protected:
    static QPoint at(const TfrmMain2& w, const QWidget* control) {
        return control->mapTo(&w, QPoint(0, 0));
    }

    // A stored reconciliation with a report, so that its differences can be shown.
    void addConciliacion(TfrmMain2& w, int id) {
        auto c = std::make_unique<TConciliacion>();
        c->fId = id;
        c->fNombre = QStringLiteral("Conciliación %1").arg(id);
        c->fEntidadBancaria = QStringLiteral("BANCO");
        c->fIdEntidadBancaria = QStringLiteral("B_1");
        c->fNumeroCuentaE = QStringLiteral("ES%1").arg(id);
        c->fPeriodicidad = 1;
        c->fRutaInforme = dir.write(QStringLiteral("projects/%1/informe.xlsx").arg(id), "x");
        w.state().fConciliacionesDict[id] = std::move(c);
    }
};

TEST_F(MainWindowLayout, StepButtonsKeepTheirPlace) {
    TfrmMain2 w(kit);
    w.resize(1366, 700);
    w.show();
    QApplication::processEvents();
    w.setPaso(1, false);
    QApplication::processEvents();
    const QPoint anterior = at(w, w.bAnteriorE), siguiente = at(w, w.bSiguienteE),
                 cancelar = at(w, w.bCancelarE), examinar = at(w, w.edFileName->browseButton());
    w.setPaso(2, false);
    QApplication::processEvents();
    EXPECT_EQ(at(w, w.bAnteriorM), anterior);
    EXPECT_EQ(at(w, w.bSiguienteM), siguiente);
    EXPECT_EQ(at(w, w.bCancelarM), cancelar);
    EXPECT_EQ(at(w, w.edFileNameMayor->browseButton()), examinar);
    w.setPaso(3, false);
    QApplication::processEvents();
    EXPECT_EQ(at(w, w.bAnteriorI), anterior);
    EXPECT_EQ(at(w, w.bGenerarInforme), siguiente);
    EXPECT_EQ(at(w, w.bCancelarI), cancelar);
    w.close();
}

TEST_F(MainWindowLayout, SelectingAReconciliationLeavesTheTreeStill) {
    TfrmMain2 w(kit);
    addConciliacion(w, 1);
    addConciliacion(w, 2);
    w.loadArbolConciliaciones();
    w.resize(1366, 700);
    w.show();
    QApplication::processEvents();
    const QPoint tree = at(w, w.vstProyecto);
    ASSERT_TRUE(w.focusNodo(QStringLiteral("2")));
    QApplication::processEvents();
    EXPECT_EQ(w.state().fConciliacionSelected, 2);
    EXPECT_EQ(at(w, w.vstProyecto), tree);
    EXPECT_TRUE(w.panelDiferencias->isVisible());
    EXPECT_TRUE(w.vstCon->isVisible());
    // The differences open at their left edge, their columns within the width.
    EXPECT_EQ(w.vstCon->horizontalScrollBar()->value(), 0);
    EXPECT_LE(w.vstCon->header()->length(), w.vstCon->viewport()->width());
    // The selected line stays in sight above the panes.
    EXPECT_TRUE(w.vstProyecto->viewport()->rect().intersects(
        w.vstProyecto->visualRect(w.vstProyecto->currentIndex())));
    // Back on a bank: the panes go, the tree stays where it was.
    ASSERT_TRUE(w.focusNodo(QStringLiteral("EB_BANCO")));
    QApplication::processEvents();
    EXPECT_FALSE(w.panelDiferencias->isVisible());
    EXPECT_EQ(at(w, w.vstProyecto), tree);
    w.close();
}

TEST_F(MainWindowLayout, WindowAndPaneSizesRememberedBetweenStarts) {
    int diferencias = 0, notas = 0;
    {
        TfrmMain2 w(kit);
        addConciliacion(w, 1);
        w.loadArbolConciliaciones();
        w.showNormal();
        w.setGeometry(40, 30, 1200, 720);
        QApplication::processEvents();
        ASSERT_TRUE(w.focusNodo(QStringLiteral("1")));
        QApplication::processEvents();
        // The user gives the differences more room at the expense of the tree.
        QList<int> sizes = w.splitter->sizes();
        ASSERT_EQ(sizes.size(), 3);
        sizes[0] -= 30;
        sizes[1] += 10;
        sizes[2] += 20;
        w.splitter->setSizes(sizes);
        emit w.splitter->splitterMoved(0, 1);
        diferencias = w.panelDiferencias->height();
        notas = w.panelNotas->height();
        w.close();
    }
    TfrmMain2 w(kit);
    addConciliacion(w, 1);
    w.loadArbolConciliaciones();
    w.mostrarVentana();
    QApplication::processEvents();
    EXPECT_EQ(w.size(), QSize(1200, 720));
    ASSERT_TRUE(w.focusNodo(QStringLiteral("1")));
    QApplication::processEvents();
    EXPECT_EQ(w.panelDiferencias->height(), diferencias);
    EXPECT_EQ(w.panelNotas->height(), notas);
    w.close();
}

// Viewing a stored statement shows two tabs, "Informes" and "Cargar extracto", and no other.
TEST_F(MainWindowLayout, ViewingAStoredInputShowsNoEmptyTab) {
    TfrmMain2 w(kit);
    w.resize(1366, 700);
    w.show();
    w.setPaso(1, false);
    w.setPaso(2, false);
    w.setPaso(3, false);
    w.setPaso(0, false);
    w.setPaso(1, true);
    QApplication::processEvents();
    QTabBar* tabs = w.atPages->tabBar();
    QStringList shown;
    int right = 0;
    for (int i = 0; i < tabs->count(); ++i) {
        if (!tabs->isTabVisible(i))
            continue;
        shown << tabs->tabText(i);
        // Each visible tab starts where the one before it ended.
        EXPECT_LE(tabs->tabRect(i).left(), right + 1) << tabs->tabText(i).toStdString();
        right = tabs->tabRect(i).right();
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Informes"), QStringLiteral("Cargar extracto")}));
    w.close();
}

}  // namespace
