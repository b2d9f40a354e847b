#pragma once

#include "core/DialogKit.h"

// Dialog kit of the command line: messages go to standard error, nothing is asked (every
// question is answered with `answer`), the wait window is not shown.
class TConsoleDialogKit : public TDialogKit {
  public:
    explicit TConsoleDialogKit(bool answer = false) : answer_(answer) {}

    bool mostrarError(const QString& aCaption, const QString& captionMensaje) override;
    bool mostrarInformacion(const QString& aCaption, const QString& captionMensaje) override;
    bool mostrarConfirmacion(const QString& aCaption, const QString& captionMensaje) override;
    bool mostrarConfirmacionSiNo(const QString& aCaption, const QString& captionMensaje) override;
    void mostrarMensaje(const QString& text) override;
    bool pedirNombreFichero(const QString& aCaption, QString& fileName) override;
    void mostrarEspera(const QString&) override {}
    void ocultarEspera() override {}

  private:
    bool answer_;
};
