// The file command: the card file dialog from the main window, and what follows each use.
#include "AppPaths.h"
#include "AppState.h"
#include "CardFileDialog.h"
#include "CardFileFormat.h"
#include "CommandPalette.h"
#include "Cp932Codec.h"
#include "FileDialogClicks.h"
#include "FilePicker.h"
#include "GTestPrinters.h"
#include "MainWindow.h"
#include "ModalDialogs.h"
#include "QtSurface.h"
#include "RecordingOpener.h"
#include "ScriptedCommonDialogs.h"
#include "ScriptedPrompter.h"
#include "TestCards.h"
#include "TextFit.h"
#include "Twips.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using Answer = Prompter::Answer;

// One run of the program, from start-up to quit, with its settings and position files in
// `config`.
struct ProgramRun {
    explicit ProgramRun(const QString& config) {
        state.AppDirectory = AppDir();
        state.ConfigDirectory = config;
        state.StartDir = QDir::currentPath() + "/";
        window = std::make_unique<MainWindow>(state, prompter, dialogs, opener);
        window->setEndProgram([this] { ++ends; });
        palette = std::make_unique<CommandPalette>(*window);
        // A settings file as a previous run left it: start-up asks nothing.
        if (!QFile::exists(config + "tavrin.cfg")) window->writeSettings();
        window->StartUp(*palette);
        prompter.clear();
    }
    void run(const char* command) { window->command(QString::fromLatin1(command))->trigger(); }
    CardDocument& doc() { return state.Document; }
    CardItem& slot(int s) { return state.Document.ItemTable[static_cast<std::size_t>(s)]; }

    AppState state;
    ScriptedPrompter prompter;
    ScriptedCommonDialogs dialogs;
    RecordingOpener opener;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<CommandPalette> palette;
    int ends = 0;
};

