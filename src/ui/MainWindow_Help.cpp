// The help page and the newest-version page, opened with the desktop's browser.
#include "MainWindow.h"

#include "AppState.h"
#include "DocumentOpener.h"

QString MainWindow::newestVersionAddress() const {
    // Version 1.50 names its page "...150.html".
    return m_state.UpdatePageBase + QString::number(kVersionMajor) +
           QString::number(kVersionMinor) + QStringLiteral(".html");
}

void MainWindow::etcHelp() {
    m_opener.open(m_state.AppDirectory + QStringLiteral("help/index.html"));
}

void MainWindow::etcNewVer() { m_opener.open(newestVersionAddress()); }
