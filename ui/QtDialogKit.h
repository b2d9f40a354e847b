#pragma once

#include "core/DialogKit.h"

// The desktop program's dialog kit: the message dialogs, the plain message box, the file-name
// dialog and the one wait window, all real Qt windows.
class TQtDialogKit : public TDialogKit {
  public:
    bool mostrarError(const QString& aCaption, const QString& captionMensaje) override;
    bool mostrarInformacion(const QString& aCaption, const QString& captionMensaje) override;
    bool mostrarConfirmacion(const QString& aCaption, const QString& captionMensaje) override;
    bool mostrarConfirmacionSiNo(const QString& aCaption, const QString& captionMensaje) override;
    void mostrarMensaje(const QString& text) override;
    bool pedirNombreFichero(const QString& aCaption, QString& fileName) override;
    void mostrarEspera(const QString& value) override;
    void ocultarEspera() override;
    void actualizarEspera(const QString& value) override;

    // Sends the plain messages of the lower layers (readCSV) to this kit's message box.
    void connectPlainMessages();
};
