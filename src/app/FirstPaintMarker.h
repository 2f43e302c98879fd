#pragma once

#include <QObject>

class QWidget;

// For measuring the program's start: once `window` (or a widget in it) has been painted for
// the first time, writes "first paint" and a line break to standard output and ends the
// program at once, with status 0 and without its quit command (nothing is asked or saved).
// main() installs it only when the environment variable TAVRIN_FIRST_PAINT_EXIT is set.
class FirstPaintMarker : public QObject {
public:
    explicit FirstPaintMarker(QWidget& window);

    static bool requested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_window;
    bool m_seen = false;
};
