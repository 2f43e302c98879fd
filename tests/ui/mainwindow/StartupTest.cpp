// Start-up and the defaults command.
#include "files/SettingsFile.h"
#include "support/Controls.h"
#include "support/GTestPrinters.h"
#include "support/ModalDialogs.h"
#include "support/RecordingOpener.h"
#include "support/ScriptedCommonDialogs.h"
#include "support/ScriptedPrompter.h"
#include "support/TestProgram.h"
#include "system/AppPaths.h"
#include "ui/AppState.h"
#include "ui/editor/SpacingDialog.h"
#include "ui/mainwindow/CommandPalette.h"
#include "ui/mainwindow/MainWindow.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Answers the next spacing dialog: moves its slider to `tenths` (or leaves it) and confirms or
// cancels.
ModalAnswer answerSpacingDialog(int tenths, bool confirm) {
    return WhenShown<QWidget>(SpacingDialogControls::Form, [tenths, confirm](QWidget& w) {
        if (tenths >= 0) w.findChild<QScrollBar*>(SpacingDialogControls::Scroll)->setValue(tenths);
        QTest::mouseClick(w.findChild<QPushButton*>(confirm ? SpacingDialogControls::Store
                                                            : SpacingDialogControls::Cancel),
                          Qt::LeftButton);
    });
}

class Startup : public ::testing::Test, protected TestProgram {
protected:
    Startup() {
        // A program folder of its own: the one beside the tests may hold a settings file.
        QFile::copy(AppDir() + "tavrin1.bmp", programDir.filePath("tavrin1.bmp"));
        state.AppDirectory = programDir.path() + "/";
        state.ConfigDirectory = dir.path() + "/";
        makeWindowAndPalette();
    }
    QString settingsFile() const { return dir.path() + "/tavrin.cfg"; }

    QTemporaryDir programDir;
    QTemporaryDir dir;
};

TEST_F(Startup, FirstStartAsksForTheDefaultsThenShowsTheSampleCard) {
    FontChoice chosen{QStringLiteral("ＭＳ ゴシック"), 12, false, true, false, false, 0x0000FF};
    dialogs.chooseFont(chosen);
    const ModalAnswer spacing = answerSpacingDialog(15, true);

    window->StartUp(*palette);

    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("tavrin.cfg ファイルを作成します。")});
    ASSERT_EQ(dialogs.fontPresets().size(), 1u);
    EXPECT_EQ(dialogs.fontPresets()[0].FontName, QStringLiteral("ＭＳ 明朝"));
    EXPECT_EQ(dialogs.fontPresets()[0].FontSize, 10.0f);
    ASSERT_TRUE(QFile::exists(settingsFile()));

    const CardItem& d = state.Document.ItemDefaults;
    EXPECT_EQ(d.FontName, QStringLiteral("ＭＳ ゴシック"));
    EXPECT_EQ(d.FontSize, Cell::single(12));
    EXPECT_EQ(d.FontItalic, Cell::boolean(true));
    EXPECT_EQ(d.Color.value(), 0x0000FF);
    EXPECT_EQ(d.Spacing.generalText(), QStringLiteral("1.5"));

    EXPECT_EQ(state.Document.ItemCount, 7);
    EXPECT_EQ(state.Document.EditPointer, 7);
    EXPECT_EQ(state.Document.Modified, 0);
    EXPECT_TRUE(palette->isVisible());
    EXPECT_EQ(window->statusText().lineText(0), QStringLiteral("ep= 7  x= 15   y= 9 "));
    EXPECT_EQ(window->statusText().lineText(1),
              QStringLiteral("画像：") + state.AppDirectory + QStringLiteral("tavrin1.bmp"));

    // The next start reads the file and asks nothing.
    AppState second;
    second.AppDirectory = state.AppDirectory;
    second.ConfigDirectory = state.ConfigDirectory;
    ScriptedPrompter quiet;
    MainWindow again(second, quiet, dialogs, opener);
    CommandPalette againPalette(again);
    again.StartUp(againPalette);
    EXPECT_TRUE(quiet.messages().empty());
    EXPECT_EQ(second.Document.ItemDefaults.FontName, QStringLiteral("ＭＳ ゴシック"));
    EXPECT_EQ(second.Document.ItemDefaults.Spacing.value(), 1.5);
    // The sample card takes the stored defaults: upright no more, italic red Gothic.
    EXPECT_TRUE(second.Document.ItemTable[1].FontItalic.isTrue());
}

