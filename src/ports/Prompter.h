#pragma once

#include <QString>

// Every message the program shows goes through this interface. Texts are used as they stand;
// a carriage return (character 13) inside a text is a line break.
class Prompter {
public:
    enum class Answer { Yes, No };

    virtual ~Prompter() = default;

    // A notice with an OK button. An empty title shows the application title.
    virtual void notify(const QString& text, const QString& title = QString()) = 0;
    // A Yes/No question; `preselected` is the button that Enter presses.
    virtual Answer ask(const QString& text, const QString& title, Answer preselected) = 0;

    // The title of every message box that names none.
    static QString defaultTitle() { return QStringLiteral("タヴリン32"); }
    static QString titleOrDefault(const QString& title) {
        return title.isEmpty() ? defaultTitle() : title;
    }
};
