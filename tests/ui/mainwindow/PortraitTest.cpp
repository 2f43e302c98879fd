// A portrait card in the main window: read from its file, fit, picked, shown upright and turned
// back and forth with the portrait switch.
#include "document/TextFit.h"
#include "drawing/QtSurface.h"
#include "files/CardFileFormat.h"
#include "support/ScriptedPrompter.h"
#include "support/TestCards.h"
#include "support/TestProgram.h"
#include "system/AppPaths.h"
#include "ui/AppState.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/widgets/PictureBox.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class PortraitTest : public ::testing::Test, protected TestProgram {
protected:
    QTemporaryDir dir;
    QString path;

    PortraitTest() {
        state.Document.ResetAllItems();
        state.ConfigDirectory = dir.path() + "/";
        // A portrait card: a line at the right that leaves a 55 mm card, one near its bottom
        // that a landscape card would not hold, and one in the middle.
        CardDocument card;
        card.ResetAllItems();
        card.Portrait = true;
        AddTestItem(card, KindText, 45, 30, QStringLiteral("山田太郎"));
        AddTestItem(card, KindText, 5, 84, QStringLiteral("〒100"));
        AddTestItem(card, KindText, 30, 50, QStringLiteral("営業"));
        AddTestItem(card, KindBackground, 0, 0, AppDir() + QStringLiteral("tavrin1.bmp"));
        path = dir.filePath(QStringLiteral("tate.tvr"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(CardFileBytes(card));
        f.close();
        makeWindow();
        window->show();
    }
};

TEST_F(PortraitTest, AReadPortraitCardIsFitPickedAndShownOnItsOwnSize) {
    window->OpenCardFile(path);
    const CardDocument& doc = state.Document;
    ASSERT_TRUE(doc.Portrait);
    ASSERT_EQ(doc.ItemCount, 4);
    // Only the line past the 55 mm edge is corrected; the one near the bottom stays.
    EXPECT_EQ(prompter.texts(),
              QStringList{QStringLiteral("Ｘ方向にはみだしたので位置を修正します。")});
    QtSurface measure;
    EXPECT_LE(MeasureRightEdge(doc.ItemTable[1], measure), 55);
    EXPECT_EQ(doc.ItemTable[2].Y.value(), 84);

    // Upright, with the status area under it.
    auto* preview = window->findChild<PictureBox*>(MainWindowControls::Preview);
    auto* status = window->findChild<PictureBox*>(MainWindowControls::Status);
    EXPECT_EQ(window->previewSurface().image().size(), QSize(208, 348));  // 55 x 92 mm
    EXPECT_GE(status->geometry().top(), preview->geometry().bottom());
    EXPECT_LE(status->geometry().bottom(), window->centralWidget()->height());

    // A click near the bottom picks the line there: the point is held to the portrait card,
    // not to a landscape one, where the middle line would be nearest.
    window->PickAt(Qt::LeftButton, 8, 86);
    EXPECT_EQ(doc.EditPointer, 2);

    // The background's outline is the whole portrait card.
    state.Document.EditPointer = 4;
    window->ShowStatus();
    EXPECT_EQ(preview->outline(), QRectF(0, 0, 55, 92));
}

TEST_F(PortraitTest, TheSwitchTurnsTheCardAsOneStepAndTheStatusLineTellsIt) {
    QAction* portrait = window->command(QStringLiteral("EditPortrait"));
    ASSERT_NE(portrait, nullptr);
    EXPECT_TRUE(portrait->isCheckable());
    EXPECT_FALSE(portrait->isChecked());

    portrait->trigger();
    EXPECT_TRUE(state.Document.Portrait);
    EXPECT_TRUE(state.Document.Modified);
    EXPECT_TRUE(portrait->isChecked());
    EXPECT_EQ(window->statusText().lineText(window->statusText().lines().size() - 1),
              QStringLiteral("縦型カード 55×92 mm"));
    EXPECT_EQ(window->previewSurface().image().size(), QSize(208, 348));

    run("EditUndo");
    EXPECT_FALSE(state.Document.Portrait);
    EXPECT_FALSE(portrait->isChecked());
    EXPECT_EQ(window->previewSurface().image().size(), QSize(348, 208));
    run("EditRedo");
    EXPECT_TRUE(state.Document.Portrait);
    EXPECT_TRUE(portrait->isChecked());

    portrait->trigger();
    EXPECT_FALSE(state.Document.Portrait);
    EXPECT_EQ(window->statusText().lineText(window->statusText().lines().size() - 1),
              QStringLiteral("横型カード 92×55 mm"));
}

}  // namespace
