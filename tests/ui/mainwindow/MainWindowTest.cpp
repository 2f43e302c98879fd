#include "document/SampleCard.h"
#include "drawing/QtSurface.h"
#include "printing/QtPrinter.h"
#include "support/Controls.h"
#include "support/GTestPrinters.h"
#include "support/ModalDialogs.h"
#include "support/RecordingOpener.h"
#include "support/ScriptedCommonDialogs.h"
#include "support/ScriptedPrompter.h"
#include "support/TestCards.h"
#include "support/TestProgram.h"
#include "support/Typing.h"
#include "system/AppPaths.h"
#include "ui/AppState.h"
#include "ui/editor/ItemEditor.h"
#include "ui/mainwindow/CommandPalette.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/widgets/DeferredIconStyle.h"
#include "ui/widgets/PictureBox.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace {

using Answer = Prompter::Answer;

class MainWindowTest : public ::testing::Test, protected TestProgram {
protected:
    MainWindowTest() {
        state.AppDirectory = AppDir();  // the sample picture lies beside the tests
        state.Document.ResetAllItems();
        QtSurface surface;
        BuildSampleCard(state.Document, *state.Layout, state.AppDirectory, surface, prompter);
        state.Document.EditPointer = state.Document.ItemCount;
        state.ConfigDirectory = config.path() + "/";
        makeWindow();
        window->setEndProgram([this] { ++programEnds; });
    }

    QTemporaryDir config;
    int programEnds = 0;

    QString positionFile() const { return config.path() + "/Tavrin.Pos"; }
    // Whether the position file has been written since the last call.
    bool positionsWritten() {
        const bool written = QFile::exists(positionFile());
        QFile::remove(positionFile());
        return written;
    }
};

// The toolbar's icons, drawn when the window is first painted, look as their files draw: at the
// button's size, on a screen of one or two pixels to a point, enabled and disabled.
TEST_F(MainWindowTest, ToolbarIconsLookAsTheirFilesDraw) {
    const struct {
        const char* button;
        const char* file;
    } buttons[] = {{MainWindowControls::QuitButton, "quit"},
                   {MainWindowControls::DeleteButton, "delete"},
                   {MainWindowControls::HelpButton, "help"}};
    for (const auto& b : buttons) {
        auto* button = window->findChild<QToolButton*>(QString::fromLatin1(b.button));
        ASSERT_NE(button, nullptr) << b.button;
        const QIcon file(state.AppDirectory + "icons/" + b.file + ".svg");
        for (const qreal scale : {1.0, 2.0}) {
            for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
                SCOPED_TRACE(std::string(b.button) + " at " + std::to_string(scale) +
                             (mode == QIcon::Normal ? " enabled" : " disabled"));
                const QImage shown =
                    button->icon().pixmap(button->iconSize(), scale, mode).toImage();
                const QImage drawn = file.pixmap(button->iconSize(), scale, mode).toImage();
                ASSERT_FALSE(drawn.isNull());
                EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                          drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied));
            }
        }
    }
}

// The program's style makes the style's standard icons when they are first drawn; they are the
// style's own, pixel for pixel, enabled and disabled.
TEST(DeferredIconStyle, StandardIconsAreTheStylesOwn) {
    DeferredIconStyle deferred;
    const QStyle& own = *deferred.baseStyle();
    for (const QStyle::StandardPixmap icon :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_DirIcon, QStyle::SP_FileIcon,
          QStyle::SP_MessageBoxWarning, QStyle::SP_ArrowBack}) {
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
            SCOPED_TRACE(std::to_string(icon) + (mode == QIcon::Normal ? " enabled" : " disabled"));
            const QImage expected = own.standardIcon(icon).pixmap(QSize(16, 16), mode).toImage();
            ASSERT_FALSE(expected.isNull());
            EXPECT_EQ(deferred.standardIcon(icon).pixmap(QSize(16, 16), mode).toImage(), expected);
        }
    }
}

