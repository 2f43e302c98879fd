// Any bytes as a card data file, drawn as the program draws a card it has read: the card is
// read, laid out with the real fonts, its status line written and its preview drawn, then one
// printed cell. Every picture the card names is replaced by one of a few small generated
// pictures (a bitmap, an SVG, a missing file), so that the run never opens the machine's own
// files and stays fast.
#include "FuzzSupport.h"
#include "document/CardDocument.h"
#include "document/CharLayout.h"
#include "drawing/ImageSurface.h"
#include "files/CardFileFormat.h"
#include "files/FileDialogState.h"
#include "output/CardPainter.h"
#include "output/PictureReports.h"
#include "output/Preview.h"
#include "output/SheetLayout.h"
#include "output/StatusText.h"
#include "pictures/PictureFinder.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

struct World {
    std::unique_ptr<QGuiApplication> app;
    QTemporaryDir dir;
    QStringList pictures;
    std::unique_ptr<ImageSurface> preview;
};

World& world() {
    static World w;
    return w;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    World& w = world();
    w.app = std::make_unique<QGuiApplication>(*argc, *argv);
    QImage bitmap(12, 8, QImage::Format_RGB32);
    bitmap.fill(Qt::darkGreen);
    w.pictures << w.dir.filePath(QStringLiteral("small.png"));
    bitmap.save(w.pictures.last(), "PNG");
    w.pictures << w.dir.filePath(QStringLiteral("small.svg"));
    QFile svg(w.pictures.last());
    if (svg.open(QIODevice::WriteOnly))
        svg.write(
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8mm\" height=\"5mm\">"
            "<rect width=\"100%\" height=\"100%\" fill=\"red\"/></svg>");
    svg.close();
    w.pictures << w.dir.filePath(QStringLiteral("missing.bmp"));
    // A low resolution keeps the preview small; its geometry is the program's.
    w.preview = std::make_unique<ImageSurface>(0, 0, 24);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    World& w = world();
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    SilentPrompter prompter;
    FileDialogState dialog;
    CardDocument doc;
    doc.ItemDefaults = CardDocument::InitialItemDefaults();
    doc.ResetAllItems();
    if (!ReadCardBytes(bytes, doc, dialog, prompter)) return 0;
    FUZZ_CHECK(doc.invariantHolds());
    for (int slot = 1; slot <= doc.ItemCount; ++slot) {
        CardItem& item = doc.ItemTable[static_cast<std::size_t>(slot)];
        if (item.isPicture() || item.isBackground())
            item.Text = w.pictures[static_cast<int>(item.Text.size() % w.pictures.size())];
    }

    auto layout = std::make_unique<CharLayout>();
    LayoutItems(doc, *layout, *w.preview, prompter);
    FUZZ_CHECK(doc.invariantHolds());

    const PictureFinder pictures(w.dir.path(), QString());
    std::int16_t sheetType = static_cast<std::int16_t>(1 + size % 7);
    SheetLayout sheet;
    ApplySheetLayout(sheetType, sheet, prompter);
    StatusText status;
    ShowStatus(doc, status);
    PictureReports reports;
    RedrawPreview(doc, *layout, sheet, *w.preview, prompter, status, pictures, reports);
    ImageSurface statusArea(60, 12, 24);
    status.paint(statusArea);

    // One cell as the printer gets it, at a shifted origin.
    ImageSurface cell(sheet.CellWidth + 10, sheet.CellHeight + 10, 24);
    CardPainter painter(doc, *layout, cell, prompter, pictures.loadingOnce());
    CardPainter::Job job;
    job.order = CardPainter::Order::PrintedCell;
    job.originX = 5;
    job.originY = 5;
    job.cardWidth = sheet.CellWidth;
    job.cardHeight = sheet.CellHeight;
    job.defaultFontName = doc.ItemDefaults.FontName;
    painter.paint(job);
    return 0;
}
