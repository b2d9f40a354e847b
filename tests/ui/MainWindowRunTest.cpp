#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAbstractProxyModel>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeView>
#include "ui/DateField.h"

#include "core/CustomDateUtils.h"
#include "desk/ConModel.h"
#include "desk/ConciliacionRun.h"
#include "desk/ProyectoModel.h"
#include "import/ColumnMapper.h"
#include "tests/ui/RunTestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/FileNameEdit.h"
#include "ui/FrmExportacionInforme.h"
#include "ui/FrmExportacionInformeRedu.h"
#include "ui/FrmMain2.h"
#include "ui/FrmOpenProject.h"
#include "ui/GradientPanel.h"
#include "ui/MemoDialog.h"
#include "ui/ToolBarPager.h"

#include <QTabBar>

namespace {

using Kind = TScriptedDialogKit::Kind;

class TMayorMapper : public TColumnMapper {
  public:
    void showV2(const QString&, TFileDataInfo& fileInfo, bool) override {
        TColumnChoices c;
        c.asiento = QStringLiteral("1");
        c.fecha = QStringLiteral("2");
        c.concepto = QStringLiteral("3");
        c.debe = QStringLiteral("4");
        c.haber = QStringLiteral("5");
        c.subcuenta = QStringLiteral("6");
        c.nombreSubcuenta = QStringLiteral("7");
        QString error;
        EXPECT_TRUE(saveColumnChoices(c, fileInfo, error));
        ++calls;
    }
    int calls = 0;
};

// The whole program flow of a reconciliation through the main window, on a real database.
class MainWindowRun : public TUiDbFixture {
  protected:
    MainWindowRun() {
        addEmpresa(QStringLiteral("0001"), QStringLiteral("Ferrur Hermanos"), 2019);
        TAppObjects::project().fCodEmpresa = QStringLiteral("0001");
        extracto = dir.file(QStringLiteral("Extracto Marzo.TXT"));
        mayor = dir.file(QStringLiteral("mayor.csv"));
        QFile::copy(testDataPath(QStringLiteral("import/extracto.n43")), extracto);
        QFile::copy(testDataPath(QStringLiteral("import/mayor.csv")), mayor);
        w = std::make_unique<TfrmMain2>(kit);
        w->setColumnMapper(&mapper);
        w->setShellOpen([this](const QString& path) {
            opened << path;
            return true;
        });
        w->doUpdateProject();
        w->show();
    }

    static void pick(TFileNameEdit* field, const QString& file) {
        field->setChooser([file](const QString&) { return file; });
        field->browse();
    }

    // "Nuevo", both inputs through the pages, the form, the run. Returns the new id.
    int nuevaConciliacion(const QString& nombre) {
        w->bNuevaConciliacion->click();
        pick(w->edFileName, extracto);
        w->bSiguienteE->click();
        pick(w->edFileNameMayor, mayor);
        w->bSiguienteM->click();
        EXPECT_EQ(w->paso(), 3);
        kit.pushAnswer(true);   // the form's confirmation
        kit.pushAnswer(false);  // do not open the PDF now
        onNextModal([&](QWidget* m) {
            auto* f = qobject_cast<TfrmExportacionInforme*>(m);
            if (f) {
                f->eNombre->setText(nombre);
                f->cbEB->setEditText(QStringLiteral("Banco Pequeño"));
                f->eNumeroCuentaEB->setText(QStringLiteral("ES12 0081"));
                f->eRealizadoPor->setText(QStringLiteral("Ana"));
                f->bGuardar->click();
            }
            if (m->isVisible())
                qobject_cast<QDialog*>(m)->reject();
        });
        w->bGenerarInforme->click();
        return w->run().ultimaConciliacion();
    }

