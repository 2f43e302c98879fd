// The help page and the newest-version page, opened with the desktop's browser.
#include "ui/mainwindow/MainWindow.h"

#include "ports/Prompter.h"
#include "system/DocumentOpener.h"
#include "ui/AppState.h"

#include <QFile>
#include <QPointer>

QString MainWindow::newestVersionAddress() const {
    // Version 1.50 names its page "...150.html".
    return m_state.UpdatePageBase + QString::number(kVersionMajor) +
           QString::number(kVersionMinor) + QStringLiteral(".html");
}

void MainWindow::etcHelp() {
    const QString page = m_state.AppDirectory + QStringLiteral("help/index.html");
    // Said when the desktop could not open it (it may find that out only later, when the
    // window may be gone): a page missing from the installation is told
    // apart from a desktop without a browser.
    const QPointer<MainWindow> window(this);
    m_opener.open(page, [window, page] {
        if (!window) return;
        window->m_prompter.notify(
            (QFile::exists(page) ? QStringLiteral("ヘルプのページを開くブラウザが見つかりません。")
                                 : QStringLiteral("ヘルプのページが見つかりません。")) +
            QChar(13) + page);
    });
}

void MainWindow::etcNewVer() {
    const QString address = newestVersionAddress();
    const QPointer<MainWindow> window(this);
    m_opener.open(address, [window, address] {
        if (window)
            window->m_prompter.notify(
                QStringLiteral("最新バージョンのページを開くブラウザが見つかりません。") +
                QChar(13) + address);
    });
}
