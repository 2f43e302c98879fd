// The item editor on the fullest card: one redraw of its canvas, one keystroke in its text box
// and one arrow key on its canvas up to the repainted canvas on the screen.
#include "StressCard.h"
#include "ui/AppState.h"
#include "ui/editor/ItemEditor.h"
#include "ui/widgets/PictureBox.h"
#include "ui/widgets/QtCommonDialogs.h"
#include "ui/widgets/WindowPositions.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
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

// An arrow key on the canvas (the item a tenth of a millimetre on, then back), the redraw of the
// card and the canvas painted with the layout aids over it: what a held key repeats. Argument 1:
// the 1 mm grid, the safe area, the rulers and snapping shown; 0: none of them.
void BM_ArrowKeyToRepaintedCanvas(benchmark::State& state) {
    OpenEditor open;
    QTemporaryDir config;  // where the chosen aids are written
    open.state.ConfigDirectory = config.path() + QLatin1Char('/');
    auto* canvas = open.editor->findChild<PictureBox*>(QStringLiteral("Picture1"));
    if (state.range(0) != 0)
        for (const char* aid : {"mnuGrid1", "mnuSafeArea", "mnuRulers", "mnuSnapItems"})
            open.editor->findChild<QAction*>(QString::fromLatin1(aid))->trigger();
    const double start = open.state.WorkItem.X.value();
    bool right = true;
    for (auto _ : state) {
        QTest::keyClick(canvas, right ? Qt::Key_Right : Qt::Key_Left);
        canvas->repaint();
        right = !right;
    }
    // An odd number of presses leaves the item a tenth on, an even number where it was.
    if ((open.state.WorkItem.X.value() != start) != !right)
        state.SkipWithError("the arrow keys did not move the item");
}
BENCHMARK(BM_ArrowKeyToRepaintedCanvas)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
