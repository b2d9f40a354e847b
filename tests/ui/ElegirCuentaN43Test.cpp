/*
 * Tests the window that picks one account from a Norma 43 file holding several, and the main
 * window's reconciliation page that loads such files. The chooser tests parse a three-account
 * fixture with revisarNorma43 and drive TfrmElegirCuentaN43 by keyboard. The main-window tests use
 * a database fixture with one company, swap the file field's chooser so browse picks a written
 * file, and check what the page shows and what the scripted kit was told.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include "tests/import/Norma43Fixture.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/FileNameEdit.h"
#include "ui/FrmElegirCuentaN43.h"
#include "ui/FrmMain2.h"

namespace {

using Kind = TScriptedDialogKit::Kind;

// cuentaElegida returns the chosen row index, or -1 when the window is left with Escape.
// QAbstractItemModelTester checks the table model's consistency and reports problems only as
// warnings.
TEST(FrmElegirCuentaN43, ShowsTheAccountsAndAnswersByKeyboard) {
    TRevisionN43 r =
        revisarNorma43(QString::fromLatin1(n43::fichero(n43::lineas(n43::tresCuentas()))));
    ASSERT_EQ(r.cuentas.size(), 3u);
    const struct {
        const char* name;
        QList<int> keys;
        int elegida;
    } cases[] = {
        {"Enter takes the first row", {Qt::Key_Return}, 0},
        {"down twice, Enter", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, 2},
        {"Escape loads nothing", {Qt::Key_Down, Qt::Key_Escape}, -1},
    };
    for (const auto& c : cases) {
        TfrmElegirCuentaN43 frm(QStringLiteral("/tmp/tres.n43"), r.cuentas);
        QAbstractItemModelTester tester(frm.vstCuentas->model(),
                                        QAbstractItemModelTester::FailureReportingMode::Warning);
        // The keys go to the table view inside exec's modal loop, so they act on the shown window.
        onNextModal([&](QWidget*) {
            for (int k : c.keys)
                QTest::keyClick(frm.vstCuentas, Qt::Key(k));
        });
        frm.exec();
        EXPECT_EQ(frm.cuentaElegida(), c.elegida) << c.name;
    }
    // A fresh window to read row 1: bank, office, account number, holder, the two dates and the
    // movement count; column 6 is headed "Movimientos".
    TfrmElegirCuentaN43 frm(QStringLiteral("/tmp/tres.n43"), r.cuentas);
    const QAbstractItemModel* m = frm.vstCuentas->model();
    ASSERT_EQ(m->rowCount(), 3);
    QStringList fila;
    for (int col = 0; col < m->columnCount(); ++col)
        fila << m->index(1, col).data().toString();
    EXPECT_EQ(fila, (QStringList{QStringLiteral("0081 Banco Sabadell"), QStringLiteral("0001"),
                                 QStringLiteral("1234567890"), QStringLiteral("EMPRESA CUENTA DOS"),
                                 QStringLiteral("01/03/2019"), QStringLiteral("31/03/2019"),
                                 QStringLiteral("3")}));
    EXPECT_EQ(m->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Movimientos"));
}

// Adds company 0001 for 2019 and makes it the current project company before any window is built.
class MainWindowN43 : public TUiDbFixture {
  protected:
    MainWindowN43() {
        addEmpresa(QStringLiteral("0001"), QStringLiteral("Ferrur Hermanos"), 2019);
        TAppObjects::project().fCodEmpresa = QStringLiteral("0001");
    }
    // Replaces the file dialog with a chooser that returns the given file, then browses as a user
    // would, which loads the file.
    static void pick(TFileNameEdit* field, const QString& file) {
        field->setChooser([file](const QString&) { return file; });
        field->browse();
    }
    // Column 1 of each row, with its whitespace collapsed so padding does not matter in
    // comparisons.
    static QStringList conceptos(const QTreeView* v) {
        QStringList out;
        for (int r = 0; r < v->model()->rowCount(); ++r)
            out << v->model()->index(r, 1).data().toString().simplified();
        return out;
    }
};

TEST_F(MainWindowN43, ChoiceWindowLoadsOneAccountAndFillsThePage) {
    TfrmMain2 w(kit);
    w.doUpdateProject();
    w.show();
    w.bNuevaConciliacion->click();
    const QString tres =
        dir.write(QStringLiteral("tres.n43"), n43::fichero(n43::lineas(n43::tresCuentas())));

    // Escape: nothing loads, nothing is said, the page stays without a statement.
    onNextModal([](QWidget* m) { QTest::keyClick(m, Qt::Key_Escape); });
    pick(w.edFileName, tres);
    EXPECT_EQ(w.vstExtracto->model()->rowCount(), 0);
    EXPECT_FALSE(w.bSiguienteE->isEnabled());
    EXPECT_TRUE(kit.textsOf(Kind::Error).isEmpty());
    EXPECT_TRUE(kit.textsOf(Kind::Informacion).isEmpty());
    EXPECT_FALSE(kit.esperaVisible());

    // The second account, chosen with the mouse and "Cargar".
    onNextModal([](QWidget* m) {
        auto* frm = qobject_cast<TfrmElegirCuentaN43*>(m);
        ASSERT_NE(frm, nullptr);
        frm->vstCuentas->selectRow(1);
        frm->bCargar->click();
    });
    // Selecting row 1 and clicking Cargar loads only the second account: its three movements, its
    // IBAN and its bank.
    pick(w.edFileName, tres);
    EXPECT_EQ(conceptos(w.vstExtracto),
              (QStringList{QStringLiteral("17004 COMISION"), QStringLiteral("17004"),
                           QStringLiteral("17004 ULTIMO DE B CONTINUA B")}));
    EXPECT_TRUE(w.bSiguienteE->isEnabled());
    EXPECT_EQ(w.eExtractoCuenta->text(), QStringLiteral("ES2600810001161234567890"));
    EXPECT_EQ(w.cbExtractoEB->currentText(), QStringLiteral("Banco Sabadell"));
    EXPECT_TRUE(kit.textsOf(Kind::Informacion).isEmpty());
}

// A file with one account loads straight away, with no chooser. Without its last record the
// statement still loads, the user gets one information message and the page can move on.
TEST_F(MainWindowN43, OneAccountFillsThePageAndWarnsWhenCut) {
    TfrmMain2 w(kit);
    w.doUpdateProject();
    w.show();
    w.bNuevaConciliacion->click();
    // Only the third account is written; removeLast drops the file's last line, record 88.
    QList<QByteArray> l = n43::lineas({n43::tresCuentas()[2]});
    l.removeLast();  // no record 88
    pick(w.edFileName, dir.write(QStringLiteral("c.n43"), n43::fichero(l)));
    EXPECT_EQ(w.vstExtracto->model()->rowCount(), 1);
    EXPECT_EQ(w.eExtractoCuenta->text(), QStringLiteral("ES7620770024003102575766"));
    // 2077 is not in the table of common banks: the box stays for the user.
    EXPECT_EQ(w.cbExtractoEB->currentText(), QString());
    EXPECT_EQ(kit.textsOf(Kind::Informacion),
              QStringList{QStringLiteral("El fichero Norma 43 no cuadra: falta el registro de "
                                         "final de fichero (88)")});
    EXPECT_TRUE(w.bSiguienteE->isEnabled());
}

}  // namespace
