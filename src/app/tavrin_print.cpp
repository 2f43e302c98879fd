// tavrin-print: prints a card, the template sheet or the calibration sheet, or exports the card
// as a picture, with the program's own engine and without a window.
#include "AppPaths.h"
#include "BatchOptions.h"
#include "CardDocument.h"
#include "CharLayout.h"
#include "ImageSurface.h"
#include "Preview.h"
#include "QtPrinter.h"
#include "QtSurface.h"
#include "SampleCard.h"
#include "SheetLayout.h"
#include "SheetPrinting.h"
#include "StatusText.h"
#include "StderrPrompter.h"

#include <QGuiApplication>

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

}  // namespace

int main(int argc, char** argv) {
    // The tool draws no window: it needs fonts, not a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietQt);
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
        say(stdout, QStringLiteral("tavrin-print " TAVRIN_VERSION "\n"));
        return kMade;
    }

    StderrPrompter prompter;
    CardDocument doc;
    auto layout = std::make_unique<CharLayout>();
    std::int16_t sheetType = 1;
    PrinterOffset offset;
    doc.ItemDefaults = CardDocument::InitialItemDefaults();

    if (!options.cardFile.isEmpty()) {
        say(stderr, QStringLiteral("tavrin-print: reading card data files is not available in "
                                   "this build yet; only the sample card can be printed (%1)\n")
                        .arg(options.cardFile));
        return kFailed;
    }

    QtSurface measuring;
    for (int slot = 0; slot <= CardDocument::kLastSlot; ++slot) doc.ResetItem(slot);
    BuildSampleCard(doc, *layout, AppDir(), measuring, prompter);
    doc.EditPointer = doc.ItemCount;

    if (options.sheetType) sheetType = static_cast<std::int16_t>(*options.sheetType);
    if (options.offsetX) offset = PrinterOffset{*options.offsetX, *options.offsetY};
    SheetLayout sheet;
    ApplySheetLayout(sheetType, sheet, prompter);

    if (options.task == BatchOptions::Task::Export) {
        ImageSurface image(0, 0, options.dpi);
        StatusText status;
        RedrawPreview(doc, *layout, sheet, image, prompter, status);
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
            made = PrintCardSheet(doc, *layout, sheet, offset, *printer, prompter);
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
