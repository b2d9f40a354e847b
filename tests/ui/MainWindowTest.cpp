/*
 * Drives TfrmMain2 without a database. Tests fill the window state's reconciliation dictionary by
 * hand and call loadArbolConciliaciones to build the TProyectoModel tree of bank, account and
 * reconciliation rows. Other tests move through the creation steps with setPaso and the step
 * buttons, checking which tabs and panels show and how tall the pages strip is. Sorting, context
 * menus, cell pictures and the delete button are checked through the model, the header and the
 * scripted dialog kit, whose queued answers decide each confirmation.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include "desk/ProyectoModel.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/FileNameEdit.h"
#include "ui/FrmMain2.h"
#include "ui/GradientPanel.h"
#include "ui/ProyectoDelegate.h"
#include "ui/ToolBarPager.h"

namespace {

using Kind = TScriptedDialogKit::Kind;

class MainWindow : public TUiFixture {
  protected:
    // A stored reconciliation as the store gives it back.
    std::unique_ptr<TConciliacion> conciliacion(int id, const QString& banco, const QString& cuenta,
                                                double fechaInforme) {
        // Builds the record with its display strings already formatted. The date strings are the
        // same for every id, so only fFechaInformeD tells rows apart when sorting by report date.
        auto c = std::make_unique<TConciliacion>();
        c->fId = id;
        c->fNombre = QStringLiteral("Conciliación %1").arg(id);
        c->fEntidadBancaria = banco;
        // The bank identifier is the bank's first four characters plus _1, so Banco Sur gives
        // Banc_1.
        c->fIdEntidadBancaria = banco.left(4) + QStringLiteral("_1");
        c->fNumeroCuentaE = cuenta;
        c->fFechaInicio = QStringLiteral("01/01/2019");
        c->fFechaFin = QStringLiteral("31/12/2019");
        c->fFechaInforme = QStringLiteral("05/03/2020");
        c->fFechaInformeD = fechaInforme;
        c->fRealizadoBy = QStringLiteral("Ana");
        // Periodicity cycles with the id: 9 gives 1, 2 and 5 give 3, 7 gives 2. Tests that check
        // the periodicity picture set it explicitly.
        c->fPeriodicidad = 1 + id % 3;
        return c;
    }

    void addConciliacion(TfrmMain2& w, std::unique_ptr<TConciliacion> c) {
        const int id = c->fId;
        // Inserting straight into the dictionary bypasses any store, so the tree only reflects it
        // after loadArbolConciliaciones.
        w.state().fConciliacionesDict[id] = std::move(c);
    }

    QStringList tabsShown(const TfrmMain2& w) const {
        QStringList out;
        // Only visible tabs count. Tabs hidden for the current step stay in atPages, so count
        // alone would list them too.
        for (int i = 0; i < w.atPages->count(); ++i)
            if (w.atPages->isTabVisible(i))
                out << w.atPages->tabBar()->tabText(i);
        return out;
    }
};

TEST_F(MainWindow, CreatedHiddenWithCaptionAndStepZero) {
    TfrmMain2 w(kit);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("zelto PARDELIA (v1.0.0.3768)"));
    EXPECT_EQ(w.paso(), 0);
    // Step 0 is the report list: only the Informes tab is visible, the period filter is collapsed
    // to zero height and the notes panel keeps 164.
    EXPECT_EQ(tabsShown(w), QStringList{QStringLiteral("Informes")});
    EXPECT_EQ(w.atPages->height(), 100);
    EXPECT_EQ(w.pFiltroPeriodo->height(), 0);
    EXPECT_EQ(w.panelNotas->height(), 164);
    EXPECT_EQ(w.bSalir->text(), QStringLiteral("Ce&rrar"));
    EXPECT_EQ(w.proyectoModel()->columnCount(), 10);
}

TEST_F(MainWindow, StepsShownThroughTheButtons) {
    TfrmMain2 w(kit);
    w.show();
    const QString missing = dir.file(QStringLiteral("no-existe.n43"));

    // The new-reconciliation button enters step 1, where the statement tree replaces the project
    // tree.
    w.bNuevaConciliacion->click();
    EXPECT_EQ(w.paso(), 1);
    EXPECT_EQ(tabsShown(w), QStringList{QStringLiteral("Cargar extracto")});
    EXPECT_TRUE(w.vstExtracto->isVisible());
    EXPECT_FALSE(w.vstProyecto->isVisible());
    EXPECT_TRUE(w.bSiguienteE->isVisible());
    // Siguiente is shown but stays disabled until a statement is loaded.
    EXPECT_FALSE(w.bSiguienteE->isEnabled());  // nothing loaded yet
    EXPECT_FALSE(w.bAnteriorE->isVisible());
    EXPECT_FALSE(w.panelNotas->isVisible());
    EXPECT_EQ(w.atPages->height(), 100);

    // A field naming a file that is not there keeps the details and the taller strip.
    w.edFileName->setFileName(missing);
    // Re-entering step 1 after naming a missing file grows the strip from 100 to 160.
    w.setPaso(1, false);
    EXPECT_EQ(w.atPages->height(), 160);

    // Step 2 keeps the statement tab and adds the ledger tab.
    w.setPaso(2, false);
    EXPECT_EQ(tabsShown(w),
              (QStringList{QStringLiteral("Cargar extracto"), QStringLiteral("Cargar mayor")}));
    EXPECT_TRUE(w.vstMayor->isVisible());
    EXPECT_TRUE(w.bAnteriorM->isVisible());
    EXPECT_FALSE(w.bSiguienteM->isEnabled());

    // Each Anterior button goes back exactly one step.
    w.bAnteriorM->click();
    EXPECT_EQ(w.paso(), 1);
    w.setPaso(3, false);
    EXPECT_EQ(tabsShown(w),
              (QStringList{QStringLiteral("Cargar extracto"), QStringLiteral("Cargar mayor"),
                           QStringLiteral("Generar informe")}));
    // Step 3 shows all three tabs and sets the strip to 130, with notes and activity visible and
    // the reconciliation tree hidden.
    EXPECT_EQ(w.atPages->height(), 130);
    EXPECT_TRUE(w.panelNotas->isVisible());
    EXPECT_TRUE(w.vstActividad->isVisible());
    EXPECT_FALSE(w.vstCon->isVisible());
    EXPECT_TRUE(w.bAnteriorI->isVisible());
    EXPECT_EQ(w.pFiltroPeriodo->height(), 0);

    w.bAnteriorI->click();
    EXPECT_EQ(w.paso(), 2);

    // Cancelling asks first; "No" keeps the step, "Si" goes back to the reports.
    kit.pushAnswer(false);
    w.bCancelarM->click();
    EXPECT_EQ(w.paso(), 2);
    kit.pushAnswer(true);
    w.bCancelarM->click();
    EXPECT_EQ(w.paso(), 0);
    EXPECT_EQ(kit.textsOf(Kind::ConfirmacionSiNo),
              QStringList(2, QStringLiteral("¿Desea cancelar la creación de la conciliación ?")));
    // The kit records each dialog's caption, here with its leading spaces.
    EXPECT_EQ(kit.shownOf(Kind::ConfirmacionSiNo)[0].caption, QStringLiteral("  Confirmar"));
}

TEST_F(MainWindow, TabsChosenByTheUser) {
    TfrmMain2 w(kit);
    w.show();
    // All three tabs are shown here, so each can be picked.
    w.setPaso(3, false);
    // "Cargar extracto" only changes the page shown.
    w.atPages->tabBar()->setCurrentIndex(w.pageCargaExtracto);
    EXPECT_EQ(w.paso(), 3);
    EXPECT_EQ(w.atPages->activePage(), w.pageCargaExtracto);
    w.atPages->tabBar()->setCurrentIndex(w.pageConciliacion);
    EXPECT_EQ(w.paso(), 3);
    // After setPaso(1, true), choosing the project tab returns the window to step 0.
    w.setPaso(1, true);
    w.atPages->tabBar()->setCurrentIndex(w.pageProyecto);
    EXPECT_EQ(w.paso(), 0);
}

TEST_F(MainWindow, NotesMemoKeepsAtMost1024Characters) {
    TfrmMain2 w(kit);
    w.edNotas->setPlainText(QString(1500, QLatin1Char('a')));
    // Text beyond 1024 characters is cut, so 1500 becomes 1024.
    EXPECT_EQ(w.edNotas->toPlainText().size(), 1024);
}

TEST_F(MainWindow, EntidadBancariaBoxSwitchesBankAndSubaccount) {
    TfrmMain2 w(kit);
    w.show();
    w.setPaso(1, false);
    w.lExtractoEB->show();
    w.cEntidadBancaria->show();
    w.cEntidadBancaria->click();  // untick
    // With the box unticked, the bank combo gives way to a free subaccount edit and both labels
    // change wording.
    EXPECT_FALSE(w.cbExtractoEB->isVisible());
    EXPECT_TRUE(w.eExtractoEB->isVisible());
    EXPECT_EQ(w.lExtractoEB->text(), QStringLiteral("Subcuenta : "));
    EXPECT_EQ(w.lExtractoCuenta->text(), QStringLiteral("Nombre : "));
    w.cEntidadBancaria->click();  // tick again
    EXPECT_TRUE(w.cbExtractoEB->isVisible());
    EXPECT_FALSE(w.eExtractoEB->isVisible());
    EXPECT_EQ(w.lExtractoEB->text(), QStringLiteral("Entidad bancaria : "));
    EXPECT_EQ(w.lExtractoCuenta->text(), QStringLiteral("Número de cuenta : "));
}

TEST_F(MainWindow, TreeOfThreeLevelsSharesBankAndAccountNodes) {
    TfrmMain2 w(kit);
    // Records are added in id order 9, 2, 5, 7. The expected order below matches ascending id, so
    // Banco Norte (lowest id 2) comes before Banco Sur (9).
    addConciliacion(w, conciliacion(9, QStringLiteral("Banco Sur"), QStringLiteral("ES22"), 3));
    addConciliacion(w, conciliacion(2, QStringLiteral("Banco Norte"), QStringLiteral("ES11"), 1));
    addConciliacion(w, conciliacion(5, QStringLiteral("Banco Norte"), QStringLiteral("ES11"), 2));
    addConciliacion(w, conciliacion(7, QStringLiteral("Banco Norte"), QStringLiteral("ES33"), 4));
    w.loadArbolConciliaciones();
    TProyectoModel& m = *w.proyectoModel();
    // The tester checks the model's index and parent consistency while this test runs, reporting
    // problems as warnings.
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Warning);

    ASSERT_EQ(m.rowCount(), 2);
    const QModelIndex norte = m.index(0, 0);
    EXPECT_EQ(norte.data().toString(), QStringLiteral("Banco Norte"));
    // Node ids are built from names: EB_ plus the bank for banks, and for accounts the bank id
    // plus _CE_ and the account. Reconciliation nodes use the plain numeric id.
    EXPECT_EQ(norte.data(TProyectoModel::IdRole).toString(), QStringLiteral("EB_Banco Norte"));
    ASSERT_EQ(m.rowCount(norte), 2);
    const QModelIndex es11 = m.index(0, 0, norte);
    EXPECT_EQ(es11.data(TProyectoModel::IdRole).toString(),
              QStringLiteral("EB_Banco Norte_CE_ES11"));
    ASSERT_EQ(m.rowCount(es11), 2);
    EXPECT_EQ(m.index(0, 0, es11).data(TProyectoModel::IdRole).toString(), QStringLiteral("2"));
    EXPECT_EQ(m.index(1, 0, es11).data(TProyectoModel::IdRole).toString(), QStringLiteral("5"));
    // Banco Sur's only account node is ES22.
    EXPECT_EQ(m.index(0, 0, m.index(1, 0)).data().toString(), QStringLiteral("ES22"));

    const QModelIndex rec = m.index(0, 0, es11);
    const struct {
        int column;
        QString text;
    } texts[] = {{0, QStringLiteral("Conciliación 2")},
                 {1, QStringLiteral("01/01/2019")},
                 {2, QStringLiteral("31/12/2019")},
                 {3, QString()},
                 {4, QString()},
                 {8, QStringLiteral("05/03/2020")},
                 {9, QStringLiteral("Ana")}};
    // Columns 3 and 4 hold no text; their content comes through CellImageRole instead.
    for (const auto& t : texts)
        EXPECT_EQ(m.index(rec.row(), t.column, es11).data().toString(), t.text) << t.column;
    // Bank and account rows show their name only, in black; reconciliations in blue.
    EXPECT_EQ(m.index(0, 1).data().toString(), QString());
    EXPECT_EQ(norte.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    EXPECT_EQ(rec.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    // Bank rows carry an icon in the decoration role.
    EXPECT_FALSE(norte.data(Qt::DecorationRole).value<QIcon>().isNull());
    // Building the tree leaves bank and account nodes expanded.
    EXPECT_TRUE(w.vstProyecto->isExpanded(norte));
    EXPECT_TRUE(w.vstProyecto->isExpanded(es11));
}

TEST_F(MainWindow, CellPicturesFollowTheFilesOnDisk) {
    TfrmMain2 w(kit);
    auto with = conciliacion(1, QStringLiteral("Banco"), QStringLiteral("ES1"), 1);
    // dir.write creates the file and returns its path, so every path on with exists. without names
    // a statement that was never written.
    with->fRutaExtracto = dir.write(QStringLiteral("1/extracto.n43"), "x");
    with->fRutaMayor = dir.write(QStringLiteral("1/mayor.csv"), "x");
    with->fRutaInforme = dir.write(QStringLiteral("1/informe.xlsx"), "x");
    with->fRutaAdjunto = dir.write(QStringLiteral("1/informeAdjunto.xlsx"), "x");
    with->fHasDiferencias = true;
    with->fPeriodicidad = 2;
    auto without = conciliacion(2, QStringLiteral("Banco"), QStringLiteral("ES1"), 1);
    without->fRutaExtracto = dir.file(QStringLiteral("2/extracto.n43"));
    without->fRutaInforme = dir.write(QStringLiteral("2/informe.xlsx"), "x");
    without->fHasDiferencias = false;
    without->fPeriodicidad = 3;
    addConciliacion(w, std::move(with));
    addConciliacion(w, std::move(without));
    w.loadArbolConciliaciones();
    TProyectoModel& m = *w.proyectoModel();
    const QModelIndex cuenta = m.index(0, 0, m.index(0, 0));
    auto image = [&](int row, int column) {
        return m.index(row, column, cuenta).data(TProyectoModel::CellImageRole).toString();
    };
    // Row 0 has every file and differences, while row 1 has only its report. Magnifiers in columns
    // 4 and 5 appear only for files on disk. The tick is orange on the row with differences and
    // green on the one without. Column 7 shows a spreadsheet when the attachment exists and an
    // empty box otherwise. Periodicity 2 and 3 pick the trimestral and anual strips.
    const struct {
        int row;
        int column;
        const char* image;
    } cases[] = {
        {0, 3, ":/icons/strip_trimestral.png"},
        {0, 4, ":/icons/magnifier.png"},
        {0, 5, ":/icons/magnifier.png"},
        {0, 6, ":/icons/tick_orange.png"},
        {0, 7, ":/icons/spreadsheet.png"},
        {1, 3, ":/icons/strip_anual.png"},
        {1, 4, ""},
        {1, 5, ""},
        {1, 6, ":/icons/tick_green.png"},
        {1, 7, ":/icons/checkbox_empty.png"},
        {0, 0, ""},
        {0, 8, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(image(c.row, c.column), QString::fromUtf8(c.image)) << c.row << "," << c.column;
    // Banks and accounts get no cell pictures.
    EXPECT_EQ(m.index(0, 7).data(TProyectoModel::CellImageRole).toString(), QString());
    // Pictures sit at the top of the cell, 5 pixels left of its centre; the strip 5 pixels in.
    const QRect cell(100, 20, 80, 18);
    // Worked case for a 16-wide picture in an 80-wide cell at x 100: centre 140, 5 to the left
    // gives 135, less half the width 8 gives 127. y stays at the cell top, 20. The column 3 strip
    // sits at 100 + 5 = 105.
    EXPECT_EQ(TProyectoDelegate::imagePosition(6, cell, QSize(16, 16)), QPoint(127, 20));
    EXPECT_EQ(TProyectoDelegate::imagePosition(3, cell, QSize(48, 16)), QPoint(105, 20));
}

TEST_F(MainWindow, SortingOnlyByReportDateWithItsGlyph) {
    TfrmMain2 w(kit);
    addConciliacion(w, conciliacion(1, QStringLiteral("B"), QStringLiteral("C"), 43000));
    addConciliacion(w, conciliacion(2, QStringLiteral("B"), QStringLiteral("C"), 43900));
    addConciliacion(w, conciliacion(3, QStringLiteral("B"), QStringLiteral("C"), 43500));
    w.loadArbolConciliaciones();
    TProyectoModel& m = *w.proyectoModel();
    // Reads the ids under the single account node, in display order, joined with commas.
    auto order = [&] {
        const QModelIndex cuenta = m.index(0, 0, m.index(0, 0));
        QStringList ids;
        for (int r = 0; r < m.rowCount(cuenta); ++r)
            ids << m.index(r, 0, cuenta).data(TProyectoModel::IdRole).toString();
        return ids.join(QLatin1Char(','));
    };
    EXPECT_EQ(w.proyectoHeader()->glyph(), QStringLiteral(":/icons/sort_none.png"));
    // Clicks on any column but the report date leave the order and the glyph untouched.
    w.vstProyectoHeaderClick(0);  // any other column: nothing
    EXPECT_EQ(order(), QStringLiteral("1,2,3"));
    EXPECT_EQ(w.proyectoHeader()->glyph(), QStringLiteral(":/icons/sort_none.png"));
    const struct {
        const char* order;
        const char* glyph;
    } clicks[] = {{"2,3,1", ":/icons/sort_down.png"},
                  {"1,3,2", ":/icons/sort_up.png"},
                  {"2,3,1", ":/icons/sort_down.png"}};
    // The first click sorts descending by fFechaInformeD (43900, 43500, 43000 gives 2,3,1), the
    // second ascending, the third descending again. The glyph follows each direction.
    for (const auto& c : clicks) {
        w.vstProyectoHeaderClick(TProyectoModel::ColFechaInforme);
        EXPECT_EQ(order(), QString::fromUtf8(c.order));
        EXPECT_EQ(w.proyectoHeader()->glyph(), QString::fromUtf8(c.glyph));
    }
    EXPECT_TRUE(w.state().arbol.fechaFirstSorted());
}

TEST_F(MainWindow, ClickOnTheReportDateHeaderSorts) {
    TfrmMain2 w(kit);
    addConciliacion(w, conciliacion(1, QStringLiteral("B"), QStringLiteral("C"), 43000));
    addConciliacion(w, conciliacion(2, QStringLiteral("B"), QStringLiteral("C"), 43900));
    w.loadArbolConciliaciones();
    w.show();
    QHeaderView* header = w.vstProyecto->header();
    auto clickOn = [&](int column) {
        // Clicks the middle of the section through the header viewport, so the sort comes from a
        // real mouse click rather than a direct handler call.
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    };
    clickOn(TProyectoModel::ColNombre);
    // A click on the name column does not sort.
    EXPECT_FALSE(w.state().arbol.fechaFirstSorted());
    clickOn(TProyectoModel::ColFechaInforme);
    EXPECT_TRUE(w.state().arbol.fechaFirstSorted());
    const QModelIndex cuenta = w.proyectoModel()->index(0, 0, w.proyectoModel()->index(0, 0));
    // The first date click sorts descending, so id 2, with the larger value, comes first.
    EXPECT_EQ(w.proyectoModel()->index(0, 0, cuenta).data(TProyectoModel::IdRole).toString(),
              QStringLiteral("2"));
}

TEST_F(MainWindow, ContextMenusOnlyOnTheFocusedBankOrAccount) {
    TfrmMain2 w(kit);
    addConciliacion(w, conciliacion(1, QStringLiteral("Banco"), QStringLiteral("ES1"), 1));
    w.loadArbolConciliaciones();
    TProyectoModel& m = *w.proyectoModel();
    const QModelIndex banco = m.index(0, 0);
    const QModelIndex cuenta = m.index(0, 0, banco);
    const QModelIndex rec = m.index(0, 0, cuenta);
    // With no current index no menu is given, even for a bank.
    EXPECT_EQ(w.vstProyectoGetPopupMenu(banco), nullptr);  // nothing focused
    w.vstProyecto->setCurrentIndex(banco);
    EXPECT_EQ(w.vstProyectoGetPopupMenu(banco), w.PopUpEB);
    // A menu is offered only for the node that is current.
    EXPECT_EQ(w.vstProyectoGetPopupMenu(cuenta), nullptr);  // not the focused node
    w.vstProyecto->setCurrentIndex(cuenta);
    EXPECT_EQ(w.vstProyectoGetPopupMenu(cuenta), w.PopUpCB);
    w.vstProyecto->setCurrentIndex(rec);
    // Reconciliation rows never get a menu.
    EXPECT_EQ(w.vstProyectoGetPopupMenu(rec), nullptr);
    for (QMenu* menu : {w.PopUpEB, w.PopUpCB}) {
        ASSERT_EQ(menu->actions().size(), 1);
        EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Nueva conciliación"));
    }
}

TEST_F(MainWindow, EliminarOnBankOrAccountOnlyInforms) {
    TfrmMain2 w(kit);
    addConciliacion(w, conciliacion(1, QStringLiteral("Banco"), QStringLiteral("ES1"), 1));
    w.loadArbolConciliaciones();
    // With nothing focused, no dialog at all is shown.
    w.bEliminarConciliacion->click();  // nothing focused: nothing happens
    EXPECT_TRUE(kit.shown().isEmpty());
    for (const QString& id : {QStringLiteral("EB_Banco"), QStringLiteral("EB_Banco_CE_ES1")}) {
        kit.clear();
        // Bank and account nodes are focused by their built ids. Deleting them shows a single
        // information message and asks for no confirmation.
        ASSERT_TRUE(w.focusNodo(id));
        w.bEliminarConciliacion->click();
        ASSERT_EQ(kit.shown().size(), 1);
        EXPECT_EQ(kit.shown()[0].kind, Kind::Informacion);
        EXPECT_EQ(kit.shown()[0].text,
                  QStringLiteral("Funcionalidad no disponible. Debe eliminarlas una a una"));
        EXPECT_EQ(kit.shown()[0].caption, QStringLiteral("  Información"));
    }
}

}  // namespace
