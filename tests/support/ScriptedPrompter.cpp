/*
 * Logs notices and questions in one list, in the order they come, while only questions use up
 * scripted answers.
 */
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>

void ScriptedPrompter::notify(const QString& text, const QString& title) {
    m_messages.push_back({false, text, titleOrDefault(title), Answer::No});
}

Prompter::Answer ScriptedPrompter::ask(const QString& text, const QString& title,
                                       Answer preselected) {
    // Recorded before the script is checked, so an unscripted question still shows up in
    // messages() and texts().
    m_messages.push_back({true, text, titleOrDefault(title), preselected});
    if (m_script.empty()) {
        ADD_FAILURE() << "unscripted question: " << text.toStdString();
        return Answer::No;
    }
    const Answer a = m_script.front();
    m_script.pop_front();
    return a;
}

QStringList ScriptedPrompter::texts() const {
    QStringList t;
    for (const Message& m : m_messages) t << m.text;
    return t;
}
