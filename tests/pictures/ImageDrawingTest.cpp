// Bitmaps drawn under every mirroring land where QPainter would put them, the right way round.
#include "pictures/ImageDrawing.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Red, green / blue, yellow: a 2 x 2 bitmap whose corners tell which way it was turned.
QImage corners() {
    QImage image(2, 2, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(0, 255, 0));
    image.setPixel(0, 1, qRgb(0, 0, 255));
    image.setPixel(1, 1, qRgb(255, 255, 0));
    return image;
}

TEST(DrawImage, MirroredPaintersGetTheBitmapMirrored) {
    struct Case {
        const char* name;
        double sx, sy;  // the painter's scale, about the middle of the page
        QRgb topLeft, topRight, bottomLeft, bottomRight;
    };
    const Case cases[] = {
        {"upright", 1, 1, qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)},
        {"left to right", -1, 1, qRgb(0, 255, 0), qRgb(255, 0, 0), qRgb(255, 255, 0),
         qRgb(0, 0, 255)},
        {"upside down", 1, -1, qRgb(0, 0, 255), qRgb(255, 255, 0), qRgb(255, 0, 0),
         qRgb(0, 255, 0)},
        {"both ways", -1, -1, qRgb(255, 255, 0), qRgb(0, 0, 255), qRgb(0, 255, 0), qRgb(255, 0, 0)},
    };
    for (const Case& c : cases) {
        QImage page(40, 40, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        painter.translate(20, 20);
        painter.scale(c.sx, c.sy);
        // The bitmap covers (-10, -10)-(10, 10) in the painter's coordinates: the middle of the
        // page whichever way it is turned; the source is all of it.
        DrawImage(painter, QRectF(-10, -10, 20, 20), corners(), QRectF(0, 0, 2, 2));
        EXPECT_EQ(painter.worldTransform(), QTransform(c.sx, 0, 0, c.sy, 20, 20)) << c.name;
        painter.end();
        EXPECT_EQ(page.pixel(14, 14), c.topLeft) << c.name;
        EXPECT_EQ(page.pixel(25, 14), c.topRight) << c.name;
        EXPECT_EQ(page.pixel(14, 25), c.bottomLeft) << c.name;
        EXPECT_EQ(page.pixel(25, 25), c.bottomRight) << c.name;
        EXPECT_EQ(page.pixel(5, 20), qRgb(255, 255, 255)) << c.name;
        EXPECT_EQ(page.pixel(35, 20), qRgb(255, 255, 255)) << c.name;
    }
}

TEST(DrawImage, OnlyTheSourcePartIsDrawnWhenMirrored) {
    // The right column of the bitmap (green over yellow), upside down and mirrored.
    QImage page(20, 20, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.translate(20, 20);
    painter.scale(-1, -1);
    DrawImage(painter, QRectF(0, 0, 20, 20), corners(), QRectF(1, 0, 1, 2));
    painter.end();
    EXPECT_EQ(page.pixel(10, 4), qRgb(255, 255, 0));
    EXPECT_EQ(page.pixel(10, 15), qRgb(0, 255, 0));
}

}  // namespace
