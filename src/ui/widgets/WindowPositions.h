#pragma once

#include "files/WindowPlacement.h"

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <array>
#include <optional>

// Where the program's nine windows stand, for the position file. A window that exists is moved
// at once; a dialog that is made later takes its stored place when it is attached. Places are
// kept as stored, but a window is never shown where no screen can show it.
//
// A place is the top-left corner of the window's frame (its title bar and border), on the
// screen and in the file alike. The frame is the window manager's: until a window has been
// framed once its size is not known, so a window is placed by its frame as far as the frames
// of the windows shown before tell, and moved onto its place once its own frame is known.
class WindowPositions : public QObject, public WindowPlacement {
    Q_OBJECT
public:
    WindowPositions();

    // `window` is `w` from now on; it moves to the place stored for it.
    void attach(PlacedWindow w, QWidget* window);
    // `w` is closed for good: its last place is kept for the next showing.
    void detach(PlacedWindow w);
    // `w` was discarded by its close box: it will be made anew at its first placement.
    void discard(PlacedWindow w);

    TwipsPoint windowPosition(PlacedWindow w) override;
    void moveWindow(PlacedWindow w, TwipsPoint p) override;
    TwipsPoint screenSize() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr std::size_t kWindows = 9;
    void show(PlacedWindow w);
    // Puts the frame of window `w` at its target, if its frame (or another's) is known.
    void placeFrame(std::size_t i);

    std::array<TwipsPoint, kWindows> m_stored;
    std::array<QPointer<QWidget>, kWindows> m_windows;
    // Where the frame's top-left corner is to stand, in pixels, until the window has it there.
    std::array<std::optional<QPoint>, kWindows> m_target;
    // Where its frame's top-left corner stood when last seen framed, in pixels.
    std::array<std::optional<QPoint>, kWindows> m_framed;
    // Where the widget stood when it was put towards its target: a window found elsewhere has
    // been moved since, and stands where it is.
    std::array<std::optional<QPoint>, kWindows> m_placedAt;
    // The frame around the client area of the windows shown so far.
    std::optional<QMargins> m_frame;
};
