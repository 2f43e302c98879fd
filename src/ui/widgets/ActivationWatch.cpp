/*
 * Sits on the application as an event filter and remembers in two flags whether the windows
 * activated last were message boxes; events are passed on unchanged.
 */
#include "ui/widgets/ActivationWatch.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>

ActivationWatch::ActivationWatch(QObject* parent) : QObject(parent) {
    qApp->installEventFilter(this);
}

ActivationWatch::~ActivationWatch() { qApp->removeEventFilter(this); }

bool ActivationWatch::eventFilter(QObject* watched, QEvent* event) {
    // Seen before the window itself handles its activation.
    if (event->type() == QEvent::WindowActivate && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
        const bool box = qobject_cast<QMessageBox*>(watched) != nullptr;
        // The old value moves over before the new one is stored: activating window, box, window
        // gives false, false, true.
        m_returnsFromMessageBox = m_activeIsMessageBox;
        m_activeIsMessageBox = box;
    }
    return false;
}
