// The file command: the card file dialog from the main window, and what follows each use.
#include "document/TextFit.h"
#include "drawing/QtSurface.h"
#include "files/CardFileFormat.h"
#include "files/SettingsFile.h"
#include "support/FileDialogClicks.h"
#include "support/GTestPrinters.h"
#include "support/ModalDialogs.h"
#include "support/RecordingOpener.h"
#include "support/ScriptedCommonDialogs.h"
#include "support/ScriptedPrompter.h"
#include "support/TestCards.h"
#include "support/TestFiles.h"
#include "support/TestProgram.h"
#include "system/AppPaths.h"
#include "text/Cp932Codec.h"
#include "ui/AppState.h"
#include "ui/filedialogs/CardFileDialog.h"
#include "ui/filedialogs/FilePicker.h"
#include "ui/mainwindow/CommandPalette.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/widgets/PictureBox.h"
#include "ui/widgets/Twips.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using Answer = Prompter::Answer;

// One run of the program, from start-up to quit, with its settings and position files in
// `config`.
struct ProgramRun : TestProgram {
    explicit ProgramRun(const QString& config) {
        state.AppDirectory = AppDir();
        state.ConfigDirectory = config;
        state.StartDir = QDir::currentPath() + "/";
        makeWindow();
        window->setEndProgram([this] { ++ends; });
        palette = std::make_unique<CommandPalette>(*window);
        // A settings file as a previous run left it: start-up asks nothing.
        if (!QFile::exists(config + "tavrin.cfg")) window->writeSettings(kAllSettingsKeys);
        window->StartUp(*palette);
        prompter.clear();
    }
    CardDocument& doc() { return state.Document; }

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

    void put(const QString& name, const QByteArray& bytes) { WriteTestFile(cards() + name, bytes); }

private:
    QTemporaryDir m_cards;
    QTemporaryDir m_config;
    QString m_before;
};

// Picks `name` in the file list and presses `button`.
ModalAnswer pickAndPress(const QString& name, const char* button) {
    return WhenShown<QDialog>(CardFileDialogControls::Form, [name, button](QDialog& d) {
        EXPECT_TRUE(d.isModal());
        clickFile(d, name);
        click(d, button);
    });
}