TEST_F(MainWindowTest, MenusCarryTheirNamesAndCaptions) {
    struct Entry {
        const char* menu;
        const char* menuCaption;
        std::vector<std::pair<const char*, const char*>> items;  // name, caption ("-": line)
    };
    const Entry menus[] = {
        {"mnuFile",
         "ファイル(&F)",
         {{"File_RW", "ファイル(&F)"},
          {"FileNew", "新規作成(&N)"},
          {"FileSave", "上書き保存"},
          {"FileSaveAs", "名前を付けて保存..."},
          {"FileSpace", "-"},
          {"FileOut", "画像出力"},
          {"FilePrintShop", "入稿用PDF出力..."},
          {"FileSepa", "-"},
          {"FileEnd", "終了(&E)"}}},
        {"mnuEdit",
         "編集(&E)",
         {{"EditUndo", "元に戻す"},
          {"EditRedo", "やり直し"},
          {"UndoSepa", "-"},
          {"EditAdd", "入力(&I)"},
          {"EditMinas", "編集ポインタ(ー)(&B)"},
          {"EditEdit", "修正(&E)"},
          {"EditPlus", "編集ポインタ(＋)(&N)"},
          {"EditDel", "削除(&D)"},
          {"EditPortrait", "縦型カード(&T)"},
          {"EditSide", "表/裏(&U)"},
          {"MenuSepa", "-"},
          {"EditDef", "デフォルト値の設定(&S)"}}},
        {"mnuPrt",
         "印刷(&P)",
         {{"prtTavrin", "ベルノ(&P)"},
          {"prtKata", "型紙印刷(&K)"},
          {"prtPreview", "印刷プレビュー"},
          {"prtMerge", "差し込み印刷(&D)..."},
          {"PrtSepa", "-"},
          {"prtSeet", "シート選択(&S)"},
          {"prtSet", "プリンター設定(&M)"},
          {"prtPos", "印字位置調整(&I)"},
          {"prtDuplexCalibration", "両面位置調整"}}},
        {"mnuEtc", "その他(&H)", {{"etcHelp", "ヘルプ"}, {"etcNewVer", "最新バージョンを検索"}}},
    };
    const QList<QAction*> bar = window->menuBar()->actions();
    ASSERT_EQ(bar.size(), 4);
    for (std::size_t m = 0; m < std::size(menus); ++m) {
        QMenu* menu = bar[static_cast<qsizetype>(m)]->menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), QString::fromLatin1(menus[m].menu));
        EXPECT_EQ(menu->title(), QString::fromUtf8(menus[m].menuCaption));
        const QList<QAction*> items = menu->actions();
        ASSERT_EQ(items.size(), static_cast<qsizetype>(menus[m].items.size())) << menus[m].menu;
        for (std::size_t i = 0; i < menus[m].items.size(); ++i) {
            QAction* a = items[static_cast<qsizetype>(i)];
            const auto& [name, caption] = menus[m].items[i];
            EXPECT_EQ(a->objectName(), QString::fromLatin1(name));
            if (std::string(caption) == "-")
                EXPECT_TRUE(a->isSeparator()) << name;
            else
                EXPECT_EQ(a->text(), QString::fromUtf8(caption)) << name;
        }
    }
    EXPECT_TRUE(window->command("EditMinas")->text().contains(QChar(0x30FC)));
    EXPECT_EQ(window->command("etcHelp")->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(window->command("FileSave")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(window->command("FileSaveAs")->shortcut(),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("タヴリン"));
    EXPECT_EQ(window->objectName(), QStringLiteral("tavrin"));
}

TEST_F(MainWindowTest, NewClearsTheCardOnlyWhenAllowed) {
    // Unsaved changes, answered No: a reminder, and every item stays.
    state.Document.Modified = 1;
    prompter.answer(Answer::No);
    run("FileNew");
    ASSERT_EQ(prompter.messages().size(), 2u);
    EXPECT_TRUE(prompter.messages()[0].question);
    EXPECT_EQ(prompter.messages()[0].text,
              QStringLiteral("データ保存されていません。消去してもいいですか？"));
    EXPECT_EQ(prompter.messages()[0].title, QStringLiteral("新規作成"));
    EXPECT_EQ(prompter.messages()[0].preselected, Answer::No);
    EXPECT_EQ(prompter.messages()[1].text, QStringLiteral("ファイルに保存してください"));
    EXPECT_EQ(state.Document.ItemCount, 7);

    // While another command runs: nothing at all.
    prompter.clear();
    state.DialogBusy = 1;
    run("FileNew");
    EXPECT_TRUE(prompter.messages().empty());
    EXPECT_EQ(state.Document.ItemCount, 7);
    state.DialogBusy = 0;

    // Answered Yes: the card is empty, slot 0 current, nothing unsaved.
    slot(0).Text = QStringLiteral("kept");
    prompter.answer(Answer::Yes);
    run("FileNew");
    EXPECT_EQ(state.Document.ItemCount, 0);
    EXPECT_EQ(state.Document.EditPointer, 0);
    EXPECT_EQ(state.Document.Modified, 0);
    EXPECT_EQ(slot(0).Text, QStringLiteral("kept"));

    // Nothing unsaved: no question.
    prompter.clear();
    run("FileNew");
    EXPECT_TRUE(prompter.messages().empty());
}

TEST_F(MainWindowTest, QuitAsksAndWritesPositionsEveryTime) {
    struct Case {
        int modified;
        const char* question;
        Answer preselected;
    };
    const Case cases[] = {
        {0, "タヴリンを終了してもいいですか？", Answer::Yes},
        {1, "データが保存されていません。タヴリンを終了してもいいですか？", Answer::No},
    };
    for (const Case& c : cases) {
        prompter.clear();
        state.Document.Modified = static_cast<std::int16_t>(c.modified);
        prompter.answer(Answer::No);
        run("FileEnd");
        ASSERT_EQ(prompter.messages().size(), 1u);
        EXPECT_EQ(prompter.messages()[0].text, QString::fromUtf8(c.question));
        EXPECT_EQ(prompter.messages()[0].title, QStringLiteral("終了"));
        EXPECT_EQ(prompter.messages()[0].preselected, c.preselected);
        EXPECT_TRUE(positionsWritten());
        EXPECT_EQ(programEnds, 0);
    }
}

TEST_F(MainWindowTest, ClosingTheWindowIsAQuitRequest) {
    window->show();
    prompter.answer(Answer::No);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(positionsWritten());
    EXPECT_EQ(programEnds, 0);

    prompter.answer(Answer::Yes);
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(positionsWritten());
    EXPECT_EQ(programEnds, 1);
}

TEST_F(MainWindowTest, DeleteMovesTheLaterItemsAndTheirLayout) {
    const auto row4 = state.Layout->CharOffset[4];
    state.Document.EditPointer = 3;
    run("EditDel");
    EXPECT_EQ(state.Document.ItemCount, 6);
    EXPECT_EQ(state.Document.EditPointer, 3);
    EXPECT_EQ(state.Document.Modified, 1);
    EXPECT_EQ(slot(3).Text.left(7), QStringLiteral("E-mail:"));
    // The old item 4 is item 3 now, and so is its layout row.
    EXPECT_EQ(state.Layout->CharOffset[3][5], row4[5]);

    run("EditDel");  // the end: pointer on the new last item after two more deletes
    state.Document.EditPointer = state.Document.ItemCount;
    run("EditDel");
    EXPECT_EQ(state.Document.ItemCount, 4);
    EXPECT_EQ(state.Document.EditPointer, 4);

    state.Document.EditPointer = 0;
    run("EditDel");
    state.DialogBusy = 1;
    state.Document.EditPointer = 2;
    run("EditDel");
    EXPECT_EQ(state.Document.ItemCount, 4);
    EXPECT_TRUE(prompter.messages().empty());
}

// Answers the item editor: types `typed` into its text box, then OK or Cancel (or the close
// box).
enum class Leave { Ok, Cancel, CloseBox };
ModalAnswer answerEditor(const QString& typed, Leave leave, QString* shownText = nullptr) {
    return WhenShown<QDialog>(ItemEditorControls::Form, [typed, leave, shownText](QDialog& d) {
        auto* text = d.findChild<QLineEdit*>(QString::fromLatin1(ItemEditorControls::Text));
        if (shownText) *shownText = text->text();
        TypeText(text, typed);
        if (leave == Leave::CloseBox)
            d.close();
        else
            QTest::mouseClick(
                d.findChild<QPushButton*>(leave == Leave::Ok ? ItemEditorControls::Ok
                                                             : ItemEditorControls::Cancel),
                Qt::LeftButton);
    });
}

TEST_F(MainWindowTest, AddPutsANewItemOnTheCardOnlyOnOk) {
    state.Document.EditPointer = 3;
    const auto ink = [this] {
        int n = 0;
        const QImage& image = window->previewSurface().image();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += qGray(image.pixel(x, y)) < 128;
        return n;
    };
    window->RedrawPreview();
    const int before = ink();
    {
        const ModalAnswer editor = answerEditor(QStringLiteral("営業部"), Leave::Ok);
        run("EditAdd");
    }
    EXPECT_EQ(state.Document.ItemCount, 8);
    EXPECT_EQ(state.Document.EditPointer, 8);
    EXPECT_EQ(slot(8).Text, QStringLiteral("営業部"));
    EXPECT_TRUE(slot(8).isText());
    EXPECT_EQ(state.Document.Modified, 1);
    EXPECT_EQ(state.DialogBusy, 0);
    EXPECT_GT(ink(), before);  // the preview shows it
    EXPECT_TRUE(window->statusText().lineText(0).startsWith(QStringLiteral("ep= 8 ")));

    // Cancelled, or closed with the close box: the card as it was, nothing unsaved added.
    for (const Leave leave : {Leave::Cancel, Leave::CloseBox}) {
        state.Document.Modified = 0;
        state.Document.EditPointer = 2;
        const ModalAnswer editor = answerEditor(QStringLiteral("捨てる"), leave);
        run("EditAdd");
        EXPECT_EQ(state.Document.ItemCount, 8);
        EXPECT_EQ(state.Document.EditPointer, 2);
        EXPECT_EQ(state.Document.Modified, 0);
        EXPECT_EQ(state.DialogBusy, 0);
    }
    // After its close box the editor is made anew, and works.
    {
        const ModalAnswer editor = answerEditor(QStringLiteral("九"), Leave::Ok);
        run("EditAdd");
    }
    EXPECT_EQ(slot(9).Text, QStringLiteral("九"));
    EXPECT_TRUE(prompter.messages().empty());
}

TEST_F(MainWindowTest, AddRefusesAHundredthItem) {
    while (state.Document.ItemCount < 99) state.Document.AppendItem();
    run("EditAdd");  // no editor: a WhenShown-less modal dialog would hang here
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("これ以上入力できません！")});
    EXPECT_EQ(state.Document.ItemCount, 99);
    EXPECT_EQ(state.DialogBusy, 0);
}

