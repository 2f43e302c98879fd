#include "system/AppPaths.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

namespace {

// The toolbar's ten buttons, the program's own icon and the folder lists' open and closed
// folder, as the program finds them in its folder.
TEST(Icons, EachIsAThirtyTwoPixelDrawingBesideTheProgram) {
    for (const char* name : {"quit", "file", "add", "next", "previous", "modify", "delete", "print",
                             "template", "help", "tavrin", "folder", "folder-open"}) {
        const QString path = AppDir() + QStringLiteral("icons/") + QString::fromLatin1(name) +
                             QStringLiteral(".svg");
        QSvgRenderer svg(path);
        ASSERT_TRUE(svg.isValid()) << path.toStdString();
        EXPECT_EQ(svg.viewBoxF(), QRectF(0, 0, 32, 32)) << name;
        EXPECT_EQ(svg.defaultSize(), QSize(32, 32)) << name;

        // A glyph on the button's own grey: something is drawn, and not over the whole square.
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        svg.render(&painter);
        painter.end();
        int opaque = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) opaque += qAlpha(image.pixel(x, y)) > 128;
        EXPECT_GT(opaque, 32 * 32 / 8) << name;
        EXPECT_LT(opaque, 32 * 32 * 7 / 8) << name;
    }
}

}  // namespace
