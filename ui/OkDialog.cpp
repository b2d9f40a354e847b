/*
 * Base dialog with a gradient header caption, a body widget and a bottom band holding Aceptar and
 * a cancel button. The three actions close the dialog with kResultOk, kResultCancel or
 * kResultAbort, and Aceptar runs Validate first when FUseValidator is set. Validators registered
 * with addValidator are checked in order: failing fields turn pink, take their message as tooltip,
 * and one error box lists every message. setOperacion applies the colours, appends an operation
 * suffix to the caption and makes view mode read-only.
 */
#include "ui/OkDialog.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/DialogKit.h"
#include "ui/GradientPanel.h"

namespace {

const QColor kSkyBlue(166, 202, 240);
// The desktop's gradient colour of an active window caption.
const QColor kActiveCaptionGradient(185, 209, 234);

}  // namespace

// toNone and toOther give an empty suffix.
QString TOkDialog::operationSuffix(TTipoOperacion op) {
    switch (op) {
        case TTipoOperacion::toAppend:
            return QStringLiteral(" - (Insertando)");
        case TTipoOperacion::toEdit:
            return QStringLiteral(" - (Modificando)");
        case TTipoOperacion::toView:
            return QStringLiteral(" - (Visualizando)");
        case TTipoOperacion::toDelete:
            return QStringLiteral(" - ¿ELIMINAR?");
        case TTipoOperacion::toNone:
        case TTipoOperacion::toOther:
            break;
    }
    return {};
}

TOkDialog::TOkDialog(TDialogKit& kit, const QString& headerCaption, QWidget* parent)
    : QDialog(parent), kit_(kit) {
    resize(702, 450);
    setSizeGripEnabled(true);

    Header = new TGradientPanel(this);
    Header->setFixedHeight(61);
    Header->setVertical(false);
    QFont hf = font();
    hf.setPixelSize(24);
    Header->setCaptionFont(hf);
    Header->setCaption(headerCaption);
    FSavedHeaderCaption = headerCaption;

    body_ = new QWidget(this);

    PanelBottom = new TGradientPanel(this);
    PanelBottom->setFixedHeight(44);
    PanelBottom->setVertical(false);

    actnAceptar = new QAction(QStringLiteral("&Aceptar"), this);
    actnCancelar = new QAction(QStringLiteral("&Cancelar"), this);
    actnSalir = new QAction(QStringLiteral("&Salir"), this);
    // With the validator on, a failed validation keeps the dialog open.
    connect(actnAceptar, &QAction::triggered, this, [this] {
        if (FUseValidator && !Validate())
            return;
        done(kResultOk);
    });
    connect(actnCancelar, &QAction::triggered, this, [this] { done(kResultCancel); });
    connect(actnSalir, &QAction::triggered, this, [this] { done(kResultAbort); });

    btnAceptar = new QPushButton(actnAceptar->text(), PanelBottom);
    btnCancelar = new QPushButton(PanelBottom);
    // Auto-default is off so that Enter is handled by keyPressEvent below instead of pressing a
    // default button.
    btnAceptar->setAutoDefault(false);
    btnCancelar->setAutoDefault(false);
    connect(btnAceptar, &QPushButton::clicked, actnAceptar, &QAction::trigger);
    connect(actnAceptar, &QAction::changed, this,
            [this] { btnAceptar->setVisible(actnAceptar->isVisible()); });
    // Runs whichever action bindCancel last set, Cancelar normally or Salir after SetSalir(true);
    // a null binding does nothing.
    connect(btnCancelar, &QPushButton::clicked, this, [this] {
        if (cancelBinding_)
            cancelBinding_->trigger();
    });
    bindCancel(actnCancelar);

    auto* bottom = new QHBoxLayout(PanelBottom);
    bottom->setContentsMargins(8, 6, 8, 6);
    bottom->addStretch();
    bottom->addWidget(btnAceptar);
    bottom->addWidget(btnCancelar);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(Header);
    outer->addWidget(body_, 1);
    outer->addWidget(PanelBottom);

    ApplyOperationColors();
}

TOkDialog::~TOkDialog() = default;

void TOkDialog::bindCancel(QAction* action) {
    cancelBinding_ = action;
    btnCancelar->setText(action->text());
}

void TOkDialog::addValidator(QWidget* field, std::function<bool()> check, const QString& message) {
    validators_.push_back({field, std::move(check), message});
}

void TOkDialog::SetAceptar(bool onOff) {
    actnAceptar->setVisible(onOff);
    // The button is hidden directly as well as through the action's changed handler.
    btnAceptar->setVisible(onOff);
}