// The card files live in a folder of their own, the process's current folder, where the
// dialog starts.
class FileCommand : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_cards.isValid());
        ASSERT_TRUE(m_config.isValid());
        m_before = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(cards()));
    }
    void TearDown() override { QDir::setCurrent(m_before); }

    QString cards() const { return QDir(m_cards.path()).canonicalPath() + "/"; }
    QString config() const { return m_config.path() + "/"; }

    void put(const QString& name, const QByteArray& bytes) {
        QFile f(cards() + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private:
    QTemporaryDir m_cards;
    QTemporaryDir m_config;
    QString m_before;
};

// Picks `name` in the file list and presses `button`.
ModalAnswer pickAndPress(const QString& name, const char* button) {
    return WhenShown<QDialog>("file", [name, button](QDialog& d) {
        EXPECT_TRUE(d.isModal());
        clickFile(d, name);
        click(d, button);
    });
}

ModalAnswer cancel() {
    return WhenShown<QDialog>("file", [](QDialog& d) { click(d, "Command4"); });
}

// The same item, value for value; a flag the font dialog set (-1) and the 1 a file gives back
// are the same style.
void ExpectSameItem(const CardItem& a, const CardItem& b, int slot) {
    for (int c = 0; c < CardItem::kNumberColumns; ++c) {
        if (c >= 4 && c <= 7)
            EXPECT_EQ(a.number(c).isTrue(), b.number(c).isTrue())
                << "slot " << slot << " col " << c;
        else
            EXPECT_EQ(a.number(c).value(), b.number(c).value()) << "slot " << slot << " col " << c;
    }
    EXPECT_EQ(a.FontName, b.FontName) << "slot " << slot;
    EXPECT_EQ(a.Text, b.Text) << "slot " << slot;
}

TEST_F(FileCommand, TheMenuThePictureButtonAndThePaletteOpenTheDialog) {
    ProgramRun program(config());
    QAction* command = program.window->command("File_RW");
    ASSERT_TRUE(command->isEnabled());
    auto* button = program.window->findChild<QToolButton*>("Picture4");
    auto* paletteButton = program.palette->findChild<QPushButton*>("Command1");
    ASSERT_TRUE(paletteButton->isEnabled());
    int shown = 0;
    const std::function<void()> ways[] = {
        [&] { command->trigger(); },
        [&] { QTest::mouseClick(button, Qt::LeftButton); },
        [&] { QTest::mouseClick(paletteButton, Qt::LeftButton); },
    };
    for (const auto& open : ways) {
        const ModalAnswer answer = WhenShown<QDialog>("file", [&](QDialog& d) {
            ++shown;
            EXPECT_TRUE(d.isModal());
            EXPECT_EQ(program.state.DialogBusy, 1);  // the main window's commands wait
            click(d, "Command4");
        });
        open();
        EXPECT_EQ(program.state.DialogBusy, 0);
    }
    EXPECT_EQ(shown, 3);

    // While another command runs, the command does nothing.
    program.state.DialogBusy = 1;
    command->trigger();
    EXPECT_FALSE(program.window->cardFileDialog().isVisible());
    EXPECT_TRUE(program.prompter.messages().empty());
}

TEST_F(FileCommand, ACardSurvivesQuitAndAFreshStart) {
    AppState written;
    {
        ProgramRun first(config());
        // The sample card, changed the ways a user changes it.
        first.slot(1).Text = QStringLiteral("鈴木　一郎");
        first.slot(1).FontItalic = Cell::boolean(true);  // through the font dialog
        first.slot(2).X = Cell::single(21.5f);           // a mouse click
        first.slot(3).Spacing = Cell::real(0.7);
        AddTestItem(first.doc(), KindText, 40, 50, QStringLiteral("営業部"));
        first.doc().Modified = 1;

        const ModalAnswer answer = WhenShown<QDialog>("file", [](QDialog& d) {
            // Typed through the input method, as Japanese is.
            QInputMethodEvent typed;
            typed.setCommitString(QStringLiteral("鈴木.tvr"));
            QApplication::sendEvent(child<QLineEdit>(d, "Text1"), &typed);
            click(d, "Command2");
        });
        first.run("File_RW");
        EXPECT_TRUE(first.prompter.messages().empty())
            << first.prompter.texts().join("|").toStdString();
        EXPECT_EQ(first.doc().Modified, 0);
        ASSERT_TRUE(QFile::exists(cards() + QStringLiteral("鈴木.tvr")));

        first.prompter.answer(Answer::Yes);
        first.run("FileEnd");
        EXPECT_EQ(first.ends, 1);
        written.Document = first.doc();
    }

    ProgramRun second(config());
    EXPECT_EQ(second.doc().ItemCount, 7);  // the sample card again
    const ModalAnswer answer = pickAndPress(QStringLiteral("鈴木.tvr"), "Command1");
    second.run("File_RW");
    EXPECT_TRUE(second.prompter.messages().empty())
        << second.prompter.texts().join("|").toStdString();
    ASSERT_EQ(second.doc().ItemCount, written.Document.ItemCount);
    EXPECT_EQ(second.doc().EditPointer, 6);  // the walk ends on the last text item
    EXPECT_EQ(second.doc().Modified, 0);
    for (int s = 0; s <= second.doc().ItemCount; ++s)
        ExpectSameItem(second.slot(s), written.Document.ItemTable[static_cast<std::size_t>(s)], s);
    EXPECT_EQ(second.doc().DataDir, cards());
    EXPECT_EQ(second.doc().DataFileName, QStringLiteral("鈴木.tvr"));
}

TEST_F(FileCommand, ACancelStillWalksTheCard) {
    ProgramRun program(config());
    CardDocument& doc = program.doc();
    doc.ClearForNew();
    AddTestItem(doc, KindText, 10, 10, QStringLiteral("収まる行"));
    CardItem& wide = AddTestItem(doc, KindText, 88, 20, QStringLiteral("はみだす行"));
    AddTestItem(doc, KindPicture, 0, 0, AppDir() + "tavrin1.bmp");
    CardItem& afterPicture = AddTestItem(doc, KindText, 88, 30, QStringLiteral("見ない行"));
    doc.EditPointer = 1;
    doc.Modified = 0;

    const ModalAnswer answer = cancel();
    program.run("File_RW");

    EXPECT_EQ(program.prompter.texts(),
              QStringList{QStringLiteral("Ｘ方向にはみだしたので位置を修正します。")});
    // Moved left in whole millimetres until its right edge is on the card.
    QtSurface measure;
    const double right = MeasureRightEdge(wide, measure);
    EXPECT_LE(right, 92);
    EXPECT_GT(right, 91);
    EXPECT_EQ(wide.X.value(), std::floor(wide.X.value()));
    EXPECT_EQ(afterPicture.X.value(), 88);  // the walk stopped at the picture
    EXPECT_EQ(doc.EditPointer, 2);
    EXPECT_TRUE(program.window->statusText().lineText(0).startsWith(QStringLiteral("ep= 2 ")));
    EXPECT_EQ(doc.Modified, 0);  // the corrections do not count as changes
}

TEST_F(FileCommand, AnOlderProgramsCardForALargerSheetFindsItsPicturesAndFits) {
    // Written on Windows for a 92 x 55 mm card, under the older name; its picture lies beside
    // it. The current sheet's card is 90 x 53 mm.
    CardDocument older;
    older.ResetAllItems();
    AddTestItem(older, KindText, 70, 10, QStringLiteral("株式会社タヴリン"));
    AddTestItem(older, KindText, 5, 50, QStringLiteral("〒100-0001"));
    CardItem& logo = AddTestItem(older, KindPicture, 2, 2,
                                 QStringLiteral("C:\\Documents and Settings\\hanako\\ロゴ.bmp"));
    logo.Width() = Cell::integer(0);
    logo.Height = Cell::integer(0);
    older.DataDir = QStringLiteral("C:\\Documents and Settings\\hanako\\");
    older.DataFileName = QStringLiteral("meishi.tvr");
    QByteArray bytes = CardFileBytes(older);
    bytes.replace(Cp932Codec::encode(u"タヴリン Data File"),
                  Cp932Codec::encode(u"ベルノ Data File"));
    put("meishi.tvr", bytes);
    QImage red(30, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(cards() + QStringLiteral("ロゴ.bmp"), "PNG"));

    ProgramRun program(config());
    program.state.SheetType = 2;
    program.state.Sheet = SheetLayoutOf(2);
    const ModalAnswer answer = pickAndPress("meishi.tvr", "Command1");
    program.run("File_RW");

    // No header notice, no picture message; both lines corrected, in walk order.
    EXPECT_EQ(program.prompter.texts(),
              (QStringList{QStringLiteral("Ｘ方向にはみだしたので位置を修正します。"),
                           QStringLiteral("Ｙ方向にはみだしたので位置を修正します。")}));
    CardDocument& doc = program.doc();
    ASSERT_EQ(doc.ItemCount, 3);
    QtSurface measure;
    EXPECT_LE(MeasureRightEdge(doc.ItemTable[1], measure), 90);
    EXPECT_LT(doc.ItemTable[2].Y.value(), 50);
    EXPECT_EQ(doc.ItemTable[3].Text, logo.Text);  // the stored path stays
    EXPECT_EQ(program.state.FileDialogs.SelFileDir, older.DataDir);
    // The picture stands on the preview at (2, 2) mm.
    const QImage& preview = program.window->previewSurface().image();
    const double pxPerMm = preview.width() / 90.0;
    EXPECT_EQ(preview.pixelColor(qRound(4 * pxPerMm), qRound(4 * pxPerMm)), QColor(Qt::red));

    // A second card merged in: its items after the last one, the card changed.
    CardDocument second;
    second.ResetAllItems();
    AddTestItem(second, KindText, 10, 30, QStringLiteral("支店"));
    put("branch.tvr", CardFileBytes(second));
    program.prompter.clear();
    const ModalAnswer insert = pickAndPress("branch.tvr", "Command3");
    program.run("File_RW");
    EXPECT_EQ(program.prompter.texts(),
              QStringList{QStringLiteral("挿入読込:") + cards() + "branch.tvr"});
    ASSERT_EQ(doc.ItemCount, 4);
    EXPECT_EQ(doc.ItemTable[4].Text, QStringLiteral("支店"));
    EXPECT_EQ(doc.Modified, 1);
}

TEST_F(FileCommand, TheCloseBoxDiscardsTheDialogACancelKeepsIt) {
    ProgramRun program(config());
    QDir(cards()).mkdir("sub");
    put("a.tvr", "");
    put("sub/b.tvr", "");
    CardFileDialog* dialog = &program.window->cardFileDialog();
    {
        const ModalAnswer answer = WhenShown<QDialog>("file", [](QDialog& d) {
            clickFolder(d, "sub");
            d.move(d.pos() + QPoint(40, 30));
            click(d, "Command4");
        });
        program.run("File_RW");
    }
    const QPoint moved = dialog->pos();
    {
        // Where it was left, in the folder it was left in.
        const ModalAnswer answer = WhenShown<QDialog>("file", [&](QDialog& d) {
            EXPECT_EQ(&d, dialog);
            EXPECT_EQ(d.pos(), moved);
            EXPECT_EQ(fileList(d), QStringList{"b.tvr"});
            d.close();
        });
        program.run("File_RW");
    }
    QApplication::processEvents();  // the discarded dialog goes
    {
        // Made anew: at its first place, in the process's current folder.
        const ModalAnswer answer = WhenShown<QDialog>("file", [&](QDialog& d) {
            EXPECT_EQ(d.pos(), QPoint(TwipsToPixels(1008), TwipsToPixels(2184)));
            EXPECT_EQ(fileList(d), QStringList{"a.tvr"});
            click(d, "Command4");
        });
        program.run("File_RW");
    }
}

TEST_F(FileCommand, ThePositionFilePlacesBothFileDialogs) {
    {
        ProgramRun first(config());
        first.window->cardFileDialog().move(TwipsToPixels(1500), TwipsToPixels(1200));
        first.window->filePicker().move(TwipsToPixels(3000), TwipsToPixels(2400));
        first.prompter.answer(Answer::Yes);
        first.run("FileEnd");
    }
    ProgramRun second(config());
    EXPECT_EQ(second.window->cardFileDialog().pos(),
              QPoint(TwipsToPixels(1500), TwipsToPixels(1200)));
    FilePicker& picker = second.window->filePicker();
    EXPECT_EQ(picker.objectName(), QStringLiteral("Sel_File"));
    EXPECT_EQ(picker.pos(), QPoint(TwipsToPixels(3000), TwipsToPixels(2400)));
    EXPECT_FALSE(picker.isVisible());
    // The picker's close box discards it; asked for again, it is a new one at its first place.
    picker.show();
    picker.close();
    QApplication::processEvents();
    EXPECT_EQ(second.window->positions().windowPosition(PlacedWindow::Sel_File),
              (TwipsPoint{852, 2028}));
    EXPECT_EQ(second.window->filePicker().pos(), QPoint(TwipsToPixels(852), TwipsToPixels(2028)));
}

}  // namespace
