#include "BatchOptions.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QHash>

#include <cmath>

namespace {

bool parseHalfMillimetres(const QString& text, double& value) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || std::fabs(v) > 1000) return false;
    if (std::fabs(v * 2 - std::round(v * 2)) > 1e-9) return false;
    value = std::round(v * 2) / 2;
    return true;
}

// What the options of a command line say, each taken as it stands.
struct Given {
    BatchOptions o;
    bool templ = false;
    bool calibration = false;
    bool dpiGiven = false;
    bool mergeOnly = false;  // --rows, --per-person or --force given
    QString format;          // lower case
    QStringList cards;       // the arguments that are no option, in their order
};

// One option of the tool, written "--name" on the command line.
struct Option {
    const char* name;
    const char* valueName;  // empty: a switch, which takes no value
    // Takes the option's value (empty for a switch) into `g`; false, with the reason in `error`,
    // when the option does not take that value.
    bool (*take)(const QString& value, Given& g, QString& error);
};

const Option kOptions[] = {
    {"sheet", "N",
     [](const QString& value, Given& g, QString& error) {
         bool ok = false;
         const int n = value.toInt(&ok);
         if (!ok || n < 1 || n > 7) {
             error = QStringLiteral("--sheet needs a sheet type 1-7, not \"%1\"").arg(value);
             return false;
         }
         g.o.sheetType = n;
         return true;
     }},
    {"offset", "PX,PY",
     [](const QString& value, Given& g, QString& error) {
         const QStringList parts = value.split(QLatin1Char(','));
         double px = 0, py = 0;
         if (parts.size() != 2 || !parseHalfMillimetres(parts[0], px) ||
             !parseHalfMillimetres(parts[1], py)) {
             error = QStringLiteral(
                         "--offset needs PX,PY in mm in steps of 0.5 (such as -4.5,2), not \"%1\"")
                         .arg(value);
             return false;
         }
         g.o.offsetX = px;
         g.o.offsetY = py;
         return true;
     }},
    {"pdf", "FILE",
     [](const QString& value, Given& g, QString&) {
         g.o.pdfFile = value;
         return true;
     }},
    {"printer", "NAME",
     [](const QString& value, Given& g, QString&) {
         g.o.printerName = value;
         return true;
     }},
    {"template", "",
     [](const QString&, Given& g, QString&) {
         g.templ = true;
         return true;
     }},
    {"calibration", "",
     [](const QString&, Given& g, QString&) {
         g.calibration = true;
         return true;
     }},
    {"export", "FILE",
     [](const QString& value, Given& g, QString&) {
         g.o.exportFile = value;
         return true;
     }},
    {"format", "png|bmp",
     [](const QString& value, Given& g, QString& error) {
         g.format = value.toLower();
         if (g.format != QLatin1String("png") && g.format != QLatin1String("bmp")) {
             error = QStringLiteral("--format needs png or bmp, not \"%1\"").arg(value);
             return false;
         }
         return true;
     }},
    {"dpi", "N",
     [](const QString& value, Given& g, QString& error) {
         bool ok = false;
         const int n = value.toInt(&ok);
         if (!ok || n < 1 || n > 2400) {
             error = QStringLiteral("--dpi needs a resolution 1-2400, not \"%1\"").arg(value);
             return false;
         }
         g.o.dpi = n;
         g.dpiGiven = true;
         return true;
     }},
    {"merge", "TABLE",
     [](const QString& value, Given& g, QString&) {
         g.o.mergeFile = value;
         return true;
     }},
    {"rows", "A-B",
     [](const QString& value, Given& g, QString& error) {
         const QStringList parts = value.split(QLatin1Char('-'));
         bool okA = false, okB = false;
         const int a = parts.value(0).toInt(&okA);
         const int b = parts.size() == 2 ? parts[1].toInt(&okB) : 0;
         if (parts.size() != 2 || !okA || !okB || a < 1 || b < a) {
             error = QStringLiteral(
                         "--rows needs A-B, rows of the table from 1 with A <= B, not "
                         "\"%1\"")
                         .arg(value);
             return false;
         }
         g.o.firstRow = a;
         g.o.lastRow = b;
         g.mergeOnly = true;
         return true;
     }},
    {"per-person", "cell|sheet",
     [](const QString& value, Given& g, QString& error) {
         if (value != QLatin1String("cell") && value != QLatin1String("sheet")) {
             error = QStringLiteral("--per-person needs cell or sheet, not \"%1\"").arg(value);
             return false;
         }
         g.o.sheetPerPerson = value == QLatin1String("sheet");
         g.mergeOnly = true;
         return true;
     }},
    {"force", "",
     [](const QString&, Given& g, QString&) {
         g.o.force = true;
         g.mergeOnly = true;
         return true;
     }},
    {"help", "",
     [](const QString&, Given& g, QString&) {
         g.o.help = true;
         return true;
     }},
    {"version", "",
     [](const QString&, Given& g, QString&) {
         g.o.version = true;
         return true;
     }},
};

