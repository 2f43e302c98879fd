// tavrin-print: prints a card, the template sheet or the calibration sheet, or exports the card
// as a picture, with the program's own engine and without a window.
#include "AppPaths.h"
#include "BatchMerge.h"
#include "BatchOptions.h"
#include "CardDocument.h"
#include "CardFileFormat.h"
#include "CardFileOperations.h"
#include "CharLayout.h"
#include "ConfigLocation.h"
#include "FileDialogState.h"
#include "ImageSurface.h"
#include "PictureFinder.h"
#include "PictureReports.h"
#include "Preview.h"
#include "QtPrinter.h"
#include "QtSurface.h"
#include "RegularFile.h"
#include "SampleCard.h"
#include "SettingsFile.h"
#include "SheetLayout.h"
#include "SheetPrinting.h"
#include "StatusText.h"
#include "StderrPrompter.h"
#include "UserSheetFile.h"
#include "UserSheetLayout.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <csignal>
#include <cstdio>
#include <memory>

namespace {

enum ExitStatus { kMade = 0, kFailed = 1, kUsage = 2 };

void say(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

// Standard error carries the program's own messages only; Qt's notes about its environment
// (a missing runtime folder, a painter that did not start) are not for the tool's callers.
void quietQt(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) say(stderr, message + QLatin1Char('\n'));
}

std::unique_ptr<QtPrinter> printerFor(const BatchOptions& o) {
    if (!o.pdfFile.isEmpty())
        return std::make_unique<QtPrinter>(QtPrinter::Destination::PdfFile, o.pdfFile);
    if (!o.printerName.isEmpty())
        return std::make_unique<QtPrinter>(QtPrinter::Destination::NamedPrinter, o.printerName);
    return std::make_unique<QtPrinter>(QtPrinter::Destination::DefaultPrinter);
}

// The user's settings file where the program keeps it. The tool only reads it: a file that is
// missing leaves the initial values silently; one that cannot be read whole leaves them too,
// with a note, and the defaults command that the program would run is not for a script.
void readSettings(double& px, double& py, std::int16_t& sheetType, CardItem& itemDefaults) {
    const QString path = ConfigFileToRead(ConfigDir(), AppDir(), QLatin1String(kSettingsFileName));
    if (!QFileInfo::exists(path)) return;
    QFile file(path);
    bool complete = false;
    double readPx = px, readPy = py;
    std::int16_t readSheetType = sheetType;
    CardItem readDefaults = itemDefaults;
    if (OpenRegularFile(file)) {
        const QByteArray bytes = file.read(1024 * 1024);
        complete = ParseSettings(bytes, {readPx, readPy, readSheetType, readDefaults}) ==
                   SettingsParse::Complete;
    }
    if (!complete) {
        say(stderr, QStringLiteral("tavrin-print: %1 is not a complete settings file; the "
                                   "initial values are used\n")
                        .arg(path));
        return;
    }
    px = readPx;
    py = readPy;
    sheetType = readSheetType;
    itemDefaults = readDefaults;
}

// Replaces the card in `doc` by the card data file `path`, as the program's read does. False,
// after saying why, when there is no card to print.
bool readCard(const QString& path, CardDocument& doc, Prompter& prompter) {
    QFile file(path);
    if (!OpenRegularFile(file)) {
        say(stderr, QStringLiteral("tavrin-print: cannot read %1\n").arg(path));
        return false;
    }
    const QByteArray bytes = file.read(kCardFileReadLimit);
    const QFileInfo info(path);
    doc.DataDir = WithTrailingSlash(info.absolutePath());
    doc.DataFileName = info.fileName();
    FileDialogState dialog;
    return ReadCardBytes(bytes, doc, dialog, prompter);
}

}  // namespace

