// The user's own sheets and the printer's scale, kept in the user sheet file.
#include "MainWindow.h"

#include "AppState.h"
#include "ConfigLocation.h"
#include "Prompter.h"
#include "UserSheetFile.h"
#include "UserSheetLayout.h"

void MainWindow::readUserSheets() {
    const QString name = QString::fromLatin1(kUserSheetFileName);
    UserSheetBook& book = m_state.UserSheets;
    const QString path = ConfigFileToRead(m_state.ConfigDirectory, m_state.AppDirectory, name);
    const UserSheetParse parse = ReadUserSheetFile(path, book, m_prompter);
    if (parse == UserSheetParse::Broken || parse == UserSheetParse::Partly)
        KeepUnreadUserSheetFile(path);
    m_state.Offset.ScaleX = book.ScaleX;
    m_state.Offset.ScaleY = book.ScaleY;
}

void MainWindow::writeUserSheets() {
    UserSheetBook& book = m_state.UserSheets;
    book.ScaleX = m_state.Offset.ScaleX;
    book.ScaleY = m_state.Offset.ScaleY;
    const QString path = m_state.ConfigDirectory + QString::fromLatin1(kUserSheetFileName);
    if (!WriteUserSheetFile(path, book))
        m_prompter.notify(QString::fromLatin1(kUserSheetFileName) +
                          QStringLiteral(" に書き込めませんでした。") + QChar(13) +
                          QStringLiteral("ユーザ設定のシートと倍率はこの実行の間だけ使えます。"));
}

void MainWindow::applyUserSheet() {
    UserSheetBook& book = m_state.UserSheets;
    if (book.Current.isEmpty()) return;
    const UserSheet* sheet = book.find(book.Current);
    // Another SheetType in the settings file than the one the user sheet was chosen beside: the
    // older program chose that type since, and it is the sheet now.
    if (!sheet || book.CurrentSheetType != m_state.SheetType) {
        book.Current.clear();
        return;
    }
    if (const std::optional<SheetProblem> problem = CheckUserSheet(*sheet)) {
        m_prompter.notify(QStringLiteral("ユーザ設定のシート（") + sheet->Name +
                          QStringLiteral("）は使えません。") + QChar(13) + problem->message);
        book.Current.clear();
        return;
    }
    m_state.Sheet = SheetLayoutOf(*sheet);
}
