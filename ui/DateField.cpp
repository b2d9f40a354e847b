/*
 * A date entry made of a free text line and a calendar button. Every text change goes through
 * parse. The field is marked red with a tooltip while its text is neither blank nor a real date.
 * dateChanged fires only when the parsed date differs from the last one, an invalid date included.
 * Leaving the field rewrites a valid date in full as dd/MM/yyyy. The calendar popup, opened by the
 * button, F4 or Alt+Down, writes its choice through setDate and so follows the same text path.
 */
#include "ui/DateField.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <functional>

#include "ui/UiResources.h"

namespace {

// Used both when writing a chosen date and when a valid typed date is rewritten on leaving the
// field.
const QString kFormato = QStringLiteral("dd/MM/yyyy");

// Alt+Down and F4 open the calendar, as in the platform's own date pickers.
class TCalendarKeys : public QObject {
  public:
    TCalendarKeys(QObject* parent, std::function<void()> open)
        : QObject(parent), open_(std::move(open)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(event);
            if (k->key() == Qt::Key_F4 ||
                (k->key() == Qt::Key_Down && (k->modifiers() & Qt::AltModifier))) {
                open_();
                // The key is consumed so the line edit does not act on it too.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> open_;
};

}  // namespace

TDateField::TDateField(QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), calendar_(new QToolButton(this)) {
    initUiResources();
    edit_->setPlaceholderText(QStringLiteral("DD/MM/AAAA"));
    edit_->setMaxLength(10);
    // Room for DD/MM/AAAA and the frame, whatever the font.
    edit_->setMinimumWidth(edit_->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) +
                           16);
    calendar_->setIcon(QIcon(QStringLiteral(":/icons/calendar.png")));
    // Without the icon resource the button shows an ellipsis instead.
    if (calendar_->icon().isNull())
        calendar_->setText(QStringLiteral("…"));
    calendar_->setToolTip(QStringLiteral("Elegir en el calendario (Alt+Abajo)"));
    // Tab never stops on the button; keyboard focus stays in the text.
    calendar_->setFocusPolicy(Qt::NoFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(edit_, 1);
    row->addWidget(calendar_);
    // Focus given to the whole widget goes to the line edit.
    setFocusProxy(edit_);
    // A mark shown beside the field must not squeeze it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The filter is a child of this widget, so it goes away with it.
    edit_->installEventFilter(new TCalendarKeys(this, [this] { showCalendar(); }));
    connect(edit_, &QLineEdit::textChanged, this, &TDateField::onTextChanged);
    // A valid date is shown in full once the user leaves the field; an invalid one stays.
    connect(edit_, &QLineEdit::editingFinished, this, [this] {
        const QDate d = date();
        if (d.isValid() && edit_->text() != d.toString(kFormato))
            edit_->setText(d.toString(kFormato));
    });
    connect(calendar_, &QToolButton::clicked, this, &TDateField::showCalendar);
    // Run once so the border and last_ match the starting text; an empty field is not marked, and
    // its invalid date equals last_'s default, so no signal fires.
    onTextChanged();
}

QDate TDateField::parse(const QString& text) {
    // Separators may be mixed, as in 1.2-24, and spaces may surround each part.
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{1,2})\\s*[/.\\-]\\s*(\\d{1,2})\\s*[/.\\-]\\s*(\\d{1,4})\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return {};
    const int day = m.captured(1).toInt();
    const int month = m.captured(2).toInt();
    const QString yearText = m.captured(3);
    int year = yearText.toInt();
    // Example: 5/3/24 gives 5 March 2024, and a year of 0 or 00 gives 2000.
    if (yearText.size() <= 2)
        year += 2000;
    else if (yearText.size() == 3)
        return {};
    return QDate(year, month, day);  // invalid for 31/06 or 29/02 of a common year
}

QDate TDateField::date() const {
    return parse(edit_->text());
}

void TDateField::setDate(const QDate& date) {
    // An invalid date clears the text, which then is not marked.
    edit_->setText(date.isValid() ? date.toString(kFormato) : QString());
}

bool TDateField::isValid() const {
    return date().isValid();
}

QString TDateField::text() const {
    return edit_->text();
}

void TDateField::onTextChanged() {
    const QDate d = date();
    // Text of only spaces counts as blank and is not marked.
    const bool marcar = !d.isValid() && !edit_->text().trimmed().isEmpty();
    edit_->setStyleSheet(marcar ? QStringLiteral("QLineEdit { border: 2px solid rgb(200, 0, 0); }")
                                : QString());
    edit_->setToolTip(marcar ? QStringLiteral("Fecha no válida: escriba DD/MM/AAAA, por ejemplo "
                                              "31/01/2024")
                             : QString());
    // Compared with the last parsed date, so typing that keeps the same date, or keeps it invalid,
    // emits nothing.
    if (d != last_) {
        last_ = d;
        emit dateChanged(d);
    }
}

void TDateField::showCalendar() {
    auto* popup = new QCalendarWidget(this);
    // A popup closes when the user clicks outside it, and WA_DeleteOnClose then frees it, so each
    // opening builds a new calendar.
    popup->setWindowFlags(Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFirstDayOfWeek(Qt::Monday);
    popup->setGridVisible(true);
    const QDate d = date();
    if (d.isValid())
        popup->setSelectedDate(d);
    // activated comes from Enter or a double click and clicked from a single click; both take the
    // date, close the popup and return focus to the text.
    connect(popup, &QCalendarWidget::activated, this, [this, popup](const QDate& chosen) {
        setDate(chosen);
        popup->close();
        edit_->setFocus();
    });
    connect(popup, &QCalendarWidget::clicked, this, [this, popup](const QDate& chosen) {
        setDate(chosen);
        popup->close();
        edit_->setFocus();
    });
    popup->adjustSize();
    // By default the popup opens just under the field's bottom edge.
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen* s = screen()) {
        const QRect area = s->availableGeometry();
        // If it would run past the bottom of the screen's free area, it opens above the field
        // instead.
        if (at.y() + popup->height() > area.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - popup->height());
        // Horizontally it is kept within the free area of the screen.
        at.setX(qBound(area.left(), at.x(), area.right() - popup->width()));
    }
    popup->move(at);
    popup->show();
    popup->setFocus();
}
