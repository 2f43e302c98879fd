/*
 * Holds a stored place in twips for each window, and a pointer to the widget while one is
 * attached. Attaching or moving a window passes through show, which converts to pixels and keeps
 * the window reachable. While a widget exists its live position is the answer; otherwise the
 * stored place is.
 */
#include "WindowPositions.h"

#include "Twips.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {
std::size_t index(PlacedWindow w) { return static_cast<std::size_t>(w); }
}  // namespace

WindowPositions::WindowPositions() {
    for (std::size_t i = 0; i < kWindows; ++i)
        m_stored[i] = FirstPlacement(static_cast<PlacedWindow>(i));
}

void WindowPositions::attach(PlacedWindow w, QWidget* window) {
    m_windows[index(w)] = window;
    show(w);
}

void WindowPositions::detach(PlacedWindow w) {
    // The place is read before the pointer is cleared; the other way round, windowPosition would
    // return the old stored place and the user's last move would be lost.
    m_stored[index(w)] = windowPosition(w);
    m_windows[index(w)] = nullptr;
}

void WindowPositions::discard(PlacedWindow w) {
    m_stored[index(w)] = FirstPlacement(w);
    m_windows[index(w)] = nullptr;
}

TwipsPoint WindowPositions::windowPosition(PlacedWindow w) {
    // The QPointer turns null when its widget is destroyed, so a window that was never detached
    // falls back to its stored place.
    if (QWidget* window = m_windows[index(w)]) {
        const QPoint p = window->pos();
        return {p.x() * kTwipsPerPixel, p.y() * kTwipsPerPixel};
    }
    return m_stored[index(w)];
}

void WindowPositions::moveWindow(PlacedWindow w, TwipsPoint p) {
    m_stored[index(w)] = p;
    show(w);
}

TwipsPoint WindowPositions::screenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize s = screen ? screen->size() : QSize(1024, 768);
    return {s.width() * kTwipsPerPixel, s.height() * kTwipsPerPixel};
}

void WindowPositions::show(PlacedWindow w) {
    QWidget* window = m_windows[index(w)];
    if (!window) return;
    QPoint p(TwipsToPixels(m_stored[index(w)].Left), TwipsToPixels(m_stored[index(w)].Top));
    // A place stored on a larger or another screen would leave the window out of reach: keep
    // its title bar on the screen that holds the point, or else on the primary screen.
    const QScreen* screen = QGuiApplication::screenAt(p);
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        const QSize size = window->frameGeometry().size();
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires; a window wider than the screen stands at the left edge. With an area from 0 to
        // 1919 and a window 400 wide, a stored x of 2500 becomes 1519.
        p.setX(std::clamp(p.x(), area.left(), std::max(area.left(), area.right() - size.width())));
        p.setY(std::clamp(p.y(), area.top(), std::max(area.top(), area.bottom() - 40)));
    }
    window->move(p);
}
