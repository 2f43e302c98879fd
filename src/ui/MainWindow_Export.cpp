// Saving the card as the preview shows it, as a Windows bitmap.
#include "MainWindow.h"

#include "AppState.h"
#include "CommonDialogs.h"
#include "Prompter.h"
#include "RegularFile.h"

#include <QFile>

// Runs dialog, overwrite question and write in that order; leaving at either of the first two
// writes nothing.
void MainWindow::FileOut() {
    if (m_state.DialogBusy == 1) return;
    const std::optional<QString> path =
        m_dialogs.showSave({QStringLiteral("画像出力"), QStringLiteral("Noname.BMP"),
                            QStringLiteral("(*.BMP)|*.BMP"), QStringLiteral("BMP")});
    if (!path) {
        m_prompter.notify(QStringLiteral("Cancel"));
        return;
    }
    m_prompter.notify(*path);
    QFile existing(*path);
    // The open serves only as a test that a readable regular file is already there; it is closed
    // again before the question, so no handle stays open while saveBmp writes.
    if (OpenRegularFile(existing)) {
        existing.close();
        const auto answer = m_prompter.ask(
            QStringLiteral("同名のファイルが存在します。\r上書きしてもいいのですか？"),
            QStringLiteral("書き込み"), Prompter::Answer::Yes);
        if (answer != Prompter::Answer::Yes) return;
    }
    if (!m_previewSurface.saveBmp(*path))
        m_prompter.notify(QStringLiteral("画像ファイルを書き込めませんでした。\r") + *path);
}
