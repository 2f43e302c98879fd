#pragma once

// One run of the program as a window test drives it: its state, the scripted doubles at its
// edges (messages, common dialogs, opening a document), the main window and its palette. A test
// sets the state's folders and the card first, then makes the window; the window and the
// palette go before the state they refer to.
#include "support/RecordingOpener.h"
#include "support/ScriptedCommonDialogs.h"
#include "support/ScriptedPrompter.h"
#include "ui/AppState.h"
#include "ui/mainwindow/CommandPalette.h"
#include "ui/mainwindow/MainWindow.h"

#include <QString>

#include <cstddef>
#include <memory>

struct TestProgram {
    AppState state;
    ScriptedPrompter prompter;
    ScriptedCommonDialogs dialogs;
    RecordingOpener opener;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<CommandPalette> palette;

    void makeWindow() { window = std::make_unique<MainWindow>(state, prompter, dialogs, opener); }
    void makeWindowAndPalette() {
        makeWindow();
        palette = std::make_unique<CommandPalette>(*window);
    }
    // Triggers the main window's command `name` (the name of its menu entry).
    void run(const char* name) { window->command(QString::fromLatin1(name))->trigger(); }
    CardItem& slot(int s) { return state.Document.ItemTable[static_cast<std::size_t>(s)]; }
};
