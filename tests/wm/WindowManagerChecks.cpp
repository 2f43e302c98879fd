// What only a window manager shows: real activations, frames around the windows.
#include "AppState.h"
#include "MainWindow.h"
#include "ModalDialogs.h"
#include "QtPrompter.h"
#include "QtTranslations.h"
#include "RecordingOpener.h"
#include "ScriptedCommonDialogs.h"

#include <QAbstractButton>
#include <QAction>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include <iostream>

namespace {

// Where the checks leave their pictures: $WM_CHECKS_OUT, else the current folder.
QString outputFile(const char* name) {
    const QString dir = qEnvironmentVariable("WM_CHECKS_OUT", QStringLiteral("."));
    return dir + QLatin1Char('/') + QLatin1String(name);
}

class UnderAWindowManager : public ::testing::Test {
protected:
    UnderAWindowManager() {
        state.ConfigDirectory = dir.path() + "/";
        state.Document.ResetAllItems();
        window = std::make_unique<MainWindow>(state, prompter, dialogs, opener);
        window->setEndProgram([] {});
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    QTemporaryDir dir;
    AppState state;
    QtPrompter prompter;
    ScriptedCommonDialogs dialogs;
    RecordingOpener opener;
    std::unique_ptr<MainWindow> window;
};

TEST_F(UnderAWindowManager, TheQuitQuestionAsksInJapanese) {
    QTranslator* japanese = InstallQtJapanese(*qApp);
    ASSERT_NE(japanese, nullptr) << "Qt's Japanese translations (qt6-translations-l10n)";
    QString yes, no;
    {
        const ModalAnswer answer = WhenShown<QMessageBox>("", [&](QMessageBox& box) {
            QTest::qWait(300);  // drawn by now
            yes = box.button(QMessageBox::Yes)->text();
            no = box.button(QMessageBox::No)->text();
            box.grab().save(outputFile("quit-question.png"));
            box.button(QMessageBox::No)->click();
        });
        window->command(QStringLiteral("FileEnd"))->trigger();
    }
    std::cout << "quit question buttons: " << yes.toStdString() << " / " << no.toStdString()
              << " (picture: " << outputFile("quit-question.png").toStdString() << ")\n";
    EXPECT_TRUE(yes.startsWith(QStringLiteral("はい")));
    EXPECT_TRUE(no.startsWith(QStringLiteral("いいえ")));
    QCoreApplication::removeTranslator(japanese);
    delete japanese;
}

}  // namespace
