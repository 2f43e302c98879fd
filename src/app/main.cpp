#include "app/FirstPaintMarker.h"
#include "app/ProgramOptions.h"
#include "files/ConfigLocation.h"
#include "system/AppPaths.h"
#include "system/DocumentOpener.h"
#include "ui/AppState.h"
#include "ui/mainwindow/CommandPalette.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/widgets/DeferredIconStyle.h"
#include "ui/widgets/QtCommonDialogs.h"
#include "ui/widgets/QtPrompter.h"
#include "ui/widgets/QtTranslations.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <csignal>
#include <cstdio>

namespace {

bool haveDisplay() {
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY") ||
           qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

void say(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
}

}  // namespace

int main(int argc, char** argv) {
    // A file size limit makes a write fail, reported as a full disk, instead of ending the
    // program in the middle of a save.
    std::signal(SIGXFSZ, SIG_IGN);
    // The command line is read once, before any application object, so that a wrong one and the
    // information options answer without a display; Qt's own options stay in argv for the
    // application object to take.
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments += QString::fromLocal8Bit(argv[i]);
    QString error;
    const std::optional<ProgramOptions> options = ProgramOptions::parse(arguments, error);
    if (!options) {
        say(stderr, QStringLiteral("tavrin: %1\nTry 'tavrin --help'.\n").arg(error));
        return 2;
    }
    if (options->help || options->helpAll || options->version) {
        QCoreApplication app(argc, argv);  // for the program's folder
        say(stdout, options->version ? ProgramOptions::versionText(AppDir(), ConfigDir())
                                     : ProgramOptions::usage(options->helpAll));
        return 0;
    }
    if (!haveDisplay()) {
        std::fputs(
            "tavrin: no display to open its window on (neither DISPLAY nor WAYLAND_DISPLAY is "
            "set).\nStart it from a desktop session, or under a virtual display:\n"
            "  xvfb-run -a build/bin/tavrin\n",
            stderr);
        return 2;
    }
    QApplication app(argc, argv);
    app.setStyle(new DeferredIconStyle);   // owned by the application
    app.setQuitOnLastWindowClosed(false);  // only a confirmed quit ends the program
    InstallQtJapanese(app);
    app.setDesktopFileName(QStringLiteral("jp.example.tavrin"));  // its menu entry and icon

    AppState state;
    state.StartDir = WithTrailingSlash(QDir::currentPath());
    state.AppDirectory = AppDir();
    state.ConfigDirectory = ConfigDir();

    QtPrompter prompter;
    QtCommonDialogs dialogs(nullptr);
    DesktopOpener opener;
    MainWindow window(state, prompter, dialogs, opener);
    CommandPalette palette(window);
    window.StartUp(palette, true);
    if (FirstPaintMarker::requested()) new FirstPaintMarker(window);  // owned by the window
    window.show();
    if (!options->cardFile.isEmpty()) {
        // After start-up, over the shown window, as if read from the file command's dialog.
        const QString card = QFileInfo(options->cardFile).absoluteFilePath();
        QTimer::singleShot(0, &window, [&window, card] { window.OpenCardFile(card); });
    }
    const int rc = app.exec();
    QDir::setCurrent(state.StartDir);
    return rc;
}
