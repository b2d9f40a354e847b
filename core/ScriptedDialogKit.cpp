/*
 * Stands in for the dialog kit: every call is appended to one list of shown entries in call order.
 * Confirmations and the file-name dialog take their replies from queues filled beforehand. The
 * wait window's visibility is tracked so that a hide is recorded only after a show. The filters
 * over the list return the entries or the texts of one kind.
 */
#include "core/ScriptedDialogKit.h"

QList<TScriptedDialogKit::Shown> TScriptedDialogKit::shownOf(Kind kind) const {
    QList<Shown> out;
    for (const Shown& s : shown_)
        if (s.kind == kind)
            out.append(s);
    return out;
}

QStringList TScriptedDialogKit::textsOf(Kind kind) const {
    QStringList out;
    for (const Shown& s : shown_)
        if (s.kind == kind)
            out.append(s.text);
    return out;
}

// Takes the oldest queued reply. An empty queue yields the default, which starts true, so
// unscripted confirmations go ahead.
bool TScriptedDialogKit::nextAnswer() {
    if (answers_.empty())
        return defaultAnswer_;
    const bool a = answers_.front();
    answers_.pop_front();
    return a;
}

bool TScriptedDialogKit::mostrarError(const QString& aCaption, const QString& captionMensaje) {
    shown_.append({Kind::Error, aCaption, captionMensaje});
    return true;
}

bool TScriptedDialogKit::mostrarInformacion(const QString& aCaption,
                                            const QString& captionMensaje) {
    shown_.append({Kind::Informacion, aCaption, captionMensaje});
    return true;
}

bool TScriptedDialogKit::mostrarConfirmacion(const QString& aCaption,
                                             const QString& captionMensaje) {
    shown_.append({Kind::Confirmacion, aCaption, captionMensaje});
    return nextAnswer();
}

bool TScriptedDialogKit::mostrarConfirmacionSiNo(const QString& aCaption,
                                                 const QString& captionMensaje) {
    shown_.append({Kind::ConfirmacionSiNo, aCaption, captionMensaje});
    return nextAnswer();
}

void TScriptedDialogKit::mostrarMensaje(const QString& text) {
    shown_.append({Kind::Mensaje, text, {}});
}

// The entry is recorded before any reply is taken. A queued nullopt counts as a cancel, like an
// empty queue, and in both cases fileName keeps its value.
bool TScriptedDialogKit::pedirNombreFichero(const QString& aCaption, QString& fileName) {
    shown_.append({Kind::NombreFichero, fileName, aCaption});
    if (fileNames_.empty())
        return false;
    std::optional<QString> answer = fileNames_.front();
    fileNames_.pop_front();
    if (!answer)
        return false;
    fileName = *answer;
    return true;
}

void TScriptedDialogKit::mostrarEspera(const QString& value) {
    shown_.append({Kind::Espera, value, {}});
    esperaVisible_ = true;
}

// A second hide without a show in between records nothing.
void TScriptedDialogKit::ocultarEspera() {
    if (esperaVisible_)
        shown_.append({Kind::OcultarEspera, {}, {}});
    esperaVisible_ = false;
}

void TScriptedDialogKit::actualizarEspera(const QString& value) {
    avances_.append(value);
}
