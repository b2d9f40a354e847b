#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>

#include "core/DialogKit.h"

// Dialog kit for tests and unattended runs: answers from a script and records what was shown.
class TScriptedDialogKit : public TDialogKit {
  public:
    enum class Kind {
        Error,
        Informacion,
        Confirmacion,
        ConfirmacionSiNo,
        Mensaje,
        NombreFichero,
        Espera,
        OcultarEspera
    };

    struct Shown {
        Kind kind;
        QString text;
        QString caption;
    };

    // Answers for the confirmations and the file-name dialog, used in order. When the queue is
    // empty a confirmation gets `defaultAnswer` and the file-name dialog is cancelled.
    void pushAnswer(bool answer) { answers_.push_back(answer); }
    void pushFileName(std::optional<QString> name) { fileNames_.push_back(std::move(name)); }
    void setDefaultAnswer(bool answer) { defaultAnswer_ = answer; }

    const QList<Shown>& shown() const { return shown_; }
    QList<Shown> shownOf(Kind kind) const;
    // Texts of the calls of one kind, in order.
    QStringList textsOf(Kind kind) const;
    bool esperaVisible() const { return esperaVisible_; }
    // Every text given to the wait window after it was shown, in order (apart from shown()).
    const QStringList& avancesEspera() const { return avances_; }
    void clear() { shown_.clear(); }

    bool mostrarError(const QString& aCaption, const QString& captionMensaje) override;
    bool mostrarInformacion(const QString& aCaption, const QString& captionMensaje) override;
    bool mostrarConfirmacion(const QString& aCaption, const QString& captionMensaje) override;
    bool mostrarConfirmacionSiNo(const QString& aCaption, const QString& captionMensaje) override;
    void mostrarMensaje(const QString& text) override;
    bool pedirNombreFichero(const QString& aCaption, QString& fileName) override;
    void mostrarEspera(const QString& value) override;
    void ocultarEspera() override;
    void actualizarEspera(const QString& value) override;

  private:
    bool nextAnswer();

    QList<Shown> shown_;
    std::deque<bool> answers_;
    std::deque<std::optional<QString>> fileNames_;
    bool defaultAnswer_ = true;
    bool esperaVisible_ = false;
    QStringList avances_;
};