TEST_F(MainWindowTest, ModifyChangesTheCurrentItemAndMarksTheCardOnlyOnOk) {
    state.Document.EditPointer = 4;
    const CardItem before = slot(4);
    {
        const ModalAnswer editor = answerEditor(QStringLiteral("x"), Leave::Cancel);
        run("EditEdit");
    }
    EXPECT_EQ(slot(4), before);
    EXPECT_EQ(state.Document.Modified, 0);
    {
        const ModalAnswer editor = answerEditor(QStringLiteral("!"), Leave::Ok);
        run("EditEdit");
    }
    EXPECT_EQ(slot(4).Text, before.Text + QStringLiteral("!"));
    EXPECT_EQ(state.Document.Modified, 1);
    EXPECT_EQ(state.Document.EditPointer, 4);
    EXPECT_EQ(state.Document.ItemCount, 7);

    // The right button on the preview opens the editor on the current item, wherever it is
    // pressed.
    state.Document.Modified = 0;
    state.Document.EditPointer = 2;
    QString shown;
    {
        const ModalAnswer editor = answerEditor(QString(), Leave::Cancel, &shown);
        auto* preview =
            window->findChild<PictureBox*>(QString::fromLatin1(MainWindowControls::Preview));
        QTest::mouseClick(preview, Qt::RightButton, {}, QPoint(300, 20));
    }
    EXPECT_EQ(shown, slot(2).Text);
    EXPECT_EQ(state.Document.EditPointer, 2);

    // Nothing is current: modify does nothing.
    state.Document.EditPointer = 0;
    run("EditEdit");
    EXPECT_EQ(state.DialogBusy, 0);
}

