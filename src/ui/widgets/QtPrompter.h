#pragma once

#include "ports/Prompter.h"

class QWidget;

// Message boxes on Qt's QMessageBox, over `parent`, or when it is null over the program's active
// window.
class QtPrompter : public Prompter {
public:
    explicit QtPrompter(QWidget* parent = nullptr) : m_parent(parent) {}

    void notify(const QString& text, const QString& title = QString()) override;
    Answer ask(const QString& text, const QString& title, Answer preselected) override;

    // The text as a message box shows it: a carriage return, alone or before a line feed,
    // becomes a line break.
    static QString displayText(const QString& text);

private:
    QWidget* m_parent;
};
