// The print preview of a sheet: from the command to the page shown, for the sample card and for
// the fullest card.
#include "StressCard.h"
#include "document/SampleCard.h"
#include "output/SheetLayout.h"
#include "output/SheetPrinting.h"
#include "pictures/PictureFinder.h"
#include "printing/DevicePrinter.h"
#include "ui/printing/SheetPreviewDialog.h"

#include <QApplication>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include <benchmark/benchmark.h>

namespace {

void openPreview(benchmark::State& state, const CardDocument& doc, const CharLayout& layout) {
    SilentPrompter prompter;
    const PictureFinder pictures(QString(), AppDir());
    const SheetLayout sheet = SheetLayoutOf(3);  // 10 cells
    for (auto _ : state) {
        QPrinter device(QPrinter::HighResolution);
        device.setFullPage(true);
        device.setPageSize(QPageSize(QPageSize::A4));
        SheetPreviewDialog dialog(
            device, 1,
            [&](QPrinter& printer, int) {
                DevicePrinter page(printer, SheetPreviewDialog::kPageDpi);
                PrintCardSheet(doc, layout, sheet, {}, page, prompter, pictures);
            },
            [] {}, QStringLiteral("Ａ４用紙（枠線黒）"), QStringLiteral("PDF"));
        dialog.show();
        dialog.preview().updatePreview();
        dialog.repaint();
        QApplication::processEvents();
        if (dialog.preview().pageCount() != 1) state.SkipWithError("no page");
    }
}

void BM_SheetPreviewSampleCard(benchmark::State& state) {
    CardDocument doc;
    doc.ResetAllItems();
    auto layout = std::make_unique<CharLayout>();
    QtSurface measure;
    SilentPrompter prompter;
    BuildSampleCard(doc, *layout, AppDir(), measure, prompter);
    openPreview(state, doc, *layout);
}
BENCHMARK(BM_SheetPreviewSampleCard)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SheetPreviewStressCard(benchmark::State& state) {
    StressCard card;
    openPreview(state, card.doc, *card.layout);
}
BENCHMARK(BM_SheetPreviewStressCard)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
