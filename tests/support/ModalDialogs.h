#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

// The answer to one modal dialog a test expects, alive as long as the value WhenShown gave.
// When it goes (at the end of the test's scope) it stops looking, so no leftover can answer a
// later test's dialog, and it fails the test if the dialog never appeared.
class ModalAnswer {
public:
    struct Pending {
        std::string name;
        bool answered = false;
        bool timedOut = false;
        QTimer timer;
        QElapsedTimer clock;
        QPointer<QWidget> dialog;  // the one answered
    };

    explicit ModalAnswer(std::unique_ptr<Pending> pending) : m_pending(std::move(pending)) {}
    ModalAnswer(ModalAnswer&&) = default;
    ModalAnswer& operator=(ModalAnswer&&) = default;
    ~ModalAnswer() {
        if (!m_pending) return;
        m_pending->timer.stop();
        if (!m_pending->answered && !m_pending->timedOut)
            ADD_FAILURE() << "the dialog " << m_pending->name << " was never shown";
    }

    bool answered() const { return m_pending && m_pending->answered; }

private:
    std::unique_ptr<Pending> m_pending;
};

// Runs `act` on the window named `name` as soon as it is shown: how a test answers a modal
// dialog that a command opens and waits for. Keep the value it returns for as long as the
// dialog may come. A dialog that does not come within `timeoutMs` while the event loop runs
// fails the test, and every modal dialog then open is rejected; so is an answered dialog that
// is still open `timeoutMs` later. A test fails rather than hangs.
template <typename Dialog = QWidget>
[[nodiscard]] ModalAnswer WhenShown(const char* name, std::function<void(Dialog&)> act,
                                    int timeoutMs = 10000) {
    auto pending = std::make_unique<ModalAnswer::Pending>();
    pending->name = name;
    ModalAnswer::Pending* p = pending.get();
    p->timer.setInterval(5);
    p->clock.start();
    QObject::connect(&p->timer, &QTimer::timeout, [p, act, timeoutMs] {
        if (p->answered) {
            // Answered: the dialog must go, or the command that opened it waits for ever.
            if (!p->dialog || !p->dialog->isVisible()) {
                p->timer.stop();
            } else if (p->clock.elapsed() > timeoutMs) {
                p->timer.stop();
                ADD_FAILURE() << "the dialog " << p->name << " was still open " << timeoutMs
                              << " ms after it was answered";
                if (auto* dialog = qobject_cast<QDialog*>(p->dialog.data())) dialog->reject();
            }
            return;
        }
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* d = qobject_cast<Dialog*>(w);
            if (d && d->objectName() == QLatin1String(p->name.c_str()) && d->isVisible()) {
                p->answered = true;
                p->dialog = d;
                p->clock.restart();
                act(*d);
                return;
            }
        }
        if (p->clock.elapsed() > timeoutMs) {
            p->timer.stop();
            p->timedOut = true;
            ADD_FAILURE() << "the dialog " << p->name << " did not appear within " << timeoutMs
                          << " ms";
            while (QWidget* modal = QApplication::activeModalWidget()) {
                auto* dialog = qobject_cast<QDialog*>(modal);
                if (!dialog) break;
                dialog->reject();
            }
        }
    });
    p->timer.start();
    return ModalAnswer(std::move(pending));
}