void TOkDialog::SetSalir(bool onOff) {
    // Rebinding also copies the chosen action's text onto the cancel button.
    bindCancel(onOff ? actnSalir : actnCancelar);
}

void TOkDialog::DoReadOnly() {
    SetAceptar(false);
    SetSalir(true);
}

QString TOkDialog::headerCaption() const {
    return Header->caption();
}

void TOkDialog::setHeaderCaption(const QString& caption) {
    Header->setCaption(caption);
}

void TOkDialog::markField(QWidget* field, bool failing) {
    QPalette pal = field->palette();
    // A pink Base colour marks a failing field and white clears it; the validationError property
    // lets style sheets match the same state.
    pal.setColor(QPalette::Base, failing ? QColor(255, 220, 220) : QColor(Qt::white));
    field->setPalette(pal);
    field->setProperty("validationError", failing);
}

bool TOkDialog::isMarked(const QWidget* field) const {
    return std::find(marked_.begin(), marked_.end(), field) != marked_.end();
}

void TOkDialog::ResetValidation() {
    FFirstError = true;
    for (const Validator& v : validators_) {
        markField(v.field, false);
        v.field->setToolTip(QString());
    }
    marked_.clear();
}

bool TOkDialog::Validate() {
    // Clears every mark and tooltip first, so fields that now pass lose the previous run's error.
    ResetValidation();
    QStringList summary;
    for (const Validator& v : validators_) {
        if (v.check())
            continue;
        markField(v.field, true);
        v.field->setToolTip(v.message);
        marked_.push_back(v.field);
        summary << v.message;
        // Only the first failing field gets focus, and only when it is enabled; FFirstError turns
        // false after any failure, so a disabled first failure leaves focus where it was.
        if (FFirstError && v.field->isEnabled())
            v.field->setFocus();
        FFirstError = false;
    }
    if (summary.isEmpty())
        return true;
    kit_.mostrarError(summary.join(QLatin1Char('\n')), QStringLiteral("  Error"));
    return false;
}

void TOkDialog::setOperacion(TTipoOperacion value) {
    FOperacion = value;
    bool apply = true;
    if (OnOperacionChange)
        OnOperacionChange(*this, apply);
    if (apply)
        ApplyOperationColors();
    // Appends the suffix to the caption as it stands now, whereas UpdateOperationCaption rebuilds
    // it from FSavedHeaderCaption.
    if (FShowOperationCaption)
        Header->setCaption(Header->caption() + operationSuffix(value));
    // View mode hides Aceptar and binds the cancel button to Salir, as DoReadOnly does.
    if (value == TTipoOperacion::toView) {
        SetAceptar(false);
        SetSalir(true);
    }
}

void TOkDialog::setShowOperationCaption(bool value) {
    if (value == FShowOperationCaption)
        return;
    FShowOperationCaption = value;
    UpdateOperationCaption();
}

void TOkDialog::setOperationChangeColors(bool value) {
    if (value == FOperationChangeColors)
        return;
    FOperationChangeColors = value;
    UpdateOperationCaption();
}

void TOkDialog::UpdateOperationCaption() {
    // Rebuilt from FSavedHeaderCaption, so toggling adds or removes the suffix without repeating
    // it; "Clientes" with toEdit gives "Clientes - (Modificando)".
    Header->setCaption(FSavedHeaderCaption +
                       (FShowOperationCaption ? operationSuffix(FOperacion) : QString()));
    if (FOperationChangeColors)
        ApplyOperationColors();
    update();
}

void TOkDialog::ApplyOperationColors() {
    // The colours are the same whatever FOperacion holds.
    setColorStart(kSkyBlue);
    setColorEnd(kActiveCaptionGradient);
}

QColor TOkDialog::ColorStart() const {
    return FColorStart;
}

void TOkDialog::setColorStart(const QColor& color) {
    FColorStart = color;
    // Only the start colour of both bands changes; each band keeps its own end colour.
    Header->setColors(FColorStart, Header->colorEnd());
    PanelBottom->setColors(FColorStart, PanelBottom->colorEnd());
    update();
}

QColor TOkDialog::ColorEnd() const {
    return FColorEnd;
}

void TOkDialog::setColorEnd(const QColor& color) {
    FColorEnd = color;
    Header->setColors(Header->colorStart(), FColorEnd);
    PanelBottom->setColors(PanelBottom->colorStart(), FColorEnd);
    update();
}

void TOkDialog::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Plain Enter clicks the focused push button or moves focus to the next field, so it never
    // closes the dialog by itself; Enter with modifiers and all other keys go to QDialog.
    if (enter && event->modifiers() == Qt::NoModifier) {
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
            button->click();
        else
            focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}
