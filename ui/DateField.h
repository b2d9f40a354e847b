#pragma once

#include <QDate>
#include <QWidget>

class QLineEdit;
class QToolButton;

// A date field that takes a whole typed date (DD/MM/AAAA, also D/M/AA, with "/", "-" or "."
// between the parts) and has a calendar button. Unlike a sectioned date editor it never
// rewrites what the user types: a text that is not a date stays as typed and the field is
// marked (red border and a tooltip) until it is corrected.
class TDateField : public QWidget {
    Q_OBJECT
  public:
    explicit TDateField(QWidget* parent = nullptr);

    // The typed date; an invalid QDate while the text is not a date.
    QDate date() const;
    void setDate(const QDate& date);
    bool isValid() const;
    QString text() const;

    QLineEdit* lineEdit() const { return edit_; }
    QToolButton* calendarButton() const { return calendar_; }

    // A typed text as a date: day, month and year separated by "/", "-" or "."; a year of one
    // or two digits is of this century. Nullopt-like invalid QDate when it is not a real date.
    static QDate parse(const QString& text);

  signals:
    void dateChanged(const QDate& date);

  private:
    void onTextChanged();
    void showCalendar();

    QLineEdit* edit_;
    QToolButton* calendar_;
    QDate last_;
};
