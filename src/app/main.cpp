#include "AppPaths.h"
#include "AppState.h"
#include "CommandPalette.h"
#include "ConfigLocation.h"
#include "DocumentOpener.h"
#include "MainWindow.h"
#include "QtCommonDialogs.h"
#include "QtPrompter.h"

#include <QApplication>
#include <QDir>

#include <csignal>
#include <cstdio>

namespace {

bool haveDisplay() {
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY") ||
           qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char** argv) {
    // A file size limit makes a write fail, reported as a full disk, instead of ending the
    // program in the middle of a save.
    std::signal(SIGXFSZ, SIG_IGN);
    if (!haveDisplay()) {
        std::fputs(
            "tavrin: no display to open its window on (neither DISPLAY nor WAYLAND_DISPLAY is "
            "set).\nStart it from a desktop session, or under a virtual display:\n"
            "  xvfb-run -a build/bin/tavrin\n",
            stderr);
        return 2;
    }
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);  // only a confirmed quit ends the program

    AppState state;
    state.StartDir = WithTrailingSlash(QDir::currentPath());
    state.AppDirectory = AppDir();
    state.ConfigDirectory = ConfigDir();

    QtPrompter prompter;
    QtCommonDialogs dialogs(nullptr);
    DesktopOpener opener;
    MainWindow window(state, prompter, dialogs, opener);
    CommandPalette palette(window);
    window.StartUp(palette);
    window.show();
    const int rc = app.exec();
    QDir::setCurrent(state.StartDir);
    return rc;
}
