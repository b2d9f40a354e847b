/*
 * Tests the project's message dialogs, wait window, file-name dialog and OK dialog against real Qt
 * widgets. The dialogCases table drives two tests: one builds each dialog directly and checks its
 * title, size, buttons and frame flags, the other opens it through TQtDialogKit and answers it.
 * Modal dialogs are answered by a callback given to onNextModal before the blocking call; the
 * callback receives the dialog that call opens and runs while its modal loop waits. The
 * wait-window tests reach the single wait form through TfrmWaitForm::existing() to check that it
 * is shown, reused and updated.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <thread>

#include "core/ScriptedDialogKit.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/FichaGetFileName.h"
#include "ui/FileNameEdit.h"
#include "ui/GradientPanel.h"
#include "ui/QtDialogKit.h"
#include "ui/UserDialog.h"
#include "ui/WaitForm.h"
#include "ui/WrapLabel.h"

namespace {

// The four ways a shown dialog is answered: Enter and Escape are key presses on the dialog, Ok and
// Cancel are left clicks on its buttons.
enum class Press { Enter, Escape, Ok, Cancel };

// One row per message dialog kind: a factory that builds it directly, a function that shows it
// through the kit, and the expected form title, size and button texts; an empty cancelText means
// the dialog has no cancel button.
struct DialogCase {
    const char* name;
    std::function<std::unique_ptr<TUserDialog>()> make;
    std::function<bool(TQtDialogKit&, const QString&, const QString&)> show;
    QString formTitle;
    QSize size;
    QString okText;
    QString cancelText;
};

// Builds a fresh table on each call; the leading blanks in the titles are part of the expected
// values. The one-button dialogs (error, information) are 178 high and the two-button
// confirmations 202.
std::vector<DialogCase> dialogCases() {
    return {
        {"error", [] { return std::make_unique<TAlertDialog>(); },
         [](TQtDialogKit& k, const QString& m, const QString& c) { return k.mostrarError(m, c); },
         QStringLiteral("  Error"), QSize(559, 178), QStringLiteral("&Aceptar"), QString()},
        {"confirmation", [] { return std::make_unique<TConfirmDialog>(); },
         [](TQtDialogKit& k, const QString& m, const QString& c) {
             return k.mostrarConfirmacion(m, c);
         },
         QStringLiteral("    Confirmar"), QSize(559, 202), QStringLiteral("&Aceptar"),
         QStringLiteral("&Cancelar")},
        {"yes/no confirmation", [] { return std::make_unique<TConfirmDialogSiNo>(); },
         [](TQtDialogKit& k, const QString& m, const QString& c) {
             return k.mostrarConfirmacionSiNo(m, c);
         },
         QStringLiteral("    Confirmar"), QSize(559, 202), QStringLiteral("&Si"),
         QStringLiteral("&No")},
        {"information", [] { return std::make_unique<TInfoDialog>(); },
         [](TQtDialogKit& k, const QString& m, const QString& c) {
             return k.mostrarInformacion(m, c);
         },
         QStringLiteral("  Información"), QSize(559, 178), QStringLiteral("&Aceptar"), QString()},
    };
}

// The dialogs are built but never shown, so this checks only what their constructors set.
TEST(MessageDialogs, FormTitleSizeAndButtons) {
    for (const DialogCase& c : dialogCases()) {
        std::unique_ptr<TUserDialog> d = c.make();
        EXPECT_EQ(d->windowTitle(), c.formTitle) << c.name;
        EXPECT_EQ(d->size(), c.size) << c.name;
        EXPECT_EQ(d->btnAceptar->text(), c.okText) << c.name;
        EXPECT_TRUE(d->btnAceptar->isDefault()) << c.name;
        // For one-button dialogs btnCancelar must be null, so its text is read only when a cancel
        // button is expected.
        if (c.cancelText.isEmpty())
            EXPECT_EQ(d->btnCancelar, nullptr) << c.name;
        else
            EXPECT_EQ(d->btnCancelar->text(), c.cancelText) << c.name;
        // A tool window without system menu: no close box in the frame.
        EXPECT_TRUE(d->windowFlags().testFlag(Qt::Tool)) << c.name;
        EXPECT_FALSE(d->windowFlags().testFlag(Qt::WindowCloseButtonHint)) << c.name;
        EXPECT_FALSE(d->windowFlags().testFlag(Qt::WindowSystemMenuHint)) << c.name;
    }
}

// Shows each dialog through the kit and answers it as a user would; the result is true only
// for the OK-kind button (Enter or a click on it).
TEST(MessageDialogs, AnswersThroughTheKit) {
    // Each answer paired with the result the kit must return: only Enter and Ok give true.
    const struct {
        Press press;
        bool expected;
    } presses[] = {
        {Press::Enter, true}, {Press::Escape, false}, {Press::Ok, true}, {Press::Cancel, false}};
    TQtDialogKit kit;
    for (const DialogCase& c : dialogCases()) {
        for (const auto& p : presses) {
            // One-button dialogs have no cancel button to click; Escape is still tried on them and
            // must give false.
            if (p.press == Press::Cancel && c.cancelText.isEmpty())
                continue;
            QString seenTitle;
            QString seenText;
            // Registered before c.show because show blocks in the dialog's modal loop; the
            // callback records what the dialog displays, then answers it.
            onNextModal([&](QWidget* w) {
                auto* d = qobject_cast<TUserDialog*>(w);
                ASSERT_NE(d, nullptr);
                seenTitle = d->windowTitle();
                seenText = d->lblCaption->text();
                switch (p.press) {
                    case Press::Enter:
                        QTest::keyClick(d, Qt::Key_Return);
                        break;
                    case Press::Escape:
                        QTest::keyClick(d, Qt::Key_Escape);
                        break;
                    case Press::Ok:
                        QTest::mouseClick(d->btnAceptar, Qt::LeftButton);
                        break;
                    case Press::Cancel:
                        QTest::mouseClick(d->btnCancelar, Qt::LeftButton);
                        break;
                }
            });
            // The caption passed here differs in its leading blanks from every form title in the
            // table, so the title check below proves the caller's caption replaced the form's.
            const bool result =
                c.show(kit, QStringLiteral("¿Desea continuar?"), QStringLiteral("  Confirmar"));
            EXPECT_EQ(result, p.expected) << c.name << " press " << static_cast<int>(p.press);
            // The caller's caption, leading blanks included, not the form's title.
            EXPECT_EQ(seenTitle, QStringLiteral("  Confirmar")) << c.name;
            EXPECT_EQ(seenText, QStringLiteral("¿Desea continuar?")) << c.name;
        }
    }
}

// Return sent to the cancel button while it holds the focus must still answer true, as the default
// OK button would.
TEST(MessageDialogs, EnterAcceptsEvenWithTheFocusOnCancel) {
    TQtDialogKit kit;
    onNextModal([](QWidget* w) {
        auto* d = qobject_cast<TUserDialog*>(w);
        d->btnCancelar->setFocus();
        QTest::keyClick(d->btnCancelar, Qt::Key_Return);
    });
    EXPECT_TRUE(kit.mostrarConfirmacionSiNo(QStringLiteral("x"), QStringLiteral("  Confirmar")));
}

// Two hard cases: a path with a 120-character run and no spaces, and a sentence repeated four
// times. Each must wrap to more than one line, fit in the label's height and stay inside
// VistaPanel's width. A short message must leave the dialog at its default 559x178.
TEST(MessageDialogs, LongMessageWrapsInsideTheArea) {
    const QString longPath =
        QStringLiteral("/home/usuario/Pardelia/projects/EMPRESA/") + QString(120, QLatin1Char('x'));
    const QString words =
        QStringLiteral("No se han podido cargar las cuentas bancarias: ").repeated(4);
    for (const QString& text : {longPath, words}) {
        TAlertDialog d;
        d.setMensaje(text);
        d.show();
        // Lets the layout run after show so the label's width and height are final before they are
        // measured.
        QCoreApplication::processEvents();
        const int w = d.lblCaption->width();
        EXPECT_GT(d.lblCaption->lineCountFor(w), 1) << text.toStdString();
        EXPECT_LE(d.lblCaption->heightForWidth(w), d.lblCaption->height()) << text.toStdString();
        EXPECT_LE(d.lblCaption->geometry().right(), d.VistaPanel->width());
        d.hide();
    }
    TAlertDialog shortOne;
    shortOne.setMensaje(QStringLiteral("Debe seleccionar una empresa"));
    EXPECT_EQ(shortOne.size(), QSize(559, 178));
}

TEST(WaitWindow, OneWindowShownHiddenAndReused) {
    TQtDialogKit kit;
    kit.ocultarEspera();  // never shown: nothing happens, nothing is created
    // The first mostrarEspera creates the form, which existing() then returns.
    kit.mostrarEspera(QStringLiteral("Cargando extracto..espere por favor.."));
    TfrmWaitForm* w = TfrmWaitForm::existing();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    // Non-modal, so mostrarEspera returns and the caller keeps working while the window is up.
    EXPECT_FALSE(w->isModal());
    EXPECT_EQ(w->size(), QSize(736, 145));
    // With only a text to show, the progress bar stays hidden.
    EXPECT_FALSE(w->ProgressBar1->isVisible());
    // A second call reuses the same window and only replaces its text.
    kit.mostrarEspera(QStringLiteral("Generando informe...espere por favor"));
    EXPECT_EQ(TfrmWaitForm::existing(), w);
    EXPECT_EQ(w->lblCaption->text(), QStringLiteral("Generando informe...espere por favor"));
    EXPECT_TRUE(w->isVisible());
    kit.ocultarEspera();
    EXPECT_FALSE(w->isVisible());
    // Hiding keeps the object, so the next mostrarEspera reuses it.
    EXPECT_EQ(TfrmWaitForm::existing(), w);
}

// Progress texts replace the shown window's text, from the window's thread at once and from a
// worker once the window's thread turns; a hidden window ignores them.
TEST(WaitWindow, ProgressTextsFromThisThreadAndFromAWorker) {
    TQtDialogKit kit;
    kit.mostrarEspera(QStringLiteral("Generando informe...espere por favor"));
    TfrmWaitForm* w = TfrmWaitForm::existing();
    ASSERT_NE(w, nullptr);
    kit.actualizarEspera(QStringLiteral("Escribiendo informe: 12.000 de 19.600 líneas"));
    EXPECT_EQ(w->lblCaption->text(),
              QStringLiteral("Escribiendo informe: 12.000 de 19.600 líneas"));

    // After join the update has been handed over, and processEvents then runs it on the window's
    // thread.
    std::thread worker([&] { kit.actualizarEspera(QStringLiteral("PDF: página 120 de 322")); });
    worker.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->lblCaption->text(), QStringLiteral("PDF: página 120 de 322"));

    kit.ocultarEspera();
    // Sent after the window is hidden: the text must stay at the last value shown.
    kit.actualizarEspera(QStringLiteral("PDF: página 322 de 322"));
    EXPECT_EQ(w->lblCaption->text(), QStringLiteral("PDF: página 120 de 322"));
    EXPECT_FALSE(w->isVisible());
}

// Mostrar takes the name by reference. Accepting copies the typed name back; Escape leaves the
// caller's proposed name untouched.
TEST(FileNameDialog, AcceptCopiesTheNameBackCancelKeepsIt) {
    TScriptedDialogKit errors;
    const struct {
        const char* name;
        bool accept;
        QString typed;
        bool expected;
        QString after;
    } cases[] = {
        {"accepted", true, QStringLiteral("/tmp/informe.xlsx"), true,
         QStringLiteral("/tmp/informe.xlsx")},
        {"cancelled", false, QStringLiteral("/tmp/otro.xlsx"), false,
         QStringLiteral("/tmp/propuesto.xlsx")},
    };
    for (const auto& c : cases) {
        QString header;
        QString preset;
        // Header and preset are read before typing, so they show what Mostrar put into the dialog
        // from its arguments.
        onNextModal([&](QWidget* w) {
            auto* d = qobject_cast<TFichaGetFileName*>(w);
            ASSERT_NE(d, nullptr);
            header = d->headerCaption();
            preset = d->edFileName->fileName();
            d->edFileName->setFileName(c.typed);
            if (c.accept)
                QTest::mouseClick(d->btnAceptar, Qt::LeftButton);
            else
                QTest::keyClick(d, Qt::Key_Escape);
        });
        QString name = QStringLiteral("/tmp/propuesto.xlsx");
        EXPECT_EQ(TFichaGetFileName::Mostrar(errors, QStringLiteral("Guardar informe"), name),
                  c.expected)
            << c.name;
        EXPECT_EQ(name, c.after) << c.name;
        EXPECT_EQ(header, QStringLiteral("Guardar informe")) << c.name;
        EXPECT_EQ(preset, QStringLiteral("/tmp/propuesto.xlsx")) << c.name;
    }
    // Built directly with no header: the window title is a single blank.
    TFichaGetFileName d(errors);
    EXPECT_EQ(d.windowTitle(), QStringLiteral(" "));
    EXPECT_EQ(d.btnCancelar->text(), QStringLiteral("&Cancelar"));
}

// The proposed name points to an existing file, so accepting the file dialog opens an overwrite
// confirmation. The inner onNextModal, registered inside the outer callback, answers that
// confirmation while the file dialog is still on screen: Return gives true, Escape gives false.
TEST(FileNameDialog, DestinationOverwriteQuestionThroughRealDialogs) {
    TTempDir dir;
    const QString existing = dir.write(QStringLiteral("informe.xlsx"), "x");
    for (bool overwrite : {true, false}) {
        // A new kit for each answer, so neither run depends on the other.
        TQtDialogKit kit;
        QString question;
        onNextModal([&](QWidget* w) {
            auto* d = qobject_cast<TFichaGetFileName*>(w);
            ASSERT_NE(d, nullptr);
            onNextModal([&](QWidget* c) {
                auto* confirm = qobject_cast<TConfirmDialog*>(c);
                ASSERT_NE(confirm, nullptr);
                question = confirm->lblCaption->text();
                QTest::keyClick(confirm, overwrite ? Qt::Key_Return : Qt::Key_Escape);
            });
            QTest::mouseClick(d->btnAceptar, Qt::LeftButton);
        });
        QString name = existing;
        EXPECT_EQ(kit.pedirFicheroDestino(QStringLiteral("Informe"), name), overwrite);
        // The question is compared exactly, including the \r\n line break and every character as
        // written.
        EXPECT_EQ(question, QStringLiteral("El fichero ") + existing +
                                QStringLiteral(" ya existe.\r\n¿Desea Sobreescribirlo)"));
    }
}

// Each operation adds its suffix to the header; view mode hides Aceptar and renames the cancel
// button to &Salir. Turning the operation caption off drops the suffix and turning it on restores
// it, for every operation.
TEST(OkDialog, OperationCaptionsAndViewMode) {
    TScriptedDialogKit kit;
    const struct {
        TTipoOperacion op;
        const char* suffix;
        bool acceptVisible;
        const char* cancelText;
    } cases[] = {
        {TTipoOperacion::toNone, "", true, "&Cancelar"},
        {TTipoOperacion::toAppend, " - (Insertando)", true, "&Cancelar"},
        {TTipoOperacion::toEdit, " - (Modificando)", true, "&Cancelar"},
        {TTipoOperacion::toView, " - (Visualizando)", false, "&Salir"},
        {TTipoOperacion::toDelete, " - ¿ELIMINAR?", true, "&Cancelar"},
        {TTipoOperacion::toOther, "", true, "&Cancelar"},
    };
    for (const auto& c : cases) {
        TOkDialog d(kit, QStringLiteral("Ficha"));
        // Shown first because QWidget::isVisible is false for a child of a hidden window, so the
        // Aceptar visibility check would be meaningless otherwise.
        d.show();
        d.setOperacion(c.op);
        EXPECT_EQ(d.headerCaption(), QStringLiteral("Ficha") + QString::fromUtf8(c.suffix));
        EXPECT_EQ(d.btnAceptar->isVisible(), c.acceptVisible);
        EXPECT_EQ(d.btnCancelar->text(), QString::fromUtf8(c.cancelText));
        EXPECT_EQ(d.ColorStart(), QColor(166, 202, 240));
        d.setShowOperationCaption(false);
        EXPECT_EQ(d.headerCaption(), QStringLiteral("Ficha"));
        d.setShowOperationCaption(true);
        EXPECT_EQ(d.headerCaption(), QStringLiteral("Ficha") + QString::fromUtf8(c.suffix));
    }
}

// Each validator pairs a field, a check and a message. When both checks fail, one error dialog
// with caption "  Error" gets both messages joined by a newline in the order they were added, both
// fields are marked and the dialog stays open. Once both pass, Aceptar closes it with kResultOk
// and clears the marks.
TEST(OkDialog, ValidationKeepsTheDialogOpenAndMarksTheField) {
    TScriptedDialogKit kit;
    TOkDialog d(kit, QStringLiteral("Ficha"));
    auto* first = new QLineEdit(d.body());
    auto* second = new QLineEdit(d.body());
    d.addValidator(
        first, [first] { return !first->text().isEmpty(); }, QStringLiteral("Falta el nombre"));
    d.addValidator(
        second, [second] { return !second->text().isEmpty(); }, QStringLiteral("Falta el código"));
    d.show();
    d.actnAceptar->trigger();
    EXPECT_TRUE(d.isVisible());
    ASSERT_EQ(kit.shownOf(TScriptedDialogKit::Kind::Error).size(), 1);
    EXPECT_EQ(kit.shownOf(TScriptedDialogKit::Kind::Error)[0].text,
              QStringLiteral("Falta el nombre\nFalta el código"));
    EXPECT_EQ(kit.shownOf(TScriptedDialogKit::Kind::Error)[0].caption, QStringLiteral("  Error"));
    EXPECT_TRUE(d.isMarked(first));
    EXPECT_TRUE(d.isMarked(second));
    first->setText(QStringLiteral("a"));
    second->setText(QStringLiteral("b"));
    d.actnAceptar->trigger();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), TOkDialog::kResultOk);
    EXPECT_FALSE(d.isMarked(first));
}

// Return in a field moves the focus to the next field instead of accepting the dialog.
TEST(OkDialog, EnterMovesToTheNextField) {
    TScriptedDialogKit kit;
    TOkDialog d(kit, QStringLiteral("Ficha"));
    auto* first = new QLineEdit(d.body());
    auto* second = new QLineEdit(d.body());
    second->move(0, 40);
    d.show();
    // Focus is only reported inside the active window, so the dialog is made active before
    // hasFocus is checked.
    QApplication::setActiveWindow(&d);
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_TRUE(second->hasFocus());
    EXPECT_TRUE(d.isVisible());
}

}  // namespace
