// The merge print command.
#include "ui/mainwindow/MainWindow.h"

#include "ports/Printer.h"
#include "ui/AppState.h"
#include "ui/printing/MergeDialog.h"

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
