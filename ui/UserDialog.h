#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class TGradientPanel;
class TWrapLabel;

// The modal message dialog the program talks to the user with. The derived dialogs change only
// title, size, picture and buttons; the caller's caption replaces the form's title.
class TUserDialog : public QDialog {
    Q_OBJECT
  public:
    ~TUserDialog() override;

    TGradientPanel* VistaPanel = nullptr;
    TWrapLabel* lblCaption = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;  // only in the confirmations
    QLabel* Image = nullptr;

    // Lays the message out; the window grows downwards when the text needs more room than the
    // form's size, so that nothing of a long message is cut off.
    void setMensaje(const QString& aCaption);

  protected:
    enum class Picture { None, Error, Question, Information };
    struct Form {
        QString title;
        int height;
        QString okText;
        QString cancelText;  // empty: no cancel button
        Picture picture;
    };
    TUserDialog(const Form& form, QWidget* parent);

    // Shows `dialog` modally with the message and the caption; true when closed with OK.
    static bool showModal(TUserDialog& dialog, const QString& aCaption,
                          const QString& captionMensaje);

  private:
    int formHeight_;
};

class TAlertDialog : public TUserDialog {
    Q_OBJECT
  public:
    explicit TAlertDialog(QWidget* parent = nullptr);
    static bool Mostrar(const QString& aCaption, const QString& captionMensaje);
};

class TConfirmDialog : public TUserDialog {
    Q_OBJECT
  public:
    explicit TConfirmDialog(QWidget* parent = nullptr);
    static bool Mostrar(const QString& aCaption, const QString& captionMensaje);
};

class TConfirmDialogSiNo : public TUserDialog {
    Q_OBJECT
  public:
    explicit TConfirmDialogSiNo(QWidget* parent = nullptr);
    static bool Mostrar(const QString& aCaption, const QString& captionMensaje);
};

class TInfoDialog : public TUserDialog {
    Q_OBJECT
  public:
    explicit TInfoDialog(QWidget* parent = nullptr);
    static bool Mostrar(const QString& aCaption, const QString& captionMensaje);
};
