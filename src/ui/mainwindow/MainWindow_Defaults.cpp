// The defaults command: the font and spacing that new text items start with.
#include "ui/mainwindow/MainWindow.h"

#include "files/SettingsFile.h"
#include "ports/CommonDialogs.h"
#include "ui/AppState.h"
#include "ui/editor/ItemFontChoice.h"
#include "ui/editor/SpacingDialog.h"

void MainWindow::EditDef() {
    BeginBusy();
    CardDocument& doc = m_state.Document;
    CardItem& work = m_state.WorkItem;
    const CardItem before = doc.ItemDefaults;
    for (int c = 0; c < CardItem::kNumberColumns; ++c) work.number(c) = doc.ItemDefaults.number(c);
    work.FontName = doc.ItemDefaults.FontName;
    work.Text = QStringLiteral("文字間隔ABC");  // the sample the spacing dialog shows

    FontChoice font = ItemFontChoice(work);
    // A cancelled dialog changes nothing, not even how the values are typed.
    if (m_dialogs.showFont(font)) TakeFontChoice(work, font);
    for (int c = 0; c < CardItem::kNumberColumns; ++c) doc.ItemDefaults.number(c) = work.number(c);
    doc.ItemDefaults.FontName = work.FontName;

    runSpacingDialog();
    BeginBusy();
    doc.ItemDefaults.Spacing = work.Spacing;
    writeSettings(doc.ItemDefaults == before ? 0u
                                             : static_cast<unsigned>(SettingsKey::ItemDefaults));
    EndBusy();
}

void MainWindow::runSpacingDialog() {
    SpacingDialog dialog(m_state.WorkItem, m_state.KeepWorkItem, this);
    m_positions.attach(PlacedWindow::MojKan, &dialog);
    dialog.exec();
    m_positions.detach(PlacedWindow::MojKan);
}
