// A portrait card's sheet beside the same card's landscape sheet, in the same run: the quarter
// turn into every cell is the only difference. The fullest card into a 10-up PDF, and its
// preview on an offscreen image (upright against landscape).
#include "StressCard.h"
#include "document/CardDocument.h"
#include "document/CharLayout.h"
#include "drawing/ImageSurface.h"
#include "output/PictureReports.h"
#include "output/Preview.h"
#include "output/SheetLayout.h"
#include "output/SheetPrinting.h"
#include "output/StatusText.h"
#include "pictures/PictureFinder.h"
#include "printing/QtPrinter.h"
#include "system/AppPaths.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// state.range(0): 0 landscape, 1 portrait.
void BM_PrintCardSheetStressCard(benchmark::State& state) {
    StressCard card;
    card.doc.Portrait = state.range(0) == 1;
    SilentPrompter prompter;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("stress.pdf"));
    const SheetLayout sheet = SheetLayoutOf(3);  // 10 cells
    for (auto _ : state) {
        QtPrinter printer(QtPrinter::Destination::PdfFile, pdf);
        if (!PrintCardSheet(card.doc, *card.layout, sheet, {}, printer, prompter,
                            PictureFinder(card.doc.DataDir, AppDir())))
            state.SkipWithError("the PDF was not written");
    }
    state.SetLabel(card.doc.Portrait ? "portrait" : "landscape");
}
BENCHMARK(BM_PrintCardSheetStressCard)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PreviewStressCard(benchmark::State& state) {
    StressCard card;
    card.doc.Portrait = state.range(0) == 1;
    ImageSurface preview;
    SilentPrompter prompter;
    StatusText status;
    PictureReports reports;
    const SheetLayout sheet = SheetLayoutOf(1);
    for (auto _ : state) {
        RedrawPreview(card.doc, *card.layout, sheet, preview, prompter, status,
                      PictureFinder(card.doc.DataDir, AppDir()), reports);
        benchmark::DoNotOptimize(preview.image().constBits());
    }
    state.SetLabel(card.doc.Portrait ? "portrait" : "landscape");
}
BENCHMARK(BM_PreviewStressCard)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
