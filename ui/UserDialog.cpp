/*
 * Builds the modal message dialogs. Each subclass passes a Form with title, base height, button
 * texts and picture kind to the shared constructor, which lays out a gradient panel with picture,
 * wrapping text and buttons. Each static Mostrar makes the dialog on the stack and hands it to
 * showModal.
 */
#include "ui/UserDialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "ui/GradientPanel.h"
#include "ui/WrapLabel.h"

namespace {

// Fixed window width; setMensaje wraps the text at 559 - 96 - 16 = 447 pixels.
constexpr int kWidth = 559;
constexpr int kPicture = 68;
constexpr int kTextLeft = 96;
constexpr int kTextRight = 16;
constexpr int kTextTop = 12;
// Room below the text for the buttons and bottom margin, added to the text's height when the
// window grows.
constexpr int kButtonBand = 52;

// kind is the Picture value cast to int: 1 Error, 2 Question, 3 Information; None gives a null
// icon, so no pixmap is set.
QIcon pictureIcon(QStyle* style, int kind) {
    switch (kind) {
        case 1:
            return style->standardIcon(QStyle::SP_MessageBoxCritical);
        case 2:
            return style->standardIcon(QStyle::SP_MessageBoxQuestion);
        case 3:
            return style->standardIcon(QStyle::SP_MessageBoxInformation);
        default:
            return {};
    }
}

}  // namespace

TUserDialog::TUserDialog(const Form& form, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      formHeight_(form.height) {
    setWindowTitle(form.title);
    setModal(true);

    VistaPanel = new TGradientPanel(this);
    VistaPanel->setColors(QColor(135, 206, 235), Qt::white);

    lblCaption = new TWrapLabel(VistaPanel);
    QFont f(QStringLiteral("Droid Sans Mono"));
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(15);
    lblCaption->setFont(f);

    Image = new QLabel(VistaPanel);
    Image->setFixedSize(kPicture, kPicture);
    const QIcon icon = pictureIcon(style(), static_cast<int>(form.picture));
    if (!icon.isNull())
        Image->setPixmap(icon.pixmap(kPicture - 8, kPicture - 8));
    Image->setAlignment(Qt::AlignCenter);

    btnAceptar = new QPushButton(form.okText, VistaPanel);
    btnAceptar->setDefault(true);
    btnAceptar->setMinimumWidth(100);
    connect(btnAceptar, &QPushButton::clicked, this, &QDialog::accept);
    if (!form.cancelText.isEmpty()) {
        btnCancelar = new QPushButton(form.cancelText, VistaPanel);
        // Enter always answers with the OK-kind button, whichever button has the focus.
        btnCancelar->setAutoDefault(false);
        btnCancelar->setMinimumWidth(100);
        connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    }
    btnAceptar->setAutoDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnAceptar);
    if (btnCancelar)
        buttons->addWidget(btnCancelar);

    auto* top = new QHBoxLayout;
    top->addWidget(Image, 0, Qt::AlignTop);
    // The gap is kTextLeft less the picture and two 12-pixel allowances, 96 - 68 - 12 - 12 = 4
    // pixels; one 12 matches the panel's left margin set below.
    top->addSpacing(kTextLeft - kPicture - 12 - 12);
    top->addWidget(lblCaption, 1);

    auto* panelLayout = new QVBoxLayout(VistaPanel);
    panelLayout->setContentsMargins(12, kTextTop, kTextRight, 12);
    panelLayout->addLayout(top, 1);
    panelLayout->addLayout(buttons);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(VistaPanel);

    // Starts at the form's height, the floor that setMensaje never goes below.
    setFixedSize(kWidth, formHeight_);
    btnAceptar->setFocus();
}

TUserDialog::~TUserDialog() = default;

void TUserDialog::setMensaje(const QString& aCaption) {
    lblCaption->setText(aCaption);
    // Example: a text laid out 150 pixels tall needs 150 + 12 + 52 = 214, so an alert of base
    // height 178 grows to 214; 100 pixels of text needs 164 and the window stays at 178.
    const int textWidth = kWidth - kTextLeft - kTextRight;
    const int needed = lblCaption->heightForWidth(textWidth) + kTextTop + kButtonBand;
    setFixedSize(kWidth, qMax(formHeight_, needed));
}

bool TUserDialog::showModal(TUserDialog& dialog, const QString& aCaption,
                            const QString& captionMensaje) {
    // captionMensaje becomes the window title in place of the Form title; aCaption is the message
    // body.
    dialog.setWindowTitle(captionMensaje);
    dialog.setMensaje(aCaption);
    // Centring uses frameGeometry after setMensaje has fixed the size; with no primary screen the
    // dialog keeps the position Qt gives it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r = dialog.frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        dialog.move(r.topLeft());
    }
    // Only accept counts as true; Cancel, No or Escape give false.
    return dialog.exec() == QDialog::Accepted;
}

// Alert and info have no cancel text, so they show one button at base height 178; the
// confirmations use 202.
TAlertDialog::TAlertDialog(QWidget* parent)
    : TUserDialog(
          {QStringLiteral("  Error"), 178, QStringLiteral("&Aceptar"), QString(), Picture::Error},
          parent) {}

bool TAlertDialog::Mostrar(const QString& aCaption, const QString& captionMensaje) {
    TAlertDialog dialog;
    return showModal(dialog, aCaption, captionMensaje);
}

TConfirmDialog::TConfirmDialog(QWidget* parent)
    : TUserDialog({QStringLiteral("    Confirmar"), 202, QStringLiteral("&Aceptar"),
                   QStringLiteral("&Cancelar"), Picture::Question},
                  parent) {}

bool TConfirmDialog::Mostrar(const QString& aCaption, const QString& captionMensaje) {
    TConfirmDialog dialog;
    return showModal(dialog, aCaption, captionMensaje);
}

TConfirmDialogSiNo::TConfirmDialogSiNo(QWidget* parent)
    : TUserDialog({QStringLiteral("    Confirmar"), 202, QStringLiteral("&Si"),
                   QStringLiteral("&No"), Picture::Question},
                  parent) {}

bool TConfirmDialogSiNo::Mostrar(const QString& aCaption, const QString& captionMensaje) {
    TConfirmDialogSiNo dialog;
    return showModal(dialog, aCaption, captionMensaje);
}

TInfoDialog::TInfoDialog(QWidget* parent)
    : TUserDialog({QStringLiteral("  Información"), 178, QStringLiteral("&Aceptar"), QString(),
                   Picture::Information},
                  parent) {}

bool TInfoDialog::Mostrar(const QString& aCaption, const QString& captionMensaje) {
    TInfoDialog dialog;
    return showModal(dialog, aCaption, captionMensaje);
}
