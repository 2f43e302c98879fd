/*
 * Binds the window to the caller's AppState, which must outlive it, and fixes its size.
 */
#include "MainWindow.h"

#include "AppState.h"

MainWindow::MainWindow(AppState& state, QWidget* parent) : QMainWindow(parent), m_state(state) {
    setObjectName(QStringLiteral("tavrin"));
    setWindowTitle(QStringLiteral("タヴリン"));
    // 5544 x 5148 twips at 96 dpi.
    setFixedSize(370, 343);
}
