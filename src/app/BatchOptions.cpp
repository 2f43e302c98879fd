/*
 * Turns the command line of tavrin-print into a BatchOptions, or into the reason why it is wrong,
 * and makes the help text. One table, kOptions, drives both: readOptions looks each option up
 * there and lets its take function check and store the value, and usage lists the same entries.
 * parse then judges which options go together, which needs the whole line read, and derives the
 * picture format and the task. The first mistake ends the work, so one reason is reported at a
 * time. No file is opened here.
 */
#include "app/BatchOptions.h"

#include "app/BatchOptions_TwoSided.h"

#include <QFileInfo>

#include <cmath>

namespace {

// Doubling the number turns steps of 0.5 into whole numbers: -4.5 gives -9 and passes, 0.3 gives
// 0.6, which is 0.4 from the nearest whole number, and is refused. The value is stored rounded,
// free of the tolerance's remainder, and stays untouched on failure. The limit of 1000 is only a
// coarse bound; the sheet's own range is not known here.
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
    // This and calibration stay out of the options until parse has seen that they do not meet each
    // other or --export; only then do they become a task.
    bool templ = false;
    bool calibration = false;
    // Needed because --dpi 96 cannot be told from the default by its value.
    bool dpiGiven = false;
    // --copies-column sets it too. A flag is needed because --per-person cell stores the same
    // value as leaving the option out.
    bool mergeOnly = false;  // --rows or --per-person given
    // Empty means that --format was not given; parse then goes by the file's extension.
    QString format;          // lower case
    QStringList cards;       // the arguments that are no option, in their order
};

// One option of the tool, written "--name" on the command line.
struct Option {
    // Without the dashes, as optionNamed compares it; usage puts them in front again.
    const char* name;
    const char* valueName;  // empty: a switch, which takes no value
    const char* help;       // what --help says of it; "\n" starts a line under the first
    // Takes the option's value (empty for a switch) into `g`; false, with the reason in `error`,
    // when the option does not take that value.
    bool (*take)(const QString& value, Given& g, QString& error);
};

