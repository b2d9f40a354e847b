/*
 * Console answers for the dialog kit: each message prints only its caption to standard error in
 * UTF-8, and the second text is ignored. Errors and information report true, confirmations return
 * the answer fixed at construction, and the file-name prompt refuses without changing the name.
 */
#include "core/ConsoleDialogKit.h"

#include <cstdio>

namespace {
void printLine(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}
}  // namespace

bool TConsoleDialogKit::mostrarError(const QString& aCaption, const QString&) {
    printLine(aCaption);
    return true;
}

bool TConsoleDialogKit::mostrarInformacion(const QString& aCaption, const QString&) {
    printLine(aCaption);
    return true;
}

bool TConsoleDialogKit::mostrarConfirmacion(const QString& aCaption, const QString&) {
    printLine(aCaption);
    return answer_;
}

bool TConsoleDialogKit::mostrarConfirmacionSiNo(const QString& aCaption, const QString&) {
    printLine(aCaption);
    return answer_;
}

void TConsoleDialogKit::mostrarMensaje(const QString& text) {
    printLine(text);
}

bool TConsoleDialogKit::pedirNombreFichero(const QString&, QString&) {
    return false;
}
