#pragma once

#include <QApplication>
#include <QWidget>

// The window a message box or common dialog stands over: `given`, else the program's active
// window, so that the box opens over the window that asked rather than in the middle of the
// screen. Null before any window of the program is active.
inline QWidget* DialogParent(QWidget* given) {
    if (given) return given;
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}