// The order here is the order of --help. The take functions capture nothing, which lets them be
// plain function pointers in a constant table; all they change is the Given they are handed and
// the error text. Each checks its own value alone, since options later on the line are not known
// yet. What depends on other options belongs in parse.
const Option kOptions[] = {
    {"sheet", "N",
     "sheet type 1-7; without it, the sheet the program uses (the\n"
     "user's own sheet when one is chosen there)",
     [](const QString& value, Given& g, QString& error) {
         // toInt takes the whole text or nothing, so "3a" is refused and not read as 3.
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
     "printer offset in mm (steps of 0.5), within what the printer\n"
     "position dialog allows on the sheet: PX from minus the left\n"
     "margin to 20, PY from minus twice the top margin to 20",
     [](const QString& value, Given& g, QString& error) {
         // Both numbers are read into locals first, so that a bad second one leaves no half offset
         // behind. As the two are stored together, parse can test offsetX alone to see whether
         // --offset was given.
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
     "write the page to a PDF file (origin at the paper's edge) instead of printing;\n"
     "- writes it to standard output",
     [](const QString& value, Given& g, QString&) {
         g.o.pdfFile = value;
         return true;
     }},
    {"printer", "NAME", "print on that printer instead of the system's default",
     [](const QString& value, Given& g, QString&) {
         g.o.printerName = value;
         return true;
     }},
    {"template", "", "print the template sheet of the sheet type instead of the card",
     [](const QString&, Given& g, QString&) {
         g.templ = true;
         return true;
     }},
    {"calibration", "",
     "print the calibration sheet; with --duplex, the duplex\n"
     "calibration sheet (front and back) for that edge",
     [](const QString&, Given& g, QString&) {
         g.calibration = true;
         return true;
     }},
    {"export", "FILE",
     "save the card as a picture, BMP or PNG by the file's extension;\n"
     "- writes it to standard output, in the format of --format",
     [](const QString& value, Given& g, QString&) {
         g.o.exportFile = value;
         return true;
     }},
    {"format", "png|bmp", "the picture format of --export, whatever the file's name",
     [](const QString& value, Given& g, QString& error) {
         // Lower case from the start, so that "PNG" is taken and parse can compare it like a
         // file's extension. The message quotes the value as it was typed.
         g.format = value.toLower();
         if (g.format != QLatin1String("png") && g.format != QLatin1String("bmp")) {
             error = QStringLiteral("--format needs png or bmp, not \"%1\"").arg(value);
             return false;
         }
         return true;
     }},
    {"dpi", "N", "resolution of --export (default 96)",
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
     "print the card once for every row of TABLE, a CSV or\n"
     "tab-separated file (UTF-8 or Shift_JIS) or a workbook (.xlsx,\n"
     ".ods) whose first row names the columns, or an address book\n"
     "(.vcf, a row per contact); {name} in a text line, QR code or\n"
     "barcode is the row's value of column name ({{ and }} are\n"
     "braces), {連番} or {連番:START:STEP:WIDTH} numbers the printed\n"
     "cards (a column named so comes first); as many pages as needed",
     [](const QString& value, Given& g, QString&) {
         g.o.mergeFile = value;
         return true;
     }},
    {"rows", "A-B",
     "merge only rows A to B of TABLE (counted from 1, the column\n"
     "names not counted)",
     [](const QString& value, Given& g, QString& error) {
         // "3-7" splits into two parts. "5" gives one and "-3-7" gives three, and both are
         // refused, so a single row is written "5-5". value(0) and the size test keep the reading
         // inside the list. Whether the table has that many rows is seen only in RunBatchMerge,
         // once the table is read.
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
     "one cell per row, the rows following each other across the\n"
     "sheet (default), or a whole sheet per row",
     [](const QString& value, Given& g, QString& error) {
         // Compared as typed: "Sheet" is refused, unlike the value of --format.
         if (value != QLatin1String("cell") && value != QLatin1String("sheet")) {
             error = QStringLiteral("--per-person needs cell or sheet, not \"%1\"").arg(value);
             return false;
         }
         g.o.sheetPerPerson = value == QLatin1String("sheet");
         g.mergeOnly = true;
         return true;
     }},
    {"condense", "MIN",
     "condense a merged line that would stick out of the card\n"
     "on the right just enough to end inside it, to no less than MIN\n"
     "percent (50-100) of its own width ratio; a line that would need\n"
     "less is reported as sticking out",
     [](const QString& value, Given& g, QString& error) {
         bool ok = false;
         const int n = value.trimmed().toInt(&ok);
         if (!ok || n < 50 || n > 100) {
             error = QStringLiteral("--condense needs a percentage 50-100, not \"%1\"").arg(value);
             return false;
         }
         // Kept as a whole percentage, which RunBatchMerge divides by 100. As the least value
         // taken is 50, parse can read anything above 0 as given.
         g.o.condenseMinimum = n;
         return true;
     }},
    {"copies-column", "NAME",
     "the number of cards each row of TABLE wants, from its column\n"
     "NAME (a whole number from 1): that many cells, or with\n"
     "--per-person sheet as many whole sheets as hold them; at most\n"
     "10000 pages in all",
     [](const QString& value, Given& g, QString& error) {
         if (value.isEmpty()) {
             error = QStringLiteral("--copies-column needs the name of a column of TABLE");
             return false;
         }
         g.o.copiesColumn = value;
         g.mergeOnly = true;
         return true;
     }},
    {"table-sheet", "NAME",
     "the sheet of a workbook TABLE to merge (default: the first\n"
     "sheet it shows)",
     [](const QString& value, Given& g, QString& error) {
         // An empty name stands for "not given" in parse and RunBatchMerge. Taken here, it would
         // quietly merge the default sheet instead.
         if (value.isEmpty()) {
             error = QStringLiteral("--table-sheet needs the name of a sheet");
             return false;
         }
         g.o.tableSheet = value;
         return true;
     }},
    {"force", "",
     "print even when a line, QR code or barcode cannot be printed\n"
     "whole, or a merged line sticks out of the card",
     [](const QString&, Given& g, QString&) {
         g.o.force = true;
         return true;
     }},
    {"back", "CARD",
     "the front of card file CARD is the back of every card (a\n"
     "company's common back)",
     [](const QString& value, Given& g, QString& error) {
         if (value.isEmpty()) {
             error = QStringLiteral("--back needs the card file whose front is the back");
             return false;
         }
         g.o.backFile = value;
         return true;
     }},
    {"side", "front|back|both",
     "the sides printed (default: both when the card has a back,\n"
     "else the front); the front page comes first, then the back page",
     [](const QString& value, Given& g, QString& error) { return TakeSide(value, g.o, error); }},
    {"duplex", "long|short",
     "the edge the sheet turns over between front and back (default:\n"
     "the one the window's duplex calibration kept, else long: left and\n"
     "right change places, as A4 portrait is bound)",
     [](const QString& value, Given& g, QString& error) { return TakeDuplex(value, g.o, error); }},
    {"back-offset", "DX,DY",
     "move the back page's content DX mm right and DY mm down as\n"
     "seen on the back page (steps of 0.5, -10 to 10), where the\n"
     "printer feeds the second side off (default: the offset the\n"
     "window's duplex calibration kept, else 0,0)",
     [](const QString& value, Given& g, QString& error) {
         return TakeBackOffset(value, g.o, error);
     }},
    {"print-shop", "FILE",
     "write the card for a print shop instead of printing: a PDF/X-1a\n"
     "file in CMYK, one page per card (per row with --merge), the\n"
     "trim plus 3 mm of bleed, with TrimBox and BleedBox; items closer\n"
     "than 3 mm to the trim are listed on standard error",
     [](const QString& value, Given& g, QString& error) {
         // parse knows a print shop run by this name not being empty, so an empty one would turn
         // the run into ordinary printing.
         if (value.isEmpty()) {
             error = QStringLiteral("--print-shop needs the name of the PDF file");
             return false;
         }
         g.o.printShopFile = value;
         return true;
     }},
    {"trim", "WxH",
     "the finished size of --print-shop in mm (such as 91x55);\n"
     "without it, the card's size on the sheet",
     [](const QString& value, Given& g, QString& error) {
         // Lower case first, so that "91X55" splits like "91x55" into 91 and 55. The ranges below
         // are written as negated conditions because a value that is not a number fails every
         // comparison and is refused that way too.
         const QStringList parts = value.toLower().split(QLatin1Char('x'));
         bool okW = false, okH = false;
         const double w = parts.value(0).trimmed().toDouble(&okW);
         const double h = parts.size() == 2 ? parts[1].trimmed().toDouble(&okH) : 0;
         if (parts.size() != 2 || !okW || !okH || !(w >= 10 && w <= 500) ||
             !(h >= 10 && h <= 500)) {
             error = QStringLiteral(
                         "--trim needs WxH in mm from 10 to 500 (such as 91x55), not "
                         "\"%1\"")
                         .arg(value);
             return false;
         }
         // Width and height are set together, so parse tests the width alone.
         g.o.trimWidth = w;
         g.o.trimHeight = h;
         return true;
     }},
    {"marks", "", "add Japanese trim marks around the bleed of --print-shop",
     [](const QString&, Given& g, QString&) {
         g.o.marks = true;
         return true;
     }},
    {"help", "", "print this text and end",
     [](const QString&, Given& g, QString&) {
         // Reading goes on after this, so a wrong option later on the line is still an error.
         g.o.help = true;
         return true;
     }},
    {"version", "", "print the program's version and end",
     [](const QString&, Given& g, QString&) {
         g.o.version = true;
         return true;
     }},
};

// The name comes without its dashes and must match in full and in case; abbreviations are not
// known. The empty name of "--=x" matches no entry and gives null like any unknown one.
const Option* optionNamed(QStringView name) {
    for (const Option& option : kOptions)
        if (name == QLatin1String(option.name)) return &option;
    return nullptr;
}

// Reads `arguments` into `g` in one pass, taking each value as its option comes. False at the
// first argument that is wrong, with the reason in `error` in a line of the tool's own.
//
// An option's value follows it as the next argument, whatever that is, or after "="; "--" ends
// the options; "-" is no option. There are no single-dash options: a word such as "-x" or
// "-sheet" is unknown as a whole.
bool readOptions(const QStringList& arguments, Given& g, QString& error) {
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        // What follows is taken as cards even when it starts with a dash: "-- -old.card" names the
        // card "-old.card".
        if (arg == QLatin1String("--")) {
            g.cards += arguments.mid(i + 1);
            return true;
        }
        // A lone "-" counts as a card here, and so does an empty argument. How many cards are
        // allowed is left to parse.
        if (!arg.startsWith(QLatin1Char('-')) || arg.size() == 1) {
            g.cards += arg;
            continue;
        }
        // The first "=" divides name and value, so a value may hold more of them:
        // "--copies-column=a=b" asks for the column "a=b".
        const qsizetype eq = arg.indexOf(QLatin1Char('='));
        const bool dashed = arg.startsWith(QLatin1String("--"));
        // For "--sheet=3" the "=" is at 7, so five characters from 2 on give "sheet"; -1 takes the
        // rest when there is no "=". The view points into the argument itself, which stays in the
        // list while the name is used.
        const QStringView name =
            dashed ? QStringView(arg).mid(2, eq < 0 ? -1 : eq - 2) : QStringView();
        const Option* option = dashed ? optionNamed(name) : nullptr;
        // An unknown "--name=VALUE" is answered for its value, as a switch given one is.
        if (!option) {
            error = dashed && eq > 0 ? QStringLiteral("%1 takes no value").arg(arg.left(eq))
                                     : QStringLiteral("unknown option %1").arg(arg);
            return false;
        }
        QString value;
        // A switch refuses even "--force=", since it is the "=" that counts and not what follows
        // it.
        if (*option->valueName == '\0') {
            if (eq >= 0) {
                error = QStringLiteral("--%1 takes no value").arg(name);
                return false;
            }
        } else if (eq >= 0) {
            // This may be empty, as in "--pdf="; whether that will do is up to the option's take
            // function.
            value = arg.mid(eq + 1);
        } else if (i + 1 < arguments.size()) {
            // Stepping i here keeps the loop from reading the value again as a card or an option.
            value = arguments[++i];
        } else {
            error = QStringLiteral("--%1 needs a value").arg(name);
            return false;
        }
        // Values are stored as they come, so an option given twice keeps its last value. After a
        // failure g is partly filled; parse drops it.
        if (!option->take(value, g, error)) return false;
    }
    return true;
}

// Where the description of an option starts on a line of --help.
constexpr qsizetype kHelpColumn = 21;

// The label is indented by 2 and the description starts at column 21, with at least one space
// between. A label of 18 characters just fits, with 1 space after it. "--back-offset DX,DY" has
// 19, so its description starts on the next line. Further lines of the description are indented to
// the same column.
void addHelpEntry(QString& text, const QString& label, const char* help) {
    text += QStringLiteral("  ") + label;
    if (label.size() + 3 > kHelpColumn)
        text += QLatin1Char('\n') + QString(kHelpColumn, QLatin1Char(' '));
    else
        text += QString(kHelpColumn - 2 - label.size(), QLatin1Char(' '));
    text += QString::fromUtf8(help).replace(
        QLatin1Char('\n'), QLatin1Char('\n') + QString(kHelpColumn, QLatin1Char(' ')));
    text += QLatin1Char('\n');
}

}  // namespace

// The option list comes from kOptions and so follows a change there by itself. The prose around it
// is fixed text and has to be kept in step by hand, as do limits such as 1-7 in the table's help
// texts.
QString BatchOptions::usage() {
    QString text = QStringLiteral(
        "Usage: tavrin-print [options] [CARD]\n"
        "Prints a card, or the sample card when no CARD is named, on every cell of a sheet.\n"
        "\n");
    addHelpEntry(text, QStringLiteral("CARD"), "a card data file; none: the sample card");
    for (const Option& option : kOptions) {
        // An entry with an empty help text would be accepted on the command line but left out of
        // this list.
        if (*option.help == '\0') continue;
        QString label = QStringLiteral("--") + QLatin1String(option.name);
        if (*option.valueName != '\0') label += QLatin1Char(' ') + QLatin1String(option.valueName);
        addHelpEntry(text, label, option.help);
    }
    return text +
           QStringLiteral(
               "\n"
               "A card file is read as the program's file command reads it: a line that sticks\n"
               "out of the card is moved back onto it (and shortened when it is wider than the\n"
               "card), with the program's messages on standard error.\n"
               "The printer's scale correction the program keeps is applied to every page.\n"
               "A file is replaced only when it was written whole; a file that cannot be written\n"
               "whole (a full disk) is left as it was.\n"
               "A line of more than 127 characters (only its first characters can be printed)\n"
               "and a QR code whose content no QR code holds or a barcode whose text it cannot\n"
               "carry (neither can be printed at all) are named on standard error; without\n"
               "--force nothing is printed or exported, with it the rest of the card is.\n"
               "Before a merge prints, every merged line that sticks out of the card (or has more\n"
               "characters than a card can show), every merged QR code too full to print and\n"
               "every merged barcode whose text it cannot carry is listed on standard error\n"
               "with its row's values; nothing is cut to fit. Without --force such a merge\n"
               "prints nothing.\n"
               "A serial number counts every printed card of the merge, cell by cell and sheet\n"
               "by sheet, from START (default 1) by STEP (default 1), with at least WIDTH digits\n"
               "(zeros in front); a card with one is refused without --merge.\n"
               "Two-sided cards: each back cell is printed behind its front cell for the edge\n"
               "the sheet turns over. A printer that prints both sides is asked to; one that\n"
               "does not prints the fronts, then asks you to put the printed stack back in the\n"
               "tray turned over: for --duplex long turn it over its long edge (left and right\n"
               "change places, the top still leading), for --duplex short over its short edge\n"
               "(top and bottom change places, the old bottom now leading); then it prints the\n"
               "backs. --pdf writes front and back pages alternately, placed as for the printer.\n"
               "Exit status: 0 when the page or picture was made, 1 when the card or table could\n"
               "not be read, the user's current sheet cannot be used (without --sheet), an item\n"
               "cannot be printed whole or a merged line sticks out without --force, or nothing\n"
               "could be printed or written, 2 for a usage error (an --offset outside the\n"
               "sheet's range among them).\n");
}

// TAVRIN_VERSION has to be a string literal, as it is joined with its neighbours at compile time.
QString BatchOptions::versionText() { return QStringLiteral("tavrin-print " TAVRIN_VERSION "\n"); }

// Gives the text to print when the line asks for help or the version, and nothing for any other
// line. A line with a mistake also gives nothing, and its reason is dropped here, so the caller
// must parse it again to report it.
std::optional<QString> BatchOptions::informationAnswer(int argc, const char* const* argv) {
    // Only a line that names --help or --version is read here at all: the others wait for Qt.
    bool asks = false;
    // A coarse first look that may say yes too often: "--helpful" passes, and so does "--pdf
    // --help", where --help is the name of the file. The full parse below decides. argv[0] is the
    // program's name and is skipped.
    for (int i = 1; i < argc && !asks; ++i) {
        const QByteArray arg(argv[i]);
        asks = arg.startsWith("--help") || arg.startsWith("--version");
    }
    if (!asks) return std::nullopt;
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
    QString error;
    const std::optional<BatchOptions> o = parse(arguments, error);
    // In "--pdf --help" the option took --help as its value, so neither flag is set and the line
    // is left to the normal run.
    if (!o || !(o->help || o->version)) return std::nullopt;
    // With both given, help wins.
    return o->help ? usage() : versionText();
}

// Expects the arguments without the program's name. error is set whenever nothing is returned. The
// checks run from top to bottom and stop at the first that fails, so their order decides which
// reason is shown when several apply.
std::optional<BatchOptions> BatchOptions::parse(const QStringList& arguments, QString& error) {
    Given given;
    if (!readOptions(arguments, given, error)) return std::nullopt;
    BatchOptions& o = given.o;
    // Before the checks of combinations, so that "--help --rows 1-2" is answered although --rows
    // lacks its --merge. The task is not set on this way out, so a caller has to look at help and
    // version first.
    if (o.help || o.version) return o;

    if (given.cards.size() > 1) {
        error = QStringLiteral("only one CARD can be printed at a time");
        return std::nullopt;
    }
    // Without a card the name stays empty, which stands for the sample card.
    if (!given.cards.isEmpty()) o.cardFile = given.cards.first();
    const bool exporting = !o.exportFile.isEmpty();
    // Each flag counts as 0 or 1, so a sum above 1 means that at least two were given.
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
    // RunBatchMerge is what uses these, so without a table they would have no effect; refusing
    // them shows the mistake.
    if (given.mergeOnly && o.mergeFile.isEmpty()) {
        error = QStringLiteral("--rows, --per-person and --copies-column go with --merge");
        return std::nullopt;
    }
    if (o.condenseMinimum > 0 && o.mergeFile.isEmpty()) {
        error = QStringLiteral("--condense goes with --merge");
        return std::nullopt;
    }
    if (!o.tableSheet.isEmpty() && o.mergeFile.isEmpty()) {
        error = QStringLiteral("--table-sheet goes with --merge");
        return std::nullopt;
    }
    if (o.force && (given.templ || given.calibration)) {
        error = QStringLiteral("--force goes with printing or exporting the card");
        return std::nullopt;
    }
    if (!o.mergeFile.isEmpty() && (given.templ || given.calibration || exporting)) {
        error = QStringLiteral(
            "--merge prints the card; it takes none of --template, "
            "--calibration and --export");
        return std::nullopt;
    }
    const bool printShop = !o.printShopFile.isEmpty();
    if ((o.trimWidth || o.marks) && !printShop) {
        error = QStringLiteral("--trim and --marks go with --print-shop");
        return std::nullopt;
    }
    // --per-person cell passes, because only "sheet" sets sheetPerPerson, and one cell per row
    // agrees with one page per row. --merge, --rows, --table-sheet and --force remain allowed.
    // --pdf is refused because the print shop file has a name of its own.
    if (printShop && (given.templ || given.calibration || exporting || !o.pdfFile.isEmpty() ||
                      !o.printerName.isEmpty() || o.offsetX || o.sheetPerPerson ||
                      !o.copiesColumn.isEmpty() || o.condenseMinimum > 0)) {
        error = QStringLiteral(
            "--print-shop writes one page per card; it takes none of --template, "
            "--calibration, --export, --pdf, --printer, --offset, --per-person sheet, "
            "--copies-column and --condense");
        return std::nullopt;
    }
    if (given.dpiGiven && !exporting) {
        error = QStringLiteral("--dpi is the resolution of --export");
        return std::nullopt;
    }
    // The file named would never be printed, so it is refused and not passed over.
    if ((given.templ || given.calibration) && !o.cardFile.isEmpty()) {
        error = QStringLiteral("--template and --calibration print no card; CARD is not used");
        return std::nullopt;
    }
    if (given.calibration && (o.sheetType || o.offsetX)) {
        error = QStringLiteral("the calibration sheet uses neither --sheet nor --offset");
        return std::nullopt;
    }
    if (exporting) {
        // --format goes before the extension: "--export card.bmp --format png" writes a PNG.
        // Without it, "card.PNG" counts as png.
        const QString suffix =
            given.format.isEmpty() ? QFileInfo(o.exportFile).suffix().toLower() : given.format;
        // Standard output has no extension to go by. Tested before the formats, so that the user
        // is told to add --format and not to change the file's name.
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
    // --duplex alone turns the calibration sheet into the duplex calibration sheet.
    o.duplexCalibration =
        given.calibration && o.duplexGiven && o.backFile.isEmpty() && !o.side && !o.backOffsetX;
    // The second argument is true for the template and the plain calibration sheet, but false for
    // the duplex one, so duplexCalibration has to be set before this call. "--calibration --duplex
    // long" passes false; with --back added it is no duplex calibration any more and passes true.
    if (!CheckTwoSided(o, given.templ || (given.calibration && !o.duplexCalibration), exporting,
                       error))
        return std::nullopt;
    // The checks above leave at most one of these conditions true, so the order of the tests does
    // not matter. A merge has no task of its own: it is PrintCard, or PrintShop, with mergeFile
    // set.
    o.task = printShop           ? Task::PrintShop
             : given.templ       ? Task::PrintTemplate
             : given.calibration ? Task::PrintCalibration
             : exporting         ? Task::Export
                                 : Task::PrintCard;
    return o;
}
