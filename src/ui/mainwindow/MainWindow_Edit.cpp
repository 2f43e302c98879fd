// The editing commands: add and modify through the item editor; delete, the edit pointer and
// the pick on the table directly.
#include "ui/mainwindow/MainWindow.h"

#include "document/MousePick.h"
#include "output/CardSize.h"
#include "output/ItemBox.h"
#include "ports/Prompter.h"
#include "ui/AppState.h"
#include "ui/editor/ItemEditor.h"
#include "ui/widgets/PictureBox.h"

// Commands that change items do so inside a function handed to m_model.change, which returns false
// to give the step up; moving the edit pointer or picking writes EditPointer straight into the
// document. Adding and modifying first run the modal item editor, which leaves its outcome and
// item in m_state.EditorResult and m_state.WorkItem, and only an Ok outcome reaches the model.
// Slots count from 1, and an EditPointer of 0 means no current item.
std::optional<CardItem> MainWindow::runEditor(int slot, const CardItem& item) {
    m_state.KeepWorkItem = false;
    // Reset before each run: an Ok left by the run before would pass off a closed editor's item as
    // accepted.
    m_state.EditorResult = EditorOutcome::Open;
    if (!m_editor)
        m_editor = std::make_unique<ItemEditor>(m_state, m_prompter, m_dialogs, m_positions, this);
    m_editor->setItem(slot, item);
    m_editor->exec();
    // The outcome and the item live in m_state, so they outlast the editor; the next run builds a
    // new one.
    if (m_editor->closedByBox()) m_editor.reset();
    BeginBusy();  // the editor cleared it while it was open
    if (m_state.EditorResult != EditorOutcome::Ok) return std::nullopt;
    return m_state.WorkItem;
}

void MainWindow::EditAdd() {
    CardDocument& doc = m_state.Document;
    // Tested before BeginBusy, so this return needs no EndBusy.
    if (doc.ItemCount >= 99) {
        m_prompter.notify(QStringLiteral("これ以上入力できません！"));
        return;
    }
    BeginBusy();
    // With 5 items the editor works on slot 6, which joins the table only after Ok.
    const std::optional<CardItem> made = runEditor(doc.ItemCount + 1, doc.NewItem());
    const bool added =
        made && m_model.change(QStringLiteral("追加"), CardModel::Marks::Modified,
                               [&made](CardDocument& card) {
                                   if (!card.AppendItem()) return false;  // now the current item
                                   card.ItemTable[static_cast<std::size_t>(card.ItemCount)] = *made;
                                   return true;
                               });
    // A change that went through refreshes the status line and preview itself; a cancelled or
    // refused one leaves that to be done here.
    if (!added) {
        ShowStatus();
        RedrawPreview();
    }
    EndBusy();
}

void MainWindow::EditEdit() {
    CardDocument& doc = m_state.Document;
    if (doc.EditPointer == 0) return;
    BeginBusy();
    // Kept for the whole command, so the item goes back to the slot it was read from.
    const int slot = doc.EditPointer;
    const std::optional<CardItem> made =
        runEditor(slot, doc.ItemTable[static_cast<std::size_t>(slot)]);
    const bool modified =
        made && m_model.change(QStringLiteral("修正"), CardModel::Marks::Modified,
                               [&made, slot](CardDocument& card) {
                                   card.ItemTable[static_cast<std::size_t>(slot)] = *made;
                                   return true;
                               });
    if (!modified) {
        ShowStatus();
        RedrawPreview();
    }
    EndBusy();
}

void MainWindow::EditDel() {
    CardDocument& doc = m_state.Document;
    if (doc.EditPointer <= 0) return;
    // The items after it move up a slot; their layout rows follow them.
    m_model.change(QStringLiteral("削除"), CardModel::Marks::Modified, [](CardDocument& card) {
        card.RemoveItem(card.EditPointer);
        return true;
    });
}

void MainWindow::EditPlus() {
    CardDocument& doc = m_state.Document;
    // With 5 items, 5 stays 5; on an empty card min(1, 0) keeps 0.
    doc.EditPointer = static_cast<std::int16_t>(std::min<int>(doc.EditPointer + 1, doc.ItemCount));
    ShowStatus();
}

void MainWindow::EditMinas() {
    CardDocument& doc = m_state.Document;
    if (doc.ItemCount == 0) return;
    if (doc.EditPointer > 1) --doc.EditPointer;
    ShowStatus();
}

void MainWindow::PickAt(Qt::MouseButton button, double xMm, double yMm) {
    if (m_state.DialogBusy) return;
    if (button == Qt::RightButton) {
        // The click's position is not used: the current item is edited, through the menu action,
        // so a disabled action does nothing.
        if (QAction* modify = command(QStringLiteral("EditEdit"))) modify->trigger();
        return;
    }
    BeginBusy();
    const PictureFinder pictures = pictureFinder();
    const ItemsUnder under = [&](double x, double y) {
        return ItemsAt(m_state.Document, *m_state.Layout, pictures, x, y);
    };
    const CardSize card = CardSizeOf(m_state.Document, m_state.Sheet);
    // Set before the redraw and the status line, which follow the new current item.
    m_state.Document.EditPointer = static_cast<std::int16_t>(
        PickItem(m_state.Pick, m_state.Document, xMm, yMm, card.Width, card.Height, under));
    RedrawPreview();
    ShowStatus();
    EndBusy();
}

void MainWindow::outlineCurrentItem() {
    const CardDocument& doc = m_state.Document;
    const int e = doc.EditPointer;
    // The last test keeps the index inside the table even if ItemCount exceeds it.
    if (e < 1 || e > doc.ItemCount || e > CardDocument::kLastSlot) {
        m_preview->setOutline(std::nullopt);
        return;
    }
    const CardSize card = CardSizeOf(doc, m_state.Sheet);
    m_preview->setOutline(ItemBox(doc.ItemTable[static_cast<std::size_t>(e)], *m_state.Layout, e,
                                  pictureFinder(), card.Width, card.Height));
}

// Undo and redo take the card back to, or forward from, the state before a step; the status line
// and the preview follow (CardModel::changed). Not while a command is at work.
void MainWindow::EditUndo() { m_model.undoStack().undo(); }

void MainWindow::EditRedo() { m_model.undoStack().redo(); }
