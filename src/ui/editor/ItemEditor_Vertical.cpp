#include "ui/editor/ItemEditor.h"

#include "ui/AppState.h"

#include <QLineEdit>

// A line and a vertical line share every column; only the kind changes, and the item keeps
// its top-left corner, font, spacing and text. A picture or a QR code is no line of text and
// stays what it is. The menu's check marks follow the item, also when nothing changed.
void ItemEditor::toggleVertical() {
    CardItem& work = m_state.WorkItem;
    if (m_state.DialogBusy || !work.isLineOfText()) return showDirectionChecks();
    BeginEditorBusy();
    work.Kind =
        Cell::integer(static_cast<std::int16_t>(work.isVertical() ? KindText : KindVertical));
    RedrawEditorCard();
    ShowEditorStatus();
    EndEditorBusy();
    m_text->setFocus();
}

void ItemEditor::toggleTateChuYoko() {
    CardItem& work = m_state.WorkItem;
    if (m_state.DialogBusy || !work.isVertical()) return showDirectionChecks();
    BeginEditorBusy();
    work.Kind = Cell::integer(
        static_cast<std::int16_t>(work.isTateChuYoko() ? KindVertical : KindVerticalTateChuYoko));
    RedrawEditorCard();
    ShowEditorStatus();
    EndEditorBusy();
    m_text->setFocus();
}
