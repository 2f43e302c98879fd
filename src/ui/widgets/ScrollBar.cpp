/*
 * Adds keyboard control, a focus frame and a guarded auto-repeat to Qt's scroll bar. Keys become
 * slider actions, so they move the bar by the same steps and within the same limits as the mouse
 * does. While an arrow or page area is held, timer ticks drive the repeat, and each tick first
 * checks that the press still goes on.
 */
#include "ui/widgets/ScrollBar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

ScrollBar::ScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {
    // A QScrollBar takes no focus by default; without this neither the keys nor the frame would
    // come into play.
    setFocusPolicy(Qt::StrongFocus);
}

void ScrollBar::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            triggerAction(SliderSingleStepSub);
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            triggerAction(SliderSingleStepAdd);
            break;
        case Qt::Key_PageUp:
            triggerAction(SliderPageStepSub);
            break;
        case Qt::Key_PageDown:
            triggerAction(SliderPageStepAdd);
            break;
        case Qt::Key_Home:
            triggerAction(SliderToMinimum);
            break;
        case Qt::Key_End:
            triggerAction(SliderToMaximum);
            break;
        default:
            QScrollBar::keyPressEvent(event);
            return;
    }
    // Marks the key as used, so that it does not go on to the parent widget; other keys are left
    // to QScrollBar above.
    event->accept();
}

void ScrollBar::paintEvent(QPaintEvent* event) {
    QScrollBar::paintEvent(event);
    if (!hasFocus()) return;
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), kFocusFrame,
                        Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on its line: 2 pixels wide, it needs an inset of 1 to stay within the
    // bar.
    const int half = kFocusFrame / 2;
    painter.drawRect(rect().adjusted(half, half, -half, -half));
}

bool ScrollBar::stillHeld() const {
    const QWidget* modal = QApplication::activeModalWidget();
    // A modal window that holds this bar itself does not end the press.
    if (modal && modal != window() && !modal->isAncestorOf(this)) return false;
    return QGuiApplication::mouseButtons() & (Qt::LeftButton | Qt::MiddleButton);
}

void ScrollBar::timerEvent(QTimerEvent* event) {
    if (repeatAction() != SliderNoAction && !stillHeld()) {
        // The release the bar never got: the pressed arrow comes up and the repeat ends.
        const QPointF at = mapFromGlobal(QCursor::pos());
        QMouseEvent release(QEvent::MouseButtonRelease, at, mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        // Goes straight to the handler, with no buttons left down, so that QScrollBar clears its
        // pressed state.
        mouseReleaseEvent(&release);
        setRepeatAction(SliderNoAction);
        // This tick is not passed on, as it would make one more step.
        return;
    }
    QScrollBar::timerEvent(event);
}
