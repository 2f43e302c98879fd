#include "app/ProgramOptions.h"

#include <QCommandLineParser>

namespace {

// The options the application objects take out of the command line themselves. The parser
// knows them so that their values are not read as a card; --help-all lists them.
struct QtOption {
    const char* name;
    const char* valueName;  // nullptr: a switch
    const char* description;
    bool joined = false;  // Qt takes its value after "=" as well as after a space
};
constexpr QtOption kQtOptions[] = {
    {"platform", "name[:options]", "The window system to use (xcb, wayland, offscreen, ...)."},
    {"platformpluginpath", "path", "Where to look for window system plug-ins."},
    {"platformtheme", "name", "The platform theme to use."},
    {"plugin", "name", "An additional input plug-in to load."},
    {"qmljsdebugger", "options", "Turns on the QML debugger.", true},
    {"qwindowgeometry", "geometry", "The position and size of the first window."},
    {"qwindowicon", "icon", "The icon of the windows."},
    {"qwindowtitle", "title", "The title of the first window."},
    {"reverse", nullptr, "Lays the windows out from right to left."},
    {"session", "session", "Restores the program from an earlier session."},
    {"display", "host:screen", "The X display to use."},
    {"geometry", "geometry", "The position and size of the first window (X11)."},
    {"style", "style", "The widget style (Fusion, Windows, ...).", true},
    {"stylesheet", "file", "A style sheet for the widgets.", true},
    {"widgetcount", nullptr, "Prints the number of widgets left at the end."},
};

const QString kCard = QStringLiteral("CARD");

struct Parser {
    QCommandLineParser parser;
    QCommandLineOption help = parser.addHelpOption();
    QCommandLineOption version = parser.addVersionOption();

    explicit Parser(bool showQtOptions) {
        // Qt's options are written with one dash: -platform, -style.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.setApplicationDescription(
            QStringLiteral("Lays out a Japanese business card and prints it on a sheet of cards."));
        parser.addPositionalArgument(kCard,
                                     QStringLiteral("a card data file (.tvr) to open after "
                                                    "start-up, read as the file command reads "
                                                    "it; none: the sample card"),
                                     QStringLiteral("[CARD]"));
        for (const QtOption& q : kQtOptions) {
            QCommandLineOption o(QString::fromLatin1(q.name), QString::fromUtf8(q.description));
            if (q.valueName) o.setValueName(QString::fromLatin1(q.valueName));
            if (!showQtOptions) o.setFlags(QCommandLineOption::HiddenFromHelp);
            parser.addOption(o);
        }
    }
};

// The argument of `arguments` that names the unknown option `name`, as the user wrote it.
QString writtenAs(const QStringList& arguments, const QString& name) {
    for (const QString& arg : arguments) {
        if (arg == QLatin1String("--")) break;
        QString bare = arg.section(QLatin1Char('='), 0, 0);
        while (bare.startsWith(QLatin1Char('-'))) bare.remove(0, 1);
        if (bare == name && arg.startsWith(QLatin1Char('-')))
            return arg.section(QLatin1Char('='), 0, 0);
    }
    return QStringLiteral("--") + name;
}

// A Qt option written "-platform=NAME" where Qt takes only "-platform NAME": Qt would leave it
// in the command line unread. Empty when there is none.
QString valueQtWouldNotTake(const QStringList& arguments) {
    for (const QString& arg : arguments) {
        if (arg == QLatin1String("--")) break;
        if (!arg.startsWith(QLatin1Char('-')) || !arg.contains(QLatin1Char('='))) continue;
        QString name = arg.section(QLatin1Char('='), 0, 0);
        while (name.startsWith(QLatin1Char('-'))) name.remove(0, 1);
        for (const QtOption& q : kQtOptions) {
            if (q.valueName && !q.joined && name == QLatin1String(q.name))
                return QStringLiteral("%1: Qt takes the value of -%2 after a space (-%2 %3)")
                    .arg(arg, name, QString::fromLatin1(q.valueName));
        }
    }
    return {};
}

}  // namespace

std::optional<ProgramOptions> ProgramOptions::parse(const QStringList& arguments, QString& error) {
    Parser p(false);
    // The parser takes the first argument as the program's name.
    if (!p.parser.parse(QStringList{QStringLiteral("tavrin")} + arguments)) {
        const QStringList unknown = p.parser.unknownOptionNames();
        error =
            unknown.isEmpty()
                ? p.parser.errorText()
                : QStringLiteral("unknown option %1").arg(writtenAs(arguments, unknown.first()));
        return std::nullopt;
    }
    error = valueQtWouldNotTake(arguments);
    if (!error.isEmpty()) return std::nullopt;
    const QStringList cards = p.parser.positionalArguments();
    if (cards.size() > 1) {
        error = QStringLiteral("one card data file at a time (%1 given)").arg(cards.size());
        return std::nullopt;
    }
    ProgramOptions o;
    o.help = p.parser.isSet(p.help);
    o.helpAll = p.parser.isSet(QStringLiteral("help-all"));
    o.version = p.parser.isSet(p.version);
    if (!cards.isEmpty()) o.cardFile = cards.first();
    return o;
}

QString ProgramOptions::usage(bool qtOptions) {
    QString text = Parser(qtOptions).parser.helpText();
    // The parser names the program as it was started (a path, perhaps); the help names it as a
    // user types it.
    const qsizetype start = text.indexOf(QLatin1String("Usage: "));
    const qsizetype end = text.indexOf(QLatin1String(" [options]"));
    if (start == 0 && end > start) text.replace(7, end - 7, QStringLiteral("tavrin"));
    return text + QStringLiteral(
                      "\n"
                      "Each start is a program of its own: a second 'tavrin CARD' while one runs "
                      "opens a\nsecond window with that card, and the two do not share unsaved "
                      "changes.\n"
                      "Qt's own options (-platform NAME, -style NAME, ...) are taken as well; "
                      "--help-all\nlists them.\n");
}

QString ProgramOptions::versionText(const QString& appDir, const QString& configDir) {
    return QStringLiteral("tavrin " TAVRIN_VERSION
                          "\n"
                          "Program files: %1\n"
                          "Help pages: %1help/index.html\n"
                          "Settings: %2tavrin.cfg, %2Tavrin.Pos\n")
        .arg(appDir, configDir);
}