ModalAnswer cancel() {
    return WhenShown<QDialog>(CardFileDialogControls::Form,
                              [](QDialog& d) { click(d, CardFileDialogControls::Cancel); });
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
    auto* button = program.window->findChild<QToolButton*>(MainWindowControls::FileButton);
    auto* paletteButton = program.palette->findChild<QPushButton*>(CommandPaletteControls::File);
    ASSERT_TRUE(paletteButton->isEnabled());
    int shown = 0;
    const std::function<void()> ways[] = {
        [&] { command->trigger(); },
        [&] { QTest::mouseClick(button, Qt::LeftButton); },
        [&] { QTest::mouseClick(paletteButton, Qt::LeftButton); },
    };
    for (const auto& open : ways) {
        const ModalAnswer answer =
            WhenShown<QDialog>(CardFileDialogControls::Form, [&](QDialog& d) {
                ++shown;
                EXPECT_TRUE(d.isModal());
                EXPECT_EQ(program.state.DialogBusy, 1);  // the main window's commands wait
                click(d, CardFileDialogControls::Cancel);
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

        const ModalAnswer answer = WhenShown<QDialog>(CardFileDialogControls::Form, [](QDialog& d) {
            // Typed through the input method, as Japanese is.
            QInputMethodEvent typed;
            typed.setCommitString(QStringLiteral("鈴木.tvr"));
            QApplication::sendEvent(child<QLineEdit>(d, FileBrowsingControls::Name), &typed);
            click(d, CardFileDialogControls::Write);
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
    const ModalAnswer answer =
        pickAndPress(QStringLiteral("鈴木.tvr"), CardFileDialogControls::Read);
    second.run("File_RW");
    EXPECT_TRUE(second.prompter.messages().empty())
        << second.prompter.texts().join("|").toStdString();
    ASSERT_EQ(second.doc().ItemCount, written.Document.ItemCount);
    // The current item is the file's; the walk over the lines leaves it so.
    EXPECT_EQ(second.doc().EditPointer, written.Document.EditPointer);
    EXPECT_EQ(second.doc().EditPointer, 8);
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
    doc.EditPointer = 3;  // the picture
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
    // The walk over lines 1 and 2 leaves the current item where the user had it.
    EXPECT_EQ(doc.EditPointer, 3);
    EXPECT_TRUE(program.window->statusText().lineText(0).startsWith(QStringLiteral("ep= 3 ")));
    EXPECT_EQ(doc.Modified, 0);  // the corrections do not count as changes

    // So 削除 takes away the picture the status line shows, not a line the walk looked at.
    program.run("EditDel");
    ASSERT_EQ(doc.ItemCount, 3);
    EXPECT_EQ(doc.ItemTable[2].Text, QStringLiteral("はみだす行"));
    EXPECT_EQ(doc.ItemTable[3].Text, QStringLiteral("見ない行"));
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
    const ModalAnswer answer = pickAndPress("meishi.tvr", CardFileDialogControls::Read);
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
    const ModalAnswer insert = pickAndPress("branch.tvr", CardFileDialogControls::InsertRead);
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
        const ModalAnswer answer = WhenShown<QDialog>(CardFileDialogControls::Form, [](QDialog& d) {
            clickFolder(d, "sub");
            d.move(d.pos() + QPoint(40, 30));
            click(d, CardFileDialogControls::Cancel);
        });
        program.run("File_RW");
    }
    const QPoint moved = dialog->pos();
    {
        // Where it was left, in the folder it was left in.
        const ModalAnswer answer =
            WhenShown<QDialog>(CardFileDialogControls::Form, [&](QDialog& d) {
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
        const ModalAnswer answer =
            WhenShown<QDialog>(CardFileDialogControls::Form, [&](QDialog& d) {
                EXPECT_EQ(d.pos(), QPoint(TwipsToPixels(1008), TwipsToPixels(2184)));
                EXPECT_EQ(fileList(d), QStringList{"a.tvr"});
                click(d, CardFileDialogControls::Cancel);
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
    // Made anew, it stands at that place (its frame's corner, once a window manager frames it).
    second.window->filePicker();
    EXPECT_EQ(second.window->positions().windowPosition(PlacedWindow::Sel_File),
              (TwipsPoint{852, 2028}));
}

// A card whose two lines stick out of a 92 x 55 mm card, and the messages of the walk over it.
CardDocument overlongCard() {
    CardDocument card;
    card.ResetAllItems();
    AddTestItem(card, KindText, 88, 10, QStringLiteral("はみだす行"));
    AddTestItem(card, KindText, 5, 54, QStringLiteral("下の行"));
    return card;
}

const QStringList kWalkMessages{QStringLiteral("Ｘ方向にはみだしたので位置を修正します。"),
                                QStringLiteral("Ｙ方向にはみだしたので位置を修正します。")};

// A card named on the command line, or dropped on the window: read as the dialog's read, with
// its messages and refusals; fitted when it was read; the sample card, its folder and its name
// when it was not.
TEST_F(FileCommand, ACardFromOutsideReadsAsTheDialogsReadAndFits) {
    put("meishi.tvr", CardFileBytes(overlongCard()));
    put("notes.tvr", "\"shopping\"\r\nmilk\r\n");
    QByteArray tooMany = CardFileBytes(overlongCard());
    tooMany.replace(",2,2\r\n", ",101,2\r\n");
    put("huge.tvr", tooMany);
    struct Case {
        const char* file;
        QStringList messages;
        bool read;
    };
    const Case cases[] = {
        {"meishi.tvr", kWalkMessages, true},
        {"missing.tvr", {QStringLiteral("ファイル名が不正です")}, false},
        {"notes.tvr",
         {QStringLiteral("ヘッダに異常が見つかりました (shopping)"),
          QStringLiteral("データが不正です！")},
         false},
        {"huge.tvr", {QStringLiteral("データが大きすぎます")}, false},
    };
    for (const Case& c : cases) {
        ProgramRun program(config());
        const QString dir = program.doc().DataDir;
        program.window->OpenCardFile(cards() + QString::fromUtf8(c.file));
        EXPECT_EQ(program.prompter.texts(), c.messages) << c.file;
        EXPECT_EQ(program.state.DialogBusy, 0) << c.file;
        CardDocument& doc = program.doc();
        if (c.read) {
            ASSERT_EQ(doc.ItemCount, 2) << c.file;
            EXPECT_EQ(doc.DataDir, cards());
            EXPECT_EQ(doc.DataFileName, QString::fromUtf8(c.file));
            QtSurface measure;
            EXPECT_LE(MeasureRightEdge(doc.ItemTable[1], measure), 92);
            EXPECT_LT(doc.ItemTable[2].Y.value(), 54);
            EXPECT_EQ(doc.EditPointer, 2);  // the last line the walk examined
            EXPECT_EQ(doc.Modified, 0);
            EXPECT_TRUE(program.window->statusText().lineText(0).startsWith("ep= 2 "));
            // The read and the fit are two steps, as after the dialog's read.
            program.run("EditUndo");
            EXPECT_EQ(doc.ItemTable[1].X.value(), 88);
            program.run("EditUndo");
            EXPECT_EQ(doc.ItemCount, 7);
        } else {
            EXPECT_EQ(doc.ItemCount, 7) << c.file;  // the sample card
            EXPECT_EQ(doc.EditPointer, 7) << c.file;
            EXPECT_FALSE(program.window->command("EditUndo")->isEnabled()) << c.file;
            EXPECT_EQ(doc.DataDir, dir) << c.file;
            EXPECT_EQ(doc.DataFileName, QStringLiteral("noname.tvr")) << c.file;
        }
    }
}

// Drops `path` on the main window at (xMm, yMm) of the preview; whether the window took it.
bool drop(MainWindow& window, const QString& path, double xMm = 0, double yMm = 0) {
    auto* preview = window.findChild<PictureBox*>(MainWindowControls::Preview);
    const double pxPerMm = window.previewSurface().dotsPerInch() / 25.4;
    const QPointF inPreview = QPointF(preview->contentsRect().topLeft()) +
                              QPointF(xMm * pxPerMm + 0.5, yMm * pxPerMm + 0.5);
    const QPointF at = preview->mapTo(&window, inPreview);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &dropped);
    return dropped.isAccepted();
}

TEST_F(FileCommand, ADroppedCardAsksAboutUnsavedChangesAsTheDialogsReadDoes) {
    put("meishi.tvr", CardFileBytes(overlongCard()));
    ProgramRun program(config());
    CardDocument& doc = program.doc();
    doc.Modified = 1;

    program.prompter.answer(Answer::No);
    ASSERT_TRUE(drop(*program.window, cards() + "meishi.tvr"));
    EXPECT_EQ(program.prompter.texts(),
              (QStringList{QStringLiteral("現在編集中のデータが失われますがいいですか？"),
                           QStringLiteral("ファイルに保存した後に読み込んでください。")}));
    EXPECT_EQ(program.prompter.messages()[0].preselected, Answer::No);
    EXPECT_EQ(doc.ItemCount, 7);
    EXPECT_EQ(doc.Modified, 1);

    program.prompter.clear();
    program.prompter.answer(Answer::Yes);
    ASSERT_TRUE(drop(*program.window, cards() + "meishi.tvr"));
    EXPECT_EQ(program.prompter.texts(),
              QStringList{QStringLiteral("現在編集中のデータが失われますがいいですか？")} +
                  kWalkMessages);
    EXPECT_EQ(doc.ItemCount, 2);
    EXPECT_EQ(doc.Modified, 0);
    EXPECT_EQ(doc.DataFileName, QStringLiteral("meishi.tvr"));

    // Nothing is taken while a command runs, nor what is no file.
    program.prompter.clear();
    program.state.DialogBusy = 1;
    EXPECT_FALSE(drop(*program.window, cards() + "meishi.tvr"));
    program.state.DialogBusy = 0;
    EXPECT_FALSE(drop(*program.window, cards() + "gone.tvr"));
    EXPECT_EQ(program.prompter.texts(), QStringList());
}

TEST_F(FileCommand, ADroppedPictureIsPlacedWhereItDrops) {
    QImage red(40, 40, QImage::Format_RGB32);  // 10.6 mm at 96 dpi
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(cards() + QStringLiteral("ロゴ.png"), "PNG"));
    ProgramRun program(config());
    CardDocument& doc = program.doc();
    ASSERT_EQ(doc.Modified, 0);

    ASSERT_TRUE(drop(*program.window, cards() + QStringLiteral("ロゴ.png"), 60, 30));
    EXPECT_EQ(program.prompter.texts(), QStringList());
    ASSERT_EQ(doc.ItemCount, 8);
    const CardItem& item = doc.ItemTable[8];
    EXPECT_EQ(item.Kind.value(), KindPicture);
    EXPECT_NEAR(item.X.value(), 60, 0.2);
    EXPECT_NEAR(item.Y.value(), 30, 0.2);
    EXPECT_EQ(item.Width().value(), 0);  // natural size
    EXPECT_EQ(item.Height.value(), 0);
    EXPECT_EQ(item.Text, cards() + QStringLiteral("ロゴ.png"));
    EXPECT_EQ(doc.EditPointer, 8);
    EXPECT_EQ(doc.Modified, 1);
    EXPECT_TRUE(program.window->statusText().lineText(0).startsWith("ep= 8 "));
    const QImage& preview = program.window->previewSurface().image();
    const double pxPerMm = preview.width() / 92.0;
    EXPECT_EQ(preview.pixelColor(qRound(65 * pxPerMm), qRound(35 * pxPerMm)), QColor(Qt::red));
    // One step, undone as the add command's.
    EXPECT_EQ(program.window->command("EditUndo")->text(), QStringLiteral("元に戻す: 追加"));
    program.run("EditUndo");
    EXPECT_EQ(doc.ItemCount, 7);
    EXPECT_EQ(doc.Modified, 0);
    program.run("EditRedo");
    ASSERT_EQ(doc.ItemCount, 8);
    EXPECT_EQ(doc.ItemTable[8].Text, cards() + QStringLiteral("ロゴ.png"));

    // A full card takes no more, with the add command's message.
    while (doc.ItemCount < 99) AddTestItem(doc, KindText, 1, 1, QStringLiteral("行"));
    ASSERT_TRUE(drop(*program.window, cards() + QStringLiteral("ロゴ.png"), 1, 1));
    EXPECT_EQ(program.prompter.texts(), QStringList{QStringLiteral("これ以上入力できません！")});
    EXPECT_EQ(doc.ItemCount, 99);
}

}  // namespace

namespace {

// A card of one line that fits every sheet: reading it asks and corrects nothing.
QByteArray oneLineCard(const QString& text) {
    CardDocument card;
    card.ResetAllItems();
    AddTestItem(card, KindText, 10, 10, text);
    card.EditPointer = 1;
    return CardFileBytes(card);
}

// What the card file dialog shows when it comes: its folder label and its name field.
struct DialogShows {
    QString folder, name;
};
ModalAnswer cancelNoting(DialogShows& shows) {
    return WhenShown<QDialog>(CardFileDialogControls::Form, [&shows](QDialog& d) {
        shows = {child<QLabel>(d, FileBrowsingControls::Folder)->text(),
                 child<QLineEdit>(d, FileBrowsingControls::Name)->text()};
        click(d, CardFileDialogControls::Cancel);
    });
}

}  // namespace

// 上書き保存 writes to the file the card came from, wherever the dialog was left, through the
// write's checks; a card without a file goes to the dialog.
TEST_F(FileCommand, SavingWritesTheCardToTheFileItCameFrom) {
    ASSERT_TRUE(QDir(cards()).mkdir("sub"));
    const QString own = cards() + "sub/meishi.tvr";
    put("sub/meishi.tvr", oneLineCard(QStringLiteral("山田")));
    put("other.tvr", oneLineCard(QStringLiteral("別の名刺")));
    const auto bytesOf = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray other = bytesOf(cards() + "other.tvr");

    ProgramRun program(config());
    CardDocument& doc = program.doc();
    program.window->OpenCardFile(own);
    ASSERT_EQ(doc.ItemCount, 1);
    // The dialog was used meanwhile and left at another file.
    doc.DataDir = cards();
    doc.DataFileName = QStringLiteral("other.tvr");

    // Written without a question each time (the file is the card's own), the dialog's file
    // untouched.
    for (const char* name : {"鈴木", "佐藤"}) {
        const QString text = QString::fromUtf8(name);
        program.prompter.clear();
        program.slot(1).Text = text;
        doc.Modified = 1;
        program.run("FileSave");
        EXPECT_TRUE(program.prompter.texts().isEmpty()) << name;
        EXPECT_TRUE(bytesOf(own).contains(Cp932Codec::encode(text))) << name;
        EXPECT_EQ(doc.Modified, 0) << name;
        EXPECT_EQ(bytesOf(cards() + "other.tvr"), other) << name;
        // The dialog keeps the folder and name it was left at.
        EXPECT_EQ(doc.DataDir + doc.DataFileName, cards() + "other.tvr") << name;
        EXPECT_EQ(program.state.DialogBusy, 0);
    }
    // A card the file cannot carry is refused with the write's own message, and nothing is
    // written.
    const QByteArray saved = bytesOf(own);
    program.prompter.clear();
    program.slot(1).Text = QString::fromUcs4(U"\U0001F600");
    doc.Modified = 1;
    const QString refusal = UnstorableTextMessage(*FindUnstorableText(doc));
    program.run("FileSave");
    EXPECT_EQ(program.prompter.texts(), QStringList{refusal});
    EXPECT_EQ(bytesOf(own), saved);
    EXPECT_EQ(doc.Modified, 1);
    program.slot(1).Text = QStringLiteral("佐藤");

    // A new card has no file yet: the dialog comes, as the file command opens it.
    doc.Modified = 0;
    program.run("FileNew");
    DialogShows shows;
    const ModalAnswer answer = cancelNoting(shows);
    program.run("FileSave");
    EXPECT_FALSE(shows.folder.isEmpty());
    EXPECT_TRUE(bytesOf(own).contains(Cp932Codec::encode(QStringLiteral("佐藤"))));
}

// After a card is read from outside the dialog, and for 名前を付けて保存..., the dialog opens
// in the card's folder with the card's name; without a card file it opens where it was left.
TEST_F(FileCommand, TheDialogOpensAtTheCardsOwnFile) {
    ASSERT_TRUE(QDir(cards()).mkdir("sub"));
    put("sub/meishi.tvr", oneLineCard(QStringLiteral("山田")));
    put("other.tvr", oneLineCard(QStringLiteral("別の名刺")));
    ProgramRun program(config());
    const auto expectShown = [&](const char* command, const QString& folder, const QString& name) {
        DialogShows shows;
        const ModalAnswer answer = cancelNoting(shows);
        program.run(command);
        EXPECT_EQ(shows.folder, folder) << command;
        EXPECT_EQ(shows.name, name) << command;
    };

    program.window->OpenCardFile(cards() + "sub/meishi.tvr");
    ASSERT_EQ(program.doc().ItemCount, 1);
    expectShown("File_RW", cards() + "sub/", QStringLiteral("meishi.tvr"));

    // Browsed back to the first folder, other.tvr picked, cancelled.
    const auto browseBack = [&] {
        const ModalAnswer answer =
            WhenShown<QDialog>(CardFileDialogControls::Form, [this](QDialog& d) {
                clickFolder(d, QDir(cards()).dirName());
                clickFile(d, QStringLiteral("other.tvr"));
                click(d, CardFileDialogControls::Cancel);
            });
        program.run("File_RW");
    };
    browseBack();
    expectShown("FileSaveAs", cards() + "sub/", QStringLiteral("meishi.tvr"));

    // A new card has no file: the dialog is where it was left.
    browseBack();
    program.run("FileNew");
    expectShown("FileSaveAs", cards(), QStringLiteral("other.tvr"));
}
