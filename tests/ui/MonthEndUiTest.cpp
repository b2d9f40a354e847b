#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include "ui/DateField.h"

#include "desk/ConModel.h"
#include "desk/ConciliacionRun.h"
#include "desk/ProyectoModel.h"
#include "tests/cli/ProgramaCli.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/FrmExportacionInformeRedu.h"
#include "ui/FrmMain2.h"
#include "ui/MemoDialog.h"

namespace {

using Kind = TScriptedDialogKit::Kind;

// A reconciliation made by `pardelia-cli guardar` in the test's folder (working folder and
// program folder at once), then opened in the main window as the accountant does.
class MonthEndWindow : public TUiDbFixture {
  protected:
    MonthEndWindow() : cli(dir.path(), dir.path()) {
        EXPECT_TRUE(TProgramaCli::instalar(dir.path()));
        QFile::copy(testDataPath(QStringLiteral("import/extracto.n43")),
                    dir.file(QStringLiteral("Extracto Marzo.TXT")));
        QFile::copy(testDataPath(QStringLiteral("import/mayor.csv")),
                    dir.file(QStringLiteral("mayor.csv")));
    }

    // Runs the command line with the database let go by this process meanwhile: an embedded
    // database is open in one process at a time.
    CliRun cliRun(const QStringList& args) {
        db.close();
        const CliRun r = cli.run(args);
        db.open(dir.file(QStringLiteral("datos/C43.FDB")));
        return r;
    }

    void abrirVentana() {
        TAppObjects::project().fCodEmpresa = QStringLiteral("0001");
        w = std::make_unique<TfrmMain2>(kit);
        w->setShellOpen([this](const QString& path) {
            opened << path;
            return true;
        });
        w->doUpdateProject();
        w->show();
    }

