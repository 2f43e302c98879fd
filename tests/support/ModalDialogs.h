#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs `act` on the window named `name` as soon as it is shown: how a test answers a modal
// dialog that a command opens and waits for.
template <typename Dialog = QWidget>
void WhenShown(const char* name, std::function<void(Dialog&)> act) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, name, act] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* d = qobject_cast<Dialog*>(w);
            if (d && d->objectName() == QLatin1String(name) && d->isVisible()) {
                timer->stop();
                timer->deleteLater();
                act(*d);
                return;
            }
        }
    });
    timer->start();
}
