#include "ProgramOptions.h"

std::optional<ProgramOptions> ProgramOptions::parse(const QStringList& arguments, QString& error) {
    ProgramOptions o;
    QStringList cards;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (arg == QLatin1String("--")) {
            cards += arguments.mid(i + 1);
            break;
        }
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h"))
            o.help = true;
        else if (arg == QLatin1String("--version"))
            o.version = true;
        else if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            error = QStringLiteral("unknown option %1").arg(arg);
            return std::nullopt;
        } else
            cards += arg;
    }
    if (cards.size() > 1) {
        error = QStringLiteral("one card data file at a time (%1 given)").arg(cards.size());
        return std::nullopt;
    }
    if (!cards.isEmpty()) o.cardFile = cards.first();
    return o;
}

QString ProgramOptions::usage() {
    return QStringLiteral(
        "Usage: tavrin [CARD]\n"
        "Lays out a Japanese business card and prints it on a sheet of cards.\n"
        "\n"
        "  CARD               a card data file (.tvr) to open after start-up, read as the\n"
        "                     file command reads it; none: the sample card\n"
        "  --help, --version\n"
        "\n"
        "Each start is a program of its own: a second 'tavrin CARD' while one runs opens a\n"
        "second window with that card, and the two do not share unsaved changes.\n"
        "Qt's own options (-platform NAME, -style NAME, ...) are taken as well.\n");
}

QString ProgramOptions::versionText(const QString& appDir, const QString& configDir) {
    return QStringLiteral("tavrin " TAVRIN_VERSION
                          "\n"
                          "Program files: %1\n"
                          "Help pages: %1help/index.html\n"
                          "Settings: %2tavrin.cfg, %2Tavrin.Pos\n")
        .arg(appDir, configDir);
}
