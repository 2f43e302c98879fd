#pragma once

#include <QWidget>

class MainWindow;

// The floating window "palet" with large buttons for the most used commands. Each button
// triggers the main window's command of the same meaning and nothing else; the palette has no
// state of its own. Closing it closes only the palette.
class CommandPalette : public QWidget {
    Q_OBJECT
public:
    explicit CommandPalette(MainWindow& main);

protected:
    bool event(QEvent* event) override;
};
