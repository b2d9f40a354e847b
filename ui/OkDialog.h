#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <vector>

class QAction;
class QLabel;
class QPushButton;
class TDialogKit;
class TGradientPanel;

enum class TTipoOperacion { toNone, toAppend, toEdit, toView, toDelete, toOther };

// Base of the data-entry dialogs: a header band with the operation's caption, a bottom band
// with accept and cancel, Enter moving to the next field, and validators whose failures are
// marked on their fields and summed up in the error dialog.
class TOkDialog : public QDialog {
    Q_OBJECT
  public:
    // Modal results of the three actions.
    static constexpr int kResultOk = 1;
    static constexpr int kResultCancel = 2;
    static constexpr int kResultAbort = 3;

    // `kit` shows the validation summary. `headerCaption` is the caption the form defines.
    TOkDialog(TDialogKit& kit, const QString& headerCaption, QWidget* parent = nullptr);
    ~TOkDialog() override;

    // A field check: `check` returns true when `field` holds a valid value; `message` goes to
    // the summary when it does not.
    void addValidator(QWidget* field, std::function<bool()> check, const QString& message);

    void SetAceptar(bool onOff);
    void SetSalir(bool onOff);
    void DoReadOnly();
    virtual bool Validate();

    TTipoOperacion Operacion() const { return FOperacion; }
    void setOperacion(TTipoOperacion value);
    bool ShowOperationCaption() const { return FShowOperationCaption; }
    void setShowOperationCaption(bool value);
    bool OperationChangeColors() const { return FOperationChangeColors; }
    void setOperationChangeColors(bool value);
    QColor ColorStart() const;
    void setColorStart(const QColor& color);
    QColor ColorEnd() const;
    void setColorEnd(const QColor& color);
    // Called with the dialog and a flag; leaving the flag true applies the operation colours.
    std::function<void(TOkDialog&, bool&)> OnOperacionChange;

    QString headerCaption() const;
    void setHeaderCaption(const QString& caption);
    // Is the field marked as failing by the last validation?
    bool isMarked(const QWidget* field) const;

    TGradientPanel* Header = nullptr;
    TGradientPanel* PanelBottom = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;
    QAction* actnAceptar = nullptr;
    QAction* actnCancelar = nullptr;
    QAction* actnSalir = nullptr;
    // Where derived dialogs put their fields.
    QWidget* body() const { return body_; }

    static QString operationSuffix(TTipoOperacion op);

  protected:
    virtual void ApplyOperationColors();
    virtual void ResetValidation();
    virtual void UpdateOperationCaption();
    // Enter moves to the next field; on a button it presses the button.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    struct Validator {
        QWidget* field;
        std::function<bool()> check;
        QString message;
    };
    void bindCancel(QAction* action);
    void markField(QWidget* field, bool failing);

    TDialogKit& kit_;
    QWidget* body_ = nullptr;
    std::vector<Validator> validators_;
    std::vector<QWidget*> marked_;
    QAction* cancelBinding_ = nullptr;

    bool FFirstError = true;
    QString FSavedHeaderCaption;
    TTipoOperacion FOperacion = TTipoOperacion::toNone;
    bool FUseValidator = true;
    QColor FColorStart;
    QColor FColorEnd;
    bool FShowOperationCaption = true;
    bool FOperationChangeColors = true;
};
