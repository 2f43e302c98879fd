// tavrin-print: prints a card, the template sheet or the calibration sheet, or exports the card
// as a picture, with the program's own engine and without a window.
#include "app/BatchMerge.h"
#include "app/BatchOptions.h"
#include "app/BatchOptions_TwoSided.h"
#include "app/BatchPrintShop.h"
#include "app/StderrPrompter.h"
#include "document/CardDocument.h"
#include "document/CharLayout.h"
#include "document/MergeFields.h"
#include "document/TextFit.h"
#include "document/UnprintableItems.h"
#include "drawing/ImageSurface.h"
#include "drawing/QtSurface.h"
#include "files/CardFileOperations.h"
#include "files/ConfigLocation.h"
#include "files/FileDialogState.h"
#include "files/UserSheetFile.h"
#include "output/CardSize.h"
#include "output/CodeLibraries.h"
#include "output/PictureReports.h"
#include "output/Preview.h"
#include "output/ProgramStartup.h"
#include "output/SheetLayout.h"
#include "output/SheetPrinting.h"
#include "output/StatusText.h"
#include "output/TwoSidedPrinting.h"
#include "pictures/PictureFinder.h"
#include "printing/CupsPrinter.h"
#include "printing/QtPrinter.h"
#include "system/AppPaths.h"
#include "system/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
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

// A printer gets the print as one PDF document through CUPS, the same document --pdf writes.
std::unique_ptr<Printer> printerFor(const BatchOptions& o) {
    if (!o.pdfFile.isEmpty())
        return std::make_unique<QtPrinter>(QtPrinter::Destination::PdfFile, o.pdfFile);
    return std::make_unique<CupsPrinter>(o.printerName);
}

// Replaces the card in `doc` by the card data file `path`, as the program's file command reads
// it: read as if picked from the dialog's list, then every line that sticks out of `sheet`'s
// card pulled back onto it. False, after saying why, when there is no card to print.
bool readCard(const QString& path, CardDocument& doc, CharLayout& layout, const SheetLayout& sheet,
              DrawingSurface& measuring, Prompter& prompter) {
    QFile file(path);
    if (!OpenRegularFile(file)) {
        say(stderr, QStringLiteral("tavrin-print: cannot read %1\n").arg(path));
        return false;
    }
    file.close();
    FileDialogState dialog;
    if (!ReadCardFileAt(QFileInfo(path).absoluteFilePath(), doc, dialog, prompter)) return false;
    const CardSize card = CardSizeOf(doc, sheet);
    FitItemsToCard(doc, card.Width, card.Height, measuring, prompter);
    // A line too long for its row is named below, with what becomes of it.
    ReplaceUnknownFonts(doc, measuring, prompter);
    LayoutCheckedItems(doc, layout, measuring);
    return true;
}

// The start of `text` for naming its item: at most 20 characters, "…" where it was cut.
QString opening(const QString& text) {
    constexpr qsizetype kShown = 20;
    const QStringList characters = TextCharacters(text, kShown + 1);
    if (characters.size() <= kShown) return characters.join(QString());
    return characters.mid(0, kShown).join(QString()) + QStringLiteral("…");
}