// A portable copy on a medium that cannot be written keeps its settings in its own folder; the
// program then writes to the user's folder.
TEST_F(Startup, ReadsTheProgramFoldersSettingsWhenTheUsersFolderHasNone) {
    QTemporaryDir program;
    ASSERT_TRUE(QFile::copy(AppDir() + "tavrin1.bmp", program.filePath("tavrin1.bmp")));
    const QByteArray settings =
        "\r\n-4.5           0 \r\n 3 \r\n 0 \r\n 12 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n"
        " 0 \r\n 0 \r\n .2 \r\n 0 \r\nIPAGothic\r\n\r\n\r\n";
    QFile shipped(program.filePath("tavrin.cfg"));
    ASSERT_TRUE(shipped.open(QIODevice::WriteOnly));
    shipped.write(settings);
    shipped.close();
    state.AppDirectory = program.path() + "/";
    // What a run killed in the middle of a write left in the user's folder is cleared.
    QFile left(dir.filePath("tavrin.cfg.k1lled"));
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    ASSERT_TRUE(left.setFileTime(QDateTime::currentDateTime().addDays(-2),
                                 QFileDevice::FileModificationTime));
    left.close();

    window->StartUp(*palette);
    EXPECT_FALSE(left.exists());
    EXPECT_TRUE(prompter.messages().empty()) << prompter.texts().join("|").toStdString();
    EXPECT_EQ(state.SheetType, 3);
    EXPECT_EQ(state.Offset.Px, -4.5);
    EXPECT_EQ(state.Document.ItemDefaults.FontName, QStringLiteral("IPAGothic"));
    EXPECT_FALSE(QFile::exists(settingsFile()));  // nothing written at start-up

    window->writeSettings(kAllSettingsKeys);
    QFile written(settingsFile());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), settings);
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    EXPECT_EQ(shipped.readAll(), settings);
}

// The first start offers the initial defaults in both dialogs; kept as they are, they are the
// look of a new item.
TEST_F(Startup, AFirstStartOffersTheInitialDefaults) {
    dialogs.cancelFont();
    QString shownSpacing;
    const ModalAnswer spacing =
        WhenShown<QWidget>(SpacingDialogControls::Form, [&shownSpacing](QWidget& w) {
            shownSpacing = child<QLabel>(w, SpacingDialogControls::Spacing)->text();
            click(w, SpacingDialogControls::Cancel);
        });
    window->StartUp(*palette);

    ASSERT_EQ(dialogs.fontPresets().size(), 1u);
    EXPECT_EQ(dialogs.fontPresets()[0],
              (FontChoice{QStringLiteral("ＭＳ 明朝"), 10, false, false, false, false, 0}));
    EXPECT_EQ(shownSpacing, QStringLiteral("文字間隔：0.2mm"));

    ASSERT_TRUE(state.Document.AppendItem());
    const CardItem& added = slot(state.Document.ItemCount);
    EXPECT_TRUE(added.isText());
    EXPECT_TRUE(added.Text.isEmpty());
    EXPECT_EQ(added.FontName, QStringLiteral("ＭＳ 明朝"));
    EXPECT_EQ(added.FontSize.value(), 10);
    EXPECT_EQ(added.Spacing.value(), 0.2);
    EXPECT_EQ(added.Color.value(), 0);
    EXPECT_FALSE(added.FontBold.isTrue());
}

TEST_F(Startup, DefaultsApplyToNewItemsOnly) {
    dialogs.cancelFont();  // the first start asks for the defaults; keep the initial ones
    const ModalAnswer spacing = answerSpacingDialog(-1, false);
    window->StartUp(*palette);
    prompter.clear();

    const CardItem before = slot(1);
    dialogs.chooseFont(FontChoice{QStringLiteral("ＭＳ 明朝"), 12, true, true, false, false, 0xFF});
    const ModalAnswer spacing2 = answerSpacingDialog(15, true);
    window->command(QStringLiteral("EditDef"))->trigger();

    EXPECT_EQ(slot(1), before);  // items already on the card keep their look
    ASSERT_TRUE(state.Document.AppendItem());
    const CardItem& added = slot(state.Document.ItemCount);
    EXPECT_EQ(added.FontSize.value(), 12);
    EXPECT_TRUE(added.FontItalic.isTrue());
    EXPECT_EQ(added.Color.value(), 0xFF);
    EXPECT_EQ(added.Spacing.value(), 1.5);
    EXPECT_FALSE(added.FontBold.isTrue());  // bold is stored but never given to a new item
    EXPECT_TRUE(state.Document.ItemDefaults.FontBold.isTrue());
    QFile file(settingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("True"));
}

TEST_F(Startup, CancellingBothDialogsChangesNoDefault) {
    dialogs.cancelFont();
    const ModalAnswer spacing = answerSpacingDialog(-1, false);
    window->StartUp(*palette);
    const CardItem before = state.Document.ItemDefaults;
    // What another copy of the program wrote meanwhile stays: nothing was changed here.
    QFile file(settingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("other");
    file.close();

    dialogs.cancelFont();
    const ModalAnswer spacing2 = answerSpacingDialog(90, false);
    window->command(QStringLiteral("EditDef"))->trigger();

    EXPECT_EQ(state.Document.ItemDefaults, before);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("other"));
    EXPECT_EQ(state.DialogBusy, 0);

    // While another command runs, nothing happens.
    state.DialogBusy = 1;
    window->command(QStringLiteral("EditDef"))->trigger();
    EXPECT_EQ(dialogs.fontPresets().size(), 2u);
}

}  // namespace
