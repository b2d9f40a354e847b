/*
 * Drives the full and reduced report-options forms and the memo dialog through a scripted dialog
 * kit. The tests check what each form loads from a reconciliation record, which required-field
 * markers validation shows, and what is written back once the user confirms. Modal forms are
 * reached through onNextModal, whose callback acts on the next modal window opened by the static
 * show call and must leave it closed. Answers to confirmation prompts are queued on the kit before
 * the form opens and are used in order, one per click of the save button. Each case builds its own
 * kit and form, so shown messages and markers never carry over between cases.
 */
#include <gtest/gtest.h>

#include <QTest>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/CustomDateUtils.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/FrmExportacionInforme.h"
#include "ui/FrmExportacionInformeRedu.h"
#include "ui/MemoDialog.h"

namespace {

using Kind = TScriptedDialogKit::Kind;

// Builds expected dates in the record's own date type, so they compare directly with fields such
// as fFechaFinD.
TDate dia(int y, int m, int d) {
    return fromQDate(QDate(y, m, d));
}

// Keys are bank ids and values are the names the combo lists, in capitals; a typed "caja rural"
// must resolve to "CAJA_1" on save.
const TStringDict kBancos{{QStringLiteral("BANC_1"), QStringLiteral("BANCO NORTE")},
                          {QStringLiteral("CAJA_1"), QStringLiteral("CAJA RURAL")}};

// A bank-statement record for 1 January to 28 February 2019 with no name, so validation fails
// until a case types one. The id holds a marker value so a test can tell whether saving overwrote
// it.
TConciliacion nueva() {
    TConciliacion con;
    con.fEsEB = true;
    con.fEntidadBancaria = QStringLiteral("Banco Norte");
    con.fNumeroCuentaE = QStringLiteral("ES11 0001");
    con.fcodigoCuentaC = QStringLiteral("572000");
    con.fnombreCuentaC = QStringLiteral("Bancos");
    con.fFechaInicioD = dia(2019, 1, 1);
    con.fFechaFinD = dia(2019, 2, 28);
    con.fIdEntidadBancaria = QStringLiteral("sin tocar");
    return con;
}

// The stored periodicity is 2 and the author is "Ana", yet the form opens on monthly with the
// author field empty. The mixed-case "Banco Norte" still selects the capitalised "BANCO NORTE"
// entry.
TEST(OpcionesForm, LoadsTheRecordAndOpensOnMonthlyWithoutAuthor) {
    TScriptedDialogKit kit;
    TConciliacion con = nueva();
    con.fPeriodicidad = 2;
    con.fRealizadoBy = QStringLiteral("Ana");
    TfrmExportacionInforme f(kit, kBancos);
    f.loadFormulario(con);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Generación Informe"));
    EXPECT_EQ(f.cbEB->count(), 2);
    EXPECT_EQ(f.cbEB->currentText(), QStringLiteral("BANCO NORTE"));
    EXPECT_FALSE(f.cbEB->isHidden());
    EXPECT_TRUE(f.eNombreEB->isHidden());
    EXPECT_EQ(f.lExtractoEB->text(), QStringLiteral("Entidad bancaria : "));
    EXPECT_EQ(f.lExtractoCuenta->text(), QStringLiteral("Número de cuenta : "));
    EXPECT_EQ(f.eNumeroCuentaEB->text(), QStringLiteral("ES11 0001"));
    EXPECT_EQ(f.dtFechaInicio->date(), QDate(2019, 1, 1));
    EXPECT_EQ(f.dtFechaFin->date(), QDate(2019, 2, 28));
    EXPECT_TRUE(f.rMensual->isChecked());
    EXPECT_TRUE(f.eRealizadoPor->text().isEmpty());

    // A bank not listed yet is kept as typed.
    con.fEntidadBancaria = QStringLiteral("Banco Nuevo");
    // Reloading into the same form with an unlisted name gives index -1 while the edit text keeps
    // the name.
    f.loadFormulario(con);
    EXPECT_EQ(f.cbEB->currentIndex(), -1);
    EXPECT_EQ(f.cbEB->currentText(), QStringLiteral("Banco Nuevo"));

    // Unticking the bank flag hides the combo. The free-text edit then shows the subaccount code,
    // and both labels switch to subaccount wording.
    con.fEsEB = false;
    con.fEntidadBancaria = QStringLiteral("4300001");
    f.loadFormulario(con);
    EXPECT_TRUE(f.cbEB->isHidden());
    EXPECT_EQ(f.eNombreEB->text(), QStringLiteral("4300001"));
    EXPECT_EQ(f.lExtractoEB->text(), QStringLiteral("Subcuenta : "));
    EXPECT_EQ(f.lExtractoCuenta->text(), QStringLiteral("Nombre : "));
}

// Each case edits a freshly loaded valid record. validarFormulario must return false exactly when
// some marker is expected, and must show every faulty field's marker at once rather than stopping
// at the first.
TEST(OpcionesForm, ValidationMarksEveryFaultyFieldAtOnce) {
    struct Case {
        const char* name;
        std::function<void(TfrmExportacionInforme&)> edit;
        std::vector<const char*> marked;
    };
    const Case cases[] = {
        {"all filled passes",
         [](TfrmExportacionInforme& f) { f.eNombre->setText(QStringLiteral("Enero")); },
         {}},
        {"equal dates pass",
         [](TfrmExportacionInforme& f) {
             f.eNombre->setText(QStringLiteral("Enero"));
             // Start equal to end is accepted; only a start later than the end marks lFechasR, as
             // in the next case (1 March against 28 February).
             f.dtFechaFin->setDate(QDate(2019, 1, 1));
         },
         {}},
        {"empty name, account and code",
         [](TfrmExportacionInforme& f) {
             // A name of only blanks counts as empty, so the name is checked after trimming.
             f.eNombre->setText(QStringLiteral("  "));
             f.eNumeroCuentaEB->clear();
             f.eCodigoSubcuenta->clear();
         },
         {"lNombreR", "lNumeroCuentaR", "lCodigoSubcuentaR"}},
        {"start after end",
         [](TfrmExportacionInforme& f) {
             f.eNombre->setText(QStringLiteral("Enero"));
             f.dtFechaInicio->setDate(QDate(2019, 3, 1));
         },
         {"lFechasR"}},
        {"bank combo blank when ticked",
         [](TfrmExportacionInforme& f) {
             f.eNombre->setText(QStringLiteral("Enero"));
             // With the box ticked, a blank combo edit marks lEBR. Clearing the subaccount name
             // also marks its own marker in the same pass.
             f.cbEB->setEditText(QString());
             f.eNombreSubcuenta->clear();
         },
         {"lEBR", "lNombreSubcuentaR"}},
        {"unticked reads the edit, which is empty",
         [](TfrmExportacionInforme& f) {
             f.eNombre->setText(QStringLiteral("Enero"));
             // Unticked, the check reads eNombreEB, which the load left empty for this bank
             // record. The subaccount name is still filled from the record, so only lEBR shows.
             f.cbIsEB->setChecked(false);
         },
         {"lEBR"}},
    };
    for (const Case& c : cases) {
        TScriptedDialogKit kit;
        TfrmExportacionInforme f(kit, kBancos);
        f.loadFormulario(nueva());
        c.edit(f);
        const bool ok = f.validarFormulario();
        EXPECT_EQ(ok, c.marked.empty()) << c.name;
        // Every marker is listed here so each one is checked both ways: shown when the case
        // expects it and hidden otherwise.
        const std::pair<const char*, QLabel*> markers[] = {
            {"lNombreR", f.lNombreR},
            {"lEBR", f.lEBR},
            {"lNumeroCuentaR", f.lNumeroCuentaR},
            {"lCodigoSubcuentaR", f.lCodigoSubcuentaR},
            {"lNombreSubcuentaR", f.lNombreSubcuentaR},
            {"lFechasR", f.lFechasR}};
        for (const auto& [name, label] : markers) {
            const bool expected =
                std::find_if(c.marked.begin(), c.marked.end(), [&](const char* m) {
                    // Compared by content because the case's literals and these names are separate
                    // arrays.
                    return QLatin1String(m) == QLatin1String(name);
                }) != c.marked.end();
            EXPECT_EQ(!label->isHidden(), expected) << c.name << " " << name;
        }
    }
}

// Covers three flows. A single confirmation saves. A decline keeps the form open until a second
// click is confirmed. An invalid name raises one error and no prompt, after which leaving through
// bSalir saves nothing.
TEST(OpcionesForm, ConfirmWritesBackDeclineStaysOpenInvalidShowsError) {
    struct Case {
        const char* name;
        QString nombre;
        std::vector<bool> answers;  // to the confirmation, one per click of "&Generar Informe"
        bool saved;
        int errores;
    };
    const Case cases[] = {
        {"confirmed", QStringLiteral("Enero"), {true}, true, 0},
        {"declined then confirmed", QStringLiteral("Enero"), {false, true}, true, 0},
        {"invalid then cancelled", QString(), {}, false, 1},
    };
    for (const Case& c : cases) {
        TScriptedDialogKit kit;
        for (bool a : c.answers)
            kit.pushAnswer(a);
        TConciliacion con = nueva();
        bool saved = false;
        // The callback fills the form and then clicks save once per queued answer. The form stays
        // visible after a declined prompt and closes after a confirmed one.
        onNextModal([&](QWidget* w) {
            auto* f = qobject_cast<TfrmExportacionInforme*>(w);
            f->eNombre->setText(c.nombre);
            f->cbEB->setEditText(QStringLiteral("caja rural"));
            f->rTrimestral->setChecked(true);
            f->eRealizadoPor->setText(QStringLiteral("Luis"));
            // The invalid case queues no answers. Its click must show the name marker and keep the
            // form open, and the form is then left through bSalir so show can return.
            if (c.answers.empty()) {
                f->bGuardar->click();
                EXPECT_FALSE(f->lNombreR->isHidden()) << c.name;
                EXPECT_TRUE(f->isVisible()) << c.name;
                f->bSalir->click();
                return;
            }
            for (std::size_t i = 0; i < c.answers.size(); ++i) {
                f->bGuardar->click();
                EXPECT_EQ(f->isVisible(), !c.answers[i]) << c.name;
            }
        });
        TfrmExportacionInforme::show(kit, con, kBancos, saved);
        EXPECT_EQ(saved, c.saved) << c.name;
        EXPECT_EQ(kit.textsOf(Kind::Error).size(), c.errores) << c.name;
        if (c.errores) {
            EXPECT_EQ(kit.textsOf(Kind::Error).first(),
                      QStringLiteral("No se puede generar. Existen errores en el formulario"));
        }
        // An unsaved form writes nothing back: the name stays empty and the id keeps its marker
        // value.
        if (!c.saved) {
            EXPECT_TRUE(con.fNombre.isEmpty()) << c.name;
            EXPECT_EQ(con.fIdEntidadBancaria, QStringLiteral("sin tocar")) << c.name;
            continue;
        }
        EXPECT_EQ(kit.shownOf(Kind::ConfirmacionSiNo).first().text,
                  QStringLiteral("Se va a proceder a generar el informe. ¿ Desea continuar ?"));
        EXPECT_EQ(kit.shownOf(Kind::ConfirmacionSiNo).first().caption,
                  QStringLiteral("  Confirmar"));
        EXPECT_EQ(con.fNombre, QStringLiteral("Enero"));
        // A name typed in lower case finds the listed bank in capitals.
        EXPECT_EQ(con.fEntidadBancaria, QStringLiteral("caja rural"));
        EXPECT_EQ(con.fIdEntidadBancaria, QStringLiteral("CAJA_1"));
        // Choosing rTrimestral is written as periodicity 2, the same value the load ignored when
        // it opened on monthly.
        EXPECT_EQ(con.fPeriodicidad, 2);
        // The untouched pickers are written as day/month/year strings with slashes.
        EXPECT_EQ(con.fFechaInicio, QStringLiteral("01/01/2019"));
        EXPECT_EQ(con.fFechaFin, QStringLiteral("28/02/2019"));
        EXPECT_EQ(con.fRealizadoBy, QStringLiteral("Luis"));
        // The report date is stamped with the current date at save time, formatted the same way.
        EXPECT_EQ(con.fFechaInforme,
                  TCustomDateUtils::dateToString(nowDateTime(), QStringLiteral("/")));
    }
}

TEST(OpcionesForm, UnknownBankLeavesIdEmptySoTheStoreCreatesIt) {
    TScriptedDialogKit kit;
    TfrmExportacionInforme f(kit, kBancos);
    TConciliacion con = nueva();
    f.loadFormulario(con);
    f.eNombre->setText(QStringLiteral("X"));
    f.cbEB->setEditText(QStringLiteral("Banco Nuevo"));
    // The unlisted name "Banco Nuevo" matches no dictionary entry, so saving clears the id instead
    // of keeping the old one.
    f.saveFormulario(con);
    EXPECT_TRUE(con.fIdEntidadBancaria.isEmpty());
    // Unticked: the id stays as it was.
    con.fIdEntidadBancaria = QStringLiteral("previo");
    // Unticked, saving clears fEsEB and takes the entity from eNombreEB, and it leaves the id
    // exactly as it was.
    f.cbIsEB->setChecked(false);
    f.eNombreEB->setText(QStringLiteral("4300001"));
    f.saveFormulario(con);
    EXPECT_FALSE(con.fEsEB);
    EXPECT_EQ(con.fEntidadBancaria, QStringLiteral("4300001"));
    EXPECT_EQ(con.fIdEntidadBancaria, QStringLiteral("previo"));
}

// The reduced form ignores the stored quarterly value and opens on monthly. Its first click, with
// the name empty, shows the name marker.
TEST(OpcionesFormReducido, StoredQuarterlyOpensMonthlyWithEmptyNameRequired) {
    TScriptedDialogKit kit;
    TConciliacion con = nueva();
    con.fPeriodicidad = 2;
    con.fNombre.clear();
    bool saved = false;
    onNextModal([&](QWidget* w) {
        auto* f = qobject_cast<TfrmExportacionInformeRedu*>(w);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Generación Nuevo Informe"));
        EXPECT_EQ(f->bGuardar->text(), QStringLiteral("&Generar"));
        EXPECT_TRUE(f->rMensual->isChecked());
        f->bGuardar->click();
        EXPECT_FALSE(f->lNombreR->isHidden());
        f->eNombre->setText(QStringLiteral("Marzo"));
        f->dtFechaFin->setDate(QDate(2019, 1, 31));
        // The second click saves with periodicity 1 and with the new end date stored both as a
        // date and as "31/01/2019". Fields the reduced form does not show, such as the account
        // code, keep their record values.
        f->bGuardar->click();
    });
    TfrmExportacionInformeRedu::show(kit, con, saved);
    EXPECT_TRUE(saved);
    EXPECT_EQ(con.fNombre, QStringLiteral("Marzo"));
    EXPECT_EQ(con.fPeriodicidad, 1);
    EXPECT_EQ(con.fFechaFinD, dia(2019, 1, 31));
    EXPECT_EQ(con.fFechaFin, QStringLiteral("31/01/2019"));
    EXPECT_EQ(con.fcodigoCuentaC, QStringLiteral("572000"));
}

// Mostrar returns whether the dialog was accepted and sets saved only when the trimmed text
// differs from the original. Text and author are written back only in that case, so a changed
// author alone is dropped. A date of 0 displays today's date.
TEST(MemoDialog, PlaceholderChangesAndCancel) {
    struct Case {
        const char* name;
        QString text;
        QString author;
        TDateTime date;
        std::function<void(TMemoDialog&)> act;
        bool result, saved;
        QString textAfter, authorAfter, fechaShown;
    };
    // Expected label for cases passing date 0, formatted like the dialog's own date.
    const QString hoy = TCustomDateUtils::dateToString(nowDateTime(), QStringLiteral("/"));
    const Case cases[] = {
        {"empty shows placeholder, accepted unchanged saves nothing", QString(),
         QStringLiteral("Ana"), 0, [](TMemoDialog& d) { d.bAceptar->click(); }, true, false,
         QString(), QStringLiteral("Ana"), hoy},
        {"typing into the empty memo gives only the typed text", QString(), QString(), 0,
         [](TMemoDialog& d) {
             d.memo->setFocus();
             // Real key presses into the empty memo must yield only the typed word, which proves
             // the hint is a placeholder and not text.
             QTest::keyClicks(d.memo, QStringLiteral("Pendiente"));
             d.bAceptar->click();
         },
         true, true, QStringLiteral("Pendiente"), QString(), hoy},
        {"new text with surrounding blanks is trimmed", QString(), QString(), dia(2019, 4, 2),
         [](TMemoDialog& d) {
             // Surrounding newlines and blanks are trimmed, so the saved text is "Pendiente de
             // banco".
             d.memo->setPlainText(QStringLiteral("\n  Pendiente de banco \n"));
             d.eUsuario->setText(QStringLiteral("Luis"));
             d.bAceptar->click();
         },
         true, true, QStringLiteral("Pendiente de banco"), QStringLiteral("Luis"),
         QStringLiteral("02/04/2019")},
        {"only the author changed saves nothing", QStringLiteral("Nota"), QStringLiteral("Ana"), 0,
         [](TMemoDialog& d) {
             d.eUsuario->setText(QStringLiteral("Luis"));
             d.bAceptar->click();
         },
         true, false, QStringLiteral("Nota"), QStringLiteral("Ana"), hoy},
        {"cancel", QStringLiteral("Nota"), QStringLiteral("Ana"), 0,
         [](TMemoDialog& d) {
             d.memo->setPlainText(QStringLiteral("Otra"));
             d.bCancelar->click();
         },
         false, false, QStringLiteral("Nota"), QStringLiteral("Ana"), hoy},
    };
    for (const Case& c : cases) {
        QString text = c.text, author = c.author;
        // saved starts true, so the cases expecting false prove that Mostrar clears it.
        bool saved = true;
        onNextModal([&](QWidget* w) {
            auto* d = qobject_cast<TMemoDialog*>(w);
            // The hint is a placeholder: the memo holds only the text.
            EXPECT_EQ(d->memo->toPlainText(), c.text) << c.name;
            EXPECT_EQ(d->memo->placeholderText(), TMemoDialog::kPlaceholder) << c.name;
            EXPECT_EQ(d->lFechaRealizado->text(), c.fechaShown) << c.name;
            c.act(*d);
        });
        EXPECT_EQ(TMemoDialog::Mostrar(text, author, saved, c.date), c.result) << c.name;
        EXPECT_EQ(saved, c.saved) << c.name;
        EXPECT_EQ(text, c.textAfter) << c.name;
        EXPECT_EQ(author, c.authorAfter) << c.name;
    }
}

}  // namespace
