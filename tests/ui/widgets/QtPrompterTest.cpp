#include "support/ModalDialogs.h"
#include "ui/widgets/QtPrompter.h"

#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A box without a parent of its own stands over the window that is active when it is asked.
TEST(QtPrompter, ABoxOpensOverTheActiveWindow) {
    QWidget window;
    window.setGeometry(600, 400, 300, 200);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    QtPrompter prompter;
    QWidget* parent = nullptr;
    QPoint centre;
    auto record = [&](QMessageBox& box) {
        parent = box.parentWidget();
        centre = box.frameGeometry().center();
        box.accept();
    };
    {
        const ModalAnswer answer = WhenShown<QMessageBox>("", record);
        prompter.notify(QStringLiteral("通知"));
    }
    EXPECT_EQ(parent, &window);
    EXPECT_TRUE(window.frameGeometry().contains(centre)) << centre.x() << "," << centre.y();

    // The window system gives the activation back to the window once the box has gone.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    parent = nullptr;
    {
        const ModalAnswer answer = WhenShown<QMessageBox>("", record);
        prompter.ask(QStringLiteral("質問"), QStringLiteral("題"), Prompter::Answer::Yes);
    }
    EXPECT_EQ(parent, &window);
}

TEST(QtPrompter, ShowsACarriageReturnAsALineBreak) {
    EXPECT_EQ(QtPrompter::displayText(QStringLiteral("一行目\r二行目")),
              QStringLiteral("一行目\n二行目"));
    EXPECT_EQ(QtPrompter::displayText(QStringLiteral("a\r\nb\rc")), QStringLiteral("a\nb\nc"));
}

}  // namespace
