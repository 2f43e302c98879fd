// The file command and its two dialogs: the card file dialog and the file picker.
#include "MainWindow.h"

#include "AppPaths.h"
#include "AppState.h"
#include "CardFileDialog.h"
#include "CardFileOperations.h"
#include "FilePicker.h"
#include "TextFit.h"

#include <QApplication>
#include <QFileInfo>

PictureFinder MainWindow::pictureFinder() const {
    return PictureFinder(m_state.Document.DataDir, m_state.AppDirectory);
}

CardFileDialog& MainWindow::cardFileDialog() {
    if (!m_cardFileDialog) {
        m_cardFileDialog =
            new CardFileDialog(m_state.Document, m_state.FileDialogs, m_prompter, this);
        connect(m_cardFileDialog, &FileBrowsingDialog::discarded, this, [this] {
            m_positions.discard(PlacedWindow::file);
            m_cardFileDialog->deleteLater();
        });
        m_positions.attach(PlacedWindow::file, m_cardFileDialog);
    }
    return *m_cardFileDialog;
}

FilePicker& MainWindow::filePicker() {
    if (!m_filePicker) {
        m_filePicker = new FilePicker(m_state.FileDialogs, m_prompter, this);
        connect(m_filePicker, &FileBrowsingDialog::discarded, this, [this] {
            m_positions.discard(PlacedWindow::Sel_File);
            m_filePicker->deleteLater();
        });
        m_positions.attach(PlacedWindow::Sel_File, m_filePicker);
    }
    return *m_filePicker;
}

void MainWindow::File_RW() {
    if (m_state.DialogBusy == 1) return;
    BeginBusy();
    const CardDocument before = m_state.Document;
    CardFileDialog& dialog = cardFileDialog();
    dialog.exec();
    const bool inserted = dialog.done() == CardFileDialog::Done::InsertRead;
    // Read, insert-read, write or cancel: the card is laid out, drawn and fitted every time.
    fitCardAfterFileCommand(inserted ? QStringLiteral("挿入読込") : QStringLiteral("読み込み"),
                            before);
}

void MainWindow::OpenCardFile(const QString& path) {
    if (m_state.DialogBusy == 1) return;
    BeginBusy();
    CardDocument& doc = m_state.Document;
    const CardDocument before = doc;
    FileDialogState& dialogs = m_state.FileDialogs;
    const QString dir = doc.DataDir, name = doc.DataFileName;
    const bool edited = dialogs.NameEdited;
    // As if the file had been picked from the dialog's list.
    const QFileInfo file(path);
    doc.DataDir = WithTrailingSlash(file.absolutePath());
    doc.DataFileName = file.fileName();
    dialogs.NameEdited = false;
    if (!ReadCardFile(doc, dialogs, m_prompter)) {
        doc.DataDir = dir;
        doc.DataFileName = name;
        dialogs.NameEdited = edited;
        EndBusy();
        return;
    }
    fitCardAfterFileCommand(QStringLiteral("読み込み"), before);
}

void MainWindow::fitCardAfterFileCommand(const QString& step, const CardDocument& before) {
    BeginBusy();
    relayout();
    m_model.recordStep(step, before);
    RedrawPreview();
    const CardDocument unfitted = m_state.Document;
    // Lines that stick out of the current sheet's card come back onto it; the status line
    // follows the walk, and clicks while a line is cut find the command busy.
    FitItemsToCard(
        m_state.Document, m_state.Sheet.CellWidth, m_state.Sheet.CellHeight, m_previewSurface,
        m_prompter, [this] { ShowStatus(); }, [] { QApplication::processEvents(); });
    relayout();
    m_model.recordStep(QStringLiteral("位置の修正"), unfitted);
    ShowStatus();
    RedrawPreview();
    EndBusy();
}
