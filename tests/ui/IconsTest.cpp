/*
 * Checks that each icon in the resource set loads at its expected pixel size and that its @2x
 * variant also loads.
 */
#include <gtest/gtest.h>

#include <QIcon>
#include <QPixmap>

#include "ui/UiResources.h"

namespace {

TEST(Icons, EveryPictureLoadsAtItsSize) {
    // Called before any pixmap is built so the :/icons paths can be found.
    initUiResources();
    const struct {
        const char* name;
        QSize size;
    } icons[] = {
        {"folder", {16, 16}},           {"calendar", {16, 16}},       {"pin", {16, 16}},
        {"magnifier", {16, 16}},        {"tick_green", {16, 16}},     {"tick_orange", {16, 16}},
        {"spreadsheet", {16, 16}},      {"checkbox_empty", {16, 16}}, {"strip_mensual", {48, 16}},
        {"strip_trimestral", {48, 16}}, {"strip_anual", {48, 16}},    {"sort_none", {12, 16}},
        {"sort_down", {12, 16}},        {"sort_up", {12, 16}},        {"pardelia", {48, 48}},
        {"delete", {16, 16}},
    };
    // The 1x image must match its size exactly; the @2x image is only checked to load, not for its
    // size.
    for (const auto& i : icons) {
        const QString path = QStringLiteral(":/icons/%1.png").arg(QLatin1String(i.name));
        const QPixmap p(path);
        EXPECT_FALSE(p.isNull()) << i.name;
        EXPECT_EQ(p.size(), i.size) << i.name;
        EXPECT_FALSE(
            QPixmap(QStringLiteral(":/icons/%1@2x.png").arg(QLatin1String(i.name))).isNull())
            << i.name;
    }
}

}  // namespace
