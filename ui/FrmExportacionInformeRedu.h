#pragma once

#include "ui/FrmExportacionBase.h"

// "Generación Nuevo Informe": name, dates, periodicity and author of a new report of a stored
// reconciliation; everything else comes from the stored one.
class TfrmExportacionInformeRedu : public TFrmExportacionBase {
    Q_OBJECT
  public:
    explicit TfrmExportacionInformeRedu(TDialogKit& kit, QWidget* parent = nullptr);

    static void show(TDialogKit& kit, TConciliacion& con, bool& saved, QWidget* parent = nullptr);

    void loadFormulario(const TConciliacion& con);
    void saveFormulario(TConciliacion& con) const;
    bool validarFormulario() override;
};
