/*
 * Shows messages and yes-or-no questions in modal boxes, with their line ends made uniform first.
 */
#include "ui/widgets/QtPrompter.h"

#include "ui/widgets/DialogParent.h"

#include <QMessageBox>

QString QtPrompter::displayText(const QString& text) {
    QString shown = text;
    // Pairs go first: otherwise "\r\n" would end up as two line breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

void QtPrompter::notify(const QString& text, const QString& title) {
    QMessageBox box(QMessageBox::NoIcon, titleOrDefault(title), displayText(text), QMessageBox::Ok,
                    DialogParent(m_parent));
    box.exec();
}

Prompter::Answer QtPrompter::ask(const QString& text, const QString& title, Answer preselected) {
    QMessageBox box(QMessageBox::Question, titleOrDefault(title), displayText(text),
                    QMessageBox::Yes | QMessageBox::No, DialogParent(m_parent));
    box.setDefaultButton(preselected == Answer::Yes ? QMessageBox::Yes : QMessageBox::No);
    // Whatever ends the box other than Yes, such as Escape, counts as No, even when Yes was
    // preselected.
    return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
}
