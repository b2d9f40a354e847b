/*
 * Paints a widget with a two-colour linear gradient and, when a caption is set, left-aligned text
 * on top. Each setter stores its value and calls update(), so the next paintEvent redraws with it,
 * and setters can be called in any order.
 */
#include "ui/GradientPanel.h"

#include <QLinearGradient>
#include <QPainter>

TGradientPanel::TGradientPanel(QWidget* parent)
    : QWidget(parent), start_(166, 202, 240), end_(Qt::white), captionFont_(font()) {}

void TGradientPanel::setColors(const QColor& start, const QColor& end) {
    start_ = start;
    end_ = end;
    update();
}

void TGradientPanel::setVertical(bool vertical) {
    vertical_ = vertical;
    update();
}

void TGradientPanel::setCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void TGradientPanel::setCaptionFont(const QFont& font) {
    captionFont_ = font;
    update();
}

void TGradientPanel::setCaptionColor(const QColor& color) {
    captionColor_ = color;
    update();
}

void TGradientPanel::setCaptionIndent(int indent) {
    captionIndent_ = indent;
    update();
}

void TGradientPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRectF r = rect();
    // Vertical runs from top-left to bottom-left, horizontal from top-left to top-right; start_
    // sits at 0 and end_ at 1.
    QLinearGradient g(r.topLeft(), vertical_ ? r.bottomLeft() : r.topRight());
    g.setColorAt(0, start_);
    g.setColorAt(1, end_);
    p.fillRect(r, g);
    if (caption_.isEmpty())
        return;
    p.setFont(captionFont_);
    p.setPen(captionColor_);
    // The caption starts captionIndent_ pixels from the left edge, stops 8 pixels short of the
    // right and is centred vertically.
    p.drawText(rect().adjusted(captionIndent_, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft,
               caption_);
}