const Option& optionNamed(const QString& name) {
    for (const Option& option : kOptions)
        if (name == QLatin1String(option.name)) return option;
    Q_UNREACHABLE();
}

// Reads `arguments`, the beginning of a command line (all of it when `whole`), into `g`, taking
// the values in the order the options are given. False when that beginning is already wrong;
// `error` then says why in a line of the tool's own, taking the last argument for the one at
// fault, as it is when the beginning one argument shorter was right.
//
// An option's value follows it as the next argument, whatever that is, or after "="; "--" ends
// the options; "-" is no option. There are no single-dash options: a word such as "-x" or
// "-sheet" is unknown as a whole.
bool readOptions(const QStringList& arguments, bool whole, Given& g, QString& error) {
    QCommandLineParser parser;
    for (const Option& option : kOptions)
        parser.addOption(QCommandLineOption(QString::fromLatin1(option.name), QString(),
                                            QString::fromLatin1(option.valueName)));
    // The parser's own texts are never shown: its refusal is told from what it found.
    const bool parsed = parser.parse(QStringList(QStringLiteral("tavrin-print")) + arguments);
    const QString last = arguments.isEmpty() ? QString() : arguments.last();
    if (!parser.unknownOptionNames().isEmpty()) {
        // An unknown "--name=VALUE" is answered for its value, as a switch given one is.
        const qsizetype eq = last.indexOf(QLatin1Char('='));
        if (last.startsWith(QLatin1String("--")) && eq > 0)
            error = QStringLiteral("%1 takes no value").arg(last.left(eq));
        else
            error = QStringLiteral("unknown option %1").arg(last);
        return false;
    }
    if (!parsed) {
        // The last option found either waits for its value at the end of the line or is a
        // switch given one after "=".
        const QString name = parser.optionNames().last();
        if (*optionNamed(name).valueName == '\0') {
            error = QStringLiteral("--%1 takes no value").arg(name);
            return false;
        }
        if (whole) {
            error = QStringLiteral("--%1 needs a value").arg(name);
            return false;
        }
    }
    QHash<QString, qsizetype> taken;  // values taken so far, by option
    for (const QString& name : parser.optionNames()) {
        const Option& option = optionNamed(name);
        QString value;
        if (*option.valueName != '\0') {
            const QStringList values = parser.values(name);
            const qsizetype i = taken[name]++;
            if (i >= values.size()) continue;  // the last option, its value still to come
            value = values[i];
        }
        if (!option.take(value, g, error)) return false;
    }
    g.cards = parser.positionalArguments();
    return true;
}

}  // namespace

QString BatchOptions::usage() {
    return QStringLiteral(
        "Usage: tavrin-print [options] [CARD]\n"
        "Prints a card, or the sample card when no CARD is named, on every cell of a sheet.\n"
        "\n"
        "  CARD               a card data file; none: the sample card\n"
        "  --sheet N          sheet type 1-7; without it, the sheet the program uses (the\n"
        "                     user's own sheet when one is chosen there)\n"
        "  --offset PX,PY     printer offset in mm (steps of 0.5)\n"
        "  --pdf FILE         write the page to a PDF file (origin at the paper's edge) instead "
        "of printing;\n"
        "                     - writes it to standard output\n"
        "  --printer NAME     print on that printer instead of the system's default\n"
        "  --template         print the template sheet of the sheet type instead of the card\n"
        "  --calibration      print the calibration sheet\n"
        "  --export FILE      save the card as a picture, BMP or PNG by the file's extension;\n"
        "                     - writes it to standard output, in the format of --format\n"
        "  --format png|bmp   the picture format of --export, whatever the file's name\n"
        "  --dpi N            resolution of --export (default 96)\n"
        "  --merge TABLE      print the card once for every row of TABLE, a CSV or\n"
        "                     tab-separated file (UTF-8 or Shift_JIS) whose first row names\n"
        "                     the columns; {name} in a text line or QR code is the row's value\n"
        "                     of column name ({{ and }} are braces); as many pages as needed\n"
        "  --rows A-B         merge only rows A to B of TABLE (counted from 1, the column\n"
        "                     names not counted)\n"
        "  --per-person cell|sheet\n"
        "                     one cell per row, the rows following each other across the\n"
        "                     sheet (default), or a whole sheet per row\n"
        "  --force            print even when a merged line sticks out of the card\n"
        "  --help, --version\n"
        "\n"
        "The printer's scale correction the program keeps is applied to every page.\n"
        "A file is replaced only when it was written whole; a file that cannot be written whole\n"
        "(a full disk) is left as it was.\n"
        "Before a merge prints, every merged line that sticks out of the card (or has more\n"
        "characters than a card can show) is listed on standard error with its row's values;\n"
        "nothing is cut to fit. Without --force such a merge prints nothing.\n"
        "Exit status: 0 when the page or picture was made, 1 when the card or table could not\n"
        "be read, a merged line sticks out without --force, or nothing could be printed or\n"
        "written, 2 for a usage error.\n");
}

