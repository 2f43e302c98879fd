#pragma once

#include <QScrollBar>

// The scroll bar of every form: reached with Tab like any control, and moved with the keys a
// scroll bar takes. Left, Up and Page Up move towards the minimum, Right, Down and Page Down
// towards the maximum (by one step or by one page), Home and End go to the ends. (Qt's own
// horizontal bar has Left and Right the other way round.)
class ScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit ScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
