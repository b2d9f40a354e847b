#pragma once

#include "store/BBDDUtil.h"
#include "ui/FrmExportacionBase.h"

class QCheckBox;
class QComboBox;

// "Generación Informe": the options of a new reconciliation built from the loaded inputs.
class TfrmExportacionInforme : public TFrmExportacionBase {
    Q_OBJECT
  public:
    TfrmExportacionInforme(TDialogKit& kit, const TStringDict& ebDict, QWidget* parent = nullptr);

    // Fills the form from `con`, shows it modally and, when confirmed, writes it back into
    // `con`. `saved` tells whether it was confirmed; a cancelled form leaves `con` as it was.
    static void show(TDialogKit& kit, TConciliacion& con, const TStringDict& ebDict, bool& saved,
                     QWidget* parent = nullptr);

    void loadFormulario(const TConciliacion& con);
    void saveFormulario(TConciliacion& con) const;
    bool validarFormulario() override;
    // Identifier of the first bank whose name equals `nombre` ignoring the case of a-z.
    QString getIdEntidadPorNombre(const QString& nombre) const;

    QLabel* lExtractoEB = nullptr;
    QComboBox* cbEB = nullptr;
    QLineEdit* eNombreEB = nullptr;
    QCheckBox* cbIsEB = nullptr;
    QLabel* lEBR = nullptr;
    QLabel* lExtractoCuenta = nullptr;
    QLineEdit* eNumeroCuentaEB = nullptr;
    QLabel* lNumeroCuentaR = nullptr;
    QLineEdit* eCodigoSubcuenta = nullptr;
    QLabel* lCodigoSubcuentaR = nullptr;
    QLineEdit* eNombreSubcuenta = nullptr;
    QLabel* lNombreSubcuentaR = nullptr;

  private:
    void ocultarMarcadores();

    const TStringDict& febDict;
};

// Upper case of the letters a to z only, as the bank names are compared.
QString upperAZ(const QString& text);
