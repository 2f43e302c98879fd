// Undo and redo of one step on the fullest card, and what a thousand steps hold in memory.
#include "StressCard.h"
#include "document/CardModel.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {

// The stress card with one item deleted as the delete command does: one step to go back and
// forth over. Each undo and redo puts a whole card back and lays out its 99 lines again.
void BM_UndoRedoOneStepStressCard(benchmark::State& state) {
    StressCard card;
    QtSurface measure;
    CardModel model(card.doc, *card.layout, measure);
    model.change(QStringLiteral("削除"), CardModel::Marks::Modified, [](CardDocument& doc) {
        doc.RemoveItem(50);
        return true;
    });
    bool undo = true;
    for (auto _ : state) {
        if (undo)
            model.undoStack().undo();
        else
            model.undoStack().redo();
        undo = !undo;
    }
}
BENCHMARK(BM_UndoRedoOneStepStressCard)->Unit(benchmark::kMillisecond);

// A thousand edits of one line of the stress card, each made as the modify command makes it and
// kept as a step, without the step limit: the heap they hold, per step and in all.
void BM_ThousandStepsMemory(benchmark::State& state) {
    for (auto _ : state) {
        StressCard card;
        QtSurface measure;
        CardModel model(card.doc, *card.layout, measure);
        model.undoStack().clear();
        // Each change lays the card out again; the advances that fills into the surface's
        // cache are no part of the steps.
        LayoutItemsQuietly(card.doc, *card.layout, measure);
        const std::size_t start = mallinfo2().uordblks;
        // Unlimited for the measurement; the program keeps CardModel::kStepLimit.
        QUndoStack& stack = model.undoStack();
        stack.setUndoLimit(0);
        for (int i = 0; i < 1000; ++i)
            model.change(QStringLiteral("修正"), CardModel::Marks::Modified,
                         [i](CardDocument& doc) {
                             CardItem& item = doc.ItemTable[static_cast<std::size_t>(2 + i % 99)];
                             item.Text = item.Text.left(120) + QString::number(i);
                             return true;
                         });
        const double bytes = static_cast<double>(mallinfo2().uordblks - start);
        state.counters["MiB_1000_steps"] = bytes / (1024.0 * 1024.0);
        state.counters["KiB_per_step"] = bytes / 1000.0 / 1024.0;
    }
}
BENCHMARK(BM_ThousandStepsMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
