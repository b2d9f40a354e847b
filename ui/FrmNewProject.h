#pragma once

#include <QDialog>

#include "desk/Empresas.h"

class QLineEdit;
class QPushButton;
class TGradientPanel;

// The company creation window ("Nuevo proyecto").
class TfrmNewProject : public QDialog {
    Q_OBJECT
  public:
    TfrmNewProject(TNewProjectData& data, QWidget* parent = nullptr);

    // Shows the window on its own connection. `isSave` tells whether a company was stored;
    // then `aCodEmpresa` is its code.
    static void show(TDialogKit& kit, bool& isSave, QString& aCodEmpresa,
                     QWidget* parent = nullptr);

    void bGuardarClick();

    bool fIsSave = false;
    TGradientPanel* Header = nullptr;
    QLineEdit* eCod = nullptr;
    QLineEdit* edNombre = nullptr;
    QLineEdit* eEjercicio = nullptr;
    QPushButton* bGuardar = nullptr;
    QPushButton* bSalir = nullptr;

  private:
    TNewProjectData& data_;
};