TEST_F(MainWindowTest, EditPointerStopsAtBothEnds) {
    run("EditPlus");
    EXPECT_EQ(state.Document.EditPointer, 7);
    state.Document.EditPointer = 1;
    run("EditMinas");
    EXPECT_EQ(state.Document.EditPointer, 1);
    run("EditPlus");
    EXPECT_EQ(state.Document.EditPointer, 2);
    // Neither looks at the busy flag.
    state.DialogBusy = 1;
    run("EditMinas");
    EXPECT_EQ(state.Document.EditPointer, 1);
    state.DialogBusy = 0;

    state.Document.ClearForNew();
    run("EditMinas");
    EXPECT_EQ(state.Document.EditPointer, 0);
    run("EditPlus");
    EXPECT_EQ(state.Document.EditPointer, 0);
}

TEST_F(MainWindowTest, AClickOnThePreviewPicksTheNearestItem) {
    auto* preview =
        window->findChild<PictureBox*>(QString::fromLatin1(MainWindowControls::Preview));
    ASSERT_NE(preview, nullptr);
    window->show();
    // Item 6 ("ベルノ") is anchored at (22, 10) mm; click just beside it.
    const QPoint inner = preview->contentsRect().topLeft();
    const QPoint at = inner + QPoint(qRound(23 * 96 / 25.4), qRound(11 * 96 / 25.4));
    QTest::mouseClick(preview, Qt::LeftButton, {}, at);
    EXPECT_EQ(state.Document.EditPointer, 6);
    EXPECT_EQ(state.DialogBusy, 0);

    // A double click elsewhere is one pick: the nearest item, not the second nearest.
    const QPoint beside7 = inner + QPoint(qRound(16 * 96 / 25.4), qRound(10 * 96 / 25.4));
    // As the window system delivers it: press, release, double click, release.
    QTest::mouseClick(preview, Qt::LeftButton, {}, beside7);
    QTest::mouseDClick(preview, Qt::LeftButton, {}, beside7);
    QTest::mouseRelease(preview, Qt::LeftButton, {}, beside7);
    EXPECT_EQ(state.Document.EditPointer, 7);
    // The next click on the same point goes on to the second nearest.
    QTest::mouseClick(preview, Qt::LeftButton, {}, beside7);
    const std::int16_t second = state.Document.EditPointer;
    EXPECT_NE(second, 7);

    // Busy: the click is ignored.
    state.DialogBusy = 1;
    QTest::mouseClick(preview, Qt::LeftButton, {}, inner + QPoint(2, 2));
    EXPECT_EQ(state.Document.EditPointer, second);
}

