// Vertical lines on the preview: 100 columns of 60 characters laid out and drawn on the
// preview's offscreen image, as the main window does after a change of the card.
#include "StressCard.h"
#include "document/CardDocument.h"
#include "document/CharLayout.h"
#include "drawing/ImageSurface.h"
#include "output/PictureReports.h"
#include "output/Preview.h"
#include "output/SheetLayout.h"
#include "output/StatusText.h"
#include "pictures/PictureFinder.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const QString kSample = QStringLiteral(
    "株式会社サンプル、営業部「第一課」。〒100-0001東京都千代田区千代田1丁目23番地ビルヂング"
    "ちょっとシャッター・ショップTel03-0000ーABCxyz");

// The card: 100 vertical lines of 60 characters in the four stand-in fonts, half of them with
// tate-chu-yoko; `shift` rotates every text, so that no line was shaped before.
void fill(CardDocument& doc, int shift) {
    const char* fonts[] = {"ＭＳ 明朝", "ＭＳ Ｐ明朝", "ＭＳ ゴシック", "ＭＳ Ｐゴシック"};
    doc.ResetAllItems();
    const QString twice = kSample + kSample;
    for (int i = 1; i <= 100; ++i) {
        doc.AppendItem();
        CardItem& item = doc.ItemTable[static_cast<std::size_t>(i)];
        item.Kind = Cell::integer(i % 2 ? KindVertical : KindVerticalTateChuYoko);
        item.FontName = QString::fromUtf8(fonts[i % 4]);
        item.FontSize = Cell::integer(2);
        item.X = Cell::real((i - 1) % 50 * 1.8);
        item.Y = Cell::integer(i > 50 ? 28 : 1);
        item.Spacing = Cell::integer(0);
        item.Text = twice.mid((i + shift) % kSample.size(), 60);
    }
}

void layOutAndDraw(CardDocument& doc, CharLayout& layout, ImageSurface& preview,
                   SilentPrompter& prompter, StatusText& status, const SheetLayout& sheet) {
    LayoutItems(doc, layout, preview, prompter);
    PictureReports reports;
    RedrawPreview(doc, layout, sheet, preview, prompter, status, PictureFinder(), reports);
    benchmark::DoNotOptimize(preview.image().constBits());
}

// The same card drawn again and again, as the preview is redrawn after every change.
void BM_LayOutAndDrawVerticalLines(benchmark::State& state) {
    CardDocument doc;
    fill(doc, 0);
    auto layout = std::make_unique<CharLayout>();
    ImageSurface preview;
    SilentPrompter prompter;
    StatusText status;
    const SheetLayout sheet = SheetLayoutOf(1);
    for (auto _ : state) layOutAndDraw(doc, *layout, preview, prompter, status, sheet);
}
BENCHMARK(BM_LayOutAndDrawVerticalLines)->Unit(benchmark::kMillisecond);

// Every iteration new texts, so every column is shaped afresh.
void BM_LayOutAndDrawNewVerticalLines(benchmark::State& state) {
    CardDocument doc;
    auto layout = std::make_unique<CharLayout>();
    ImageSurface preview;
    SilentPrompter prompter;
    StatusText status;
    const SheetLayout sheet = SheetLayoutOf(1);
    int shift = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fill(doc, ++shift);
        state.ResumeTiming();
        layOutAndDraw(doc, *layout, preview, prompter, status, sheet);
    }
}
BENCHMARK(BM_LayOutAndDrawNewVerticalLines)->Unit(benchmark::kMillisecond);

}  // namespace
