#pragma once

#include "WindowPlacement.h"

#include <QPointer>
#include <QWidget>

#include <array>

// Where the program's nine windows stand, for the position file. A window that exists is moved
// at once; a dialog that is made later takes its stored place when it is attached. Places are
// kept as stored, but a window is never shown where no screen can show it.
class WindowPositions : public WindowPlacement {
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

private:
    static constexpr std::size_t kWindows = 9;
    void show(PlacedWindow w);

    std::array<TwipsPoint, kWindows> m_stored;
    std::array<QPointer<QWidget>, kWindows> m_windows;
};
