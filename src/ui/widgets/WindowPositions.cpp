#include "ui/widgets/WindowPositions.h"

#include "ui/widgets/Twips.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace {
std::size_t index(PlacedWindow w) { return static_cast<std::size_t>(w); }

// The frame of a shown window as the window manager drew it; nothing while it has none. Asked
// of the window system each time: the widget's own copy can be older than the frame.
std::optional<QMargins> frameOf(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    if (!window.isVisible() || !handle) return std::nullopt;
    const QMargins m = handle->frameMargins();
    if (m.isNull()) return std::nullopt;
    return m;
}
}  // namespace

WindowPositions::WindowPositions() {
    for (std::size_t i = 0; i < kWindows; ++i)
        m_stored[i] = FirstPlacement(static_cast<PlacedWindow>(i));
}

void WindowPositions::attach(PlacedWindow w, QWidget* window) {
    if (QWidget* old = m_windows[index(w)]; old && old != window) old->removeEventFilter(this);
    m_windows[index(w)] = window;
    if (window) window->installEventFilter(this);
    m_framed[index(w)].reset();
    show(w);
}

void WindowPositions::detach(PlacedWindow w) {
    m_stored[index(w)] = windowPosition(w);
    if (QWidget* window = m_windows[index(w)]) window->removeEventFilter(this);
    m_windows[index(w)] = nullptr;
    m_target[index(w)].reset();
    m_framed[index(w)].reset();
}

void WindowPositions::discard(PlacedWindow w) {
    m_stored[index(w)] = FirstPlacement(w);
    m_windows[index(w)] = nullptr;
}

TwipsPoint WindowPositions::windowPosition(PlacedWindow w) {
    const std::size_t i = index(w);
    if (QWidget* window = m_windows[i]) {
        if (m_target[i] && m_placedAt[i] && window->pos() != *m_placedAt[i]) m_target[i].reset();
        // A window not yet on its place stands there as far as anyone asks.
        // A hidden window's frame is gone: it stood where it was last seen framed.
        const QPoint p = m_target[i]   ? *m_target[i]
                         : m_framed[i] ? *m_framed[i]
                                       : window->frameGeometry().topLeft();
        // Still on the pixel of its stored place: the place as stored, to the twip.
        if (p == QPoint(TwipsToPixels(m_stored[i].Left), TwipsToPixels(m_stored[i].Top)))
            return m_stored[i];
        return {p.x() * kTwipsPerPixel, p.y() * kTwipsPerPixel};
    }
    return m_stored[i];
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
    const std::size_t i = index(w);
    QWidget* window = m_windows[i];
    if (!window) return;
    QPoint p(TwipsToPixels(m_stored[i].Left), TwipsToPixels(m_stored[i].Top));
    // A place stored on a larger or another screen would leave the window out of reach: keep
    // its title bar on the screen that holds the point, or else on the primary screen.
    const QScreen* screen = QGuiApplication::screenAt(p);
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        const QSize size = window->frameGeometry().size();
        p.setX(std::clamp(p.x(), area.left(), std::max(area.left(), area.right() - size.width())));
        p.setY(std::clamp(p.y(), area.top(), std::max(area.top(), area.bottom() - 40)));
    }
    m_target[i] = p;
    placeFrame(i);
}

void WindowPositions::placeFrame(std::size_t i) {
    QWidget* window = m_windows[i];
    if (!window || !m_target[i]) return;
    const QPoint target = *m_target[i];
    if (std::optional<QMargins> own = frameOf(*window)) {
        m_frame = own;
        if (window->windowHandle()->framePosition() != target)
            window->setGeometry(QRect(target + QPoint(own->left(), own->top()), window->size()));
        m_framed[i] = target;
        m_target[i].reset();  // on its place; from now on it stands where the user puts it
    } else if (m_frame) {
        // Not framed yet: its client area goes where the frame of the others puts it. The
        // check above follows once it is framed.
        window->setGeometry(
            QRect(target + QPoint(m_frame->left(), m_frame->top()), window->size()));
    } else {
        // No frame known at all: the window system places the frame, as far as it can.
        window->move(target);
    }
    if (m_target[i]) m_placedAt[i] = window->pos();
}

bool WindowPositions::eventFilter(QObject* watched, QEvent* event) {
    // While a window is being framed and mapped its frame can read wrong for a moment; once
    // it is active the window manager is done with it. From then on the window moves only
    // because the user moves it, or because it is put on its place here.
    const QEvent::Type type = event->type();
    if (type != QEvent::WindowActivate && type != QEvent::Move) return false;
    for (std::size_t i = 0; i < kWindows; ++i) {
        QWidget* window = m_windows[i];
        if (window != watched || !window->isActiveWindow()) continue;
        if (m_target[i])
            placeFrame(i);
        else if (frameOf(*window))
            m_framed[i] = window->windowHandle()->framePosition();
    }
    return false;
}