// A card with a long line and a QR code just beside its end, laid out as the program lays it
// out; clicks on the preview at whole pixels, as the mouse gives them.
class PreviewPickTest : public MainWindowTest {
protected:
    PreviewPickTest() {
        CardDocument& doc = state.Document;
        doc.ResetAllItems();
        doc.ItemCount = 0;
        CardItem& line =
            AddTestItem(doc, KindText, 5, 20, QStringLiteral("株式会社タヴリン商事　営業部"));
        line.FontSize = Cell::integer(12);
        QtSurface measure;
        LayoutItems(doc, *state.Layout, measure, prompter);
        const int n = static_cast<int>(line.Text.size());
        lineRight = 5 + state.Layout->CharOffset[1][static_cast<std::size_t>(n + 1)];
        lineHeight = state.Layout->CharHeight[1][static_cast<std::size_t>(n + 1)];
        CardItem& code =
            AddTestItem(doc, KindQRCode, lineRight + 1, 17, QStringLiteral("https://example.jp/"));
        code.Width() = Cell::integer(12);
        doc.EditPointer = 0;
        window->show();
        preview = window->findChild<PictureBox*>(QString::fromLatin1(MainWindowControls::Preview));
        window->RedrawPreview();
        window->ShowStatus();
    }
    static QPoint pixel(QPointF mm) { return (mm * 96 / 25.4).toPoint(); }
    void clickAt(QPointF mm) {
        QTest::mouseClick(preview, Qt::LeftButton, {},
                          preview->contentsRect().topLeft() + pixel(mm));
    }

    PictureBox* preview = nullptr;
    double lineRight = 0;
    double lineHeight = 0;
};

