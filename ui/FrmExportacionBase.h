#pragma once

#include <QDialog>

#include "core/Records.h"

class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TDialogKit;
class TDateField;
class TGradientPanel;

// What both options forms of a new reconciliation share: header band, name, dates,
// periodicity, the author in the bottom bar, the confirm and cancel buttons and the
// validation markers. The two forms add their own fields and checks.
class TFrmExportacionBase : public QDialog {
    Q_OBJECT
  public:
    TFrmExportacionBase(TDialogKit& kit, const QString& caption, const QString& textoGuardar,
                        QWidget* parent);

    void bGuardarClick();
    void bSalirClick();
    bool saved() const { return fSave; }

    TGradientPanel* Header = nullptr;
    QLineEdit* eNombre = nullptr;
    QLabel* lNombreR = nullptr;
    TDateField* dtFechaInicio = nullptr;
    TDateField* dtFechaFin = nullptr;
    QLabel* lFechasR = nullptr;
    QRadioButton* rMensual = nullptr;
    QRadioButton* rTrimestral = nullptr;
    QRadioButton* rAnual = nullptr;
    QLineEdit* eRealizadoPor = nullptr;
    QLabel* lFechaRealizado = nullptr;
    QPushButton* bGuardar = nullptr;
    QPushButton* bSalir = nullptr;

    static QLabel* marcador(const QString& text, QWidget* parent);

  protected:
    virtual bool validarFormulario() = 0;
    // Name, dates, periodicity, author and report date into `con`.
    void saveComunes(TConciliacion& con) const;
    void loadFechas(const TConciliacion& con);
    // Checks 1 (name) and 6 (dates), marking what fails. A date field whose text is not a
    // date fails too, and the refusal names it.
    bool validarComunes();
    // Top to bottom: name, the form's own fields, dates, periodicity, author, buttons.
    void ordenTabulacion(const QList<QWidget*>& propios);
    QFormLayout* campos() const { return campos_; }

    TDialogKit& kit_;
    bool fSave = false;

  private:
    QFormLayout* campos_ = nullptr;
    // What the last validation found wrong with the dates, for the refusal message.
    QString fechasMal_;
};