// Names on standard error every item of `doc` that cannot be printed whole. False, after
// saying that nothing is printed, when there is one and `force` is not given.
bool mayPrintWhatItCan(const CardDocument& doc, bool force) {
    const std::vector<UnprintableItem> items = FindUnprintableItems(doc);
    for (const UnprintableItem& item : items) {
        const QString& text = doc.ItemTable[static_cast<std::size_t>(item.slot)].Text;
        if (!item.barcodeFault.isEmpty())
            say(stderr, QStringLiteral("tavrin-print: item %1: the barcode \"%2\" cannot be made "
                                       "(%3); it is not printed\n")
                            .arg(QString::number(item.slot), opening(text), item.barcodeFault));
        else if (item.excessBytes > 0)
            say(stderr, QStringLiteral("tavrin-print: item %1: the QR code \"%2\" holds %3 bytes "
                                       "more than the largest QR code can; it is not printed\n")
                            .arg(QString::number(item.slot), opening(text),
                                 QString::number(item.excessBytes)));
        else
            say(stderr, QStringLiteral("tavrin-print: item %1: the line \"%2\" has %3 characters, "
                                       "more than the %4 a line can have; only its first "
                                       "characters are printed\n")
                            .arg(QString::number(item.slot), opening(text),
                                 QString::number(item.characters),
                                 QString::number(CharLayout::kMaxCharacters)));
    }
    // A code whose library cannot be opened is left out like one that cannot be encoded.
    bool unmade = false;
    const int count = std::clamp<int>(doc.ItemCount, 0, CardDocument::kLastSlot);
    for (int slot = 1; slot <= count; ++slot) {
        const CardItem& item = doc.ItemTable[static_cast<std::size_t>(slot)];
        const QString fault = CodeLibraryFault(item);
        if (fault.isEmpty()) continue;
        say(stderr,
            QStringLiteral("tavrin-print: item %1: the %2 \"%3\" cannot be made (%4); it "
                           "is not printed\n")
                .arg(QString::number(slot),
                     item.isQRCode() ? QStringLiteral("QR code") : QStringLiteral("barcode"),
                     opening(item.Text), fault));
        unmade = true;
    }
    if ((items.empty() && !unmade) || force) return true;
    say(stderr, QStringLiteral("tavrin-print: nothing printed (--force prints the rest of the "
                               "card)\n"));
    return false;
}

