#include "drawing/ImageSurface.h"
#include "ui/widgets/PictureBox.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A dense screen's picture box: the same size on the screen, the same millimetres under the
// mouse, twice the pixels in its image.
TEST(PictureBox, ShowsADenseImageAtItsLogicalSize) {
    ImageSurface plain, dense;
    for (ImageSurface* s : {&plain, &dense}) s->resize(92 * 56.7, 55 * 56.7);
    PictureBox plainBox(plain);
    PictureBox denseBox(dense);
    dense.setDevicePixelRatio(2);
    denseBox.refresh();
    EXPECT_EQ(dense.image().size(), plain.image().size() * 2);
    EXPECT_EQ(denseBox.size(), plainBox.size());

    QSignalSpy plainPress(&plainBox, &PictureBox::pressed);
    QSignalSpy densePress(&denseBox, &PictureBox::pressed);
    const QPoint at(120, 80);
    QTest::mouseClick(&plainBox, Qt::LeftButton, {}, at);
    QTest::mouseClick(&denseBox, Qt::LeftButton, {}, at);
    ASSERT_EQ(plainPress.size(), 1);
    ASSERT_EQ(densePress.size(), 1);
    EXPECT_DOUBLE_EQ(densePress[0][1].toDouble(), plainPress[0][1].toDouble());
    EXPECT_DOUBLE_EQ(densePress[0][2].toDouble(), plainPress[0][2].toDouble());
}

}  // namespace
