// Drawing and printing a full card: the preview on an offscreen image, the card sheet into a
// PDF file, and the whole tavrin-print run for the sample card and for the full card read from
// its card data file.
#include "AppPaths.h"
#include "CardDocument.h"
#include "CardFileFormat.h"
#include "CharLayout.h"
#include "ImageSurface.h"
#include "PictureFinder.h"
#include "Preview.h"
#include "Prompter.h"
#include "QtPrinter.h"
#include "QtSurface.h"
#include "SheetLayout.h"
#include "SheetPrinting.h"
#include "StatusText.h"
#include "StressCard.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_PreviewStressCard(benchmark::State& state) {
    StressCard card;
    ImageSurface preview;
    SilentPrompter prompter;
    StatusText status;
    const SheetLayout sheet = SheetLayoutOf(1);
    for (auto _ : state) {
        RedrawPreview(card.doc, *card.layout, sheet, preview, prompter, status,
                      PictureFinder(card.doc.DataDir, AppDir()));
        benchmark::DoNotOptimize(preview.image().constBits());
    }
}
BENCHMARK(BM_PreviewStressCard)->Unit(benchmark::kMillisecond);

void BM_PrintCardSheetStressCardPdf(benchmark::State& state) {
    StressCard card;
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
}
BENCHMARK(BM_PrintCardSheetStressCardPdf)->Unit(benchmark::kMillisecond);

// The whole tool, start to exit, for a 10-up PDF; `card` empty: the sample card.
void runBatchTool(benchmark::State& state, const QString& pdf, const QString& card) {
    QStringList args{QStringLiteral("--sheet"), QStringLiteral("3"), QStringLiteral("--pdf"), pdf};
    if (!card.isEmpty()) args << card;
    for (auto _ : state) {
        QProcess p;
        p.start(QStringLiteral(TAVRIN_PRINT), args);
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            state.SkipWithError("tavrin-print failed");
    }
}

void BM_BatchToolSampleCardPdf(benchmark::State& state) {
    QTemporaryDir dir;
    runBatchTool(state, dir.filePath(QStringLiteral("sample.pdf")), QString());
}
BENCHMARK(BM_BatchToolSampleCardPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BatchToolStressCardPdf(benchmark::State& state) {
    QTemporaryDir dir;
    StressCard card;
    const QString path = dir.filePath(QStringLiteral("stress.tvr"));
    QFile file(path);
    if (FindUnstorableText(card.doc) || !file.open(QIODevice::WriteOnly) ||
        file.write(CardFileBytes(card.doc)) < 0) {
        state.SkipWithError("the stress card was not written");
        return;
    }
    file.close();
    runBatchTool(state, dir.filePath(QStringLiteral("stress.pdf")), path);
}
BENCHMARK(BM_BatchToolStressCardPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
