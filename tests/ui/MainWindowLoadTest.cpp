/*
 * Loads a bank statement and a ledger into the main window step by step, as a user would, and
 * checks the rows, the page's controls and the errors recorded by kit. TScriptedMapper stands in
 * the column mapping window: each load takes the next queued answer, so a test pushes an answer
 * before each pick. pick swaps the file field's chooser for one returning a fixed path, then
 * browses. The fixture creates company 0001 and makes it current before any window is built. The
 * last test stores a reconciliation with its files in the database and opens each one from the
 * tree.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QToolButton>
#include <QTreeView>
#include <deque>
#include <optional>

#include "desk/ProyectoModel.h"
#include "store/BBDDUtil.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/FileNameEdit.h"
#include "ui/FrmMain2.h"
#include "ui/ToolBarPager.h"

namespace {

using Kind = TScriptedDialogKit::Kind;

// The column mapping window answered from a script: each answer is what the user chooses
// before "Guardar y salir", or nothing for "Salir".
class TScriptedMapper : public TColumnMapper {
  public:
    // Answers are used first in, first out, one per mapping window opened.
    void push(std::optional<TColumnChoices> c) { answers.push_back(std::move(c)); }
    // The header and flag are recorded on every call, even with nothing queued. guardado_ is reset
    // first so an earlier save never carries over, and an empty queue behaves like "Salir".
    void showV2(const QString& aHeader, TFileDataInfo& fileInfo, bool isExtracto) override {
        headers << aHeader;
        extracto << isExtracto;
        guardado_ = false;
        if (answers.empty())
            return;
        // The front answer is copied before it is popped.
        const std::optional<TColumnChoices> c = answers.front();
        answers.pop_front();
        QString error;
        // An empty answer stands for "Salir": nothing is written and guardado stays false.
        if (c) {
            EXPECT_TRUE(saveColumnChoices(*c, fileInfo, error)) << error.toStdString();
            guardado_ = true;
        }
    }
    // Reports whether the latest mapping window saved its choices.
    bool guardado() const override { return guardado_; }
    bool guardado_ = false;
    std::deque<std::optional<TColumnChoices>> answers;
    QStringList headers;
    QList<bool> extracto;
};

// Statement columns: date 1, concept 2, debit 3, credit 4.
TColumnChoices extractoChoices() {
    TColumnChoices c;
    c.fecha = QStringLiteral("1");
    c.concepto = QStringLiteral("2");
    c.debe = QStringLiteral("3");
    c.haber = QStringLiteral("4");
    return c;
}

// Ledger columns 1 to 7 in order from entry number to sub-account name, with apertura also set to
// "1".
TColumnChoices mayorChoices() {
    TColumnChoices c;
    c.asiento = QStringLiteral("1");
    c.fecha = QStringLiteral("2");
    c.concepto = QStringLiteral("3");
    c.debe = QStringLiteral("4");
    c.haber = QStringLiteral("5");
    c.subcuenta = QStringLiteral("6");
    c.nombreSubcuenta = QStringLiteral("7");
    c.apertura = QStringLiteral("1");
    return c;
}

class MainWindowLoad : public TUiDbFixture {
  protected:
    // Every test starts with company 0001 stored and current.
    MainWindowLoad() {
        addEmpresa(QStringLiteral("0001"), QStringLiteral("Ferrur Hermanos"), 2019);
        TAppObjects::project().fCodEmpresa = QStringLiteral("0001");
    }
    // Picks `file` in the field's dialog, as the user would.
    static void pick(TFileNameEdit* field, const QString& file) {
        // The chooser returns the given path whatever it is asked, so browse loads exactly that
        // file.
        field->setChooser([file](const QString&) { return file; });
        field->browse();
    }
    // Display text of one column over the top-level rows, top to bottom.
    static QStringList column(const QTreeView* v, int col) {
        QStringList out;
        for (int r = 0; r < v->model()->rowCount(); ++r)
            out << v->model()->index(r, col).data().toString();
        return out;
    }

    // One mapper per test; each test installs it on its window.
    TScriptedMapper mapper;
};

TEST_F(MainWindowLoad, StatementAndLedgerThroughThePages) {
    TfrmMain2 w(kit);
    w.setColumnMapper(&mapper);
    w.doUpdateProject();
    w.show();
    w.bNuevaConciliacion->click();
    ASSERT_EQ(w.paso(), 1);

    // The answer is queued before pick, because picking a file opens the mapping window at once.
    mapper.push(extractoChoices());
    pick(w.edFileName, testDataPath(QStringLiteral("ui/extracto.csv")));
    // One mapping window opened, titled for the statement and flagged as a statement.
    EXPECT_EQ(mapper.headers, QStringList{QStringLiteral("Información extracto")});
    EXPECT_EQ(mapper.extracto, QList<bool>{true});
    EXPECT_EQ(
        column(w.vstExtracto, 1),
        (QStringList{QStringLiteral("Transferencia cliente A"), QStringLiteral("Recibo luz"),
                     QStringLiteral("Comisión mantenimiento"), QStringLiteral("Cobro cliente B")}));
    // Amounts show a dot for thousands and a comma for decimals: 1.234,56 for credit and 0,00 for
    // debit on the first line.
    EXPECT_EQ(column(w.vstExtracto, 3)[0], QStringLiteral("1.234,56"));
    EXPECT_EQ(column(w.vstExtracto, 2)[0], QStringLiteral("0,00"));
    EXPECT_TRUE(w.bSiguienteE->isEnabled());
    // After a first good load the tab strip is 160 high, and the bank box is ticked with its bank
    // choice shown.
    EXPECT_EQ(w.atPages->height(), 160);
    EXPECT_TRUE(w.cbExtractoEB->isVisible());
    EXPECT_TRUE(w.cEntidadBancaria->isChecked());
    EXPECT_TRUE(w.lExtractoCuenta->isVisible());
    // The start line the statement was read from is 1.
    EXPECT_EQ(w.carga().fExtractoColData.fPatternColumns.fStartLine, 1);

    w.bSiguienteE->click();
    ASSERT_EQ(w.paso(), 2);
    // On step 2, "Siguiente" stays disabled and the account code field stays hidden until a ledger
    // is loaded.
    EXPECT_FALSE(w.bSiguienteM->isEnabled());
    EXPECT_FALSE(w.eMayorCodigoCuenta->isVisible());
    mapper.push(mayorChoices());
    pick(w.edFileNameMayor, testDataPath(QStringLiteral("ui/mayor.csv")));
    EXPECT_EQ(mapper.headers.last(), QStringLiteral("Información mayor contable"));
    EXPECT_FALSE(mapper.extracto.last());
    // The opening entry (1) is left out.
    EXPECT_EQ(column(w.vstMayor, 1),
              (QStringList{QStringLiteral("Cobro cliente A"), QStringLiteral("Factura luz"),
                           QStringLiteral("Cobro cliente B")}));
    // The ledger fills the account code and name and enables "Siguiente".
    EXPECT_TRUE(w.eMayorCodigoCuenta->isVisible());
    EXPECT_EQ(w.eMayorCodigoCuenta->text(), QStringLiteral("5720001"));
    EXPECT_EQ(w.eMayorCuentaName->text(), QStringLiteral("Banco Norte"));
    EXPECT_TRUE(w.bSiguienteM->isEnabled());
    EXPECT_EQ(w.atPages->height(), 160);

    // Back to the statement page: the file exists, so its details hide and the strip is 100.
    w.bAnteriorM->click();
    EXPECT_EQ(w.paso(), 1);
    EXPECT_EQ(w.atPages->height(), 100);
    EXPECT_FALSE(w.cbExtractoEB->isVisible());
    EXPECT_FALSE(w.cEntidadBancaria->isVisible());
    EXPECT_TRUE(w.bSiguienteE->isEnabled());

    // Both inputs are loaded, so two clicks reach step 3.
    w.bSiguienteE->click();
    w.bSiguienteM->click();
    ASSERT_EQ(w.paso(), 3);
    // March to May 2019: three months in the activity overview.
    EXPECT_EQ(column(w.vstActividad, 1),
              (QStringList{QStringLiteral("03-2019"), QStringLiteral("04-2019"),
                           QStringLiteral("05-2019")}));
    // Row 1 of the overview is April, and it reports statement data.
    EXPECT_EQ(w.vstActividad->model()->index(1, 2).data().toString(),
              QStringLiteral("Existen datos en extracto"));
    EXPECT_TRUE(kit.textsOf(Kind::Error).isEmpty())
        << kit.textsOf(Kind::Error).join('\n').toStdString();

    // The tester checks the model's consistency for as long as it lives, warning instead of
    // failing.
    QAbstractItemModelTester actividad(w.vstActividad->model(),
                                       QAbstractItemModelTester::FailureReportingMode::Warning);

    // The result tree shows what the engine made of both inputs: headings with their lines.
    w.conciliador().setFechas(fromQDate(QDate(2019, 3, 1)), fromQDate(QDate(2019, 5, 31)));
    w.conciliador().setPeriodicidad(1);
    w.conciliador().setPreguntarDiferencias(false);
    ASSERT_TRUE(w.conciliador().doConciliar());
    w.refreshDiferenciasVista();
    QAbstractItemModel* con = w.vstCon->model();
    QAbstractItemModelTester conTester(con,
                                       QAbstractItemModelTester::FailureReportingMode::Warning);
    ASSERT_GT(con->rowCount(), 0);
    int lineas = 0;
    // Every heading is blue in column 1, and the lines under all headings are added up.
    for (int r = 0; r < con->rowCount(); ++r) {
        EXPECT_EQ(con->index(r, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
        lineas += con->rowCount(con->index(r, 0));
    }
    // Paired: cliente A and the light bill (45,30 both sides). Left: the fee, cliente B twice.
    EXPECT_EQ(lineas, 3);

    // "Nuevo" empties both inputs and goes back to step 1.
    w.setPaso(0, false);
    w.bNuevaConciliacion->click();
    EXPECT_EQ(w.vstExtracto->model()->rowCount(), 0);
    EXPECT_EQ(w.vstMayor->model()->rowCount(), 0);
    EXPECT_EQ(w.edFileName->fileName(), QString());
    EXPECT_FALSE(w.bSiguienteE->isEnabled());
}

TEST_F(MainWindowLoad, FailedStatementClearsThePage) {
    TfrmMain2 w(kit);
    w.setColumnMapper(&mapper);
    w.show();
    w.bNuevaConciliacion->click();
    // A good load comes first, so the failed one must clear its 4 rows.
    mapper.push(extractoChoices());
    pick(w.edFileName, testDataPath(QStringLiteral("ui/extracto.csv")));
    ASSERT_EQ(w.vstExtracto->model()->rowCount(), 4);

    mapper.push(extractoChoices());
    pick(w.edFileName, testDataPath(QStringLiteral("ui/extracto_fecha_mala.csv")));
    EXPECT_EQ(kit.textsOf(Kind::Error),
              QStringList{QStringLiteral("Error leyendo el campo fecha en la línea 3")});
    // A failed load leaves no rows, hides "Siguiente" and the bank label, shrinks the strip to
    // 100, and leaves no wait indicator shown.
    EXPECT_EQ(w.vstExtracto->model()->rowCount(), 0);
    EXPECT_FALSE(w.bSiguienteE->isVisible());
    EXPECT_FALSE(w.lExtractoEB->isVisible());
    EXPECT_EQ(w.atPages->height(), 100);
    EXPECT_FALSE(kit.esperaVisible());

    // "Salir" in the mapping window: a text statement then loads nothing, and says why.
    kit.clear();
    // An empty answer makes the mapping window end as "Salir".
    mapper.push(std::nullopt);
    pick(w.edFileName, testDataPath(QStringLiteral("ui/extracto.csv")));
    EXPECT_EQ(w.vstExtracto->model()->rowCount(), 0);
    EXPECT_EQ(
        kit.textsOf(Kind::Error),
        QStringList{
            QStringLiteral("No se ha cargado ningún movimiento del extracto %1: se ha salido de la "
                           "ventana de columnas sin guardar (\"Salir\")")
                .arg(testDataPath(QStringLiteral("ui/extracto.csv")))});
}

// Whatever made a statement fail, the next good one gives the page of a first good load: the
// "Siguiente" button used to stay hidden for good.
TEST_F(MainWindowLoad, GoodStatementAfterAFailedOneGivesTheFirstLoadsPage) {
    // The bad inputs are an empty file and a text letter that is not a statement.
    const QString bueno = testDataPath(QStringLiteral("ui/extracto.csv"));
    const QString vacio = dir.write(QStringLiteral("vacio.csv"), QByteArray());
    const QString carta =
        dir.write(QStringLiteral("carta.csv"), "Estimado cliente:\nLe adjuntamos el extracto.\n");
    TColumnChoices sinFecha = extractoChoices();
    // The date column is cleared here to stand for "no date column chosen".
    sinFecha.fecha = QStringLiteral("0");
    struct Case {
        const char* name;
        QString file;
        std::optional<TColumnChoices> choices;
        // Where the message holds %1, the file's path is put in at check time.
        QString error;  // %1: the file
    };
    const Case cases[] = {
        {"empty file", vacio, extractoChoices(),
         QStringLiteral(
             "No se ha cargado ningún movimiento del extracto %1: el fichero está vacío")},
        {"a letter", carta, extractoChoices(),
         QStringLiteral("Error leyendo el campo fecha en la línea 2")},
        {"Escape in the mapping window", bueno, std::nullopt,
         QStringLiteral("No se ha cargado ningún movimiento del extracto %1: se ha salido de la "
                        "ventana de columnas "
                        "sin guardar (\"Salir\")")},
        {"no date column chosen", bueno, sinFecha,
         QStringLiteral("No se ha cargado ningún movimiento del extracto %1: no se ha indicado la "
                        "columna de la "
                        "fecha (\"Fecha del Asiento\")")},
    };
    // A snapshot of eight states of the statement page, compared as one list.
    auto pagina = [](const TfrmMain2& w) {
        return QList<bool>{w.bSiguienteE->isVisible(),      w.bSiguienteE->isEnabled(),
                           w.bCancelarE->isVisible(),       w.bAnteriorE->isVisible(),
                           w.cEntidadBancaria->isChecked(), w.cbExtractoEB->isVisible(),
                           w.lExtractoEB->isVisible(),      w.lExtractoCuenta->isVisible()};
    };
    // The reference page comes from a first good load in a fresh window.
    QList<bool> primera;
    {
        TfrmMain2 w(kit);
        w.setColumnMapper(&mapper);
        w.show();
        w.bNuevaConciliacion->click();
        mapper.push(extractoChoices());
        pick(w.edFileName, bueno);
        primera = pagina(w);
        EXPECT_TRUE(w.bSiguienteE->isVisible());
        EXPECT_TRUE(w.bSiguienteE->isEnabled());
    }
    // Each case gets a fresh window.
    for (const Case& c : cases) {
        TfrmMain2 w(kit);
        w.setColumnMapper(&mapper);
        w.show();
        w.bNuevaConciliacion->click();
        // A sub-account statement first: the failed load must tick the box again.
        TColumnChoices sub = extractoChoices();
        sub.subcuenta = QStringLiteral("5");
        sub.nombreSubcuenta = QStringLiteral("6");
        mapper.push(sub);
        pick(w.edFileName, testDataPath(QStringLiteral("ui/extracto_subcuenta.csv")));
        ASSERT_FALSE(w.cEntidadBancaria->isChecked()) << c.name;

        // kit is cleared so the case's error is the only message checked.
        kit.clear();
        mapper.push(c.choices);
        pick(w.edFileName, c.file);
        EXPECT_EQ(
            kit.textsOf(Kind::Error),
            QStringList{c.error.contains(QStringLiteral("%1")) ? c.error.arg(c.file) : c.error})
            << c.name;
        EXPECT_EQ(w.vstExtracto->model()->rowCount(), 0) << c.name;
        EXPECT_FALSE(w.bSiguienteE->isVisible()) << c.name;
        EXPECT_TRUE(w.cEntidadBancaria->isChecked()) << c.name;

        // A good load after the failure gives exactly the first load's page, and "Siguiente"
        // reaches step 2.
        mapper.push(extractoChoices());
        pick(w.edFileName, bueno);
        EXPECT_EQ(w.vstExtracto->model()->rowCount(), 4) << c.name;
        EXPECT_EQ(pagina(w), primera) << c.name;
        w.bSiguienteE->click();
        EXPECT_EQ(w.paso(), 2) << c.name;
    }
}

// Choosing sub-account columns 5 and 6 switches the page from bank to sub-account.
TEST_F(MainWindowLoad, SubaccountStatementUnticksTheBankBox) {
    TfrmMain2 w(kit);
    w.setColumnMapper(&mapper);
    w.show();
    w.bNuevaConciliacion->click();
    TColumnChoices c = extractoChoices();
    c.subcuenta = QStringLiteral("5");
    c.nombreSubcuenta = QStringLiteral("6");
    mapper.push(c);
    pick(w.edFileName, testDataPath(QStringLiteral("ui/extracto_subcuenta.csv")));
    // The box is unticked and the bank choice hidden; the sub-account code, name and label are
    // shown instead.
    EXPECT_FALSE(w.cEntidadBancaria->isChecked());
    EXPECT_FALSE(w.cbExtractoEB->isVisible());
    EXPECT_TRUE(w.eExtractoEB->isVisible());
    EXPECT_EQ(w.eExtractoEB->text(), QStringLiteral("4300001"));
    EXPECT_EQ(w.eExtractoCuenta->text(), QStringLiteral("Cliente Uno"));
    EXPECT_EQ(w.lExtractoEB->text(), QStringLiteral("Subcuenta : "));
}

TEST_F(MainWindowLoad, StoredInputsOpenInViewingSteps) {
    TConciliacion con;
    con.fNombre = QStringLiteral("Marzo");
    con.fEntidadBancaria = QStringLiteral("Banco Norte");
    con.fNumeroCuentaE = QStringLiteral("ES11");
    con.fcodigoCuentaC = QStringLiteral("5720001");
    con.fPeriodicidad = 1;
    // The insert fills con.fId, which names the folder and keys every file row below.
    ASSERT_TRUE(TBBDDUtil::insertConciliacion({db, kit}, QStringLiteral("0001"), con, true));
    const QString folder = QStringLiteral("projects/0001/%1/").arg(con.fId);
    // The stored files sit under projects/0001/<id>/ in the test folder.
    QDir(dir.path()).mkpath(folder);
    ASSERT_TRUE(QFile::copy(testDataPath(QStringLiteral("ui/extracto.csv")),
                            dir.file(folder + QStringLiteral("extracto.csv"))));
    ASSERT_TRUE(QFile::copy(testDataPath(QStringLiteral("ui/mayor.csv")),
                            dir.file(folder + QStringLiteral("mayor.csv"))));
    // The statement and the ledger are registered in the database, each with its own arguments.
    ASSERT_TRUE(TBBDDUtil::insertFichero({db, kit}, con.fId, 1, QStringLiteral("extracto.csv"),
                                         QString(), 1, -1, 0, 1, 2, 3, 0, 0, 0));
    ASSERT_TRUE(TBBDDUtil::insertFichero({db, kit}, con.fId, 2, QStringLiteral("mayor.csv"),
                                         QString(), 1, 0, 1, 2, 3, 4, 0, 0, 0));
    // The report and the attachment get small contents and rows of their own.
    dir.write(folder + QStringLiteral("informe_20200305120000.xlsx"), "x");
    dir.write(folder + QStringLiteral("informeAdjunto.xlsx"), "x");
    ASSERT_TRUE(TBBDDUtil::insertFichero({db, kit}, con.fId, 3,
                                         QStringLiteral("informe_20200305120000.xlsx"), QString(),
                                         0, 0, 0, 0, 0, 0, 0, 0, 0));
    ASSERT_TRUE(TBBDDUtil::insertFichero({db, kit}, con.fId, 4,
                                         QStringLiteral("informeAdjunto.xlsx"), QString(), 0, 0, 0,
                                         0, 0, 0, 0, 0, 0));
    TfrmMain2 w(kit);
    // The project update builds the tree from the database.
    w.doUpdateProject();
    w.show();
    const QString id = QString::number(con.fId);

    ASSERT_TRUE(w.focusNodo(id));
    w.vstProyectoColumnDblClick(TProyectoModel::ColNombre);  // nothing
    EXPECT_EQ(w.paso(), 0);

    // A double click on the statement column opens step 1 in viewing mode with the stored 4 lines.
    // Only the project tab and the statement tab are visible, and there is no "Siguiente" or
    // "Cancelar".
    w.vstProyectoColumnDblClick(TProyectoModel::ColExtracto);
    EXPECT_EQ(w.paso(), 1);
    EXPECT_EQ(w.vstExtracto->model()->rowCount(), 4);
    EXPECT_TRUE(w.atPages->isTabVisible(w.pageProyecto));
    EXPECT_TRUE(w.atPages->isTabVisible(w.pageCargaExtracto));
    EXPECT_FALSE(w.atPages->isTabVisible(w.pageCargaMayor));
    EXPECT_FALSE(w.bSiguienteE->isVisible());
    EXPECT_FALSE(w.bCancelarE->isVisible());

    // Returning to the project tab goes back to step 0, and the node is focused again before the
    // next double click.
    w.atPages->tabBar()->setCurrentIndex(w.pageProyecto);
    ASSERT_EQ(w.paso(), 0);
    ASSERT_TRUE(w.focusNodo(id));
    w.vstProyectoColumnDblClick(TProyectoModel::ColMayor);
    // The ledger opens in step 2 with the statement tab hidden and no "Anterior".
    EXPECT_EQ(w.paso(), 2);
    EXPECT_EQ(w.vstMayor->model()->rowCount(), 4);  // viewing keeps every line
    EXPECT_FALSE(w.atPages->isTabVisible(w.pageCargaExtracto));
    EXPECT_FALSE(w.bAnteriorM->isVisible());

    // The report and the attached copy reach the desktop: the report through a copy in TEMP.
    QStringList opened;
    // Full paths are recorded so their folders can be checked.
    w.setShellOpen([&opened](const QString& path) {
        opened << path;
        return true;
    });
    w.atPages->tabBar()->setCurrentIndex(w.pageProyecto);
    ASSERT_TRUE(w.focusNodo(id));
    // The report is opened first, then the attached copy.
    w.vstProyectoColumnDblClick(TProyectoModel::ColInforme);
    w.vstProyectoColumnDblClick(TProyectoModel::ColExcel);
    ASSERT_EQ(opened.size(), 2);
    // The report opens from a copy under the test folder's TEMP, in native separators, and that
    // copy exists.
    EXPECT_TRUE(opened[0].startsWith(QDir::toNativeSeparators(dir.file(QStringLiteral("TEMP")))))
        << opened[0].toStdString();
    EXPECT_TRUE(QFileInfo::exists(opened[0]));
    // The attachment opens in place, as the same canonical file.
    EXPECT_EQ(
        QFileInfo(opened[1]).canonicalFilePath(),
        QFileInfo(dir.file(folder + QStringLiteral("informeAdjunto.xlsx"))).canonicalFilePath());
    // Viewing and opening the stored inputs must raise no error.
    EXPECT_TRUE(kit.textsOf(Kind::Error).isEmpty())
        << kit.textsOf(Kind::Error).join('\n').toStdString();
}

}  // namespace
