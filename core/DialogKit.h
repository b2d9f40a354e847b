#pragma once

#include <QString>
#include <functional>

// Every message, question, file prompt and the wait window of the program go through this
// interface. The desktop program shows real dialogs; tests answer from a script; the command
// line prints to standard error.
class TDialogKit {
  public:
    virtual ~TDialogKit() = default;

    // The four message dialogs. Each returns true when its OK-kind button was pressed.
    virtual bool mostrarError(const QString& aCaption, const QString& captionMensaje) = 0;
    virtual bool mostrarInformacion(const QString& aCaption, const QString& captionMensaje) = 0;
    virtual bool mostrarConfirmacion(const QString& aCaption, const QString& captionMensaje) = 0;
    virtual bool mostrarConfirmacionSiNo(const QString& aCaption,
                                         const QString& captionMensaje) = 0;
    // The platform's plain message box: the text and one button.
    virtual void mostrarMensaje(const QString& text) = 0;
    // The file-name dialog: true on accept, with the chosen name in `fileName`.
    virtual bool pedirNombreFichero(const QString& aCaption, QString& fileName) = 0;
    // The one wait window: shown with a text, or hidden (nothing when never shown).
    virtual void mostrarEspera(const QString& value) = 0;
    virtual void ocultarEspera() = 0;
    // New text for the wait window while it is shown: what the long step is doing and how far
    // it has come. May be called from a worker thread. Kits without a window ignore it.
    virtual void actualizarEspera(const QString& value) { (void)value; }

    // Asks for a destination file: the file-name dialog, the folder created when missing, and
    // the overwrite question for an existing file. The file itself is not touched.
    bool pedirFicheroDestino(const QString& aCaption, QString& aFileName);
};

// Closes the wait window when the scope ends, whatever path leaves it.
class TEsperaGuard {
  public:
    TEsperaGuard(TDialogKit& kit, const QString& text) : kit_(kit) { kit_.mostrarEspera(text); }
    ~TEsperaGuard() { kit_.ocultarEspera(); }
    TEsperaGuard(const TEsperaGuard&) = delete;
    TEsperaGuard& operator=(const TEsperaGuard&) = delete;

  private:
    TDialogKit& kit_;
};

// Plain message box for class-level utilities that have no dialog kit at hand (readCSV). The
// desktop program connects it to its message box; unset, the text goes to standard error.
using TPlainMessageHook = std::function<void(const QString&)>;
void setPlainMessageHook(TPlainMessageHook hook);
void showPlainMessage(const QString& text);