    // A new report of the selected reconciliation up to 15/03/2019, from its dates' column.
    void primeraQuincena() {
        kit.pushAnswer(true);   // the form's confirmation
        kit.pushAnswer(false);  // do not open the PDF now
        onNextModal([](QWidget* m) {
            if (auto* f = qobject_cast<TfrmExportacionInformeRedu*>(m)) {
                f->eNombre->setText(QStringLiteral("Primera quincena"));
                f->dtFechaFin->setDate(QDate(2019, 3, 15));
                f->bGuardar->click();
            }
            if (m->isVisible())
                qobject_cast<QDialog*>(m)->reject();
        });
        w->vstProyectoColumnDblClick(TProyectoModel::ColFechaFin);
    }

    QModelIndex primeraLinea() const {
        TConModel* m = w->conModel();
        if (m->rowCount() == 0)
            return {};
        return m->index(0, TConModel::ColObservaciones, m->index(0, 0));
    }

    TMayorMapper mapper;
    QString extracto, mayor;
    QStringList opened;
    std::unique_ptr<TfrmMain2> w;
};

TEST_F(MainWindowRun, GenerateSelectObserveRegenerateOnOpeningAndNote) {
    const int id = nuevaConciliacion(QStringLiteral("Marzo 2019"));
    ASSERT_GT(id, 0);
    EXPECT_TRUE(kit.textsOf(Kind::Error).isEmpty());
    EXPECT_EQ(w->paso(), 0);
    ASSERT_TRUE(w->focusNodo(QString::number(id)));
    TConciliacion* con = w->state().conciliacion(id);
    ASSERT_NE(con, nullptr);
    EXPECT_TRUE(QFileInfo(con->fRutaInforme).isFile());
    EXPECT_TRUE(QFileInfo(con->fRutaAdjunto).isFile());

    // Selected: its period filter, dates, stored differences and the note controls.
    EXPECT_EQ(w->state().fConciliacionSelected, id);
    EXPECT_TRUE(w->rMensual->isChecked());
    EXPECT_EQ(w->eFechaInicio->date(), QDate(2019, 3, 1));
    EXPECT_EQ(w->eFechaFin->date(), QDate(2019, 3, 31));
    EXPECT_TRUE(w->vstCon->isVisible());
    EXPECT_TRUE(w->bGuardar->isVisible());
    ASSERT_EQ(w->conModel()->rowCount(), 1);
    EXPECT_EQ(w->conModel()->index(0, TConModel::ColPeriodo).data().toString(),
              QStringLiteral("Marzo 2019"));
    const QModelIndex linea = primeraLinea();
    ASSERT_TRUE(linea.isValid());
    EXPECT_EQ(linea.siblingAtColumn(TConModel::ColConcepto).data().toString(),
              QStringLiteral("Asiento de apertura"));

    // An observation on the difference: stored, and the report marked for regeneration.
    w->vstCon->setCurrentIndex(linea);
    onNextModal([](QWidget* m) {
        auto* d = qobject_cast<TMemoDialog*>(m);
        EXPECT_TRUE(d->memo->toPlainText().isEmpty());
        EXPECT_EQ(d->memo->placeholderText(), TMemoDialog::kPlaceholder);
        d->memo->setPlainText(QStringLiteral("Saldo de apertura, no va al banco"));
        d->eUsuario->setText(QStringLiteral("Luis"));
        d->bAceptar->click();
    });
    w->vstConColumnClick(TConModel::ColObservaciones);
    EXPECT_EQ(rows(QStringLiteral("SELECT observaciones, realizadoPor FROM diferencias")),
              QStringList{QStringLiteral("Saldo de apertura, no va al banco|Luis")});
    EXPECT_EQ(rows(QStringLiteral("SELECT needUpdate FROM conciliacion WHERE id = %1").arg(id)),
              QStringList{QStringLiteral("1")});
    EXPECT_EQ(con->fNeedUpdate, 1);
    EXPECT_EQ(linea.data().toString(), QStringLiteral("Saldo de apertura, no va al banco"));

    // Opening the report regenerates it first, under the wait window, with a new stamp.
    const QString antes = con->fRutaInforme;
    w->informe().setClock([] { return nowDateTime() + 1.0; });
    kit.clear();
    kit.pushAnswer(true);  // open it once written
    ASSERT_TRUE(w->focusNodo(QString::number(id)));
    w->vstProyectoColumnDblClick(TProyectoModel::ColInforme);
    EXPECT_NE(con->fRutaInforme, antes);
    EXPECT_TRUE(QFileInfo(con->fRutaInforme).isFile());
    EXPECT_EQ(con->fNeedUpdate, 0);
    // Written from this reconciliation's own kept inputs: the balances are those of March.
    EXPECT_TRUE(kit.textsOf(Kind::Error).isEmpty())
        << kit.textsOf(Kind::Error).join(" / ").toStdString();
    EXPECT_EQ(con->fSaldoContabilidad.toText(), QStringLiteral("11.413,80"));
    EXPECT_EQ(con->fSaldoExtracto.toText(), QStringLiteral("1.413,80"));
    EXPECT_EQ(rows(QStringLiteral("SELECT needUpdate FROM conciliacion WHERE id = %1").arg(id)),
              QStringList{QStringLiteral("0")});
    EXPECT_TRUE(
        kit.textsOf(Kind::Espera).contains(QStringLiteral("Generando informe...espere por favor")));
    ASSERT_FALSE(opened.isEmpty());
    EXPECT_TRUE(QFileInfo(opened.last()).fileName().startsWith(QStringLiteral("informe_ZELTO_")));

    // A note saved from the panel, found again after the company is reloaded.
    kit.clear();
    w->edNotas->setPlainText(QStringLiteral("Revisado con el banco"));
    w->eRealizadoPor->setText(QStringLiteral("Luis"));
    w->bGuardar->click();
    EXPECT_EQ(kit.textsOf(Kind::Informacion),
              QStringList{QStringLiteral("Nota guardada correctamente")});
    w->bGuardar->click();
    EXPECT_EQ(kit.textsOf(Kind::Error),
              QStringList{QStringLiteral(
                  "No se ha guardado la nota, al no existir diferencias en la misma")});
    w->doUpdateProject();
    EXPECT_EQ(w->state().fConciliacionSelected, 0);
    EXPECT_FALSE(w->bGuardar->isVisible());
    ASSERT_TRUE(w->focusNodo(QString::number(id)));
    EXPECT_EQ(w->edNotas->toPlainText(), QStringLiteral("Revisado con el banco"));
    EXPECT_EQ(w->eRealizadoPor->text(), QStringLiteral("Luis"));
    // The stored observation comes back with the differences.
    ASSERT_TRUE(primeraLinea().isValid());
    EXPECT_EQ(primeraLinea().data().toString(),
              QStringLiteral("Saldo de apertura, no va al banco"));
}

TEST_F(MainWindowRun, ObservationAndNoteNeedMatchingParameters) {
    const int id = nuevaConciliacion(QStringLiteral("Marzo"));
    ASSERT_TRUE(w->focusNodo(QString::number(id)));
    TConciliacion* con = w->state().conciliacion(id);
    struct Case {
        const char* name;
        std::function<void()> change;
        int codigo;
    };
    const Case cases[] = {
        {"unchanged", [] {}, 0},
        {"other periodicity", [&] { w->rAnual->setChecked(true); }, 4},
        {"other dates", [&] { w->eFechaFin->setDate(QDate(2019, 3, 30)); }, 3},
        {"statement file changed",
         [&] {
             // Selecting made its kept copy the statement: another file must be picked.
             w->edFileName->setFileName(dir.write(QStringLiteral("Otro extracto.TXT"), "x"));
         },
         1},
        {"stored ledger copy gone", [&] { QFile::remove(con->fRutaMayor); }, 6},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(w->focusNodo(QString::number(id)));
        w->seleccionarConciliacion(id);
        c.change();
        EXPECT_EQ(w->checkCambiosConciliacion(*con), c.codigo) << c.name;
    }
    // A changed parameter asks before a note is kept, and declining keeps nothing.
    const QStringList notas = rows(QStringLiteral("SELECT nota FROM conciliacion"));
    kit.clear();
    kit.pushAnswer(false);
    w->edNotas->setPlainText(QStringLiteral("Nota"));
    w->bGuardarClick();
    EXPECT_EQ(kit.textsOf(Kind::ConfirmacionSiNo).size(), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT nota FROM conciliacion")), notas);
}

TEST_F(MainWindowRun, RegenerationWithOtherDatesAndNewFromTheTreeMenu) {
    const int id = nuevaConciliacion(QStringLiteral("Marzo"));
    ASSERT_GT(id, 0);
    const QStringList stored = rows(QStringLiteral("SELECT * FROM conciliacion"));
    ASSERT_TRUE(w->focusNodo(QString::number(id)));
    primeraQuincena();
    const int nueva = w->run().ultimaConciliacion();
    EXPECT_GT(nueva, id);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM conciliacion WHERE id = %1").arg(id)), stored);
    EXPECT_TRUE(w->focusNodo(QString::number(nueva)));
    EXPECT_TRUE(
        QFileInfo(dir.file(QStringLiteral("projects/0001/%1/extracto.TXT").arg(nueva))).isFile());

    // "Nueva conciliación" on the bank starts a new one with its inputs and bank filled in.
    ASSERT_TRUE(w->focusNodo(QStringLiteral("EB_Banco Pequeño")));
    w->edFileName->setFileName(extracto);
    w->edFileNameMayor->setFileName(mayor);
    w->bNuevaConciliacionEBClick();
    EXPECT_EQ(w->paso(), 1);
    EXPECT_EQ(w->carga().fExtracto.size(), 4u);
    EXPECT_EQ(w->carga().fMayor.size(), 5u);
    EXPECT_EQ(w->cbExtractoEB->currentText(), QStringLiteral("Banco Pequeño"));
}

// Every view shows exactly the data under it, whatever changed it: a deleted selected
// reconciliation, a finished run, another company.
TEST_F(MainWindowRun, ViewsFollowDeleteRunAndCompanyChange) {
    using Mode = QAbstractItemModelTester::FailureReportingMode;
    QTreeView* vistas[] = {w->vstProyecto, w->vstCon, w->vstExtracto, w->vstMayor, w->vstActividad};
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    for (QTreeView* v : vistas) {
        testers.push_back(std::make_unique<QAbstractItemModelTester>(v->model(), Mode::Fatal));
        if (auto* proxy = qobject_cast<QAbstractProxyModel*>(v->model()))
            testers.push_back(
                std::make_unique<QAbstractItemModelTester>(proxy->sourceModel(), Mode::Fatal));
    }
    auto filas = [](QTreeView* v) { return v->model()->rowCount(); };
    auto siguenDatos = [&](const char* paso) {
        EXPECT_EQ(filas(w->vstExtracto), int(w->carga().fExtracto.size())) << paso;
        EXPECT_EQ(filas(w->vstMayor), int(w->carga().fMayor.size())) << paso;
        EXPECT_EQ(filas(w->vstCon), int(w->conciliador().resultado().ramas().size())) << paso;
        EXPECT_EQ(filas(w->vstActividad), int(w->conciliador().actividad().meses().size())) << paso;
        EXPECT_EQ(filas(w->vstProyecto), int(w->state().arbol.raices().size())) << paso;
    };

    const int primera = nuevaConciliacion(QStringLiteral("Marzo"));
    ASSERT_GT(primera, 0);
    siguenDatos("first run");
    EXPECT_EQ(filas(w->vstExtracto), 4);
    EXPECT_EQ(filas(w->vstMayor), 5);
    ASSERT_TRUE(w->focusNodo(QString::number(primera)));
    EXPECT_EQ(filas(w->vstCon), 1);
    siguenDatos("selected");

    // The selected reconciliation deleted: gone from the tree, its bank and account with it.
    kit.pushAnswer(true);
    w->bEliminarConciliacion->click();
    EXPECT_EQ(w->state().arbol.find(QString::number(primera)), nullptr);
    EXPECT_EQ(filas(w->vstProyecto), 0);
    siguenDatos("deleted");

    // A run that ends while every view is attached: the tree holds it, the step is 0.
    const int segunda = nuevaConciliacion(QStringLiteral("Marzo otra vez"));
    ASSERT_GT(segunda, primera);
    EXPECT_EQ(w->paso(), 0);
    EXPECT_TRUE(w->focusNodo(QString::number(segunda)));
    EXPECT_EQ(filas(w->vstProyecto), 1);
    siguenDatos("second run");

    // Another company: nothing of the first one is shown.
    addEmpresa(QStringLiteral("0002"), QStringLiteral("Otra Empresa"), 2019);
    TAppObjects::project().fCodEmpresa = QStringLiteral("0002");
    w->doUpdateProject();
    for (QTreeView* v : vistas)
        EXPECT_EQ(filas(v), 0) << v->objectName().toStdString();
    EXPECT_EQ(w->Header->caption(), QStringLiteral("Otra Empresa"));
    siguenDatos("other company");
    EXPECT_TRUE(kit.textsOf(Kind::Error).isEmpty())
        << kit.textsOf(Kind::Error).join(" / ").toStdString();
}

// What the panel under the tree shows belongs to the selected reconciliation, and to nothing
// once none is: another company, a deletion, "Nuevo" and a finished run all let go of it.
// The panel used to keep the old differences, note and author, and fConciliacionSelected kept
// the old id after the tree's model was reset.
TEST_F(MainWindowRun, NothingOfAReconciliationStaysOnceItIsNoLongerSelected) {
    addEmpresa(QStringLiteral("0002"), QStringLiteral("Otra Empresa"), 2019);
    TfrmOpenProject::terminarAplicacion() = [] {};
    auto fila = [](TfrmOpenProject& o, const QString& codigo) {
        for (int r = 0; r < o.model->rowCount(); ++r)
            if (o.model->index(r, 0).data().toString() == codigo)
                return o.model->index(r, 0);
        return QModelIndex();
    };
    struct Case {
        const char* name;
        std::function<void()> accion;
    };
    const Case cases[] = {
        {"another company",
         [&] {
             onNextModal([&](QWidget* m) {
                 auto* o = qobject_cast<TfrmOpenProject*>(m);
                 ASSERT_NE(o, nullptr);
                 o->vst->setCurrentIndex(fila(*o, QStringLiteral("0002")));
                 o->bSeleccionar->click();
             });
             w->bAbrir->click();
             EXPECT_EQ(w->Header->caption(), QStringLiteral("Otra Empresa"));
             EXPECT_TRUE(w->edFileName->fileName().isEmpty());
         }},
        {"deleted",
         [&] {
             kit.pushAnswer(true);
             w->bEliminarConciliacion->click();
         }},
        {"new",
         [&] {
             w->bNuevaConciliacion->click();
             EXPECT_EQ(w->paso(), 1);
         }},
        {"a finished run (a new report of it with other dates)",
         [&] {
             const int antes = w->run().ultimaConciliacion();
             primeraQuincena();
             EXPECT_GT(w->run().ultimaConciliacion(), antes);
             EXPECT_EQ(w->paso(), 0);
         }},
    };
    for (const Case& c : cases) {
        TAppObjects::project().fCodEmpresa = QStringLiteral("0001");
        w->doUpdateProject();
        const int id = nuevaConciliacion(QStringLiteral("Marzo"));
        ASSERT_GT(id, 0) << c.name;
        ASSERT_TRUE(w->focusNodo(QString::number(id))) << c.name;
        w->edNotas->setPlainText(QStringLiteral("Revisado con el banco"));
        w->eRealizadoPor->setText(QStringLiteral("Luis"));
        w->bGuardar->click();
        w->rTrimestralClick();
        ASSERT_EQ(w->state().fConciliacionSelected, id) << c.name;
        ASSERT_GT(w->conModel()->rowCount(), 0) << c.name;

        c.accion();
        EXPECT_EQ(w->state().fConciliacionSelected, 0) << c.name;
        EXPECT_EQ(w->conModel()->rowCount(), 0) << c.name;
        EXPECT_TRUE(w->edNotas->toPlainText().isEmpty()) << c.name;
        EXPECT_TRUE(w->eRealizadoPor->text().isEmpty()) << c.name;
        EXPECT_TRUE(w->lFechaRealizado->text().isEmpty()) << c.name;
        EXPECT_TRUE(w->rMensual->isChecked()) << c.name;
        EXPECT_FALSE(w->vstProyecto->currentIndex().isValid()) << c.name;
        if (w->paso() == 0) {
            EXPECT_FALSE(w->vstCon->isVisible()) << c.name;
            EXPECT_FALSE(w->bGuardar->isVisible()) << c.name;
        }
        // An observation cannot be typed into a difference that is no longer shown.
        EXPECT_FALSE(primeraLinea().isValid()) << c.name;
    }
    // Step 3 of a new reconciliation shows an empty note.
    w->bNuevaConciliacion->click();
    pick(w->edFileName, extracto);
    w->bSiguienteE->click();
    pick(w->edFileNameMayor, mayor);
    w->bSiguienteM->click();
    ASSERT_EQ(w->paso(), 3);
    EXPECT_TRUE(w->edNotas->toPlainText().isEmpty());
}

// The note of a reconciliation is kept whatever the last new run loaded: selecting it makes
// its kept copies the window's inputs. It used to compare the last run's statement with the
// kept copy and refuse the note.
TEST_F(MainWindowRun, NoteOfAnOlderReconciliationIsSavedAfterAnotherRun) {
    const int primera = nuevaConciliacion(QStringLiteral("Marzo"));
    ASSERT_GT(primera, 0);
    // The second run from another ledger file, with one more entry.
    QByteArray otro = fileBytes(mayor);
    otro.append("16;20/03/2019;Transferencia;;200,00;5720001;Banco\r\n");
    mayor = dir.write(QStringLiteral("mayor abril.csv"), otro);
    ASSERT_GT(nuevaConciliacion(QStringLiteral("Marzo bis")), primera);

    ASSERT_TRUE(w->focusNodo(QString::number(primera)));
    const TConciliacion* con = w->state().conciliacion(primera);
    EXPECT_EQ(w->edFileName->fileName(), con->fRutaExtracto);
    EXPECT_EQ(w->edFileNameMayor->fileName(), con->fRutaMayor);
    EXPECT_EQ(w->checkCambiosConciliacion(*con), 0);
    kit.clear();
    w->edNotas->setPlainText(QStringLiteral("Conforme"));
    w->eRealizadoPor->setText(QStringLiteral("Ana"));
    w->bGuardar->click();
    EXPECT_TRUE(kit.textsOf(Kind::ConfirmacionSiNo).isEmpty());
    EXPECT_EQ(kit.textsOf(Kind::Informacion),
              QStringList{QStringLiteral("Nota guardada correctamente")});
    EXPECT_EQ(rows(QStringLiteral("SELECT nota FROM conciliacion WHERE id = %1").arg(primera)),
              QStringList{QStringLiteral("Conforme")});
}

// A quarterly reconciliation looked at leaves nothing behind: the next one starts monthly and
// its run groups by month. Another period above the tree regroups the selected
// reconciliation's stored differences instead of blanking them.
TEST_F(MainWindowRun, PeriodFilterRegroupsAndANewRunStartsMonthly) {
    const int primera = nuevaConciliacion(QStringLiteral("Marzo"));
    ASSERT_GT(primera, 0);
    ASSERT_TRUE(w->focusNodo(QString::number(primera)));
    ASSERT_EQ(w->conModel()->rowCount(), 1);
    const QString mes = w->conModel()->index(0, TConModel::ColPeriodo).data().toString();
    EXPECT_EQ(mes, QStringLiteral("Marzo 2019"));
    const std::size_t pares = w->conciliador().pares().size();

    w->rTrimestral->click();
    EXPECT_TRUE(w->vstCon->isVisible());
    ASSERT_EQ(w->conModel()->rowCount(), 1);
    EXPECT_NE(w->conModel()->index(0, TConModel::ColPeriodo).data().toString(), mes);
    ASSERT_TRUE(primeraLinea().isValid());
    EXPECT_EQ(primeraLinea().siblingAtColumn(TConModel::ColConcepto).data().toString(),
              QStringLiteral("Asiento de apertura"));
    EXPECT_EQ(w->conciliador().pares().size(), pares);  // nothing paired again
    w->rAnual->click();
    EXPECT_TRUE(w->vstCon->isVisible());
    EXPECT_EQ(w->conModel()->rowCount(), 1);
    // Regrouped lines are still the reconciliation's: an observation and a note are kept.
    kit.clear();
    w->vstCon->setCurrentIndex(primeraLinea());
    onNextModal([](QWidget* m) {
        auto* d = qobject_cast<TMemoDialog*>(m);
        ASSERT_NE(d, nullptr);
        d->memo->setPlainText(QStringLiteral("Visto por años"));
        d->bAceptar->click();
    });
    w->vstConColumnClick(TConModel::ColObservaciones);
    w->edNotas->setPlainText(QStringLiteral("Nota anual"));
    w->bGuardarClick();
    EXPECT_TRUE(kit.textsOf(Kind::ConfirmacionSiNo).isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT observaciones FROM diferencias")),
              QStringList{QStringLiteral("Visto por años")});
    EXPECT_EQ(rows(QStringLiteral("SELECT nota FROM conciliacion WHERE id = %1").arg(primera)),
              QStringList{QStringLiteral("Nota anual")});

    // The same reconciliation made quarterly: its selection puts the filter on "Trimestral".
    w->state().conciliacion(primera)->fPeriodicidad = 2;
    ASSERT_TRUE(w->focusNodo(QString::number(primera)));
    w->seleccionarConciliacion(primera);
    EXPECT_TRUE(w->rTrimestral->isChecked());

    w->bNuevaConciliacion->click();
    EXPECT_TRUE(w->rMensual->isChecked());
    const int segunda = nuevaConciliacion(QStringLiteral("Marzo mensual"));
    ASSERT_GT(segunda, primera);
    EXPECT_EQ(w->conciliador().agrupacion(), TAgrupacion::Mensual);
    ASSERT_TRUE(w->focusNodo(QString::number(segunda)));
    EXPECT_TRUE(w->rMensual->isChecked());
    EXPECT_EQ(w->conModel()->index(0, TConModel::ColPeriodo).data().toString(), mes);
}

// Looking at a stored statement and going back to "Informes" shows the selected
// reconciliation's differences again, not the empty grid the viewed input left.
TEST_F(MainWindowRun, DifferencesComeBackAfterViewingAStoredInput) {
    const int id = nuevaConciliacion(QStringLiteral("Marzo"));
    ASSERT_GT(id, 0);
    ASSERT_TRUE(w->focusNodo(QString::number(id)));
    ASSERT_EQ(w->conModel()->rowCount(), 1);
    const int lineas = w->conModel()->rowCount(w->conModel()->index(0, 0));
    w->vstProyectoColumnDblClick(TProyectoModel::ColExtracto);
    ASSERT_EQ(w->paso(), 1);
    w->atPages->tabBar()->setCurrentIndex(w->pageProyecto);  // the user's click on "Informes"
    EXPECT_EQ(w->paso(), 0);
    EXPECT_EQ(w->state().fConciliacionSelected, id);
    EXPECT_TRUE(w->vstCon->isVisible());
    ASSERT_EQ(w->conModel()->rowCount(), 1);
    EXPECT_EQ(w->conModel()->rowCount(w->conModel()->index(0, 0)), lineas);
}

// The company open in the main window cannot be deleted from the selection window; any other
// can. Deleting it used to leave the window on a company that no longer existed.
TEST_F(MainWindowRun, TheOpenCompanyCannotBeDeleted) {
    addEmpresa(QStringLiteral("0002"), QStringLiteral("Otra Empresa"), 2019);
    TfrmOpenProject::terminarAplicacion() = [] {};
    onNextModal([&](QWidget* m) {
        auto* o = qobject_cast<TfrmOpenProject*>(m);
        ASSERT_NE(o, nullptr);
        for (const QString& codigo : {QStringLiteral("0001"), QStringLiteral("0002")}) {
            for (int r = 0; r < o->model->rowCount(); ++r)
                if (o->model->index(r, 0).data().toString() == codigo)
                    o->vst->setCurrentIndex(o->model->index(r, 0));
            kit.pushAnswer(true);
            o->bEliminar->click();
        }
        o->close();
    });
    w->bAbrir->click();
    EXPECT_EQ(kit.textsOf(Kind::Error),
              QStringList{QStringLiteral("No se puede eliminar el proyecto \"Ferrur Hermanos\": "
                                         "está abierto en la ventana principal. Abra otro "
                                         "proyecto y elimínelo después.")});
    EXPECT_EQ(rows(QStringLiteral("SELECT codEmpresa FROM empresa")),
              QStringList{QStringLiteral("0001")});
    EXPECT_EQ(w->Header->caption(), QStringLiteral("Ferrur Hermanos"));
}

// "¿ Desea abrirlo ?" is asked with the wait window closed, and a report written again before
// it is opened from the tree is opened only when the user says so.
TEST_F(MainWindowRun, OpeningQuestionWithoutWaitWindowAndNoMeansNo) {
    // The kit notes whether the wait window was up at each question.
    const int id = nuevaConciliacion(QStringLiteral("Marzo"));
    ASSERT_GT(id, 0);
    auto preguntaSinEspera = [&] {
        bool espera = false, visto = false;
        for (const auto& s : kit.shown()) {
            if (s.kind == Kind::Espera)
                espera = true;
            else if (s.kind == Kind::OcultarEspera)
                espera = false;
            else if (s.kind == Kind::ConfirmacionSiNo &&
                     s.text.contains(QStringLiteral("abrirlo"))) {
                visto = true;
                EXPECT_FALSE(espera);
            }
        }
        return visto;
    };
    EXPECT_TRUE(preguntaSinEspera());

    TConciliacion* con = w->state().conciliacion(id);
    for (const bool abrir : {false, true}) {
        con->fNeedUpdate = 1;
        opened.clear();
        kit.clear();
        kit.pushAnswer(abrir);
        w->informe().setClock([abrir] { return nowDateTime() + (abrir ? 2.0 : 1.0); });
        ASSERT_TRUE(w->focusNodo(QString::number(id)));
        w->vstProyectoColumnDblClick(TProyectoModel::ColInforme);
        EXPECT_EQ(con->fNeedUpdate, 0);
        EXPECT_TRUE(preguntaSinEspera());
        EXPECT_EQ(opened.size(), abrir ? 1 : 0) << opened.join(" ").toStdString();
    }
}

}  // namespace
