#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

// The one wait window of the process: shown without being modal while a long operation runs
// on the user-interface thread, hidden afterwards and kept for the next use.
class TfrmWaitForm : public QWidget {
    Q_OBJECT
  public:
    // The window, created on first use; it lives until the application quits.
    static TfrmWaitForm& instance();
    // The window if it was ever created, else null.
    static TfrmWaitForm* existing();

    // Sets the text, centres the window on the active window, shows it and lets pending
    // window messages run once so it paints before the operation starts.
    void mostrar(const QString& value);
    void ocultar();
    // New text for the shown window (nothing when hidden or never made).
    static void avanzar(const QString& value);

    QLabel* lblCaption = nullptr;
    QWidget* Animation = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

  private:
    TfrmWaitForm();
};
