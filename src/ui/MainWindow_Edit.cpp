// The editing commands that work on the table directly: delete, the edit pointer and the pick.
#include "MainWindow.h"

#include "AppState.h"
#include "MousePick.h"

void MainWindow::EditDel() {
    CardDocument& doc = m_state.Document;
    if (m_state.DialogBusy == 1 || doc.EditPointer <= 0) return;
    doc.RemoveItem(doc.EditPointer);
    // The items now stand in other slots; their layout rows must follow them.
    relayout();
    doc.Modified = 1;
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
