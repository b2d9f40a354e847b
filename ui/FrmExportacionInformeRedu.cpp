/*
 * The reduced form adds no fields to the base: it loads and saves only name, dates and the other
 * common values. Its validation is the common check, run after hiding the two markers.
 */
#include "ui/FrmExportacionInformeRedu.h"

#include <QLabel>
#include <QLineEdit>

TfrmExportacionInformeRedu::TfrmExportacionInformeRedu(TDialogKit& kit, QWidget* parent)
    : TFrmExportacionBase(kit, QStringLiteral("Generación Nuevo Informe"),
                          QStringLiteral("&Generar"), parent) {
    resize(524, 290);
}

void TfrmExportacionInformeRedu::show(TDialogKit& kit, TConciliacion& con, bool& saved,
                                      QWidget* parent) {
    TfrmExportacionInformeRedu form(kit, parent);
    form.fSave = false;
    form.loadFormulario(con);
    form.exec();
    saved = form.fSave;
    // Only a confirmed form writes back; a cancelled one leaves con untouched.
    if (saved)
        form.saveFormulario(con);
}

void TfrmExportacionInformeRedu::loadFormulario(const TConciliacion& con) {
    lNombreR->hide();
    lFechasR->hide();
    eNombre->setText(con.fNombre);
    loadFechas(con);
}

bool TfrmExportacionInformeRedu::validarFormulario() {
    lNombreR->hide();
    lFechasR->hide();
    return validarComunes();
}

void TfrmExportacionInformeRedu::saveFormulario(TConciliacion& con) const {
    saveComunes(con);
}