TEST_F(PreviewPickTest, AClickPicksTheItemUnderThePointerElseTheNearestAnchor) {
    ASSERT_GT(lineRight, 60);  // a long line: its anchor lies far from its end
    struct Case {
        const char* name;
        QPointF at;
        int picked;
    };
    const Case cases[] = {
        {"end of the line, the code's corner nearer", {lineRight - 1, 20 + lineHeight / 2}, 1},
        {"start of the line", {6, 20 + lineHeight / 2}, 1},
        {"on the code", {lineRight + 7, 25}, 2},
        {"under the line, nothing there: the line's anchor", {6, 40}, 1},
        {"right of the code, nothing there: its anchor", {lineRight + 1, 45}, 2},
        {"near the corner, nothing there: no item", {1, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clickAt(c.at);
        EXPECT_EQ(state.Document.EditPointer, c.picked);
        EXPECT_EQ(state.DialogBusy, 0);
    }
    // Clicked again on the same point the next candidate comes: after the line under the
    // pointer, the nearest anchor, the code's.
    const QPointF end(lineRight - 1, 20 + lineHeight / 2);
    clickAt(end);
    EXPECT_EQ(state.Document.EditPointer, 1);
    clickAt(end);
    EXPECT_EQ(state.Document.EditPointer, 2);
    clickAt(end);
    EXPECT_EQ(state.Document.EditPointer, 1);
}

const QColor kOutline(0, 90, 200);

// The pixels of the outline's dashes.
int outlinePixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == kOutline;
    return n;
}

// What 修正 and 削除 act on is outlined on the screen, following the current item, and never in
// the preview's image, which is what the export writes.
TEST_F(PreviewPickTest, TheCurrentItemIsOutlinedOnTheScreenOnly) {
    // The outline's pixels on the screen within a pixel of the level y mm, from x0 to x1 mm.
    const auto alongEdge = [&](double yMm, double x0Mm, double x1Mm) {
        const QImage shown = preview->grab().toImage();
        const QPoint inner = preview->contentsRect().topLeft();
        const int y = inner.y() + pixel({0, yMm}).y();
        int n = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int x = inner.x() + pixel({x0Mm, 0}).x(); x < inner.x() + pixel({x1Mm, 0}).x();
                 ++x)
                n += shown.pixelColor(x, y + dy) == kOutline;
        return n;
    };
    EXPECT_EQ(outlinePixels(preview->grab().toImage()), 0);  // nothing current

    clickAt({lineRight - 1, 20 + lineHeight / 2});
    EXPECT_GT(outlinePixels(preview->grab().toImage()), 50);
    // Along the line's top edge and not along the code's.
    EXPECT_GT(alongEdge(20, 6, lineRight - 1), 20);
    EXPECT_EQ(alongEdge(17, lineRight + 2, lineRight + 12), 0);
    EXPECT_EQ(outlinePixels(window->previewSurface().image()), 0);

    // The edit pointer commands redraw nothing, yet the outline goes with them.
    run("EditPlus");
    ASSERT_EQ(state.Document.EditPointer, 2);
    EXPECT_GT(alongEdge(17, lineRight + 2, lineRight + 12), 10);
    EXPECT_EQ(alongEdge(20, 6, lineRight - 1), 0);

    // The exported picture is the card alone.
    QTemporaryDir dir;
    const QString target = dir.path() + "/card.BMP";
    dialogs.choosePictureSave(target, 300);
    run("FileOut");
    const QImage saved(target, "BMP");
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(outlinePixels(saved), 0);
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32),
              window->previewSurface().image().convertToFormat(QImage::Format_RGB32));

    // Deleted: the outline goes with the item.
    run("EditDel");
    ASSERT_EQ(state.Document.EditPointer, 1);
    EXPECT_GT(outlinePixels(preview->grab().toImage()), 50);
    run("EditDel");
    ASSERT_EQ(state.Document.EditPointer, 0);
    EXPECT_EQ(outlinePixels(preview->grab().toImage()), 0);
}

TEST_F(MainWindowTest, HelpAndNewestVersionOpenTheirPages) {
    state.AppDirectory = QStringLiteral("/opt/tavrin/");
    state.UpdatePageBase = QStringLiteral("https://example.jp/tavrin/ver");
    state.Document.Modified = 1;
    run("etcHelp");
    run("etcNewVer");
    EXPECT_EQ(opener.opened, (QStringList{"/opt/tavrin/help/index.html",
                                          "https://example.jp/tavrin/ver150.html"}));
    EXPECT_EQ(state.Document.Modified, 1);
    EXPECT_EQ(state.Document.ItemCount, 7);
    EXPECT_TRUE(prompter.messages().empty());
}

