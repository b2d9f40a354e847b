/*
 * Each method shows its form modally over the parent and returns whether the user confirmed it;
 * the form itself writes into con.
 */
#include "ui/FormulariosRun.h"

#include "ui/FrmExportacionInforme.h"
#include "ui/FrmExportacionInformeRedu.h"

bool TFormulariosVentana::formularioNuevo(TConciliacion& con, const TStringDict& bancos) {
    bool saved = false;
    TfrmExportacionInforme::show(kit_, con, bancos, saved, parent_);
    return saved;
}

bool TFormulariosVentana::formularioNuevoInforme(TConciliacion& con) {
    bool saved = false;
    TfrmExportacionInformeRedu::show(kit_, con, saved, parent_);
    return saved;
}
