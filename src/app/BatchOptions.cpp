#include "BatchOptions.h"

#include <QFileInfo>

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

}  // namespace

QString BatchOptions::usage() {
    return QStringLiteral(
        "Usage: tavrin-print [options] [CARD]\n"
        "Prints a card, or the sample card when no CARD is named, on every cell of a sheet.\n"
        "\n"
        "  CARD               a card data file; none: the sample card\n"
        "  --sheet N          sheet type 1-7\n"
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
        "  --help, --version\n"
        "\n"
        "A file is replaced only when it was written whole; a file that cannot be written whole\n"
        "(a full disk) is left as it was.\n"
        "Exit status: 0 when the page or picture was made, 1 when the card could not be read or\n"
        "nothing could be printed or written, 2 for a usage error.\n");
}

std::optional<BatchOptions> BatchOptions::parse(const QStringList& arguments, QString& error) {
    BatchOptions o;
    bool templ = false, calibration = false, dpiGiven = false;
    QString format;
    QStringList cards;
    for (int i = 0; i < arguments.size(); ++i) {
        QString arg = arguments[i];
        if (arg == QLatin1String("--")) {
            cards += arguments.mid(i + 1);
            break;
        }
        if (!arg.startsWith(QLatin1String("--")) || arg.size() == 2) {
            if (arg.startsWith(QLatin1Char('-')) && arg != QLatin1String("-")) {
                error = QStringLiteral("unknown option %1").arg(arg);
                return std::nullopt;
            }
            cards.append(arg);
            continue;
        }
        QString value;
        bool hasValue = false;
        const qsizetype eq = arg.indexOf(QLatin1Char('='));
        if (eq > 0) {
            value = arg.mid(eq + 1);
            arg = arg.left(eq);
            hasValue = true;
        }
        const bool takesValue = arg == QLatin1String("--sheet") ||
                                arg == QLatin1String("--offset") || arg == QLatin1String("--pdf") ||
                                arg == QLatin1String("--printer") ||
                                arg == QLatin1String("--export") || arg == QLatin1String("--dpi") ||
                                arg == QLatin1String("--format");
        if (takesValue && !hasValue) {
            if (i + 1 >= arguments.size()) {
                error = QStringLiteral("%1 needs a value").arg(arg);
                return std::nullopt;
            }
            value = arguments[++i];
        } else if (!takesValue && hasValue) {
            error = QStringLiteral("%1 takes no value").arg(arg);
            return std::nullopt;
        }

        if (arg == QLatin1String("--sheet")) {
            bool ok = false;
            const int n = value.toInt(&ok);
            if (!ok || n < 1 || n > 7) {
                error = QStringLiteral("--sheet needs a sheet type 1-7, not \"%1\"").arg(value);
                return std::nullopt;
            }
            o.sheetType = n;
        } else if (arg == QLatin1String("--offset")) {
            const QStringList parts = value.split(QLatin1Char(','));
            double px = 0, py = 0;
            if (parts.size() != 2 || !parseHalfMillimetres(parts[0], px) ||
                !parseHalfMillimetres(parts[1], py)) {
                error = QStringLiteral(
                            "--offset needs PX,PY in mm in steps of 0.5 (such as -4.5,2), not "
                            "\"%1\"")
                            .arg(value);
                return std::nullopt;
            }
            o.offsetX = px;
            o.offsetY = py;
        } else if (arg == QLatin1String("--pdf")) {
            o.pdfFile = value;
        } else if (arg == QLatin1String("--printer")) {
            o.printerName = value;
        } else if (arg == QLatin1String("--export")) {
            o.exportFile = value;
        } else if (arg == QLatin1String("--dpi")) {
            bool ok = false;
            const int n = value.toInt(&ok);
            if (!ok || n < 1 || n > 2400) {
                error = QStringLiteral("--dpi needs a resolution 1-2400, not \"%1\"").arg(value);
                return std::nullopt;
            }
            o.dpi = n;
            dpiGiven = true;
        } else if (arg == QLatin1String("--format")) {
            format = value.toLower();
            if (format != QLatin1String("png") && format != QLatin1String("bmp")) {
                error = QStringLiteral("--format needs png or bmp, not \"%1\"").arg(value);
                return std::nullopt;
            }
        } else if (arg == QLatin1String("--template")) {
            templ = true;
        } else if (arg == QLatin1String("--calibration")) {
            calibration = true;
        } else if (arg == QLatin1String("--help")) {
            o.help = true;
        } else if (arg == QLatin1String("--version")) {
            o.version = true;
        } else {
            error = QStringLiteral("unknown option %1").arg(arg);
            return std::nullopt;
        }
    }
    if (o.help || o.version) return o;

    if (cards.size() > 1) {
        error = QStringLiteral("only one CARD can be printed at a time");
        return std::nullopt;
    }
    if (!cards.isEmpty()) o.cardFile = cards.first();
    const bool exporting = !o.exportFile.isEmpty();
    if (int(templ) + int(calibration) + int(exporting) > 1) {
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
    if (!format.isEmpty() && !exporting) {
        error = QStringLiteral("--format is the picture format of --export");
        return std::nullopt;
    }
    if (dpiGiven && !exporting) {
        error = QStringLiteral("--dpi is the resolution of --export");
        return std::nullopt;
    }
    if ((templ || calibration) && !o.cardFile.isEmpty()) {
        error = QStringLiteral("--template and --calibration print no card; CARD is not used");
        return std::nullopt;
    }
    if (calibration && (o.sheetType || o.offsetX)) {
        error = QStringLiteral("the calibration sheet uses neither --sheet nor --offset");
        return std::nullopt;
    }
    if (exporting) {
        const QString suffix =
            format.isEmpty() ? QFileInfo(o.exportFile).suffix().toLower() : format;
        if (o.exportFile == QLatin1String("-") && format.isEmpty()) {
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
    o.task = templ         ? Task::PrintTemplate
             : calibration ? Task::PrintCalibration
             : exporting   ? Task::Export
                           : Task::PrintCard;
    return o;
}
