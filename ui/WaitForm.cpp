/*
 * Runs the single wait window. theWindow holds a guarded pointer that instance fills on first use
 * and that turns null once the window is deleted at quit. existing reads it without creating,
 * mostrar centres and shows the window, and avanzar changes the text only while the window is
 * shown.
 */
#include "ui/WaitForm.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A QPointer, so existing and avanzar get null rather than a dangling pointer after deleteLater.
QPointer<TfrmWaitForm>& theWindow() {
    static QPointer<TfrmWaitForm> window;
    return window;
}

// A ring of dots turning while the window gets the chance to repaint.
class TSpinner : public QWidget {
  public:
    explicit TSpinner(QWidget* parent) : QWidget(parent) {
        setFixedSize(32, 32);
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] {
            // Every 80 ms the highlight moves by one of the 12 dots, a full turn taking 960 ms.
            step_ = (step_ + 1) % 12;
            update();
        });
        timer->start(80);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(width() / 2.0, height() / 2.0);
        for (int i = 0; i < 12; ++i) {
            QColor c(30, 80, 200);
            // With step_ 0, dot 0 is faintest at alpha 40 and dot 11 gets 40 + 215 * 11 / 12 = 40
            // + 197 = 237 in integer division; the brightest dot is the one just before step_.
            c.setAlpha(40 + 215 * ((i + 12 - step_) % 12) / 12);
            p.setBrush(c);
            p.setPen(Qt::NoPen);
            p.drawEllipse(QPointF(0, -11), 2.6, 2.6);
            p.rotate(30);
        }
    }

  private:
    int step_ = 0;
};

}  // namespace

TfrmWaitForm::TfrmWaitForm()
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("zelto Pardelia"));
    setFixedSize(736, 145);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(135, 206, 235));
    setPalette(pal);

    lblCaption = new QLabel(QStringLiteral("Procesando..."), this);
    lblCaption->setFixedHeight(84);
    lblCaption->setAlignment(Qt::AlignCenter);
    QFont f = lblCaption->font();
    f.setPixelSize(19);
    lblCaption->setFont(f);
    QPalette lp = lblCaption->palette();
    lp.setColor(QPalette::WindowText, QColor(0, 0, 160));
    lblCaption->setPalette(lp);

    Animation = new TSpinner(this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 8);
    layout->addWidget(lblCaption);
    layout->addWidget(Animation, 0, Qt::AlignHCenter);
    layout->addWidget(ProgressBar1);
    layout->addStretch();
}

TfrmWaitForm& TfrmWaitForm::instance() {
    QPointer<TfrmWaitForm>& w = theWindow();
    if (!w) {
        // Made without a parent, so it is a top-level window that no form owns.
        w = new TfrmWaitForm;
        // Owned by the application: freed when it quits.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, w.data(), &QObject::deleteLater);
    }
    return *w;
}

TfrmWaitForm* TfrmWaitForm::existing() {
    return theWindow().data();
}

void TfrmWaitForm::mostrar(const QString& value) {
    lblCaption->setText(value);
    ProgressBar1->hide();
    const QWidget* owner = QApplication::activeWindow();
    QRect area;
    // Centres on the active window unless that is this window itself, otherwise on the primary
    // screen's free area; with neither, the window is not moved.
    if (owner && owner != this)
        area = owner->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid()) {
        QRect r = frameGeometry();
        r.moveCenter(area.center());
        move(r.topLeft());
    }
    show();
    raise();
    repaint();
    QCoreApplication::processEvents();
}

void TfrmWaitForm::ocultar() {
    hide();
}

void TfrmWaitForm::avanzar(const QString& value) {
    TfrmWaitForm* w = existing();
    if (!w || !w->isVisible())
        return;
    w->lblCaption->setText(value);
}
