#pragma once

#include <QScrollBar>

// The scroll bar of every form: reached with Tab like any control, and moved with the keys a
// scroll bar takes. Left, Up and Page Up move towards the minimum, Right, Down and Page Down
// towards the maximum (by one step or by one page), Home and End go to the ends. (Qt's own
// horizontal bar has Left and Right the other way round.) While it has the keyboard focus it is
// framed in the highlight colour, so that the user sees where the arrow keys go: the style
// draws no focus of its own on a scroll bar.
//
// A held arrow or page area repeats its step only while the button is still down and no modal
// box stands over the bar: a box that opens from a step (a message about the card) takes the
// button's release, which the bar would otherwise wait for and go on stepping behind the box.
class ScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit ScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    static constexpr int kFocusFrame = 2;  // pixels
    // True while the press that started the repeat may still go on: the left or middle button
    // is down and no modal box of another window stands over the bar.
    bool stillHeld() const;
};
