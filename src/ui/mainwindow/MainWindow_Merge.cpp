// The merge print command.
#include "ui/mainwindow/MainWindow.h"

#include "files/PreferencesFile.h"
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
    const Preferences& chosen = preferences();
    dialog.setCondenseChoice(chosen.CondenseLongLines, chosen.CondenseMinimumPercent);
    dialog.exec();
    // The condensing is remembered for the next merge and the fit correction.
    Preferences changed = preferences();
    changed.CondenseLongLines = dialog.condenseChosen();
    changed.CondenseMinimumPercent = dialog.condenseMinimumPercent();
    setPreferences(changed, QStringLiteral("長体の設定"));
    // The dialog's measuring never touches the card; the preview is drawn again as after
    // every dialog.
    RedrawPreview();
}
