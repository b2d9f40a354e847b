/*
 * Wraps a line edit and a browse button in one widget whose text is the file name. The button, and
 * Enter in the open mode, lead to browse, which asks either the injected chooser or the platform
 * dialog. On a non-empty answer it stores the name with native separators and emits afterDialog.
 * When a chooser is set, it replaces the dialog on every call.
 */
#include "ui/FileNameEdit.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include "ui/UiResources.h"

TFileNameEdit::TFileNameEdit(QWidget* parent, Mode mode)
    : QWidget(parent), edit_(new QLineEdit(this)), browse_(new QToolButton(this)), mode_(mode) {
    // Runs before the icon below is looked up by its resource path.
    initUiResources();
    browse_->setText(QStringLiteral("..."));
    browse_->setIcon(QIcon(QStringLiteral(":/icons/folder.png")));
    browse_->setToolTip(QStringLiteral("Examinar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(edit_, 1);
    layout->addWidget(browse_);
    // Focusing the widget puts the cursor in the text field.
    setFocusProxy(edit_);
    connect(browse_, &QToolButton::clicked, this, &TFileNameEdit::browse);
    // From the keyboard: Enter on the name of an existing file takes it as the dialog would;
    // on anything else it opens the dialog.
    // (A save field leaves Enter to its dialog's default button.)
    if (mode_ == Mode::Open)
        connect(edit_, &QLineEdit::returnPressed, this, [this] {
            // The name is trimmed both for the check and for storing, so spaces typed around a
            // path never reach afterDialog.
            if (QFileInfo(fileName().trimmed()).isFile()) {
                setFileName(QDir::toNativeSeparators(fileName().trimmed()));
                emit afterDialog(fileName());
            } else {
                browse();
            }
        });
}

QString TFileNameEdit::fileName() const {
    return edit_->text();
}

void TFileNameEdit::setFileName(const QString& name) {
    edit_->setText(name);
}

void TFileNameEdit::browse() {
    QString chosen;
    if (chooser_) {
        chosen = chooser_(fileName());
    } else {
        // The open dialog starts in the folder of the current name. The save dialog instead gets
        // the whole current name, so its name box is prefilled.
        const QString start = fileName().isEmpty() ? QString() : QFileInfo(fileName()).path();
        // DontConfirmOverwrite: the save dialog does not ask before an existing file is chosen.
        chosen = mode_ == Mode::Save
                     ? QFileDialog::getSaveFileName(window(), QString(), fileName(), filter_,
                                                    nullptr, QFileDialog::DontConfirmOverwrite)
                     : QFileDialog::getOpenFileName(window(), QString(), start, filter_);
    }
    // An empty answer means cancelled: the field keeps its text and no signal goes out.
    if (chosen.isEmpty())
        return;
    setFileName(QDir::toNativeSeparators(chosen));
    emit afterDialog(fileName());
}
