/*
 * The share of its full width that a text item's characters get is edited in a spin box and kept
 * in the working item's Height cell. A change in the box goes to the item and the card is redrawn;
 * showWidthRatio carries the value back from item to box.
 */
#include "ui/editor/ItemEditor.h"

#include "ui/AppState.h"
#include "ui/widgets/Twips.h"

#include <QSignalBlocker>
#include <QSpinBox>

#include <cmath>

// The box stands between the font button and Cancel. Steps of 10 %, as typesetting condenses;
// any whole percent from 50 to 100 can be typed.
void ItemEditor::buildWidthRatio(QWidget* client) {
    m_widthRatio = new QSpinBox(client);
    m_widthRatio->setObjectName(ItemEditorControls::WidthRatio);
    m_widthRatio->setGeometry(TwipsRect(1500, 5160, 1300, 372));
    // The range comes before the value: a new QSpinBox ends at 99 and would cut the 100 down.
    m_widthRatio->setRange(CardItem::kNarrowestWidthPercent, 100);
    m_widthRatio->setSingleStep(10);
    m_widthRatio->setValue(100);
    m_widthRatio->setPrefix(QStringLiteral("長体 "));
    m_widthRatio->setSuffix(QStringLiteral("%"));
    m_widthRatio->setToolTip(QStringLiteral("文字の幅の比率（長体）"));
    connect(m_widthRatio, &QSpinBox::valueChanged, this, &ItemEditor::widthRatioChanged);
}

void ItemEditor::widthRatioChanged(int percent) {
    CardItem& work = m_state.WorkItem;
    if (m_state.DialogBusy || !work.isText()) return;
    BeginEditorBusy();
    work.Height = CardItem::widthPercentCell(percent);
    RedrawEditorCard();
    ShowEditorStatus();
    EndEditorBusy();
}

void ItemEditor::showWidthRatio() {
    const CardItem& work = m_state.WorkItem;
    // Unblocked, setValue could run widthRatioChanged and write the rounded percentage back into
    // the item.
    const QSignalBlocker block(m_widthRatio);
    m_widthRatio->setEnabled(work.isText());
    m_widthRatio->setValue(static_cast<int>(std::lround(work.widthPercent())));
}
