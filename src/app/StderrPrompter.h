#pragma once

#include "ports/Prompter.h"

// Messages of the batch tool: every notice goes to standard error as it stands, a carriage
// return inside it written as a line break. The tool never asks; a question would be answered
// with its preselected button, and is written out as well.
class StderrPrompter : public Prompter {
public:
    void notify(const QString& text, const QString& title = QString()) override;
    Answer ask(const QString& text, const QString& title, Answer preselected) override;

    int count() const { return m_count; }

private:
    int m_count = 0;
};
