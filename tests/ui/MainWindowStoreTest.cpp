/*
 * Exercises the main window against a real database fixture. Each test stores reconciliations
 * through TBBDDUtil, builds TfrmMain2 and calls doUpdateProject, which reads the store into the
 * project tree, the bank box and the header. Deletion tests then focus a node with focusNodo,
 * queue an answer on the scripted dialog kit and click the delete button. They check the table
 * rows, the folders under projects/0001 and the dialogs shown. The constructor registers company
 * 0001 and makes it the current project, so every window built afterwards loads that company.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QRegularExpression>
#include <QToolButton>
#include <QTreeView>

#include "desk/ProyectoModel.h"
#include "store/BBDDUtil.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/FrmMain2.h"
#include "ui/GradientPanel.h"

namespace {

using Kind = TScriptedDialogKit::Kind;

class MainWindowStore : public TUiDbFixture {
  protected:
    // Runs before each test body, so every stored reconciliation and every window in this file
    // belongs to company 0001.
    MainWindowStore() {
        addEmpresa(QStringLiteral("0001"), QStringLiteral("Ferrur Hermanos"), 2019);
        TAppObjects::project().fCodEmpresa = QStringLiteral("0001");
    }

    // Stores a reconciliation as a run would, with its statement copy on disk when asked.
    int store(const QString& banco, const QString& cuenta, const QString& nombre, bool conCopia) {
        TConciliacion con;
        con.fNombre = nombre;
        con.fEntidadBancaria = banco;
        con.fNumeroCuentaE = cuenta;
        con.fcodigoCuentaC = QStringLiteral("572000");
        con.fnombreCuentaC = QStringLiteral("Bancos");
        con.fFechaInicioD = fromQDate(QDate(2019, 1, 1));
        con.fFechaFinD = fromQDate(QDate(2019, 12, 31));
        con.fFechaInformeD = fromQDate(QDate(2020, 3, 5));
        con.fPeriodicidad = 1;
        con.fRealizadoBy = QStringLiteral("Ana");
        // insertConciliacion fills con.fId. That id names the folder and the file record below,
        // and store returns it to the test.
        EXPECT_TRUE(TBBDDUtil::insertConciliacion({db, kit}, QStringLiteral("0001"), con, true));
        if (conCopia) {
            // The copy lives in projects/0001/<id>/. A reconciliation stored without a copy gets
            // no folder from this helper, which the deletion tests rely on.
            dir.write(QStringLiteral("projects/0001/%1/extracto.n43").arg(con.fId), "x");
            EXPECT_TRUE(TBBDDUtil::insertFichero({db, kit}, con.fId, 1,
                                                 QStringLiteral("extracto.n43"), QString(), 0, -1,
                                                 -1, -1, -1, -1, 0, 0, 0));
        }
        return con.fId;
    }
};

TEST_F(MainWindowStore, TreeBuiltFromStoredReconciliations) {
    const int a =
        store(QStringLiteral("Banco Sur"), QStringLiteral("ES22"), QStringLiteral("Sur"), true);
    const int b = store(QStringLiteral("Banco Norte"), QStringLiteral("ES11"),
                        QStringLiteral("Norte enero"), false);
    const int c = store(QStringLiteral("Banco Norte"), QStringLiteral("ES11"),
                        QStringLiteral("Norte febrero"), true);
    // The window is built after the stores, so doUpdateProject sees all three rows.
    TfrmMain2 w(kit);
    w.doUpdateProject();
    EXPECT_EQ(w.Header->caption(), QStringLiteral("Ferrur Hermanos"));
    EXPECT_EQ(w.state().fEmpresa, QStringLiteral("Ferrur Hermanos"));
    TProyectoModel& m = *w.proyectoModel();
    // The first bank stored (Banco Sur) comes first: reconciliations are taken by identifier.
    ASSERT_EQ(m.rowCount(), 2);
    EXPECT_EQ(m.index(0, 0).data().toString(), QStringLiteral("Banco Sur"));
    const QModelIndex norte = m.index(1, 0);
    // Both Banco Norte reconciliations share a single account node ES11. The bank therefore has
    // one child holding two rows, b before c.
    ASSERT_EQ(m.rowCount(norte), 1);
    const QModelIndex es11 = m.index(0, 0, norte);
    ASSERT_EQ(m.rowCount(es11), 2);
    EXPECT_EQ(m.index(0, 0, es11).data(TProyectoModel::IdRole).toInt(), b);
    EXPECT_EQ(m.index(1, 0, es11).data(TProyectoModel::IdRole).toInt(), c);
    // Dates stored as values through fromQDate come back as dd/MM/yyyy text: column 1 shows the
    // start date, column 8 the report date.
    EXPECT_EQ(m.index(0, 1, es11).data().toString(), QStringLiteral("01/01/2019"));
    EXPECT_EQ(m.index(0, 8, es11).data().toString(), QStringLiteral("05/03/2020"));
    // Column 4 shows the magnifier only when the statement copy is on disk: b was stored without
    // it, c with it.
    EXPECT_EQ(m.index(0, 4, es11).data(TProyectoModel::CellImageRole).toString(), QString());
    EXPECT_EQ(m.index(1, 4, es11).data(TProyectoModel::CellImageRole).toString(),
              QStringLiteral(":/icons/magnifier.png"));
    (void)a;
    // The bank box lists each bank once, by ascending identifier: Banco Sur was stored first
    // (Banc_1), Banco Norte second (Banc_2).
    QStringList bancos;
    for (int i = 0; i < w.cbExtractoEB->count(); ++i)
        bancos << w.cbExtractoEB->itemText(i);
    EXPECT_EQ(bancos, (QStringList{QStringLiteral("Banco Sur"), QStringLiteral("Banco Norte")}));
    EXPECT_TRUE(kit.textsOf(Kind::Error).isEmpty());
}

TEST_F(MainWindowStore, DeleteReconciliationMovesItsFolderAndRow) {
    const int keep =
        store(QStringLiteral("Banco"), QStringLiteral("ES1"), QStringLiteral("Queda"), true);
    const int gone =
        store(QStringLiteral("Banco"), QStringLiteral("ES1"), QStringLiteral("Se va"), true);
    const int sinCarpeta =
        store(QStringLiteral("Banco"), QStringLiteral("ES1"), QStringLiteral("Sin carpeta"), false);
    TfrmMain2 w(kit);
    w.doUpdateProject();

    // The first click is answered No, so nothing may change and the folder of gone must still be
    // there afterwards.
    ASSERT_TRUE(w.focusNodo(QString::number(gone)));
    kit.pushAnswer(false);
    w.bEliminarConciliacion->click();
    EXPECT_TRUE(QFileInfo(dir.file(QStringLiteral("projects/0001/%1").arg(gone))).isDir());

    ASSERT_TRUE(w.focusNodo(QString::number(gone)));
    kit.pushAnswer(true);
    w.bEliminarConciliacion->click();
    // Both clicks asked the same question, once answered No and once Yes.
    EXPECT_EQ(kit.textsOf(Kind::ConfirmacionSiNo),
              QStringList(2, QStringLiteral("¿Desea eliminar la conciliación \"Se va\" ?")));
    const QStringList folders = QDir(dir.file(QStringLiteral("projects/0001")))
                                    .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // Only two folders remain because sinCarpeta never had one. The kept id sorts first by name,
    // since digits order before the letter D.
    ASSERT_EQ(folders.size(), 2);
    EXPECT_EQ(folders[0], QString::number(keep));
    // The deleted folder is renamed, not removed: DEL_, fourteen digits, then the id.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^DEL_\\d{14}_%1$").arg(gone))
                    .match(folders[1])
                    .hasMatch())
        << folders[1].toStdString();
    EXPECT_EQ(rows(QStringLiteral("select id from conciliacion order by id")),
              (QStringList{QString::number(keep), QString::number(sinCarpeta)}));
    // The node also leaves the in-memory tree, not just the table.
    EXPECT_EQ(w.state().arbol.find(QString::number(gone)), nullptr);

    // Without a folder the row goes all the same.
    ASSERT_TRUE(w.focusNodo(QString::number(sinCarpeta)));
    kit.pushAnswer(true);
    w.bEliminarConciliacion->click();
    EXPECT_EQ(rows(QStringLiteral("select id from conciliacion")),
              QStringList{QString::number(keep)});
    EXPECT_TRUE(kit.textsOf(Kind::Error).isEmpty());
}

// The database's refusal (a locked row) used to be ignored after the folder had been moved.
TEST_F(MainWindowStore, DeletingALockedReconciliationLeavesRowAndFolder) {
    const int id =
        store(QStringLiteral("Banco"), QStringLiteral("ES1"), QStringLiteral("En uso"), true);
    TfrmMain2 w(kit);
    w.doUpdateProject();
    // A lock timeout of 1 on the window's own connection makes its delete give up rather than wait
    // on the fixture's open transaction.
    w.connection().setLockTimeout(1);
    // The fixture's db opens a transaction and updates the row, holding a lock on it until
    // rollbackTrans.
    db.beginTrans();
    db.executeImmediate(
        QStringLiteral("UPDATE conciliacion SET nombre = 'En uso' WHERE id = %1").arg(id));
    ASSERT_TRUE(w.focusNodo(QString::number(id)));
    kit.pushAnswer(true);
    w.bEliminarConciliacion->click();
    const QStringList errors = kit.textsOf(Kind::Error);
    // A refused delete reports twice: a general message first, then one naming the reconciliation.
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[0].startsWith(
        QStringLiteral("No se han podido eliminar las conciliación solicitada: ")))
        << errors[0].toStdString();
    EXPECT_EQ(errors[1], QStringLiteral("No se ha podido eliminar la conciliación: En uso"));
    // The folder stays in place when the database refuses, so disk and table still match.
    EXPECT_TRUE(QFileInfo(dir.file(QStringLiteral("projects/0001/%1").arg(id))).isDir());
    // Releasing the lock leaves the row untouched, as the delete never went through.
    db.rollbackTrans();
    EXPECT_EQ(rows(QStringLiteral("select id from conciliacion")),
              QStringList{QString::number(id)});

    // Let go, the same deletion goes through.
    kit.clear();
    ASSERT_TRUE(w.focusNodo(QString::number(id)));
    kit.pushAnswer(true);
    w.bEliminarConciliacion->click();
    EXPECT_TRUE(kit.textsOf(Kind::Error).isEmpty());
    EXPECT_TRUE(rows(QStringLiteral("select id from conciliacion")).isEmpty());
    // After a successful delete, the original folder path no longer exists.
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("projects/0001/%1").arg(id))));
}

}  // namespace
