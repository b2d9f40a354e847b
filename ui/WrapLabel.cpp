/*
 * Draws text wrapped to the widget's width and reports the height the wrapped text needs, so
 * callers can size for it. Each call lays the text out afresh with a QTextLayout.
 */
#include "ui/WrapLabel.h"

#include <QPainter>
#include <QTextLayout>

namespace {

// Lays the text out at `width`; returns the lines' total height.
qreal layOut(QTextLayout& layout, qreal width) {
    QTextOption option;
    // Words wrap where they can; a word wider than the line is broken anywhere instead of
    // overflowing.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

QString displayText(const QString& text) {
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // After CRLF pairs are folded to one newline, each newline becomes a Unicode line separator,
    // which QTextLayout takes as a forced line break.
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return shown;
}

}  // namespace

TWrapLabel::TWrapLabel(QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TWrapLabel::setText(const QString& text) {
    text_ = text;
    updateGeometry();
    update();
}

int TWrapLabel::lineCountFor(int width) const {
    QTextLayout layout(displayText(text_), font());
    layOut(layout, width);
    return layout.lineCount();
}

int TWrapLabel::heightForWidth(int width) const {
    QTextLayout layout(displayText(text_), font());
    return qCeil(layOut(layout, width));
}

void TWrapLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    QTextLayout layout(displayText(text_), font());
    const qreal h = layOut(layout, width());
    // Shorter text is centred vertically; taller text starts at the top and is cut off at the
    // bottom.
    const qreal top = qMax<qreal>(0, (height() - h) / 2);
    layout.draw(&p, QPointF(0, top));
}
