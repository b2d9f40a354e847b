#pragma once

#include <QWidget>

// A message area that wraps at word boundaries and, where a single word (a long path) is wider
// than the area, anywhere inside it; the text is centred vertically.
class TWrapLabel : public QWidget {
    Q_OBJECT
  public:
    explicit TWrapLabel(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return text_; }
    // Lines the text takes at `width` pixels, and the height they need.
    int lineCountFor(int width) const;
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString text_;
};