    TProgramaCli cli;
    QStringList opened;
    std::unique_ptr<TfrmMain2> w;
};

TEST_F(MonthEndWindow, StoredFromTheCommandLineOpensAndRegeneratesInTheWindow) {
    ASSERT_EQ(
        cliRun({QStringLiteral("empresa-nueva"), QStringLiteral("--codigo"), QStringLiteral("0001"),
                QStringLiteral("--nombre"), QStringLiteral("Ferrur Hermanos"),
                QStringLiteral("--ejercicio"), QStringLiteral("2019")})
            .exitCode,
        0);
    const CliRun g = cliRun(
        {QStringLiteral("guardar"), QStringLiteral("--empresa"), QStringLiteral("0001"),
         QStringLiteral("--extracto"), QStringLiteral("Extracto Marzo.TXT"),
         QStringLiteral("--mayor"), QStringLiteral("mayor.csv"), QStringLiteral("--columnas-mayor"),
         QStringLiteral("asiento=1,fecha=2,concepto=3,debe=4,haber=5,codigo=6,nombre=7"),
         QStringLiteral("--nombre"), QStringLiteral("Marzo 2019"), QStringLiteral("--banco"),
         QStringLiteral("Banco Pequeño"), QStringLiteral("--cuenta-bancaria"),
         QStringLiteral("ES12 0081"), QStringLiteral("--realizado-por"), QStringLiteral("Ana")});
    ASSERT_EQ(g.exitCode, 0) << g.err.toStdString();
    const int id = TProgramaCli::json(g)["id"].get<int>();

    abrirVentana();
    // In the tree under its bank and account, selected with its own dates and differences.
    ASSERT_TRUE(w->focusNodo(QStringLiteral("EB_Banco Pequeño")));
    ASSERT_TRUE(w->focusNodo(QString::number(id)));
    TConciliacion* con = w->state().conciliacion(id);
    ASSERT_NE(con, nullptr);
    EXPECT_EQ(con->fNombre, QStringLiteral("Marzo 2019"));
    EXPECT_EQ(w->state().fConciliacionSelected, id);
    EXPECT_TRUE(w->rMensual->isChecked());
    EXPECT_EQ(w->eFechaInicio->date(), QDate(2019, 3, 1));
    EXPECT_EQ(w->eFechaFin->date(), QDate(2019, 3, 31));
    EXPECT_TRUE(w->vstCon->isVisible());
    ASSERT_EQ(w->conModel()->rowCount(), 1);
    EXPECT_EQ(w->conModel()->index(0, TConModel::ColPeriodo).data().toString(),
              QStringLiteral("Marzo 2019"));

    // Report (its PDF, through a time-stamped copy), attached copy and statement view.
    w->vstProyectoColumnDblClick(TProyectoModel::ColInforme);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(QFileInfo(opened.last()).fileName().startsWith(QStringLiteral("informe_ZELTO_")));
    EXPECT_TRUE(opened.last().endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        << opened.last().toStdString();
    w->vstProyectoColumnDblClick(TProyectoModel::ColExcel);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(QFileInfo(opened.last()).fileName(), QStringLiteral("informeAdjunto.xlsx"));
    w->vstProyectoColumnDblClick(TProyectoModel::ColExtracto);
    EXPECT_EQ(w->carga().fExtracto.size(), 4u);
    EXPECT_TRUE(kit.textsOf(Kind::Error).isEmpty())
        << kit.textsOf(Kind::Error).join(" / ").toStdString();

    // An observation on its first difference, which marks the report for regeneration.
    w->setPaso(0, false);
    ASSERT_TRUE(w->focusNodo(QString::number(id)));
    TConModel* m = w->conModel();
    ASSERT_GT(m->rowCount(m->index(0, 0)), 0);
    w->vstCon->setCurrentIndex(m->index(0, TConModel::ColObservaciones, m->index(0, 0)));
    onNextModal([](QWidget* dlg) {
        auto* d = qobject_cast<TMemoDialog*>(dlg);
        ASSERT_NE(d, nullptr);
        d->memo->setPlainText(QStringLiteral("Saldo de apertura"));
        d->eUsuario->setText(QStringLiteral("Luis"));
        d->bAceptar->click();
    });
    w->vstConColumnClick(TConModel::ColObservaciones);
    EXPECT_EQ(con->fNeedUpdate, 1);

    // A new report with other dates from the tree: a new reconciliation from the kept copies.
    kit.clear();
    kit.pushAnswer(true);   // the form's confirmation
    kit.pushAnswer(false);  // do not open the PDF now
    onNextModal([](QWidget* dlg) {
        auto* f = qobject_cast<TfrmExportacionInformeRedu*>(dlg);
        if (f) {
            f->eNombre->setText(QStringLiteral("Primera quincena"));
            f->dtFechaFin->setDate(QDate(2019, 3, 15));
            f->bGuardar->click();
        }
        if (dlg->isVisible())
            qobject_cast<QDialog*>(dlg)->reject();
    });
    ASSERT_TRUE(w->focusNodo(QString::number(id)));
    w->vstProyectoColumnDblClick(TProyectoModel::ColFechaFin);
    const int nueva = w->run().ultimaConciliacion();
    EXPECT_GT(nueva, id);
    EXPECT_TRUE(kit.textsOf(Kind::Error).isEmpty())
        << kit.textsOf(Kind::Error).join(" / ").toStdString();
    EXPECT_TRUE(
        QFileInfo(dir.file(QStringLiteral("projects/0001/%1/extracto.TXT").arg(nueva))).isFile());
    w.reset();

    // The command line reads back what the window did to both.
    const CliRun c = cliRun(
        {QStringLiteral("conciliaciones"), QStringLiteral("--empresa"), QStringLiteral("0001")});
    ASSERT_EQ(c.exitCode, 0) << c.err.toStdString();
    const nlohmann::json lista = TProgramaCli::json(c)["conciliaciones"];
    ASSERT_EQ(lista.size(), 2u);
    EXPECT_EQ(lista[0]["actualizar"], true);
    EXPECT_EQ(lista[1]["nombre"], "Primera quincena");
    EXPECT_EQ(lista[1]["fechaFin"], "15/03/2019");
    const nlohmann::json d = TProgramaCli::json(
        cliRun({QStringLiteral("diferencias"), QStringLiteral("--id"), QString::number(id)}));
    EXPECT_EQ(d["periodos"][0]["lineas"][0]["observaciones"], "Saldo de apertura");
}

}  // namespace
