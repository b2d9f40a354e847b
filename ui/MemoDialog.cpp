/*
 * Builds the notes dialog: a blue header band, a plain-text editor, and a bottom band with the
 * author field, the date and the two buttons. Mostrar fills a dialog on the stack, runs it modally
 * and copies the text and author back only when it is accepted with a text different from the one
 * passed in. Aceptar stores the trimmed editor text in fMemoText before accept(), and Cancelar
 * clears it before reject().
 */
#include "ui/MemoDialog.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/CustomDateUtils.h"
#include "ui/GradientPanel.h"

const QString TMemoDialog::kPlaceholder = QStringLiteral("Escriba aquí sus observaciones...");

TMemoDialog::TMemoDialog(QWidget* parent) : QDialog(parent, Qt::Tool) {
    setWindowTitle(QStringLiteral("Observaciones"));
    resize(661, 439);
    Header = new TGradientPanel(this);
    Header->setFixedHeight(50);
    Header->setVertical(false);
    Header->setColors(QColor(40, 90, 160), QColor(166, 202, 240));
    QFont f = font();
    f.setPixelSize(18);
    f.setBold(true);
    Header->setCaptionFont(f);
    Header->setCaption(QStringLiteral("Observaciones"));

    memo = new QPlainTextEdit(this);
    // A hint, not text: typing replaces it.
    memo->setPlaceholderText(kPlaceholder);

    auto* bottom = new TGradientPanel(this);
    bottom->setFixedHeight(56);
    bottom->setColors(Qt::white, QColor(166, 202, 240));
    eUsuario = new QLineEdit(bottom);
    lFechaRealizado = new QLabel(bottom);
    bAceptar = new QPushButton(QStringLiteral("&Aceptar"), bottom);
    bCancelar = new QPushButton(QStringLiteral("&Cancelar"), bottom);
    auto* barra = new QHBoxLayout(bottom);
    barra->setContentsMargins(12, 8, 12, 8);
    barra->addWidget(new QLabel(QStringLiteral("Realizado por :"), bottom));
    barra->addWidget(eUsuario);
    barra->addWidget(new QLabel(QStringLiteral("Fecha :"), bottom));
    barra->addWidget(lFechaRealizado);
    barra->addStretch();
    barra->addWidget(bAceptar);
    barra->addWidget(bCancelar);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Header);
    layout->addWidget(memo, 1);
    layout->addWidget(bottom);

    connect(bAceptar, &QPushButton::clicked, this, &TMemoDialog::actnAceptarExecute);
    connect(bCancelar, &QPushButton::clicked, this, &TMemoDialog::actnCancelarExecute);
}

void TMemoDialog::actnAceptarExecute() {
    // Trimmed before Mostrar compares it, so leading or trailing blanks alone never count as a
    // change against an already trimmed original.
    fMemoText = memo->toPlainText().trimmed();
    fSave = true;
    accept();
}

void TMemoDialog::actnCancelarExecute() {
    fMemoText.clear();
    fSave = false;
    reject();
}

bool TMemoDialog::Mostrar(QString& text, QString& author, bool& saved, TDateTime date,
                          QWidget* parent) {
    TMemoDialog dialog(parent);
    dialog.fSave = false;
    saved = false;
    dialog.memo->setPlainText(text);
    dialog.fMemoText = text;
    dialog.eUsuario->setText(author);
    const QDate shown = toQDate(date);
    // An invalid date or one whose year is before 2000 shows today instead, so a date in 1999
    // displays the current date.
    dialog.lFechaRealizado->setText(
        shown.isValid() && shown.year() >= 2000
            ? TCustomDateUtils::dateToString(date, QStringLiteral("/"))
            : TCustomDateUtils::dateToString(nowDateTime(), QStringLiteral("/")));
    const bool ok = dialog.exec() == QDialog::Accepted;
    // Cancelling never touches the outputs; accepting unchanged text returns true with `saved`
    // still false.
    if (ok && dialog.fMemoText != text) {
        text = dialog.fMemoText;
        author = dialog.eUsuario->text();
        saved = true;
    }
    return ok;
}
