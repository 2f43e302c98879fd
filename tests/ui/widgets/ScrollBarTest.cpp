// A held scroll bar arrow and the modal boxes that open over it.
#include "ui/widgets/ScrollBar.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <gtest/gtest.h>

namespace {

// A window with one horizontal bar of 0 ... 100, pressed and released through the window
// system as a user's mouse does, so that the application knows which buttons are down.
class HeldArrow : public ::testing::Test {
protected:
    HeldArrow() : bar(new ScrollBar(Qt::Horizontal, &window)) {
        window.resize(300, 40);
        bar->setGeometry(0, 0, 300, 20);
        bar->setRange(0, 100);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    ~HeldArrow() override {
        // Whatever a test left held comes up, so that the next test starts with no button down.
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, kRightArrow);
    }

    void pressRightArrow() {
        QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, kRightArrow);
    }

    // A modal box over the window for `ms` milliseconds; when `takesRelease`, the button comes
    // up over the box, as it does when a box opens under the pointer.
    static void showBox(int ms, bool takesRelease) {
        QDialog box;
        box.setModal(true);
        box.resize(120, 60);
        QTimer::singleShot(ms, &box, [&box, takesRelease] {
            if (takesRelease)
                QTest::mouseRelease(box.windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
            box.accept();
        });
        box.exec();
    }

    static constexpr QPoint kRightArrow{295, 10};
    QWidget window;
    ScrollBar* bar;
};

TEST_F(HeldArrow, RepeatsWhileHeldWithNothingOverIt) {
    pressRightArrow();
    QTest::qWait(1200);
    const int held = bar->value();
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, kRightArrow);
    QTest::qWait(300);
    EXPECT_GT(held, 5);
    EXPECT_EQ(bar->value(), held);
}

// Every step opens a box (a message about the card at its new place); the first box takes the
// release. One click is one step.
TEST_F(HeldArrow, OneClickIsOneStepWhenTheStepOpensABoxThatTakesTheRelease) {
    int boxes = 0;
    QObject::connect(bar, &QScrollBar::valueChanged, bar, [&boxes] {
        if (++boxes > 20) return;  // a repeating bar: enough seen
        showBox(100, boxes == 1);
    });
    pressRightArrow();
    QTest::qWait(1500);
    EXPECT_EQ(bar->value(), 1);
    EXPECT_EQ(boxes, 1);
}

// A box that opens while the arrow is still held stops the bar; it does not go on behind it.
TEST_F(HeldArrow, StopsBehindAModalBoxThatOpensWhileHeld) {
    pressRightArrow();
    QTest::qWait(700);
    const int before = bar->value();
    EXPECT_GT(before, 0);
    showBox(1000, false);
    EXPECT_LE(bar->value(), before + 1);
}

}  // namespace
