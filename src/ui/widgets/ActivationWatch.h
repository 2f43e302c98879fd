#pragma once

#include <QObject>

// Tells a window's activation apart from the closing of a message box over it. A message box
// that closes hands the activation back to the window under it; that window has not been
// activated by the user and must not redraw (a redraw that shows the box again would never
// end). Watches every window of the program from the moment it is made.
class ActivationWatch : public QObject {
    Q_OBJECT
public:
    explicit ActivationWatch(QObject* parent = nullptr);
    ~ActivationWatch() override;

    // True while a window handles its activation when the window active before it was a message
    // box: the activation only returns from the box.
    bool returnsFromMessageBox() const { return m_returnsFromMessageBox; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_activeIsMessageBox = false;  // the window activated last is a message box
    bool m_returnsFromMessageBox = false;
};
