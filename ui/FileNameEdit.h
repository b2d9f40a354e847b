#pragma once

#include <QWidget>
#include <functional>

class QLineEdit;
class QToolButton;

// A file-name field with a browse button. The button opens the platform's file dialog; when
// the user picks a file the field shows it and `afterDialog` is emitted. Typing into the field
// emits nothing until Enter: the typed name of an existing file is then taken as if chosen
// (in the open mode), and anything else opens the dialog.
class TFileNameEdit : public QWidget {
    Q_OBJECT
  public:
    enum class Mode { Open, Save };
    explicit TFileNameEdit(QWidget* parent = nullptr, Mode mode = Mode::Open);

    QString fileName() const;
    void setFileName(const QString& name);
    void setFilter(const QString& filter) { filter_ = filter; }
    QLineEdit* edit() const { return edit_; }
    QToolButton* browseButton() const { return browse_; }

    // Replaces the file dialog (tests): receives the current name, returns the chosen one or
    // an empty text when cancelled.
    using Chooser = std::function<QString(const QString& current)>;
    void setChooser(Chooser chooser) { chooser_ = std::move(chooser); }

    // What the browse button does.
    void browse();

  signals:
    void afterDialog(const QString& fileName);

  private:
    QLineEdit* edit_;
    QToolButton* browse_;
    Mode mode_;
    QString filter_;
    Chooser chooser_;
};
