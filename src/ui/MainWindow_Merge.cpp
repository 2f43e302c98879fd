// The merge print command.
#include "MainWindow.h"

#include "AppState.h"
#include "MergeDialog.h"
#include "Printer.h"

void MainWindow::prtMerge() {
    MergeDialog dialog(
        m_state, m_prompter, m_dialogs, [this] { return makePrinter(); }, pictureFinder(), this);
    dialog.setPreview(
        [this](int pages, std::function<void(Printer&, int)> paint, std::function<void()> print) {
            openSheetPreview(pages, std::move(paint), std::move(print));
        });
    dialog.exec();
    // The dialog's measuring never touches the card; the preview is drawn again as after
    // every dialog.
    RedrawPreview();
}
