// The file command and its two dialogs: the card file dialog and the file picker.
#include "ui/mainwindow/MainWindow.h"

#include "document/TextFit.h"
#include "files/CardFileOperations.h"
#include "files/PreferencesFile.h"
#include "output/CardSize.h"
#include "ui/AppState.h"
#include "ui/filedialogs/CardFileDialog.h"
#include "ui/filedialogs/FilePicker.h"

#include "system/AppPaths.h"

#include <QApplication>
#include <QFileInfo>

PictureFinder MainWindow::pictureFinder() const {
    return PictureFinder(m_state.Document.DataDir, m_state.AppDirectory);
}

CardFileDialog& MainWindow::cardFileDialog() {
    if (!m_cardFileDialog) {
        m_state.FileDialogCard = m_state.Document;
        m_cardFileDialog =
            new CardFileDialog(m_state.FileDialogCard, m_state.FileDialogs, m_prompter, this);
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
    BeginBusy();
    // The dialog works on a copy of the card and hands back what it made of it: the card it
    // read, the card with a file's items inserted, the card written, or the card with the
    // folder and name browsed to. Whatever it did, the card is laid out, drawn and fitted.
    CardFileDialog& dialog = cardFileDialog();
    m_state.FileDialogCard = m_state.Document;
    if (!m_cardFileDialogAt.isEmpty()) {
        // After a card came from the command line, or for 名前を付けて保存: at the card's file.
        const QFileInfo card(m_cardFileDialogAt);
        dialog.showAt(card.absolutePath(), card.fileName());
        m_cardFileDialogAt.clear();
    }
    dialog.exec();
    const QString step = dialog.done() == CardFileDialog::Done::InsertRead
                             ? QStringLiteral("挿入読込")
                             : QStringLiteral("読み込み");
    m_model.change(step, CardModel::Marks::AsItLeftIt, [this](CardDocument& doc) {
        doc = m_state.FileDialogCard;
        return true;
    });
    fitCardAfterFileCommand();
}

void MainWindow::OpenCardFile(const QString& path) {
    if (m_state.DialogBusy) return;
    BeginBusy();
    const bool read = m_model.change(
        QStringLiteral("読み込み"), CardModel::Marks::AsItLeftIt, [&](CardDocument& doc) {
            return ReadCardFileAt(path, doc, m_state.FileDialogs, m_prompter);
        });
    if (read) {
        m_cardFileDialogAt = m_state.Document.CardFilePath;
        fitCardAfterFileCommand();
    } else {
        EndBusy();
    }
}

void MainWindow::FileSave() {
    const QString path = m_state.Document.CardFilePath;
    if (path.isEmpty()) {
        File_RW();
        return;
    }
    BeginBusy();
    m_model.change(QStringLiteral("上書き保存"), CardModel::Marks::AsItLeftIt,
                   [&](CardDocument& doc) {
                       // The write works on the dialog's folder and name: lent the card's own
                       // for the write, then given back, so that the dialog is as it was left.
                       const QString dir = doc.DataDir, name = doc.DataFileName;
                       const QFileInfo file(path);
                       doc.DataDir = WithTrailingSlash(file.absolutePath());
                       doc.DataFileName = file.fileName();
                       // The card's own file is replaced without a question.
                       const bool written =
                           WriteCardFile(doc, m_state.FileDialogs, m_prompter, Replacing::OwnFile);
                       doc.DataDir = dir;
                       doc.DataFileName = name;
                       return written;
                   });
    EndBusy();
}

void MainWindow::FileSaveAs() {
    if (!m_state.Document.CardFilePath.isEmpty())
        m_cardFileDialogAt = m_state.Document.CardFilePath;
    File_RW();
}

void MainWindow::fitCardAfterFileCommand() {
    BeginBusy();
    // Lines that stick out of the current sheet's card come back onto it; the status line
    // follows the walk, and clicks while a line is cut find the command busy. A card that fits
    // is no change: it is not laid out or drawn again, but the status line comes back from the
    // walk to the current item.
    // A line that sticks out by little is offered condensing, down to the merge's minimum.
    const double condenseMinimum = preferences().CondenseMinimumPercent / 100.0;
    const bool corrected = m_model.change(
        QStringLiteral("位置の修正"), CardModel::Marks::AsItLeftIt, [&](CardDocument& doc) {
            const CardDocument read = doc;
            const CardSize card = CardSizeOf(doc, m_state.Sheet);
            // Both sides: the status line names the side it walks.
            doc.EachSide([&](CardDocument& side) {
                FitItemsToCard(
                    side, card.Width, card.Height, m_previewSurface, m_prompter,
                    [this] { ShowStatus(); }, [] { QApplication::processEvents(); },
                    condenseMinimum);
            });
            return !SameItems(read, doc);
        });
    if (!corrected) ShowStatus();
    EndBusy();
}