int runTool(int& argc, char** argv) {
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
    // Left to the end of the process, as the libraries are (see main): its teardown would only
    // cost time.
    QGuiApplication& app = *new QGuiApplication(argc, argv);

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
    std::int16_t sheetType = 1;
    SheetLayout sheet;
    UserSheetBook userSheets;
    PrinterOffset offset;
    bool settingsWriteFailureReported = false;
    // The program's start, its files only read; the options go over what the settings gave.
    StartupSteps steps;
    steps.AppDirectory = AppDir();
    steps.ConfigDirectory = ConfigDir();
    steps.settingsUnread = [](const QString& path) {
        say(stderr, QStringLiteral("tavrin-print: %1 is not a complete settings file; the "
                                   "initial values are used\n")
                        .arg(path));
    };
    steps.afterSettings = [&] {
        if (options.sheetType) sheetType = static_cast<std::int16_t>(*options.sheetType);
        if (options.offsetX) {
            offset.Px = *options.offsetX;
            offset.Py = *options.offsetY;
        }
    };
    // A type asked for is the sheet; the calibration sheet has none.
    steps.useCurrentUserSheet =
        !options.sheetType && options.task != BatchOptions::Task::PrintCalibration;
    // The card of a card file is printed in the sample card's place.
    steps.layOutSampleCard = options.cardFile.isEmpty();
    QtSurface measuring;
    const StartupOutcome started = StartProgram(
        {doc, *layout, sheetType, sheet, userSheets, offset, settingsWriteFailureReported}, steps,
        measuring, prompter);
    if (started.userSheetRefused) return kFailed;

    // The offsets the printer position dialog can set on this sheet; beyond them the cells
    // leave the paper.
    const PrinterOffsetLimits limits = PrinterOffsetLimitsOf(sheet);
    if (options.offsetX && !limits.contains(offset.Px, offset.Py)) {
        say(stderr, QStringLiteral("tavrin-print: --offset needs PX from %1 to %2 and PY from %3 "
                                   "to %4 (mm) on this sheet, not %5,%6\n"
                                   "Try 'tavrin-print --help'.\n")
                        .arg(limits.LeastPx)
                        .arg(limits.GreatestPx)
                        .arg(limits.LeastPy)
                        .arg(limits.GreatestPy)
                        .arg(offset.Px)
                        .arg(offset.Py));
        return kUsage;
    }
    if (!options.cardFile.isEmpty() &&
        !readCard(options.cardFile, doc, *layout, sheet, measuring, prompter))
        return kFailed;
    if (!options.backFile.isEmpty()) {
        // Another card's front is the back of every card.
        CardDocument other;
        auto otherLayout = std::make_unique<CharLayout>();
        other.ResetAllItems();
        if (!readCard(options.backFile, other, *otherLayout, sheet, measuring, prompter))
            return kFailed;
        TakeFrontAsBack(doc, other);
    }
    // Both sides when the card has a back, else its front.
    const BatchOptions::Side side =
        options.side.value_or(doc.HasBack() ? BatchOptions::Side::Both : BatchOptions::Side::Front);
    if (side == BatchOptions::Side::Back && !doc.HasBack()) {
        say(stderr,
            QStringLiteral("tavrin-print: the card has no back (--back CARD gives it one)\n"));
        return kFailed;
    }
    if (options.task == BatchOptions::Task::Export &&
        doc.ShowingBack != (side == BatchOptions::Side::Back)) {
        doc.ShowSide(side == BatchOptions::Side::Back);
        LayoutCheckedItems(doc, *layout, measuring);
    }
    const bool drawsTheCard = options.task == BatchOptions::Task::PrintCard ||
                              options.task == BatchOptions::Task::Export ||
                              options.task == BatchOptions::Task::PrintShop;
    if (drawsTheCard && !mayPrintWhatItCan(doc, options.force)) return kFailed;
    // A serial number counts the cards of a merge; without a table every cell would show the
    // same card, so the card is refused rather than printed with its braces.
    if ((options.task == BatchOptions::Task::PrintCard ||
         options.task == BatchOptions::Task::PrintShop) &&
        options.mergeFile.isEmpty()) {
        if (const std::optional<QString> serial = SerialNumberWithoutTableMessage(doc)) {
            say(stderr, QStringLiteral("tavrin-print: %1\n")
                            .arg(QString(*serial).replace(QLatin1Char('\r'), QLatin1Char('\n'))));
            return kFailed;
        }
    }
    // A card from another machine names its pictures by paths of that machine.
    const PictureFinder pictures(doc.DataDir, AppDir());

    if (options.task == BatchOptions::Task::PrintShop)
        return RunBatchPrintShop(options, doc, *layout, sheet, prompter, pictures, measuring);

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

    std::unique_ptr<Printer> printer = printerFor(options);
    // The edge and back offset the window's duplex calibration kept, where no option says them.
    const DuplexPrint kept = KeptDuplexPrint(userSheets.Duplex);
    bool made = false;
    switch (options.task) {
        case BatchOptions::Task::PrintCard:
            if (!options.mergeFile.isEmpty())
                return RunBatchMerge(options, doc, sheet, offset, *printer, prompter, pictures,
                                     measuring, DuplexPrintOf(options, side, kept));
            // The card's own layout is of the front shown on `measuring`, and is not needed
            // again.
            made = PrintTwoSidedCardSheet(PrintableSidesOf(doc, measuring, std::move(layout)),
                                          DuplexPrintOf(options, side, kept), sheet, offset,
                                          *printer, prompter, pictures);
            break;
        case BatchOptions::Task::PrintTemplate:
            made = PrintTemplateSheet(sheet, offset, *printer, prompter);
            break;
        case BatchOptions::Task::PrintCalibration:
            made = options.duplexCalibration
                       ? PrintDuplexCalibrationSheet(
                             DuplexPrintOf(options, BatchOptions::Side::Both).edge,
                             PrinterOffset{0, 0, offset.ScaleX, offset.ScaleY}, *printer, prompter)
                       : PrintCalibrationSheet(*printer, prompter, offset);
            break;
        case BatchOptions::Task::Export:
        case BatchOptions::Task::PrintShop:
            break;
    }
    return made ? kMade : kFailed;
}

}  // namespace

int main(int argc, char** argv) {
    const int status = runTool(argc, argv);
    // Everything the run made is written and closed and its temporary files are removed: the
    // libraries' own teardown at exit (their static objects, every library's finaliser) would
    // change nothing that the run leaves behind, and only costs time.
    std::fflush(nullptr);
    std::_Exit(status);
}
