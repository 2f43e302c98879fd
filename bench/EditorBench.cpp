// The item editor on the fullest card: one redraw of its canvas, and one keystroke in its text
// box up to the repainted canvas on the screen.
#include "StressCard.h"
#include "ui/AppState.h"
#include "ui/editor/ItemEditor.h"
#include "ui/widgets/PictureBox.h"
#include "ui/widgets/QtCommonDialogs.h"
#include "ui/widgets/WindowPositions.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {

// The editor opened on text item 50 of the stress card, as the modify command opens it.
struct OpenEditor {
    AppState state;
    SilentPrompter prompter;
    QtCommonDialogs dialogs;
    WindowPositions positions;
    std::unique_ptr<ItemEditor> editor;

    OpenEditor() {
        StressCard card;
        state.Document = card.doc;
        *state.Layout = *card.layout;
        state.Document.EditPointer = 50;
        state.DialogBusy = 1;
        editor = std::make_unique<ItemEditor>(state, prompter, dialogs, positions);
        editor->setItem(50, state.Document.ItemTable[50]);
        editor->show();
        QApplication::processEvents();
    }
};

void BM_RedrawEditorCardStressCard(benchmark::State& state) {
    OpenEditor open;
    for (auto _ : state) {
        open.editor->RedrawEditorCard();
        benchmark::DoNotOptimize(open.editor->canvas().image().constBits());
    }
}
BENCHMARK(BM_RedrawEditorCardStressCard)->Unit(benchmark::kMillisecond);

// A key typed into Text1, the handler's redraw of the card, and the canvas painted on the
// window: what a user waits for between a keystroke and seeing it. The text alternates between
// 126 and 127 characters (a letter typed, then taken back).
void BM_KeystrokeToRepaintedCanvas(benchmark::State& state) {
    OpenEditor open;
    auto* text = open.editor->findChild<QLineEdit*>(QStringLiteral("Text1"));
    auto* canvas = open.editor->findChild<PictureBox*>(QStringLiteral("Picture1"));
    text->setText(text->text().left(126));
    text->end(false);
    bool add = true;
    for (auto _ : state) {
        QTest::keyClick(text, add ? Qt::Key_A : Qt::Key_Backspace);
        canvas->repaint();
        add = !add;
    }
    if (text->text().size() > 127) state.SkipWithError("the text grew");
}
BENCHMARK(BM_KeystrokeToRepaintedCanvas)->Unit(benchmark::kMillisecond);

}  // namespace
