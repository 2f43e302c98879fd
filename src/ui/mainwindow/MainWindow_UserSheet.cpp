// The user's own sheets and the printer's scale, kept in the user sheet file.
#include "ui/mainwindow/MainWindow.h"

#include "files/UserSheetFile.h"
#include "ports/Prompter.h"
#include "ui/AppState.h"

void MainWindow::writeUserSheets(unsigned changed) {
    if (changed == 0) return;
    const QString path = m_state.ConfigDirectory + QString::fromLatin1(kUserSheetFileName);
    if (!UpdateUserSheetFile(path, m_state.UserSheets, m_state.Offset.ScaleX, m_state.Offset.ScaleY,
                             changed))
        m_prompter.notify(QString::fromLatin1(kUserSheetFileName) +
                          QStringLiteral(" に書き込めませんでした。") + QChar(13) +
                          QStringLiteral("ユーザ設定のシートと倍率はこの実行の間だけ使えます。"));
}
