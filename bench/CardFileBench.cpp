// Writing and reading a full card: 100 text items of 127 characters each, mixed full-width and
// one-byte, with the typed cells the editor leaves (single-precision positions, a double
// spacing, booleans from the font dialog).
#include "document/CardDocument.h"
#include "files/CardFileFormat.h"
#include "files/CardFileOperations.h"
#include "ports/Prompter.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Measures turning a card into bytes and back at two levels: in memory alone, and through the
// whole write and read commands on a temporary file. Each case builds the same 100-item document
// before its timed loop, so building it is not counted. The prompter keeps the commands from
// waiting for a user: it drops notices and answers Yes, whatever answer is preselected.
class SilentPrompter : public Prompter {
public:
    void notify(const QString&, const QString&) override {}
    Answer ask(const QString&, const QString&, Answer) override { return Answer::Yes; }
};

CardDocument fullCard() {
    const QString sample = QStringLiteral(
        "株式会社サンプル　営業部　〒100-0001 東京都千代田区千代田1-1 Tel (03)0000-0000 "
        "Fax (03)0000-0001 info@example.co.jp ﾀｳﾞﾘﾝ ①Ⅱ ABCDEFGHIJKLMNOPQRSTUVWXYZ "
        "abcdefghijklmnopq");
    CardDocument doc;
    doc.ResetAllItems();
    for (int i = 1; i <= 100; ++i) {
        doc.AppendItem();
        CardItem& item = doc.ItemTable[static_cast<std::size_t>(i)];
        item.Text = (sample + sample).left(127);
        // Computed in float throughout, so the cell carries single-precision rounding; item 7
        // lands near 11.0.
        item.X = Cell::single(10.3f + static_cast<float>(i) * 0.1f);
        // The remainder keeps Y between 0.7 and 49.7, so positions repeat: items 1 and 51 both get
        // 1.7.
        item.Y = Cell::single(static_cast<float>(i % 50) + 0.7f);
        item.FontBold = Cell::boolean(i % 2 == 0);
        item.Color = Cell::longInteger(0x00FF8040);
        item.Spacing = Cell::real(0.2 + i * 0.01);
    }
    doc.DataDir = QStringLiteral("/home/user/cards/");
    return doc;
}

void BM_WriteCardBytes(benchmark::State& state) {
    const CardDocument doc = fullCard();
    for (auto _ : state) benchmark::DoNotOptimize(CardFileBytes(doc));
}
BENCHMARK(BM_WriteCardBytes)->Unit(benchmark::kMicrosecond);

void BM_ReadCardBytes(benchmark::State& state) {
    const QByteArray bytes = CardFileBytes(fullCard());
    // One document takes every read, so from the second pass on a read meets the items of the one
    // before.
    CardDocument doc;
    FileDialogState dialog;
    SilentPrompter prompter;
    for (auto _ : state) {
        const bool read = ReadCardBytes(bytes, doc, dialog, prompter);
        benchmark::DoNotOptimize(read);
    }
    // Total bytes over all passes, from which the library reports a rate per second.
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ReadCardBytes)->Unit(benchmark::kMicrosecond);

// The whole commands, with the checks and the file in a temporary folder.
void BM_WriteCardFile(benchmark::State& state) {
    QTemporaryDir dir;
    CardDocument doc = fullCard();
    // QTemporaryDir gives its path without a trailing slash, so one is added to match the form
    // fullCard uses.
    doc.DataDir = dir.path() + "/";
    doc.DataFileName = QStringLiteral("bench.tvr");
    FileDialogState dialog;
    dialog.NameEdited = true;
    SilentPrompter prompter;
    for (auto _ : state) {
        // Set before every write, so that each pass starts from a document marked as changed.
        doc.Modified = 1;
        if (!WriteCardFile(doc, dialog, prompter)) state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_WriteCardFile)->Unit(benchmark::kMicrosecond);

void BM_ReadCardFile(benchmark::State& state) {
    QTemporaryDir dir;
    CardDocument doc = fullCard();
    doc.DataDir = dir.path() + "/";
    doc.DataFileName = QStringLiteral("bench.tvr");
    FileDialogState dialog;
    dialog.NameEdited = true;
    SilentPrompter prompter;
    // Writes the file once, outside the timed loop, so that the reads have something to open.
    WriteCardFile(doc, dialog, prompter);
    dialog.NameEdited = false;
    for (auto _ : state) {
        if (!ReadCardFile(doc, dialog, prompter)) state.SkipWithError("read failed");
    }
}
BENCHMARK(BM_ReadCardFile)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
