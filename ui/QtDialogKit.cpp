#include "ui/QtDialogKit.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include "ui/FichaGetFileName.h"
#include "ui/UserDialog.h"
#include "ui/WaitForm.h"

bool TQtDialogKit::mostrarError(const QString& aCaption, const QString& captionMensaje) {
    return TAlertDialog::Mostrar(aCaption, captionMensaje);
}

bool TQtDialogKit::mostrarInformacion(const QString& aCaption, const QString& captionMensaje) {
    return TInfoDialog::Mostrar(aCaption, captionMensaje);
}

bool TQtDialogKit::mostrarConfirmacion(const QString& aCaption, const QString& captionMensaje) {
    return TConfirmDialog::Mostrar(aCaption, captionMensaje);
}

bool TQtDialogKit::mostrarConfirmacionSiNo(const QString& aCaption, const QString& captionMensaje) {
    return TConfirmDialogSiNo::Mostrar(aCaption, captionMensaje);
}

void TQtDialogKit::mostrarMensaje(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

bool TQtDialogKit::pedirNombreFichero(const QString& aCaption, QString& fileName) {
    return TFichaGetFileName::Mostrar(*this, aCaption, fileName);
}

void TQtDialogKit::mostrarEspera(const QString& value) {
    TfrmWaitForm::instance().mostrar(value);
}

void TQtDialogKit::ocultarEspera() {
    if (TfrmWaitForm* w = TfrmWaitForm::existing())
        w->ocultar();
}

void TQtDialogKit::actualizarEspera(const QString& value) {
    // A worker's text reaches the window through the window's own thread.
    if (QThread::currentThread() != qApp->thread()) {
        QMetaObject::invokeMethod(
            qApp, [value] { TfrmWaitForm::avanzar(value); }, Qt::QueuedConnection);
        return;
    }
    TfrmWaitForm::avanzar(value);
    // A step running on this thread lets the windows repaint and the spinner turn at each
    // text; user input waits until the step is over, so nothing starts inside it.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TQtDialogKit::connectPlainMessages() {
    setPlainMessageHook([this](const QString& text) { mostrarMensaje(text); });
}
