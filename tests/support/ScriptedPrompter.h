#pragma once

#include "ports/Prompter.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

// Message boxes for tests: records every message in order and answers questions from a script.
// A question the script has no answer for fails the test and is answered No.
class ScriptedPrompter : public Prompter {
public:
    struct Message {
        bool question = false;
        QString text;
        QString title;  // as the box shows it (the application title when none was given)
        Answer preselected = Answer::No;
    };

    void notify(const QString& text, const QString& title = QString()) override;
    Answer ask(const QString& text, const QString& title, Answer preselected) override;

    void answer(Answer a) { m_script.push_back(a); }
    const std::vector<Message>& messages() const { return m_messages; }
    QStringList texts() const;
    void clear() { m_messages.clear(); }

private:
    std::vector<Message> m_messages;
    std::deque<Answer> m_script;
};