// A desktop without a browser: each command says so and names what it could not open.
TEST_F(MainWindowTest, HelpAndNewestVersionSayWhenNoBrowserOpensThem) {
    state.UpdatePageBase = QStringLiteral("https://example.jp/tavrin/ver");
    opener.noProgram = true;
    struct Case {
        const char* command;
        QString appDirectory;
        QString message;
    };
    const QString installed = AppDir();
    const Case cases[] = {
        {"etcHelp", installed,
         QStringLiteral("ヘルプのページを開くブラウザが見つかりません。\r") + installed +
             "help/index.html"},
        {"etcHelp", QStringLiteral("/opt/tavrin/"),
         QStringLiteral("ヘルプのページが見つかりません。\r/opt/tavrin/help/index.html")},
        {"etcNewVer", installed,
         QStringLiteral("最新バージョンのページを開くブラウザが見つかりません。\r"
                        "https://example.jp/tavrin/ver150.html")},
    };
    for (const Case& c : cases) {
        prompter.clear();
        state.AppDirectory = c.appDirectory;
        run(c.command);
        EXPECT_EQ(prompter.texts(), QStringList{c.message}) << c.command;
    }
}

TEST_F(MainWindowTest, PaletteButtonsRunTheMainWindowsCommands) {
    CommandPalette palette(*window);
    EXPECT_EQ(palette.objectName(), QStringLiteral("palet"));
    EXPECT_EQ(palette.windowTitle(), QStringLiteral("コマンド"));
    auto button = [&](const char* name) { return child<QPushButton>(palette, name); };
    EXPECT_EQ(button(CommandPaletteControls::Next)->text(), QStringLiteral("＋"));
    EXPECT_EQ(button(CommandPaletteControls::Previous)->text(), QStringLiteral("－"));
    EXPECT_EQ(button(CommandPaletteControls::SheetSelect)->text(), QStringLiteral("ｼｰﾄ選択"));

    QTest::mouseClick(button(CommandPaletteControls::Previous), Qt::LeftButton);
    EXPECT_EQ(state.Document.EditPointer, 6);
    QTest::mouseClick(button(CommandPaletteControls::Next), Qt::LeftButton);
    EXPECT_EQ(state.Document.EditPointer, 7);
    QTest::mouseClick(button(CommandPaletteControls::Delete), Qt::LeftButton);
    EXPECT_EQ(state.Document.ItemCount, 6);

    prompter.answer(Answer::No);
    QTest::mouseClick(button(CommandPaletteControls::Quit), Qt::LeftButton);
    EXPECT_EQ(prompter.messages().back().text,
              QStringLiteral("データが保存されていません。タヴリンを終了してもいいですか？"));
    EXPECT_EQ(programEnds, 0);

    // A button follows its command's state: a command switched off switches its button off.
    EXPECT_TRUE(button(CommandPaletteControls::New)->isEnabled());
    window->command(QStringLiteral("FileNew"))->setEnabled(false);
    EXPECT_FALSE(button(CommandPaletteControls::New)->isEnabled());
}

// What a command did, as far as a test sees it: messages, common dialogs, the program's own
// dialogs, the desktop, the card, the files in the configuration folder and the end.
struct Effects {
    std::size_t messages = 0, opens = 0, saves = 0, pictureSaves = 0, fonts = 0;
    QStringList dialogsShown, opened, files;
    std::int16_t itemCount = 0, editPointer = 0;
    std::array<CardItem, CardDocument::kSlots> items{};
    bool modified = false;
    bool portrait = false;
    PrinterChoice printer;
    int ends = 0;
    bool operator==(const Effects&) const = default;
};

