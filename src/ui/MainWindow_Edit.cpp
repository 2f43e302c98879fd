// The editing commands: add and modify through the item editor; delete, the edit pointer and
// the pick on the table directly.
#include "MainWindow.h"

#include "AppState.h"
#include "ItemEditor.h"
#include "MousePick.h"
#include "Prompter.h"

void MainWindow::runEditor() {
    m_state.KeepWorkItem = 0;
    m_state.EditorResult = 0;
    if (!m_editor)
        m_editor = std::make_unique<ItemEditor>(m_state, m_prompter, m_dialogs, m_positions, this);
    m_editor->exec();
    if (m_editor->closedByBox()) m_editor.reset();
}

void MainWindow::EditAdd() {
    CardDocument& doc = m_state.Document;
    if (m_state.DialogBusy == 1) return;
    if (doc.ItemCount >= 99) {
        m_prompter.notify(QStringLiteral("これ以上入力できません！"));
        return;
    }
    BeginBusy();
    const CardDocument before = doc;
    const std::int16_t previous = doc.EditPointer;
    if (!doc.AppendItem()) {
        EndBusy();
        return;
    }
    runEditor();
    BeginBusy();  // the editor cleared it while it was open
    if (m_state.EditorResult == 1) {
        doc.EditPointer = doc.ItemCount;
        doc.Modified = 1;
        m_model.recordStep(QStringLiteral("追加"), before);
    } else if (m_state.EditorResult == 2) {
        // The abandoned slot keeps its default values above ItemCount.
        --doc.ItemCount;
        doc.EditPointer = previous;
    }
    ShowStatus();
    RedrawPreview();
    EndBusy();
}

void MainWindow::EditEdit() {
    CardDocument& doc = m_state.Document;
    if (m_state.DialogBusy == 1 || doc.EditPointer == 0) return;
    BeginBusy();
    const CardDocument before = doc;
    runEditor();
    BeginBusy();
    if (m_state.EditorResult == 1) {
        doc.Modified = 1;
        m_model.recordStep(QStringLiteral("修正"), before);
    }
    ShowStatus();
    RedrawPreview();
    EndBusy();
}

void MainWindow::EditDel() {
    CardDocument& doc = m_state.Document;
    if (m_state.DialogBusy == 1 || doc.EditPointer <= 0) return;
    const CardDocument before = doc;
    doc.RemoveItem(doc.EditPointer);
    // The items now stand in other slots; their layout rows must follow them.
    relayout();
    doc.Modified = 1;
    m_model.recordStep(QStringLiteral("削除"), before);
    ShowStatus();
    RedrawPreview();
}

void MainWindow::EditPlus() {
    CardDocument& doc = m_state.Document;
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
    if (m_state.DialogBusy == 1) return;
    if (button == Qt::RightButton) {
        if (QAction* modify = command(QStringLiteral("EditEdit"))) modify->trigger();
        return;
    }
    BeginBusy();
    m_state.Document.EditPointer =
        static_cast<std::int16_t>(PickItem(m_state.Pick, m_state.Document, xMm, yMm,
                                           m_state.Sheet.CellWidth, m_state.Sheet.CellHeight));
    RedrawPreview();
    ShowStatus();
    EndBusy();
}

// Undo and redo take the card back to, or forward from, the state before a step; the status line
// and the preview follow (CardModel::restored). Not while a command is at work.
void MainWindow::EditUndo() {
    if (m_state.DialogBusy == 1) return;
    m_model.undoStack().undo();
}

void MainWindow::EditRedo() {
    if (m_state.DialogBusy == 1) return;
    m_model.undoStack().redo();
}
