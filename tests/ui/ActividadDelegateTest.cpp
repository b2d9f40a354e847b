/*
 * Paints one cell of the activity model's extracto column into a white image and checks pixels of
 * the bar the delegate draws: outline colour, fill colour, the gap between them and the margin
 * right of the bar.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>

#include "desk/ActividadModel.h"
#include "engine/Actividad.h"
#include "import/Movimientos.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/ActividadDelegate.h"

namespace {

TDate dia(int y, int m, int d) {
    return fromQDate(QDate(y, m, d));
}

void addMov(TMovimientos& movs, int y, int m, int d, double debe, double haber) {
    auto n = std::make_unique<TNodo>();
    n->fYear = y;
    n->fMonth = m;
    n->fDay = d;
    n->fDebe = debe;
    n->fHaber = haber;
    // Keys follow date and insertion order: the first movement, 2019-01-03, gets 20190103 * 100000
    // + 0 = 2019010300000, and a second one that day would get the key plus 1.
    const std::int64_t key =
        (std::int64_t(y) * 10000 + m * 100 + d) * 100000 + std::int64_t(movs.size());
    n->fId = QString::number(key);
    movs.append(std::move(n), key);
}

TEST(ActividadDelegate, PaintsFullGreenBar) {
    TMovimientos extracto, mayor;
    addMov(extracto, 2019, 1, 3, 10, 0);
    addMov(extracto, 2019, 2, 3, 0, 5);
    addMov(mayor, 2019, 2, 9, 5, 0);
    TActividad act;
    act.loadActividad(extracto, mayor, dia(2019, 1, 3), dia(2019, 2, 3), dia(2019, 2, 9),
                      dia(2019, 2, 9));
    TActividadModel model(act);

    // The painted bar of a 75 x 25 cell: outline from (1,1), light fill 2 pixels inside it.
    QImage img(75, 25, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        TActividadDelegate delegate;
        QStyleOptionViewItem opt;
        opt.rect = QRect(0, 0, 75, 25);
        delegate.paint(&p, opt, model.index(1, TActividadModel::ColExtracto));
    }
    EXPECT_EQ(img.pixelColor(1, 1), QColor(0, 128, 0));
    EXPECT_EQ(img.pixelColor(30, 12), QColor(144, 238, 144));
    // (2,2) lies in the gap between the outline at (1,1) and the fill that starts 2 pixels inside
    // it.
    EXPECT_EQ(img.pixelColor(2, 2), QColor(Qt::white));
    // The cell's last column lies outside the outline, so the bar stops short of the right edge.
    EXPECT_EQ(img.pixelColor(74, 12), QColor(Qt::white));
}

}  // namespace
