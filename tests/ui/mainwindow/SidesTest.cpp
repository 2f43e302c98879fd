// A card with a back in the main window: the switch between the sides, editing and undoing on
// either side, the fit correction of both sides, and saving both.
#include "document/TextFit.h"
#include "drawing/QtSurface.h"
#include "files/CardFileFormat.h"
#include "support/ScriptedPrompter.h"
#include "support/TestCards.h"
#include "support/TestProgram.h"
#include "ui/AppState.h"
#include "ui/mainwindow/CommandPalette.h"
#include "ui/mainwindow/MainWindow.h"

#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class SidesTest : public ::testing::Test, protected TestProgram {
protected:
    QTemporaryDir dir;
    QString path;

    SidesTest() {
        state.Document.ResetAllItems();
        state.ConfigDirectory = dir.path() + "/";
        // A front of two lines; a back of an English line that leaves the 92 mm card on the
        // right, and a vertical line.
        CardDocument card;
        card.ResetAllItems();
        AddTestItem(card, KindText, 10, 10, QStringLiteral("山田太郎"));
        AddTestItem(card, KindText, 10, 30, QStringLiteral("営業部"));
        card.ShowSide(true);
        AddTestItem(card, KindText, 80, 10, QStringLiteral("Taro Yamada, Sales"));
        AddTestItem(card, KindVertical, 80, 5, QStringLiteral("東京"));
        card.ShowSide(false);
        path = dir.filePath(QStringLiteral("both.tvr"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(CardFileBytes(card));
        f.close();
        makeWindow();
        window->show();
    }

    QString firstStatusLine() const { return window->statusText().lineText(0); }
};

TEST_F(SidesTest, TheSwitchShowsTheOtherSideFromMenuButtonAndPaletteWithoutAStep) {
    window->OpenCardFile(path);
    CardDocument& doc = state.Document;
    ASSERT_FALSE(doc.ShowingBack);
    ASSERT_EQ(doc.ItemCount, 2);
    ASSERT_FALSE(doc.Modified);
    // The undo entry names the last step; showing a side adds none.
    QAction* undo = window->command(QStringLiteral("EditUndo"));
    const QString lastStep = undo->text();
    EXPECT_TRUE(firstStatusLine().startsWith(QStringLiteral("表 ep=")))
        << firstStatusLine().toStdString();

    QAction* side = window->command(QStringLiteral("EditSide"));
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_B));
    auto* button = window->findChild<QToolButton*>(MainWindowControls::SideButton);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("表"));
    CommandPalette palette(*window);
    auto* paletteButton = palette.findChild<QPushButton*>(CommandPaletteControls::Side);
    ASSERT_NE(paletteButton, nullptr);

    struct Way {
        const char* name;
        std::function<void()> trigger;
    };
    const Way ways[] = {
        {"menu", [side] { side->trigger(); }},
        {"picture button", [button] { QTest::mouseClick(button, Qt::LeftButton); }},
        {"palette", [paletteButton] { QTest::mouseClick(paletteButton, Qt::LeftButton); }},
    };
    bool back = false;
    for (const Way& w : ways) {
        w.trigger();
        back = !back;
        EXPECT_EQ(doc.ShowingBack, back) << w.name;
        EXPECT_EQ(side->isChecked(), back) << w.name;
        EXPECT_EQ(button->text(), back ? QStringLiteral("裏") : QStringLiteral("表")) << w.name;
        EXPECT_EQ(doc.ItemTable[1].Text,
                  back ? QStringLiteral("Taro Yamada, Sales") : QStringLiteral("山田太郎"))
            << w.name;
        EXPECT_TRUE(
            firstStatusLine().startsWith(back ? QStringLiteral("裏 ") : QStringLiteral("表 ")))
            << w.name << firstStatusLine().toStdString();
        EXPECT_FALSE(doc.Modified) << w.name;
        EXPECT_EQ(undo->text(), lastStep) << w.name;
    }
}

TEST_F(SidesTest, BothSidesAreFitAndEditsOnEitherSideUndo) {
    window->OpenCardFile(path);
    CardDocument& doc = state.Document;
    // The back's line that leaves the card was moved back onto it, as a front's would be.
    EXPECT_EQ(prompter.texts(),
              QStringList{QStringLiteral("Ｘ方向にはみだしたので位置を修正します。")});
    QtSurface measure;
    EXPECT_LT(doc.Back().ItemTable[1].X.value(), 80);
    EXPECT_LE(MeasureRightEdge(doc.Back().ItemTable[1], measure), 92);
    EXPECT_FALSE(doc.ShowingBack);
    EXPECT_EQ(doc.Front().ItemTable[1].X.value(), 10);

    // Delete on the back, then on the front: each side keeps its own items.
    run("EditSide");
    doc.EditPointer = 2;
    run("EditDel");
    EXPECT_EQ(doc.ItemCount, 1);
    EXPECT_TRUE(doc.Modified);
    run("EditSide");
    doc.EditPointer = 1;
    run("EditDel");
    EXPECT_EQ(doc.ItemCount, 1);
    EXPECT_EQ(doc.ItemTable[1].Text, QStringLiteral("営業部"));
    EXPECT_EQ(doc.Back().ItemCount, 1);

    // Undo takes the front's deletion back, then the back's, showing the side it was made on.
    run("EditUndo");
    EXPECT_FALSE(doc.ShowingBack);
    EXPECT_EQ(doc.ItemCount, 2);
    EXPECT_EQ(doc.Back().ItemCount, 1);
    run("EditUndo");
    EXPECT_TRUE(doc.ShowingBack);
    EXPECT_EQ(doc.ItemCount, 2);
    EXPECT_EQ(doc.ItemTable[2].Text, QStringLiteral("東京"));
    EXPECT_EQ(doc.Front().ItemCount, 2);
    run("EditRedo");
    EXPECT_EQ(doc.ItemCount, 1);
    EXPECT_TRUE(doc.ShowingBack);
}

TEST_F(SidesTest, SavingWhileTheBackIsShownKeepsBothSides) {
    window->OpenCardFile(path);
    run("EditSide");
    state.Document.EditPointer = 2;
    run("EditDel");
    run("FileSave");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    CardDocument read;
    read.ResetAllItems();
    FileDialogState files;
    ScriptedPrompter quiet;
    ASSERT_TRUE(ReadCardBytes(f.readAll(), read, files, quiet));
    EXPECT_EQ(read.Front().ItemCount, 2);
    EXPECT_EQ(read.Back().ItemCount, 1);
    EXPECT_EQ(read.Back().ItemTable[1].Text, state.Document.ItemTable[1].Text);
    EXPECT_TRUE(state.Document.ShowingBack);
    EXPECT_FALSE(state.Document.Modified);
}

// A new card has no back and shows its front.
TEST_F(SidesTest, ANewCardHasNoBack) {
    window->OpenCardFile(path);
    run("EditSide");
    prompter.answer(Prompter::Answer::Yes);
    run("FileNew");
    EXPECT_FALSE(state.Document.ShowingBack);
    EXPECT_FALSE(state.Document.HasBack());
    EXPECT_FALSE(window->command(QStringLiteral("EditSide"))->isChecked());
    EXPECT_TRUE(firstStatusLine().startsWith(QStringLiteral("ep=")))
        << firstStatusLine().toStdString();
}

}  // namespace
