#include "ui/widgets/DialogKeys.h"

#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Watches the buttons of one dialog. Qt's own "auto default" would make the first button the
// default of a dialog that names none; here only the confirming button ever is one, and a
// focused button only while it has the focus.
class EnterKeyFilter : public QObject {
public:
    EnterKeyFilter(QDialog& dialog, QPushButton* confirm) : QObject(&dialog), m_confirm(confirm) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button) return false;
        switch (event->type()) {
            case QEvent::KeyPress: {
                auto* key = static_cast<QKeyEvent*>(event);
                const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
                const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
                if (!enter || mods != Qt::NoModifier) return false;
                // A held Enter presses once.
                if (!key->isAutoRepeat() && button->isEnabled()) button->click();
                return true;
            }
            case QEvent::FocusIn:
                if (auto* push = qobject_cast<QPushButton*>(button)) push->setDefault(true);
                return false;
            case QEvent::FocusOut:
                if (auto* push = qobject_cast<QPushButton*>(button); push && push != m_confirm) {
                    push->setDefault(false);
                    if (m_confirm) m_confirm->setDefault(true);
                }
                return false;
            default:
                return false;
        }
    }

private:
    QPointer<QPushButton> m_confirm;
};

}  // namespace

void UseEnterKey(QDialog& dialog, QPushButton* confirm) {
    auto* filter = new EnterKeyFilter(dialog, confirm);
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        if (button->window() != &dialog) continue;
        auto* push = qobject_cast<QPushButton*>(button);
        if (!push && !qobject_cast<QRadioButton*>(button)) continue;
        if (push) {
            push->setAutoDefault(false);
            push->setDefault(push == confirm);
        }
        button->installEventFilter(filter);
    }
}
