/*
 * Tests the company selection window TfrmOpenProject and the creation window TfrmNewProject,
 * together with their data classes TNewProjectData and TOpenProjectData, against a database set up
 * by TUiDbFixture. mostrar() queues a callback with onNextModal before calling the blocking static
 * TfrmOpenProject::mostrar, so the callback drives the window while it is modal and the chosen
 * code comes back through the reference argument. The fixture replaces the application-exit hook
 * with a counter for the length of each test. Creation and deletion tests check the empresa rows,
 * the projects folder in the test directory and the messages the kit collected.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeView>

#include "desk/Empresas.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/FrmNewProject.h"
#include "ui/FrmOpenProject.h"

namespace {

using Kind = TScriptedDialogKit::Kind;

// Builds one "code|name|year" string per row from model columns 0, 1 and 2, in model order, so a
// filter shows up as rows dropping out of the list.
QStringList listed(const TfrmOpenProject& w) {
    QStringList out;
    for (int r = 0; r < w.model->rowCount(); ++r)
        out << w.model->index(r, 0).data().toString() + QLatin1Char('|') +
                   w.model->index(r, 1).data().toString() + QLatin1Char('|') +
                   w.model->index(r, 2).data().toString();
    return out;
}

QStringList years(const TfrmOpenProject& w) {
    QStringList out;
    for (int i = 0; i < w.cbEjercicio->count(); ++i)
        out << w.cbEjercicio->itemText(i);
    return out;
}

class CompanyWindows : public TUiDbFixture {
  protected:
    CompanyWindows() {
        // Assigning through terminarAplicacion replaces what the window calls to end the
        // application. Counting the calls lets a test see an exit request without the process
        // quitting.
        TfrmOpenProject::terminarAplicacion() = [this] { ++terminadas; };
    }
    ~CompanyWindows() override {
        // Resets the hook to a no-op so that it no longer captures this fixture once the fixture
        // is destroyed.
        TfrmOpenProject::terminarAplicacion() = [] {};
    }

    // Opens the selection window, runs `drive` on it, and returns the code it handed back.
    QString mostrar(const std::function<void(TfrmOpenProject&)>& drive,
                    const QString& incoming = QString()) {
        // Queued before the blocking call below, so it runs while the selection window is modal.
        onNextModal([&](QWidget* w) {
            auto* window = qobject_cast<TfrmOpenProject*>(w);
            ASSERT_NE(window, nullptr);
            drive(*window);
            if (window->isVisible())
                window->close();  // the close box
        });
        // codigo starts as incoming and changes only through what mostrar writes into it.
        QString codigo = incoming;
        TfrmOpenProject::mostrar(kit, codigo);
        return codigo;
    }

    // Number of times the exit hook ran during the test.
    int terminadas = 0;
};

// The search box and the year filter narrow the list as soon as either one changes, and they apply
// together.
TEST_F(CompanyWindows, YearFilterAndSearchRefreshAsTheUserTypes) {
    addEmpresa(QStringLiteral("0001"), QStringLiteral("Ferrur Hermanos"), 2018);
    addEmpresa(QStringLiteral("XRURX"), QStringLiteral("Otra"), 2019);
    addEmpresa(QStringLiteral("0003"), QStringLiteral("Tercera"), 2018);
    const QString codigo = mostrar([&](TfrmOpenProject& w) {
        QAbstractItemModelTester tester(w.model,
                                        QAbstractItemModelTester::FailureReportingMode::Warning);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("zelto PARDELIA"));
        EXPECT_EQ(years(w), (QStringList{QStringLiteral("Todos"), QStringLiteral("2019"),
                                         QStringLiteral("2018")}));
        EXPECT_EQ(w.cbEjercicio->currentIndex(), 0);
        // Rows keep the order in which the companies were added, not the order of their codes.
        EXPECT_EQ(listed(w), (QStringList{QStringLiteral("0001|Ferrur Hermanos|2018"),
                                          QStringLiteral("XRURX|Otra|2019"),
                                          QStringLiteral("0003|Tercera|2018")}));
        // "rur" keeps 0001 by its name and XRURX by its upper-case code, so the search looks at
        // both columns and ignores case.
        QTest::keyClicks(w.edBusqueda, QStringLiteral("rur"));
        EXPECT_EQ(listed(w), (QStringList{QStringLiteral("0001|Ferrur Hermanos|2018"),
                                          QStringLiteral("XRURX|Otra|2019")}));
        // Index 2 is 2018 in the list above; combined with the search, only 0001 remains.
        w.cbEjercicio->setCurrentIndex(2);  // 2018
        EXPECT_EQ(listed(w), QStringList{QStringLiteral("0001|Ferrur Hermanos|2018")});
        // Clearing the search keeps the year filter, so both 2018 companies come back.
        w.edBusqueda->clear();
        EXPECT_EQ(listed(w), (QStringList{QStringLiteral("0001|Ferrur Hermanos|2018"),
                                          QStringLiteral("0003|Tercera|2018")}));
        // The year column is right-aligned.
        EXPECT_EQ(w.model->index(0, 2).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
                  Qt::AlignRight);
    });
    EXPECT_EQ(codigo, QString());  // closed with the close box: no company
    EXPECT_EQ(terminadas, 0);
}

// Selecting needs a current row, whether the choice is made by button or by double-click.
TEST_F(CompanyWindows, SelectByButtonOrDoubleClick) {
    addEmpresa(QStringLiteral("A1"), QStringLiteral("Alfa"), 2020);
    addEmpresa(QStringLiteral("B2"), QStringLiteral("Beta"), 2020);
    QString codigo = mostrar([&](TfrmOpenProject& w) {
        w.bSeleccionar->click();
        EXPECT_EQ(kit.textsOf(Kind::Error),
                  QStringList{QStringLiteral("Debe seleccionar una empresa")});
        EXPECT_TRUE(w.isVisible());
        // Row 1 is B2, in the order the companies were added.
        w.vst->setCurrentIndex(w.model->index(1, 0));
        w.bSeleccionar->click();
    });
    EXPECT_EQ(codigo, QStringLiteral("B2"));

    codigo = mostrar([&](TfrmOpenProject& w) {
        // An invalid index, as from a double-click below the last row, is ignored and the window
        // stays open.
        w.vstDblClick(QModelIndex());  // on no line: nothing
        EXPECT_TRUE(w.isVisible());
        // A double-click on column 1 still picks that row's code, so any column of the row works.
        w.vstDblClick(w.model->index(0, 1));
    });
    EXPECT_EQ(codigo, QStringLiteral("A1"));
}

// Salir returns no code and calls the exit hook exactly once.
TEST_F(CompanyWindows, SalirEndsTheApplication) {
    const QString codigo = mostrar([](TfrmOpenProject& w) { w.bSalir->click(); });
    EXPECT_EQ(codigo, QString());
    EXPECT_EQ(terminadas, 1);
}

// A company created from the selection window is saved, gets its folder and project file, and
// becomes the window's answer.
TEST_F(CompanyWindows, CreateFromTheSelectionWindowOpensTheNewCompany) {
    const QString codigo = mostrar([&](TfrmOpenProject& w) {
        // Queued before the click because bNuevo opens the creation window modally, and the click
        // does not return until that window closes.
        onNextModal([&](QWidget* n) {
            auto* nuevo = qobject_cast<TfrmNewProject*>(n);
            ASSERT_NE(nuevo, nullptr);
            EXPECT_EQ(nuevo->windowTitle(), QStringLiteral("Nuevo proyecto"));
            // The year box starts at the current calendar year.
            EXPECT_EQ(nuevo->eEjercicio->text(), QString::number(QDate::currentDate().year()));
            QTest::keyClicks(nuevo->eCod, QStringLiteral("0001"));
            QTest::keyClicks(nuevo->edNombre, QStringLiteral("Ferrur Hermanos"));
            nuevo->eEjercicio->setText(QStringLiteral("2019"));
            nuevo->bGuardar->click();
        });
        w.bNuevo->click();
    });
    EXPECT_EQ(codigo, QStringLiteral("0001"));
    EXPECT_TRUE(kit.textsOf(Kind::Error).isEmpty())
        << kit.textsOf(Kind::Error).join('\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral("select codEmpresa, nombre, ejercicio from empresa")),
              QStringList{QStringLiteral("0001|Ferrur Hermanos|2019")});
    QFile project(dir.file(QStringLiteral("projects/0001/0001.project")));
    ASSERT_TRUE(project.open(QIODevice::ReadOnly));
    // The project file starts with the company code in brackets.
    EXPECT_TRUE(project.readAll().startsWith("[0001]"));
}

// Leaving the creation window returns to the selection window without saving anything or choosing
// a code.
TEST_F(CompanyWindows, LeavingTheCreationWindowKeepsTheSelectionOpen) {
    const QString codigo = mostrar([&](TfrmOpenProject& w) {
        onNextModal([](QWidget* n) { qobject_cast<TfrmNewProject*>(n)->bSalir->click(); });
        w.bNuevo->click();
        EXPECT_TRUE(w.isVisible());
    });
    EXPECT_EQ(codigo, QString());
    EXPECT_TRUE(rows(QStringLiteral("select codEmpresa from empresa")).isEmpty());
}

// TNewProjectData is used without its window. guardar returns false on each refusal and reports it
// through the kit, and no folder may be left behind.
TEST_F(CompanyWindows, CreationRefusals) {
    addEmpresa(QStringLiteral("0007"), QStringLiteral("Existente"), 2019);
    const struct {
        const char* name;
        QString codigo;
        QString nombre;
        QString ejercicio;
        QStringList messages;
        bool folder;  // the company folder exists afterwards
    } cases[] = {
        {"empty code",
         QString(),
         QStringLiteral("Nombre"),
         QStringLiteral("2020"),
         {QStringLiteral("Debe introducir un código válido")},
         false},
        {"empty name",
         QStringLiteral("0008"),
         QString(),
         QStringLiteral("2020"),
         {QStringLiteral("Debe introducir un nombre válido")},
         false},
        {"existing code",
         QStringLiteral("0007"),
         QStringLiteral("Otra"),
         QStringLiteral("2020"),
         {QStringLiteral("Ya existe una empresa con este nombre")},
         false},
        // The year is checked before any folder is made, so no folder blocks the code later.
        {"empty year",
         QStringLiteral("0009"),
         QStringLiteral("Nueva"),
         QString(),
         {QStringLiteral("Debe introducir un ejercicio válido")},
         false},
        {"year with letters",
         QStringLiteral("0009"),
         QStringLiteral("Nueva"),
         QStringLiteral("20a9"),
         {QStringLiteral("Debe introducir un ejercicio válido")},
         false},
        {"year beyond an integer",
         QStringLiteral("0009"),
         QStringLiteral("Nueva"),
         QStringLiteral("99999999999"),
         {QStringLiteral("Debe introducir un ejercicio válido")},
         false},
        {"code that is no folder name",
         QStringLiteral("../fuera"),
         QStringLiteral("Nueva"),
         QStringLiteral("2020"),
         {QStringLiteral("Error creando los directorios")},
         false},
    };
    for (const auto& c : cases) {
        kit.clear();
        // A fresh data object per case, each connected and disconnected on its own.
        TNewProjectData data(kit);
        ASSERT_TRUE(data.conectar());
        EXPECT_FALSE(data.guardar(c.codigo, c.nombre, c.ejercicio)) << c.name;
        EXPECT_EQ(kit.textsOf(Kind::Error), c.messages) << c.name;
        for (const TScriptedDialogKit::Shown& s : kit.shownOf(Kind::Error))
            EXPECT_EQ(s.caption, QStringLiteral("  Error")) << c.name;
        // With an empty code the path would name the projects folder itself, so that case is
        // skipped here.
        if (!c.codigo.isEmpty()) {
            EXPECT_EQ(QFileInfo(dir.file(QStringLiteral("projects/") + c.codigo)).exists(),
                      c.folder)
                << c.name;
        }
        data.desconectar();
    }
    // Only the company added before the cases remains.
    EXPECT_EQ(rows(QStringLiteral("select codEmpresa from empresa")),
              QStringList{QStringLiteral("0007")});
    // A refused year leaves nothing behind: the same code is created at the next attempt.
    TNewProjectData data(kit);
    ASSERT_TRUE(data.conectar());
    // The code 0009 that was refused in three cases is now accepted, and a name containing an
    // apostrophe and an ampersand is stored exactly as typed.
    EXPECT_TRUE(data.guardar(QStringLiteral("0009"), QStringLiteral("D'Angelo & Cía"),
                             QStringLiteral("2021")));
    EXPECT_EQ(
        rows(QStringLiteral("select nombre, ejercicio from empresa where codEmpresa = '0009'")),
        QStringList{QStringLiteral("D'Angelo & Cía|2021")});
}

// Deletion asks first, removes the company's row, and renames its folder with a DEL_ prefix,
// keeping the folder's contents.
TEST_F(CompanyWindows, DeleteMovesTheFolderAsideAndRemovesTheRows) {
    addEmpresa(QStringLiteral("0001"), QStringLiteral("Ferrur Hermanos"), 2018);
    addEmpresa(QStringLiteral("0002"), QStringLiteral("Queda"), 2019);
    dir.write(QStringLiteral("projects/0001/0001.project"), "[0001]\r\n");
    dir.write(QStringLiteral("projects/0001/5/extracto.n43"), "x");
    const QString codigo = mostrar([&](TfrmOpenProject& w) {
        // With no current row the click shows nothing at all, not even the question.
        w.bEliminar->click();  // no line focused: nothing
        EXPECT_TRUE(kit.shown().isEmpty());
        w.vst->setCurrentIndex(w.model->index(0, 0));
        // Queues the answer to the next yes/no question; "no" keeps both rows.
        kit.pushAnswer(false);
        w.bEliminar->click();
        EXPECT_EQ(listed(w).size(), 2);
        kit.pushAnswer(true);
        w.bEliminar->click();
        // After the deletion the list and the year filter are refreshed, so 2018 disappears from
        // the filter.
        EXPECT_EQ(listed(w), QStringList{QStringLiteral("0002|Queda|2019")});
        EXPECT_EQ(years(w), (QStringList{QStringLiteral("Todos"), QStringLiteral("2019")}));
    });
    EXPECT_EQ(codigo, QString());
    // The question was asked twice, once for each click that had a row selected.
    EXPECT_EQ(kit.textsOf(Kind::ConfirmacionSiNo),
              QStringList(2, QStringLiteral("¿Desea eliminar el proyecto \"Ferrur Hermanos\" ?")));
    EXPECT_TRUE(kit.textsOf(Kind::Error).isEmpty());
    EXPECT_EQ(rows(QStringLiteral("select codEmpresa from empresa")),
              QStringList{QStringLiteral("0002")});
    // 0002 never had a folder, so the renamed one is the only folder left under projects.
    const QStringList moved =
        QDir(dir.file(QStringLiteral("projects"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(moved.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^DEL_\\d{14}_0001$")).match(moved[0]).hasMatch())
        << moved[0].toStdString();
    EXPECT_TRUE(QFileInfo::exists(
        dir.file(QStringLiteral("projects/") + moved[0] + QStringLiteral("/5/extracto.n43"))));
}

// A code longer than its column, or an insert the database refused, used to leave the new
// folder behind: every retry then stopped at the folder with the real reason lost.
TEST_F(CompanyWindows, CreationFailuresLeaveNothingBehindAndTheRetryWorks) {
    // Each case exceeds a column limit by exactly one character and must be refused before any
    // folder is made.
    const struct {
        const char* name;
        QString codigo;
        QString nombre;
        QString message;
    } refused[] = {
        {"code wider than its column", QString(61, QLatin1Char('C')), QStringLiteral("Nombre"),
         QStringLiteral("El código no puede tener más de 60 caracteres")},
        {"name wider than its column", QStringLiteral("0011"), QString(251, QChar(0xF1)),
         QStringLiteral("El nombre no puede tener más de 250 caracteres")},
    };
    for (const auto& c : refused) {
        kit.clear();
        TNewProjectData data(kit);
        ASSERT_TRUE(data.conectar());
        EXPECT_FALSE(data.guardar(c.codigo, c.nombre, QStringLiteral("2020"))) << c.name;
        EXPECT_EQ(kit.textsOf(Kind::Error), QStringList{c.message}) << c.name;
        // No folder is left for the refused code.
        EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("projects/") + c.codigo))) << c.name;
    }
    EXPECT_TRUE(rows(QStringLiteral("select codEmpresa from empresa")).isEmpty());
    // Exactly as wide as the columns fits.
    {
        TNewProjectData data(kit);
        ASSERT_TRUE(data.conectar());
        // At exactly 60 and 250 characters both values are accepted.
        EXPECT_TRUE(data.guardar(QString(60, QLatin1Char('C')), QString(250, QChar(0xF1)),
                                 QStringLiteral("2020")));
    }

    // Another seat is storing the same code and has not committed: the insert fails.
    kit.clear();
    // db is a different connection from the one data opens, and keeping this transaction open
    // leaves the competing row uncommitted.
    db.beginTrans();
    db.executeImmediate(
        QStringLiteral("INSERT INTO empresa (codEmpresa, nombre, ejercicio) values ('0010', 'Otro "
                       "puesto', 2020)"));
    TNewProjectData data(kit);
    ASSERT_TRUE(data.conectar());
    // A short lock timeout makes the conflicting insert fail instead of waiting for db's
    // transaction to end.
    data.connection().setLockTimeout(1);
    EXPECT_FALSE(
        data.guardar(QStringLiteral("0010"), QStringLiteral("Nueva"), QStringLiteral("2021")));
    const QStringList errors = kit.textsOf(Kind::Error);
    ASSERT_EQ(errors.size(), 2);
    // The prefix is 32 characters long, so a length over 40 shows that the database's reason
    // follows it.
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("[Error] guardando empresa en BD ")) &&
                errors[0].size() > 40)
        << errors[0].toStdString();
    EXPECT_EQ(errors[1], QStringLiteral("Error al guardar en la BD"));
    // The failed insert leaves no folder behind.
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("projects/0010"))));
    db.rollbackTrans();

    // After the rollback, the same connection retries the same code and succeeds.
    kit.clear();
    EXPECT_TRUE(
        data.guardar(QStringLiteral("0010"), QStringLiteral("Nueva"), QStringLiteral("2021")));
    EXPECT_TRUE(kit.textsOf(Kind::Error).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("projects/0010/0010.project"))));
    data.desconectar();
}

// A locked company row used to stop the deletion after its folder was moved aside and its
// reconciliations and accounts deleted.
TEST_F(CompanyWindows, DeletingALockedCompanyLeavesEverythingAsItWas) {
    // The company gets one account and one reconciliation, so deleting it touches three tables.
    addEmpresa(QStringLiteral("0001"), QStringLiteral("Ferrur Hermanos"), 2018);
    db.executeImmediate(QStringLiteral(
        "INSERT INTO cuentaContable(id,codEmpresa,nombre) VALUES('572','0001','Bancos')"));
    db.executeImmediate(
        QStringLiteral("INSERT INTO conciliacion(id,nombre,idCuentaContable,codEmpresa) "
                       "VALUES(1,'c','572','0001')"));
    dir.write(QStringLiteral("projects/0001/0001.project"), "[0001]\r\n");
    // Counts all three tables in one row, using Firebird's one-row rdb$database table as the
    // source.
    const QString count = QStringLiteral(
        "select (select count(*) from empresa), (select count(*) from cuentaContable), "
        "(select count(*) from conciliacion) from rdb$database");

    // The uncommitted update on db holds a lock on the company row that data's delete will run
    // into.
    db.beginTrans();
    db.executeImmediate(
        QStringLiteral("UPDATE empresa SET nombre = 'En uso' WHERE codEmpresa = '0001'"));
    TOpenProjectData data(kit);
    ASSERT_TRUE(data.conectar());
    data.connection().setLockTimeout(1);
    // Answers the confirmation question with yes, so the deletion is attempted.
    kit.pushAnswer(true);
    EXPECT_FALSE(data.eliminarEmpresa(QStringLiteral("0001"), QStringLiteral("Ferrur Hermanos")));
    const QStringList errors = kit.textsOf(Kind::Error);
    ASSERT_EQ(errors.size(), 2);
    // The prefix is 27 characters long, so a length over 30 shows that a reason follows it.
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("No se han podido eliminar: ")) &&
                errors[0].size() > 30)
        << errors[0].toStdString();
    EXPECT_EQ(errors[1],
              QStringLiteral("No se ha podido eliminar el proyecto: Ferrur Hermanos de la base "
                             "de datos"));
    // The folder is still in place under its own name.
    EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("projects/0001/0001.project"))));
    db.rollbackTrans();
    // After the lock is released, none of the three tables has lost a row.
    EXPECT_EQ(rows(count), QStringList{QStringLiteral("1|1|1")});

    kit.clear();
    kit.pushAnswer(true);
    // With the lock gone, the same call removes every row in the three tables and the folder.
    EXPECT_TRUE(data.eliminarEmpresa(QStringLiteral("0001"), QStringLiteral("Ferrur Hermanos")));
    EXPECT_TRUE(kit.textsOf(Kind::Error).isEmpty());
    EXPECT_EQ(rows(count), QStringList{QStringLiteral("0|0|0")});
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("projects/0001"))));
    data.desconectar();
}

// Fixture with no database, so neither window can connect.
class CompanyWindowsWithoutDatabase : public TUiFixture {};

// Both entry points report the failed connection without opening a window. The selection code
// keeps its prior value, and isSave is set to false.
TEST_F(CompanyWindowsWithoutDatabase, NoConnectionShowsTheMessageAndNoWindow) {
    QString codigo = QStringLiteral("previo");
    TfrmOpenProject::mostrar(kit, codigo);
    EXPECT_EQ(codigo, QStringLiteral("previo"));
    bool isSave = true;
    QString nuevo;
    TfrmNewProject::show(kit, isSave, nuevo);
    EXPECT_FALSE(isSave);
    EXPECT_EQ(
        kit.textsOf(Kind::Error),
        (QStringList{QStringLiteral(
                         "TfrmOpenProject: error no se ha podido establecer la conexión con la BD"),
                     QStringLiteral("No se ha podido establecer la conexión con la BD")}));
}

}  // namespace