int main(int argc, char** argv) {
    // A file size limit makes the write fail, reported as a full disk, instead of ending the
    // tool with a half-written file and no word.
    std::signal(SIGXFSZ, SIG_IGN);
    // The tool draws no window: it needs fonts, not a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietQt);
    // --help and --version are answered before Qt starts, from the command line as given. A
    // line that reads otherwise (Qt's own options among others) is read again below.
    if (const std::optional<QString> answer = BatchOptions::informationAnswer(argc, argv)) {
        say(stdout, *answer);
        return kMade;
    }
    QGuiApplication app(argc, argv);

    QString error;
    const std::optional<BatchOptions> parsed = BatchOptions::parse(app.arguments().mid(1), error);
    if (!parsed) {
        say(stderr, QStringLiteral("tavrin-print: %1\nTry 'tavrin-print --help'.\n").arg(error));
        return kUsage;
    }
    const BatchOptions& options = *parsed;
    if (options.help) {
        say(stdout, BatchOptions::usage());
        return kMade;
    }
    if (options.version) {
        say(stdout, BatchOptions::versionText());
        return kMade;
    }

    StderrPrompter prompter;
    CardDocument doc;
    auto layout = std::make_unique<CharLayout>();
    // The program's initial values, then what the settings file keeps, then the options.
    std::int16_t sheetType = 1;
    PrinterOffset offset;
    doc.ItemDefaults = CardDocument::InitialItemDefaults();
    readSettings(offset.Px, offset.Py, sheetType, doc.ItemDefaults);
    if (options.sheetType) sheetType = static_cast<std::int16_t>(*options.sheetType);
    if (options.offsetX) offset = PrinterOffset{*options.offsetX, *options.offsetY};

    QtSurface measuring;
    doc.ResetAllItems();
    if (options.cardFile.isEmpty()) {
        BuildSampleCard(doc, *layout, AppDir(), measuring, prompter);
        doc.EditPointer = doc.ItemCount;
    } else {
        if (!readCard(options.cardFile, doc, prompter)) return kFailed;
        LayoutItems(doc, *layout, measuring, prompter);
    }

    SheetLayout sheet;
    ApplySheetLayout(sheetType, sheet, prompter);
    // The user's current sheet (unless a type was asked for) and the printer's scale, as the
    // program keeps them.
    UserSheetBook userSheets;
    ReadUserSheetFile(ConfigFileToRead(ConfigDir(), AppDir(), QLatin1String(kUserSheetFileName)),
                      userSheets, prompter);
    offset.ScaleX = userSheets.ScaleX;
    offset.ScaleY = userSheets.ScaleY;
    const UserSheet* userSheet = userSheets.find(userSheets.Current);
    if (!options.sheetType && userSheet && userSheets.CurrentSheetType == sheetType &&
        !CheckUserSheet(*userSheet))
        sheet = SheetLayoutOf(*userSheet);
    // A card from another machine names its pictures by paths of that machine.
    const PictureFinder pictures(doc.DataDir, AppDir());

    if (options.task == BatchOptions::Task::Export) {
        ImageSurface image(0, 0, options.dpi);
        StatusText status;
        PictureReports reports;
        RedrawPreview(doc, *layout, sheet, image, prompter, status, pictures, reports);
        for (int i = 0; i < status.lines().size(); ++i) prompter.notify(status.lineText(i));
        if (!image.save(options.exportFile, options.exportFormat.constData())) {
            say(stderr, QStringLiteral("tavrin-print: cannot write %1\n").arg(options.exportFile));
            return kFailed;
        }
        return kMade;
    }

    std::unique_ptr<QtPrinter> printer = printerFor(options);
    bool made = false;
    switch (options.task) {
        case BatchOptions::Task::PrintCard:
            if (!options.mergeFile.isEmpty())
                return RunBatchMerge(options, doc, *layout, sheet, offset, *printer, prompter,
                                     pictures, measuring);
            made = PrintCardSheet(doc, *layout, sheet, offset, *printer, prompter, pictures);
            break;
        case BatchOptions::Task::PrintTemplate:
            made = PrintTemplateSheet(sheet, offset, *printer, prompter);
            break;
        case BatchOptions::Task::PrintCalibration:
            made = PrintCalibrationSheet(*printer, prompter);
            break;
        case BatchOptions::Task::Export:
            break;
    }
    return made ? kMade : kFailed;
}
