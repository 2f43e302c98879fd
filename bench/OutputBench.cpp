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

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

class SilentPrompter : public Prompter {
public:
    void notify(const QString&, const QString&) override {}
    Answer ask(const QString&, const QString&, Answer preselected) override { return preselected; }
};

// The fullest card the table holds: 99 text items of 127 characters and the sample picture
// (100 items, the table's capacity), laid out with the real fonts.
struct StressCard {
    CardDocument doc;
    std::unique_ptr<CharLayout> layout = std::make_unique<CharLayout>();

    StressCard() {
        const QString sample = QStringLiteral(
            "株式会社サンプル　営業部　〒100-0001 東京都千代田区千代田1-1 Tel (03)0000-0000 "
            "Fax (03)0000-0001 info@example.co.jp ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopq");
        const char* fonts[] = {"ＭＳ 明朝", "ＭＳ Ｐ明朝", "ＭＳ ゴシック", "ＭＳ Ｐゴシック"};
        doc.ResetAllItems();
        doc.AppendItem();
        CardItem& picture = doc.ItemTable[1];
        picture.Kind = Cell::integer(KindPicture);
        picture.X = Cell::integer(15);
        picture.Y = Cell::integer(9);
        picture.Text = AppDir() + QStringLiteral("tavrin1.bmp");
        for (int i = 2; i <= 100; ++i) {
            doc.AppendItem();
            CardItem& item = doc.ItemTable[static_cast<std::size_t>(i)];
            item.Text = (sample + sample).left(127);
            item.FontName = QString::fromUtf8(fonts[i % 4]);
            item.FontSize = Cell::integer(static_cast<std::int16_t>(6 + i % 8));
            item.X = Cell::integer(static_cast<std::int16_t>(i % 5));
            item.Y = Cell::real(i * 0.5);
            item.FontUnderline = Cell::boolean(i % 7 == 0);
        }
        QtSurface measuring;
        SilentPrompter prompter;
        LayoutItems(doc, *layout, measuring, prompter);
    }
};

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
