/*
 * Filters the events of the whole application, since a filter on the window alone would miss its
 * child widgets' paints, and ends the program after the first one.
 */
#include "app/FirstPaintMarker.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

FirstPaintMarker::FirstPaintMarker(QWidget& window) : QObject(&window), m_window(window) {
    QCoreApplication::instance()->installEventFilter(this);
}

bool FirstPaintMarker::requested() { return qEnvironmentVariableIsSet("TAVRIN_FIRST_PAINT_EXIT"); }

bool FirstPaintMarker::eventFilter(QObject* watched, QEvent* event) {
    if (m_seen || event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    // isAncestorOf stops at window borders, so a separate dialog's paint does not count, even with
    // this window as parent.
    if (widget != &m_window && !m_window.isAncestorOf(widget)) return false;
    m_seen = true;
    // After the paint that is about to happen, and the others of the same update, are done.
    QTimer::singleShot(0, this, [] {
        std::fputs("first paint\n", stdout);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    return false;
}
