#pragma once

#include <QDialog>

#include "core/DateValue.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TGradientPanel;

// The notes dialog: the observation on one difference, with its author and date.
class TMemoDialog : public QDialog {
    Q_OBJECT
  public:
    static const QString kPlaceholder;

    explicit TMemoDialog(QWidget* parent = nullptr);

    // Shows `text` (an empty memo shows the hint kPlaceholder, which is not text) with `author`
    // and `date` (today when
    // its year is before 2000). When accepted with a changed text, `text` and `author` take
    // the new values and `saved` is true. True when the dialog was closed with "&Aceptar".
    static bool Mostrar(QString& text, QString& author, bool& saved, TDateTime date,
                        QWidget* parent = nullptr);

    void actnAceptarExecute();
    void actnCancelarExecute();

    TGradientPanel* Header = nullptr;
    QPlainTextEdit* memo = nullptr;
    QLineEdit* eUsuario = nullptr;
    QLabel* lFechaRealizado = nullptr;
    QPushButton* bAceptar = nullptr;
    QPushButton* bCancelar = nullptr;

    QString fMemoText;
    bool fSave = false;
};
