#pragma once

#include <QColor>
#include <QWidget>

// A panel painted with a two-colour gradient: the glass-style backgrounds and header bands of
// the program's windows. An optional caption is drawn on it.
class TGradientPanel : public QWidget {
    Q_OBJECT
  public:
    explicit TGradientPanel(QWidget* parent = nullptr);

    void setColors(const QColor& start, const QColor& end);
    QColor colorStart() const { return start_; }
    QColor colorEnd() const { return end_; }
    // Vertical runs top to bottom; horizontal left to right.
    void setVertical(bool vertical);

    void setCaption(const QString& caption);
    QString caption() const { return caption_; }
    void setCaptionFont(const QFont& font);
    void setCaptionColor(const QColor& color);
    // Left margin of the caption (room for a picture at the left).
    void setCaptionIndent(int indent);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor start_;
    QColor end_;
    bool vertical_ = true;
    QString caption_;
    QFont captionFont_;
    QColor captionColor_ = Qt::white;
    int captionIndent_ = 12;
};
