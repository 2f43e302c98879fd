#include "AppPaths.h"
#include "AppState.h"
#include "CardDocument.h"
#include "CommandPalette.h"
#include "DocumentOpener.h"
#include "MainWindow.h"
#include "QtPrompter.h"
#include "QtSurface.h"
#include "SampleCard.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>

namespace {

bool haveDisplay() {
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY") ||
           qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char** argv) {
    if (!haveDisplay()) {
        std::fputs(
            "tavrin: no display to open its window on (neither DISPLAY nor WAYLAND_DISPLAY is "
            "set).\nStart it from a desktop session, or under a virtual display:\n"
            "  xvfb-run -a build/bin/tavrin\n",
            stderr);
        return 2;
    }
    QApplication app(argc, argv);

    AppState state;
    state.StartDir = WithTrailingSlash(QDir::currentPath());
    state.AppDirectory = AppDir();
    state.Document.ItemDefaults = CardDocument::InitialItemDefaults();

    QtPrompter prompter;
    QtSurface preview;
    for (int slot = 0; slot <= CardDocument::kLastSlot; ++slot) state.Document.ResetItem(slot);
    BuildSampleCard(state.Document, *state.Layout, state.AppDirectory, preview, prompter);
    ApplySheetLayout(state.SheetType, state.Sheet, prompter);
    state.Document.Modified = 0;
    state.Document.EditPointer = state.Document.ItemCount;

    DesktopOpener opener;
    MainWindow window(state, prompter, opener);
    CommandPalette palette(window);
    palette.show();
    window.show();
    const int rc = app.exec();
    QDir::setCurrent(state.StartDir);
    return rc;
}
