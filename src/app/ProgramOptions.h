#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The command line of the program:
//   tavrin [CARD]      opens the card data file CARD after start-up; none: the sample card
//   tavrin --help | --version
// Qt's own options (-platform, -style, ...) are taken by the application object before these
// are read.
struct ProgramOptions {
    QString cardFile;  // empty: start with the sample card
    bool help = false;
    bool version = false;

    // Reads `arguments` (without the program name). On a usage error returns nothing and sets
    // `error` to a one-line reason.
    static std::optional<ProgramOptions> parse(const QStringList& arguments, QString& error);

    // The usage text --help prints.
    static QString usage();

    // What --version prints: the version, then the folders the program takes its own files
    // from and keeps its settings in, as this copy finds them.
    static QString versionText(const QString& appDir, const QString& configDir);
};
