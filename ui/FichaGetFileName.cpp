/*
 * A small dialog that asks for one file name, with a label and a save-mode file name field in the
 * body of an OK dialog. Mostrar builds it, sets the header and the starting name, centres it on
 * the primary screen and runs it modally. It copies the name back only when the dialog closes with
 * kResultOk.
 */
#include "ui/FichaGetFileName.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <exception>

#include "core/DialogKit.h"
#include "ui/FileNameEdit.h"

TFichaGetFileName::TFichaGetFileName(TDialogKit& kit, QWidget* parent)
    : TOkDialog(kit, QString(), parent) {
    setWindowTitle(QStringLiteral(" "));
    lblFileName = new QLabel(QStringLiteral("Nombre del Fichero:"), body());
    edFileName = new TFileNameEdit(body(), TFileNameEdit::Mode::Save);
    auto* row = new QHBoxLayout;
    row->addWidget(lblFileName);
    row->addWidget(edFileName, 1);
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(16, 16, 16, 16);
    // The stretches above and below keep the row centred vertically in the body.
    layout->addStretch();
    layout->addLayout(row);
    layout->addStretch();
    resize(702, 208);
    edFileName->setFocus();
}

bool TFichaGetFileName::Mostrar(TDialogKit& kit, const QString& aCaption, QString& aFileName) {
    std::unique_ptr<TFichaGetFileName> dialog;
    try {
        dialog = std::make_unique<TFichaGetFileName>(kit);
    } catch (const std::exception& e) {
        kit.mostrarError(
            QStringLiteral("ERROR [TOkDialog.Create] ERROR: ") + QString::fromLocal8Bit(e.what()),
            QStringLiteral("  Error"));
        return false;
    }
    dialog->setHeaderCaption(aCaption);
    dialog->edFileName->setFileName(aFileName);
    // With no primary screen the dialog keeps its own position.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r = dialog->frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        dialog->move(r.topLeft());
    }
    // exec blocks in the dialog's own event loop until it closes.
    const bool ok = dialog->exec() == kResultOk;
    if (ok)
        aFileName = dialog->edFileName->fileName();
    return ok;
}