// Every command while another is at work: those that wait do nothing at all (and do their work
// once nothing is at work); the others go on as ever.
TEST_F(MainWindowTest, WhileACommandIsAtWorkTheCommandsThatWaitDoNothing) {
    window->setPrinterFactory([this] {
        return std::make_unique<QtPrinter>(QtPrinter::Destination::PdfFile,
                                           config.path() + "/page.pdf");
    });
    QStringList shown;
    const auto effects = [&] {
        Effects e;
        e.messages = prompter.messages().size();
        e.opens = dialogs.openRequests().size();
        e.saves = dialogs.saveRequests().size();
        e.pictureSaves = dialogs.pictureSaveRequests().size();
        e.fonts = dialogs.fontPresets().size();
        e.dialogsShown = shown;
        e.opened = opener.opened;
        e.files = QDir(config.path()).entryList(QDir::Files);
        const CardDocument& doc = state.Document;
        e.itemCount = doc.ItemCount;
        e.editPointer = doc.EditPointer;
        e.items = doc.ItemTable;
        e.modified = doc.Modified;
        e.portrait = doc.Portrait;
        e.printer = state.Printer;
        e.ends = programEnds;
        return e;
    };
    // Triggers the command and closes every dialog of the program's it opens, modal or not.
    const auto trigger = [&](const QString& name) {
        const auto closeDialogs = [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QDialog*>(w);
                if (!dialog || !dialog->isVisible()) continue;
                shown << dialog->objectName();
                dialog->reject();
            }
        };
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, closeDialogs);
        closer.start(5);
        window->command(name)->trigger();
        closer.stop();
        closeDialogs();
        QApplication::processEvents();
    };

    const auto none = [] {};
    struct Case {
        const char* command;
        bool waits;
        std::function<void()> prepare;  // what the command needs to do something
    };
    const Case cases[] = {
        {"File_RW", true, none},
        {"FileSave", true, none},
        {"FileSaveAs", true, none},
        {"FileOut", true, [&] { dialogs.cancelPictureSave(); }},
        {"FilePrintShop", true, none},
        {"FileEnd", false, [&] { prompter.answer(Answer::No); }},
        {"EditUndo", true, [&] { trigger("EditDel"); }},
        {"EditRedo", true,
         [&] {
             trigger("EditDel");
             trigger("EditUndo");
         }},
        {"EditAdd", true, none},
        {"EditMinas", false, [&] { state.Document.EditPointer = 2; }},
        {"EditEdit", true, none},
        {"EditPlus", false, none},
        {"EditDel", true, none},
        {"EditPortrait", true, none},
        {"EditSide", true, none},
        {"EditDef", true, [&] { dialogs.cancelFont(); }},
        {"prtTavrin", false, none},
        {"prtKata", false, [&] { QFile::remove(config.path() + "/page.pdf"); }},
        {"prtPreview", false, none},
        {"prtMerge", false, none},
        {"prtSeet", false, none},
        {"prtSet", false,
         [&] {
             PrinterChoice toFile;
             toFile.ToFile = true;
             toFile.FileName = config.path() + "/chosen.pdf";
             dialogs.choosePrinter(toFile);
         }},
        {"prtPos", false, none},
        {"prtDuplexCalibration", true, none},
        {"etcHelp", false, none},
        {"etcNewVer", false, none},
        // Last: it leaves an empty card.
        {"FileNew", true, [&] { state.Document.Modified = false; }},
    };

    // Every command of the window is in the table.
    QStringList listed;
    for (const Case& c : cases) listed << QString::fromLatin1(c.command);
    for (const QAction* action : window->findChildren<QAction*>()) {
        if (!action->objectName().isEmpty() && !action->isSeparator() && action->isEnabled()) {
            EXPECT_TRUE(listed.contains(action->objectName()))
                << action->objectName().toStdString();
        }
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const QString name = QString::fromLatin1(c.command);
        state.Document.EditPointer = 1;
        c.prepare();
        const Effects before = effects();
        state.DialogBusy = true;
        trigger(name);
        state.DialogBusy = false;
        const Effects busy = effects();
        if (c.waits) {
            EXPECT_TRUE(busy == before)
                << "ran while busy; shown: " << busy.dialogsShown.join(' ').toStdString();
            trigger(name);
            EXPECT_FALSE(effects() == before) << "did nothing once free";
        } else {
            EXPECT_FALSE(busy == before) << "did nothing while busy";
        }
        EXPECT_FALSE(state.DialogBusy);
        prompter.clear();
    }
}

}  // namespace
