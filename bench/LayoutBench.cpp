// LayoutItems over a full table: 100 text items of 127 characters each, measured with the real
// fonts, as the delete and file commands do it.
#include "document/CardDocument.h"
#include "document/CharLayout.h"
#include "drawing/QtSurface.h"
#include "ports/Prompter.h"

#include <benchmark/benchmark.h>

namespace {

class SilentPrompter : public Prompter {
public:
    void notify(const QString&, const QString&) override {}
    Answer ask(const QString&, const QString&, Answer preselected) override { return preselected; }
};

CardDocument fullTable() {
    const QString sample = QStringLiteral(
        "株式会社サンプル　営業部　〒100-0001 東京都千代田区千代田1-1 Tel (03)0000-0000 "
        "Fax (03)0000-0001 info@example.co.jp ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopq");
    CardDocument doc;
    const char* fonts[] = {"ＭＳ 明朝", "ＭＳ Ｐ明朝", "ＭＳ ゴシック", "ＭＳ Ｐゴシック"};
    for (int i = 1; i <= 100; ++i) {
        doc.AppendItem();
        CardItem& item = doc.ItemTable[static_cast<std::size_t>(i)];
        item.Text = (sample + sample).left(127);
        item.FontName = QString::fromUtf8(fonts[i % 4]);
        item.FontSize = Cell::integer(static_cast<std::int16_t>(8 + i % 12));
    }
    return doc;
}

void BM_LayoutItemsFullTable(benchmark::State& state) {
    CardDocument doc = fullTable();
    auto layout = std::make_unique<CharLayout>();
    QtSurface surface;
    SilentPrompter prompter;
    for (auto _ : state) {
        LayoutItems(doc, *layout, surface, prompter);
        benchmark::DoNotOptimize(layout->CharOffset[100][128]);
    }
    state.SetItemsProcessed(state.iterations() * 100 * 127);
}
BENCHMARK(BM_LayoutItemsFullTable)->Unit(benchmark::kMillisecond);

// The first run on a new surface, which has to read every character's advance from the font.
void BM_LayoutItemsFreshSurface(benchmark::State& state) {
    CardDocument doc = fullTable();
    auto layout = std::make_unique<CharLayout>();
    SilentPrompter prompter;
    for (auto _ : state) {
        QtSurface surface;
        LayoutItems(doc, *layout, surface, prompter);
        benchmark::DoNotOptimize(layout->CharOffset[100][128]);
    }
}
BENCHMARK(BM_LayoutItemsFreshSurface)->Unit(benchmark::kMillisecond);

}  // namespace
