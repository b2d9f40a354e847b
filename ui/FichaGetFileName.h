#pragma once

#include "ui/OkDialog.h"

class QLabel;
class TFileNameEdit;

// Asks for one file name, with a browse button for the platform's file dialog.
class TFichaGetFileName : public TOkDialog {
    Q_OBJECT
  public:
    explicit TFichaGetFileName(TDialogKit& kit, QWidget* parent = nullptr);

    // Header `aCaption`, field preset to `aFileName`; on accept the field's name is copied back.
    // True exactly when the dialog was accepted.
    static bool Mostrar(TDialogKit& kit, const QString& aCaption, QString& aFileName);

    QLabel* lblFileName = nullptr;
    TFileNameEdit* edFileName = nullptr;
};
