#pragma once

#include "desk/MainState.h"
#include "import/PropuestaColumnas.h"

// The stored layouts of the open company's reconciliations, newest first, as the main window
// holds them: another company's layouts never reach the mapping window.
class TLayoutsConciliaciones : public TLayoutsGuardados {
  public:
    explicit TLayoutsConciliaciones(const TMainState& state) : state_(state) {}
    std::vector<TLayoutGuardado> layoutsGuardados(bool extracto) const override;

  private:
    const TMainState& state_;
};
