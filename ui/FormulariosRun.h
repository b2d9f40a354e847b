#pragma once

#include "desk/ConciliacionRun.h"

class QWidget;

// The run's options forms as the window shows them: the full form on a new reconciliation,
// the reduced one on a new report of a stored reconciliation.
class TFormulariosVentana final : public TFormulariosRun {
  public:
    TFormulariosVentana(TDialogKit& kit, QWidget* parent) : kit_(kit), parent_(parent) {}

    [[nodiscard]] bool formularioNuevo(TConciliacion& con, const TStringDict& bancos) override;
    [[nodiscard]] bool formularioNuevoInforme(TConciliacion& con) override;

  private:
    TDialogKit& kit_;
    QWidget* parent_;
};