QString BatchOptions::versionText() { return QStringLiteral("tavrin-print " TAVRIN_VERSION "\n"); }

std::optional<QString> BatchOptions::informationAnswer(int argc, const char* const* argv) {
    // Only a line that names --help or --version is read here at all: the others wait for Qt.
    bool asks = false;
    for (int i = 1; i < argc && !asks; ++i) {
        const QByteArray arg(argv[i]);
        asks = arg.startsWith("--help") || arg.startsWith("--version");
    }
    if (!asks) return std::nullopt;
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
    QString error;
    const std::optional<BatchOptions> o = parse(arguments, error);
    if (!o || !(o->help || o->version)) return std::nullopt;
    return o->help ? usage() : versionText();
}

std::optional<BatchOptions> BatchOptions::parse(const QStringList& arguments, QString& error) {
    Given given;
    if (!readOptions(arguments, true, given, error)) {
        // A line with several mistakes is answered with the first, in the order of the arguments:
        // the shortest beginning of the line that is already wrong ends with it.
        for (qsizetype n = 1; n <= arguments.size(); ++n) {
            Given part;
            if (!readOptions(arguments.first(n), n == arguments.size(), part, error))
                return std::nullopt;
        }
    }
    BatchOptions& o = given.o;
    if (o.help || o.version) return o;

    if (given.cards.size() > 1) {
        error = QStringLiteral("only one CARD can be printed at a time");
        return std::nullopt;
    }
    if (!given.cards.isEmpty()) o.cardFile = given.cards.first();
    const bool exporting = !o.exportFile.isEmpty();
    if (int(given.templ) + int(given.calibration) + int(exporting) > 1) {
        error = QStringLiteral("--template, --calibration and --export exclude each other");
        return std::nullopt;
    }
    if (!o.pdfFile.isEmpty() && !o.printerName.isEmpty()) {
        error = QStringLiteral("--pdf and --printer exclude each other");
        return std::nullopt;
    }
    if (exporting && (!o.pdfFile.isEmpty() || !o.printerName.isEmpty())) {
        error = QStringLiteral("--export writes a picture; it takes neither --pdf nor --printer");
        return std::nullopt;
    }
    if (!given.format.isEmpty() && !exporting) {
        error = QStringLiteral("--format is the picture format of --export");
        return std::nullopt;
    }
    if (given.mergeOnly && o.mergeFile.isEmpty()) {
        error = QStringLiteral("--rows, --per-person and --force go with --merge");
        return std::nullopt;
    }
    if (!o.mergeFile.isEmpty() && (given.templ || given.calibration || exporting)) {
        error = QStringLiteral(
            "--merge prints the card; it takes none of --template, "
            "--calibration and --export");
        return std::nullopt;
    }
    if (given.dpiGiven && !exporting) {
        error = QStringLiteral("--dpi is the resolution of --export");
        return std::nullopt;
    }
    if ((given.templ || given.calibration) && !o.cardFile.isEmpty()) {
        error = QStringLiteral("--template and --calibration print no card; CARD is not used");
        return std::nullopt;
    }
    if (given.calibration && (o.sheetType || o.offsetX)) {
        error = QStringLiteral("the calibration sheet uses neither --sheet nor --offset");
        return std::nullopt;
    }
    if (exporting) {
        const QString suffix =
            given.format.isEmpty() ? QFileInfo(o.exportFile).suffix().toLower() : given.format;
        if (o.exportFile == QLatin1String("-") && given.format.isEmpty()) {
            error = QStringLiteral("--export - needs --format png or --format bmp");
            return std::nullopt;
        }
        if (suffix == QLatin1String("bmp")) {
            o.exportFormat = "BMP";
        } else if (suffix == QLatin1String("png")) {
            o.exportFormat = "PNG";
        } else {
            error = QStringLiteral("--export needs a file name ending in .bmp or .png");
            return std::nullopt;
        }
        if (o.offsetX) {
            error = QStringLiteral("--offset applies to printing, not to --export");
            return std::nullopt;
        }
    }
    o.task = given.templ         ? Task::PrintTemplate
             : given.calibration ? Task::PrintCalibration
             : exporting         ? Task::Export
                                 : Task::PrintCard;
    return o;
}
