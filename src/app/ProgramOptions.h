#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The command line of the program:
//   tavrin [CARD]      opens the card data file CARD after start-up; none: the sample card
//   tavrin --help | --help-all | --version
// One QCommandLineParser reads it, before any application object exists, so that the
// information options answer without a display. Qt's own options (-platform, -style, ...) are
// known to it as well and left in argv for the application object to take.
struct ProgramOptions {
    QString cardFile;  // empty: start with the sample card
    bool help = false;
    bool helpAll = false;  // the help with Qt's own options
    bool version = false;

    // Reads `arguments` (without the program name). On a usage error returns nothing and sets
    // `error` to a one-line reason.
    static std::optional<ProgramOptions> parse(const QStringList& arguments, QString& error);

    // The usage text --help prints; with `qtOptions`, what --help-all prints.
    static QString usage(bool qtOptions = false);

    // What --version prints: the version, then the folders the program takes its own files
    // from and keeps its settings in, as this copy finds them.
    static QString versionText(const QString& appDir, const QString& configDir);
};
