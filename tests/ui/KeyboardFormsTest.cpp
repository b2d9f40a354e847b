// The windows as a keyboard user meets them: whole typed dates, Tab from top to bottom, one
// access key per button, Enter where a user expects it, the tree's actions without a mouse,
// and a company search that takes every Spanish letter.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <map>
#include <set>

#include "desk/ProyectoModel.h"
#include "import/ColumnMapper.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/DateField.h"
#include "ui/FileNameEdit.h"
#include "ui/FrmExportacionInforme.h"
#include "ui/FrmExportacionInformeRedu.h"
#include "ui/FrmInsercionFileInfo.h"
#include "ui/FrmMain2.h"
#include "ui/FrmNewProject.h"
#include "ui/FrmOpenProject.h"
#include "ui/MemoDialog.h"
#include "ui/ToolBarPager.h"
#include "ui/UserDialog.h"

namespace {

using Kind = TScriptedDialogKit::Kind;

// Types `text` key by key, also letters outside ASCII (ñ, á, ü) that QTest::keyClicks refuses.
void teclear(QWidget* w, const QString& text) {
    // Each character goes as a press and a release carrying the character itself as text. The key
    // code is its upper-case code point, so 'a' goes as Qt::Key_A, and 'ñ' goes as the code of
    // 'Ñ', which Qt::Key_Ntilde shares. The line edit inserts the text, so the letter typed is the
    // one the user meant.
    for (const QChar c : text) {
        const auto key = Qt::Key(c.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Press, w, key, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, key, QString(c), Qt::NoModifier);
    }
}

// Each case runs through TDateField::parse alone, with no widget. The table shows that '/', '-'
// and '.' all separate and that day and month may have one digit. "31/1/24" gives 31 Jan 2024,
// surrounding spaces are dropped, and 29/02 passes in 2024 but not in 2023.
TEST(DateField, ParsesWholeTypedDates) {
    const struct {
        const char* text;
        // An invalid QDate here means parse must reject the text.
        QDate expected;  // invalid: not a date
    } cases[] = {
        {"01/01/2024", QDate(2024, 1, 1)},
        {"30/06/2024", QDate(2024, 6, 30)},
        {"31/1/24", QDate(2024, 1, 31)},
        {"1/2/2024", QDate(2024, 2, 1)},
        {"01-02-2024", QDate(2024, 2, 1)},
        {"01.02.2024", QDate(2024, 2, 1)},
        {" 29/02/2024 ", QDate(2024, 2, 29)},
        {"31/06/2024", QDate()},  // June has 30 days
        {"29/02/2023", QDate()},
        {"12/13/2024", QDate()},
        {"00/01/2024", QDate()},
        {"01/01/202", QDate()},
        {"1/2", QDate()},
        {"abc", QDate()},
        {"", QDate()},
    };
    // The typed text is streamed into the message so a failure names its case.
    for (const auto& c : cases)
        EXPECT_EQ(TDateField::parse(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// Typing over a selected date keeps every character: the sectioned editor turned "30/06/2024"
// into 20/06/2024 and refused day 31 while the month shown was June.
TEST(DateField, TypedOverASelectedDateKeepsWhatWasTyped) {
    // Each case pairs the text typed, the date the field held beforehand, and the date the field
    // must end with.
    const struct {
        const char* typed;
        QDate before;
        QDate expected;
    } cases[] = {
        {"01/01/2024", QDate(2024, 1, 31), QDate(2024, 1, 1)},
        {"30/06/2024", QDate(2024, 5, 15), QDate(2024, 6, 30)},
        {"31/01/2024", QDate(2024, 6, 30), QDate(2024, 1, 31)},
        {"31/1/24", QDate(2024, 6, 30), QDate(2024, 1, 31)},
    };
    // A fresh field per case keeps one case's date or mark from leaking into the next.
    for (const auto& c : cases) {
        TDateField field;
        field.setDate(c.before);
        // Selecting all first makes the keystrokes replace the whole shown date, as a user who
        // selects and retypes.
        field.lineEdit()->selectAll();
        QTest::keyClicks(field.lineEdit(), QString::fromUtf8(c.typed));
        // While typing, the text stays exactly as typed, unpadded: "31/1/24" is not yet
        // "31/01/2024".
        EXPECT_EQ(field.text(), QString::fromUtf8(c.typed)) << c.typed;
        EXPECT_EQ(field.date(), c.expected) << c.typed;
        // An empty tooltip means the field carries no invalid-date mark for a correct date.
        EXPECT_TRUE(field.lineEdit()->toolTip().isEmpty()) << c.typed;
        // Leaving the field shows the date in full.
        QTest::keyClick(field.lineEdit(), Qt::Key_Return);
        // After Return the text is rewritten in dd/MM/yyyy form, so "31/1/24" becomes
        // "31/01/2024".
        EXPECT_EQ(field.text(), c.expected.toString(QStringLiteral("dd/MM/yyyy"))) << c.typed;
    }
}

TEST(DateField, AnInvalidDateIsMarkedNotRewritten) {
    TDateField field;
    field.setDate(QDate(2024, 6, 1));
    field.lineEdit()->selectAll();
    // June has 30 days, so this text can never become a date.
    QTest::keyClicks(field.lineEdit(), QStringLiteral("31/06/2024"));
    QTest::keyClick(field.lineEdit(), Qt::Key_Return);
    // Unlike a valid date, an invalid one keeps its typed text after Return.
    EXPECT_EQ(field.text(), QStringLiteral("31/06/2024"));
    EXPECT_FALSE(field.isValid());
    // The mark is a style sheet with a border plus a non-empty tooltip, and the calendar button
    // stays available.
    EXPECT_TRUE(field.lineEdit()->styleSheet().contains(QStringLiteral("border")));
    EXPECT_FALSE(field.lineEdit()->toolTip().isEmpty());
    EXPECT_NE(field.calendarButton(), nullptr);
    // Corrected, the mark goes.
    field.lineEdit()->selectAll();
    QTest::keyClicks(field.lineEdit(), QStringLiteral("30/06/2024"));
    // The mark clears as soon as a valid date is typed, before any Return: the style sheet is
    // emptied.
    EXPECT_TRUE(field.isValid());
    EXPECT_TRUE(field.lineEdit()->styleSheet().isEmpty());
}

// The fixture provides kit, which records the dialog messages the windows show, along with the
// test folder and addEmpresa.
class KeyboardForms : public TUiDbFixture {
  protected:
    // Tab pressed from `first` until the focus comes back, each stop named by the first of
    // `named` that holds it (a date field's edit counts as the date field).
    static QList<QWidget*> tabChain(QWidget* window, QWidget* first, const QList<QWidget*>& named) {
        // The window must be shown and active, or the Tab key events would not move focus inside
        // it; the wait fails the test if it never activates.
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        first->setFocus(Qt::TabFocusReason);
        QList<QWidget*> out;
        // The 40-press cap stops a chain that never returns to its first stop from looping
        // forever.
        for (int i = 0; i < 40; ++i) {
            QWidget* w = QApplication::focusWidget();
            // Focus is climbed to its nearest listed ancestor, so a date field's inner edit counts
            // as the field. A stop outside every listed widget climbs to nullptr and shows up as a
            // mismatch.
            while (w && !named.contains(w))
                w = w->parentWidget();
            // The loop ends when focus is back on the first recorded stop, which is therefore
            // listed once.
            if (!out.isEmpty() && w == out.first())
                break;
            out << w;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        return out;
    }

    // The access keys of the buttons and labelled fields the user can see now, with the
    // captions that share one.
    static std::map<int, QStringList> accessKeys(QWidget* window) {
        // Keys are combined key values, so captions such as "&Guardar" and "&Generar" both land
        // under Alt+G.
        std::map<int, QStringList> keys;
        auto add = [&](const QString& caption) {
            const QKeySequence k = QKeySequence::mnemonic(caption);
            if (!k.isEmpty())
                keys[k[0].toCombined()] << caption;
        };
        // isVisibleTo checks visibility relative to the window, so buttons hidden on another step
        // or page do not count.
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
            if (b->isVisibleTo(window))
                add(b->text());
        // Only labels with a buddy take part, since a label's access key moves focus to its buddy.
        for (QLabel* l : window->findChildren<QLabel*>())
            if (l->buddy() && l->isVisibleTo(window))
                add(l->text());
        return keys;
    }

    // Only keys held by more than one caption are kept, each joined with " / " so a failure names
    // the clashing captions; an empty list means no clash.
    static QStringList shared(const std::map<int, QStringList>& keys) {
        QStringList out;
        for (const auto& [key, captions] : keys)
            if (captions.size() > 1)
                out << captions.join(QStringLiteral(" / "));
        return out;
    }
};

// The reduced options form must refuse to save an impossible end date and name both the field and
// the text typed.
TEST_F(KeyboardForms, OptionsFormsRefuseAnInvalidDateNamingTheField) {
    TfrmExportacionInformeRedu f(kit);
    TConciliacion con;
    con.fFechaInicioD = fromQDate(QDate(2024, 6, 1));
    con.fFechaFinD = fromQDate(QDate(2024, 6, 30));
    f.loadFormulario(con);
    f.eNombre->setText(QStringLiteral("Junio"));
    // The stored end date is replaced by text that can never parse.
    f.dtFechaFin->lineEdit()->selectAll();
    QTest::keyClicks(f.dtFechaFin->lineEdit(), QStringLiteral("31/06/2024"));
    // bGuardarClick is called directly, as the save button would call it.
    f.bGuardarClick();
    const QStringList errors = kit.textsOf(Kind::Error);
    // Exactly one error is expected, headed by the form's general message and naming "Fecha Fin"
    // and the text.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(
        QStringLiteral("No se puede generar. Existen errores en el formulario\n")));
    EXPECT_TRUE(errors[0].contains(QStringLiteral("Fecha Fin")));
    EXPECT_TRUE(errors[0].contains(QStringLiteral("31/06/2024")));
    // lFechasR is shown, and nothing is saved; the field keeps its invalid text.
    EXPECT_FALSE(f.lFechasR->isHidden());
    EXPECT_FALSE(f.saved());
    EXPECT_EQ(f.dtFechaFin->text(), QStringLiteral("31/06/2024"));

    // An emptied start date is named too; nothing was confirmed.
    f.dtFechaFin->setDate(QDate(2024, 6, 30));
    f.dtFechaInicio->lineEdit()->clear();
    f.bGuardarClick();
    // kit is not cleared, so the second error sits at index 1 after the first.
    ASSERT_EQ(kit.textsOf(Kind::Error).size(), 2);
    EXPECT_TRUE(kit.textsOf(Kind::Error)[1].contains(QStringLiteral("Fecha Inicio")));
    // No yes/no confirmation may appear when the form is refused.
    EXPECT_TRUE(kit.textsOf(Kind::ConfirmacionSiNo).isEmpty());
}

TEST_F(KeyboardForms, TabGoesTopToBottom) {
    {
        TStringDict bancos;
        bancos.insert(QStringLiteral("0001"), QStringLiteral("BANCO UNO"));
        TfrmExportacionInforme f(kit, bancos);
        TConciliacion con;
        con.fEsEB = true;
        f.loadFormulario(con);
        // With fEsEB set, the bank account fields take part in the order between the name and the
        // sub-account.
        const QList<QWidget*> expected{f.eNombre,          f.cbEB,
                                       f.cbIsEB,           f.eNumeroCuentaEB,
                                       f.eCodigoSubcuenta, f.eNombreSubcuenta,
                                       f.dtFechaInicio,    f.dtFechaFin,
                                       f.rMensual,         f.eRealizadoPor,
                                       f.bGuardar,         f.bSalir};
        // The three period radio buttons share one Tab stop at rMensual. Naming the other two as
        // well makes a stop on them appear as itself rather than being taken for a parent.
        QList<QWidget*> named = expected;
        named << f.rTrimestral << f.rAnual;
        EXPECT_EQ(tabChain(&f, f.eNombre, named), expected);
    }
    {
        TfrmExportacionInformeRedu f(kit);
        const QList<QWidget*> expected{f.eNombre,       f.dtFechaInicio, f.dtFechaFin, f.rMensual,
                                       f.eRealizadoPor, f.bGuardar,      f.bSalir};
        QList<QWidget*> named = expected;
        named << f.rTrimestral << f.rAnual;
        EXPECT_EQ(tabChain(&f, f.eNombre, named), expected);
    }
    {
        TNewProjectData data(kit);
        // The new-company data must connect before its window is built; it is disconnected once
        // the window closes.
        ASSERT_TRUE(data.conectar());
        TfrmNewProject f(data);
        const QList<QWidget*> expected{f.eCod, f.edNombre, f.eEjercicio, f.bGuardar, f.bSalir};
        EXPECT_EQ(tabChain(&f, f.eCod, expected), expected);
        f.close();
        data.desconectar();
    }
    {
        TFileDataInfo info = TFileDataInfo::sinColumnas(QString());
        TfrmInsercionFileInfo f(kit, QStringLiteral("Información extracto"), info, true);
        // In the column mapping window the file view comes first, then every column choice, then
        // the separators, the date format, the header box and the buttons.
        const QList<QWidget*> expected{f.vst,
                                       f.cbAsiento,
                                       f.cbFecha,
                                       f.cbSubcuenta,
                                       f.cbConcepto,
                                       f.cbNombreSubcuenta,
                                       f.cbDocumento,
                                       f.cbDebe,
                                       f.cbHaber,
                                       f.edThousandSeparator,
                                       f.edDecimalSeparator,
                                       f.edFechaDateSeparator,
                                       f.cbFormatoFecha,
                                       f.cbHeader,
                                       f.bSave,
                                       f.bClose};
        EXPECT_EQ(tabChain(&f, f.vst, expected), expected);
        f.close();
    }
    {
        TfrmMain2 w(kit);
        w.setPaso(1, false);
        // On step 1 the tab bar comes first, then the file name field's edit and its browse
        // button, each as its own stop.
        const QList<QWidget*> expected{
            w.atPages->tabBar(), w.edFileName->edit(), w.edFileName->browseButton(),
            w.bCancelarE,        w.vstExtracto,        w.bSalir};
        EXPECT_EQ(tabChain(&w, w.atPages->tabBar(), expected), expected);
        w.close();
    }
}

TEST_F(KeyboardForms, NoTwoVisibleButtonsShareAnAccessKey) {
    TfrmMain2 main(kit);
    main.show();
    // Each of the steps 0 to 3 is checked on its own, since each shows a different set of buttons.
    for (int paso = 0; paso <= 3; ++paso) {
        main.setPaso(paso, false);
        // Every step button shown, as after loading both inputs.
        for (QToolButton* b : {main.bAnteriorE, main.bSiguienteE, main.bCancelarE, main.bAnteriorM,
                               main.bSiguienteM, main.bCancelarM, main.bAnteriorI, main.bCancelarI})
            b->setVisible(true);
        // The step number is streamed so a failure says which step clashed.
        EXPECT_EQ(shared(accessKeys(&main)), QStringList()) << "paso " << paso;
    }
    main.close();

    TStringDict bancos;
    TfrmExportacionInforme full(kit, bancos);
    TfrmExportacionInformeRedu redu(kit);
    TMemoDialog memo;
    TConfirmDialogSiNo siNo;
    TFileDataInfo info = TFileDataInfo::sinColumnas(QString());
    TfrmInsercionFileInfo mapping(kit, QStringLiteral("Información extracto"), info, true);
    TNewProjectData nuevoData(kit);
    ASSERT_TRUE(nuevoData.conectar());
    TfrmNewProject nuevo(nuevoData);
    TOpenProjectData abrirData(kit);
    ASSERT_TRUE(abrirData.conectar());
    TfrmOpenProject abrir(kit, abrirData);
    // Each window is paired with a name that is printed if its access keys clash.
    const std::pair<const char*, QWidget*> windows[] = {
        {"options", &full},    {"options (reduced)", &redu}, {"observations", &memo},
        {"yes/no", &siNo},     {"column mapping", &mapping}, {"new company", &nuevo},
        {"companies", &abrir},
    };
    for (const auto& [name, window] : windows) {
        // Each window is shown only for its own check and hidden again before the next.
        window->show();
        EXPECT_EQ(shared(accessKeys(window)), QStringList()) << name;
        window->hide();
    }
    // Both project data objects are disconnected once their windows are done.
    nuevoData.desconectar();
    abrirData.desconectar();
}

TEST_F(KeyboardForms, EnterStoresANewCompany) {
    bool isSave = false;
    QString codigo;
    // onNextModal runs this callback on the next modal window to open. Pressing Return in the name
    // field must save the new company, so Enter acts as the save button.
    onNextModal([](QWidget* w) {
        auto* f = qobject_cast<TfrmNewProject*>(w);
        ASSERT_NE(f, nullptr);
        QTest::keyClicks(f->eCod, QStringLiteral("N1"));
        QTest::keyClicks(f->edNombre, QStringLiteral("Nueva Empresa"));
        QTest::keyClick(f->edNombre, Qt::Key_Return);
    });
    // show returns once the window closes, with isSave and codigo filled in.
    TfrmNewProject::show(kit, isSave, codigo);
    EXPECT_TRUE(isSave);
    EXPECT_EQ(codigo, QStringLiteral("N1"));
}

TEST_F(KeyboardForms, CompanySearchTakesSpanishLettersAndIgnoresAccents) {
    // The names carry an accent, ñ, ü, an ampersand, a hyphen, an apostrophe and dots, so the
    // search must cope with each.
    addEmpresa(QStringLiteral("M1"), QStringLiteral("Martínez Muñoz S.L."), 2024);
    addEmpresa(QStringLiteral("P2"), QStringLiteral("Peña & Hijos-Güell, O'Brien"), 2024);
    addEmpresa(QStringLiteral("O3"), QStringLiteral("Otra"), 2024);
    const struct {
        const char* typed;
        QStringList codes;
    } cases[] = {
        {"martinez", {QStringLiteral("M1")}},
        {"MUNOZ", {QStringLiteral("M1")}},
        {"muñoz", {QStringLiteral("M1")}},
        {"pena", {QStringLiteral("P2")}},
        {"güell", {QStringLiteral("P2")}},
        {"guell", {QStringLiteral("P2")}},
        {"& Hijos-", {QStringLiteral("P2")}},
        {"o'brien", {QStringLiteral("P2")}},
        {"s.l.", {QStringLiteral("M1")}},
        {"Á", {QStringLiteral("M1"), QStringLiteral("P2"), QStringLiteral("O3")}},
    };
    // elegido receives the code of the company the window opens.
    QString elegido;
    onNextModal([&](QWidget* w) {
        auto* f = qobject_cast<TfrmOpenProject*>(w);
        ASSERT_NE(f, nullptr);
        for (const auto& c : cases) {
            // The box is cleared before each case, and typed through teclear because
            // QTest::keyClicks refuses letters such as ñ.
            f->edBusqueda->clear();
            teclear(f->edBusqueda, QString::fromUtf8(c.typed));
            // The box must hold every character typed, so none is dropped on the way in.
            EXPECT_EQ(f->edBusqueda->text(), QString::fromUtf8(c.typed)) << c.typed;
            QStringList codes;
            // Codes are read from column 0 of the filtered model, top to bottom.
            for (int r = 0; r < f->model->rowCount(); ++r)
                codes << f->model->index(r, 0).data().toString();
            EXPECT_EQ(codes, c.codes) << c.typed;
        }
        // Enter in the search box goes to the first line, Enter there opens it.
        f->edBusqueda->clear();
        QTest::keyClicks(f->edBusqueda, QStringLiteral("pena"));
        QTest::keyClick(f->edBusqueda, Qt::Key_Return);
        EXPECT_TRUE(f->isVisible());
        QTest::keyClick(f->vst, Qt::Key_Return);
    });
    // terminarAplicacion is replaced by a lambda that does nothing, so whatever the window runs
    // through it has no effect here.
    TfrmOpenProject::terminarAplicacion() = [] {};
    // mostrar returns once the modal window closes, with elegido filled in.
    TfrmOpenProject::mostrar(kit, elegido);
    EXPECT_EQ(elegido, QStringLiteral("P2"));
}

// The statement's columns, chosen as the user would in the mapping window.
class TMapperExtracto : public TColumnMapper {
  public:
    // The header and the statement flag are ignored. Date, concept, debit and credit are always
    // columns 1 to 4, and they are written into fileInfo through saveColumnChoices; a refusal
    // fails the test with its error text.
    void showV2(const QString&, TFileDataInfo& fileInfo, bool) override {
        TColumnChoices c;
        c.fecha = QStringLiteral("1");
        c.concepto = QStringLiteral("2");
        c.debe = QStringLiteral("3");
        c.haber = QStringLiteral("4");
        QString error;
        EXPECT_TRUE(saveColumnChoices(c, fileInfo, error)) << error.toStdString();
    }
};

// Through the steps without a mouse: Enter on a typed file name loads it, the access keys
// move between steps, and Alt+C asks before cancelling instead of closing the program.
TEST_F(KeyboardForms, StepsByKeyboardAndAltCNeverCloses) {
    // Company 0001 must exist and be the project's current company before the window loads its
    // project.
    addEmpresa(QStringLiteral("0001"), QStringLiteral("Ferrur Hermanos"), 2019);
    TAppObjects::project().fCodEmpresa = QStringLiteral("0001");
    TfrmMain2 w(kit);
    TMapperExtracto mapper;
    // The mapper is installed before the project update, so every load in this test uses it.
    w.setColumnMapper(&mapper);
    w.doUpdateProject();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // A new reconciliation opens step 1 with focus already in the file name edit.
    w.bNuevaConciliacion->click();
    ASSERT_EQ(w.paso(), 1);
    EXPECT_EQ(QApplication::focusWidget(), w.edFileName->edit());

    // Typing the full path and pressing Return loads the statement without the browse dialog; the
    // statement has 4 lines.
    QTest::keyClicks(w.edFileName->edit(), testDataPath(QStringLiteral("ui/extracto.csv")));
    QTest::keyClick(w.edFileName->edit(), Qt::Key_Return);
    EXPECT_EQ(w.vstExtracto->model()->rowCount(), 4);
    // An access key clicks its button after the button's short press animation.
    const auto pulsar = [](Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
        QTest::qWait(300);
    };
    // Alt+S moves to step 2 and puts focus in the ledger's file name edit.
    pulsar(Qt::Key_S);
    ASSERT_EQ(w.paso(), 2);
    EXPECT_EQ(QApplication::focusWidget(), w.edFileNameMayor->edit());

    // The next yes/no question is answered No, so the cancellation is declined.
    kit.pushAnswer(false);
    // Alt+C must ask this one question and leave the window open on step 2.
    pulsar(Qt::Key_C);
    EXPECT_EQ(kit.textsOf(Kind::ConfirmacionSiNo),
              QStringList{QStringLiteral("¿Desea cancelar la creación de la conciliación ?")});
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.paso(), 2);
    // Alt+A goes back a step.
    pulsar(Qt::Key_A);
    EXPECT_EQ(w.paso(), 1);
    w.close();
}

// Records what the tree's actions start instead of starting a run.
class TMainRegistro : public TfrmMain2 {
  public:
    using TfrmMain2::TfrmMain2;
    // Names of the reconciliations whose new report was asked for, in order.
    QStringList nuevosInformes;

  protected:
    // Only the reconciliation's name is recorded; no run starts.
    void doNuevoInforme(TConciliacion& con) override { nuevosInformes << con.fNombre; }
};

TEST_F(KeyboardForms, EveryTreeActionReachedFromTheKeyboard) {
    TMainRegistro w(kit);
    QStringList abiertos;
    // Opening a file on the desktop is replaced by recording its file name and reporting success.
    w.setShellOpen([&](const QString& path) {
        abiertos << QFileInfo(path).fileName();
        return true;
    });
    auto con = std::make_unique<TConciliacion>();
    con->fId = 7;
    con->fNombre = QStringLiteral("Junio");
    con->fEntidadBancaria = QStringLiteral("BANCO");
    con->fIdEntidadBancaria = QStringLiteral("B_1");
    con->fNumeroCuentaE = QStringLiteral("ES1");
    // The report and the attachment are written to disk; the statement and ledger paths are only
    // named, with no content written.
    con->fRutaInforme = dir.write(QStringLiteral("projects/7/informe.xlsx"), "x");
    con->fRutaAdjunto = dir.write(QStringLiteral("projects/7/informeAdjunto.xlsx"), "y");
    con->fRutaExtracto = dir.file(QStringLiteral("projects/7/falta.n43"));
    con->fRutaMayor = dir.file(QStringLiteral("projects/7/falta.csv"));
    // The window's state owns the reconciliation under id 7 before the tree is built from it.
    w.state().fConciliacionesDict[7] = std::move(con);
    w.loadArbolConciliaciones();
    w.show();
    // The node is found by its id as text, and the test stops if it is not there.
    ASSERT_TRUE(w.focusNodo(QStringLiteral("7")));
    w.vstProyecto->setFocus();

    // Enter opens the report through a copy.
    QTest::keyClick(w.vstProyecto, Qt::Key_Return);
    // The name opened differs from informe.xlsx because a copy is opened, not the stored report.
    ASSERT_EQ(abiertos.size(), 1);
    EXPECT_NE(abiertos[0], QStringLiteral("informe.xlsx"));

    // The menu key shows the reconciliation's menu on the focused line.
    QMenu* shown = nullptr;
    // The timer is queued before the event is sent and fires 50 ms later. It records whichever
    // popup is active then and closes it; shown stays null if no menu appeared.
    QTimer::singleShot(50, [&] {
        shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (shown)
            shown->close();
    });
    // A keyboard-reason context menu event at (5, 5) in the tree's viewport, with its global
    // position.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(5, 5),
                              w.vstProyecto->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(w.vstProyecto, &menuKey);
    // The reconciliation's own menu, PopUpCon, must be the one shown.
    EXPECT_EQ(shown, w.PopUpCon);

    // Each menu entry does what a double click on its column does.
    const auto act = [&](const QString& prefix) {
        // The first action whose caption starts with the prefix is returned, or null when none
        // does.
        for (QAction* a : w.PopUpCon->actions())
            if (a->text().startsWith(prefix))
                return a;
        return static_cast<QAction*>(nullptr);
    };
    ASSERT_NE(act(QStringLiteral("Abrir Excel")), nullptr);
    act(QStringLiteral("Abrir Excel"))->trigger();
    // "Abrir Excel" opens the attachment under its own name, with no copy.
    EXPECT_EQ(abiertos.last(), QStringLiteral("informeAdjunto.xlsx"));
    // "Nuevo informe" reaches doNuevoInforme with the focused reconciliation.
    act(QStringLiteral("Nuevo informe"))->trigger();
    EXPECT_EQ(w.nuevosInformes, QStringList{QStringLiteral("Junio")});
    // For each viewing entry, what the menu shows must match what a double click on the matching
    // tree column shows.
    for (const auto& [entry, column] :
         {std::pair{QStringLiteral("Ver extracto"), int(TProyectoModel::ColExtracto)},
          {QStringLiteral("Ver mayor"), int(TProyectoModel::ColMayor)}}) {
        ASSERT_NE(act(entry), nullptr) << entry.toStdString();
        // The messages are split by position. If three were shown before and the menu adds one,
        // byMenu is everything from index 3 and byClick everything from index 4.
        const qsizetype before = kit.shown().size();
        act(entry)->trigger();
        const auto byMenu = kit.shown().mid(before);
        w.vstProyectoColumnDblClick(column);
        const auto byClick = kit.shown().mid(before + byMenu.size());
        // The menu must show something, and the click must show the same number of messages with
        // the same texts in the same order.
        ASSERT_FALSE(byMenu.isEmpty()) << entry.toStdString();
        ASSERT_EQ(byMenu.size(), byClick.size()) << entry.toStdString();
        for (qsizetype i = 0; i < byMenu.size(); ++i)
            EXPECT_EQ(byMenu[i].text, byClick[i].text) << entry.toStdString();
    }
    w.close();
}

}  // namespace
