#include "document/TextFit.h"
#include "document/VCard.h"
#include "drawing/QtSurface.h"
#include "output/BarcodeDrawing.h"
#include "support/Controls.h"
#include "support/GTestPrinters.h"
#include "support/Ink.h"
#include "support/ModalDialogs.h"
#include "support/PictureFiles.h"
#include "support/QRCodeReader.h"
#include "support/ScriptedCommonDialogs.h"
#include "support/ScriptedPrompter.h"
#include "support/TestCards.h"
#include "support/Typing.h"
#include "ui/AppState.h"
#include "ui/editor/ItemEditor.h"
#include "ui/editor/OneBytePicker.h"
#include "ui/editor/SpacingDialog.h"
#include "ui/editor/VCardDialog.h"
#include "ui/widgets/PictureBox.h"
#include "ui/widgets/WindowPositions.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr double kPixelsPerMm = 96 / 25.4;

// Whether a pixel within one of the point (x, y) mm is black.
bool blackNear(const QImage& image, double xMm, double yMm) {
    const int x = static_cast<int>(xMm * kPixelsPerMm);
    const int y = static_cast<int>(yMm * kPixelsPerMm);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (image.valid(x + dx, y + dy) && image.pixel(x + dx, y + dy) == qRgb(0, 0, 0))
                return true;
    return false;
}

QRgb pixelAtMm(const QImage& image, double xMm, double yMm) {
    return image.pixel(static_cast<int>(xMm * kPixelsPerMm), static_cast<int>(yMm * kPixelsPerMm));
}

// The editor opened on a small card, as the main window opens it: slot 1 a line of text.
class ItemEditorTest : public ::testing::Test {
protected:
    ItemEditorTest() {
        state.Document.ResetAllItems();
        AddTestItem(state.Document, KindText, 10, 10, QStringLiteral("名刺"));
    }

    void relayout() {
        QtSurface measure;
        LayoutItems(state.Document, *state.Layout, measure, prompter);
    }

    // Shows the editor on `slot`; the editor is not modal here, so a test acts on it directly.
    void open(int slot) {
        relayout();
        state.Document.EditPointer = static_cast<std::int16_t>(slot);
        state.KeepWorkItem = 0;
        state.EditorResult = EditorOutcome::Open;
        state.DialogBusy = 1;  // the caller's busy state; loading clears it
        editor = std::make_unique<ItemEditor>(state, prompter, dialogs, positions);
        editor->setItem(slot, state.Document.ItemTable[static_cast<std::size_t>(slot)]);
        editor->show();
    }

    template <typename T>
    T* child(const char* name) {
        return ::child<T>(*editor, name);
    }
    void click(const char* button) { ::click(*editor, button); }
    void menu(const char* entry) { child<QAction>(entry)->trigger(); }

    // A mouse event on the canvas at (x, y) mm from the card's corner.
    void mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, double xMm,
               double yMm) {
        PictureBox* box = child<PictureBox>(ItemEditorControls::Canvas);
        const QPointF local = QPointF(xMm, yMm) * kPixelsPerMm + box->contentsRect().topLeft();
        QMouseEvent event(type, local, box->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(box, &event);
    }
    void press(double x, double y, Qt::MouseButton b = Qt::LeftButton) {
        mouse(QEvent::MouseButtonPress, b, b, x, y);
    }
    void moveTo(double x, double y) {
        mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, x, y);
    }
    void release(double x, double y) {
        mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, x, y);
    }
    // As a real mouse reports it: at a whole pixel of the card, `px` from its corner.
    void mouseAtPixel(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
                      QPoint px) {
        PictureBox* box = child<PictureBox>(ItemEditorControls::Canvas);
        const QPointF local = QPointF(px + box->contentsRect().topLeft());
        QMouseEvent event(type, local, box->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(box, &event);
    }

    CardItem& slot(int s) { return state.Document.ItemTable[static_cast<std::size_t>(s)]; }
    CardItem& work() { return state.WorkItem; }
    // What OK handed over for the caller to store: the working item as it was finished.
    const CardItem& made() {
        EXPECT_EQ(state.EditorResult, EditorOutcome::Ok);
        return state.WorkItem;
    }
    const QImage& canvas() { return editor->canvas().image(); }
    // What Label1 reads, as characters: its joins and unbreakable blanks as plain text.
    QString label() {
        return child<QLabel>(ItemEditorControls::Place)
            ->text()
            .remove(QChar(0x2060))
            .replace(QChar(0x00A0), QLatin1Char(' '));
    }

    AppState state;
    ScriptedPrompter prompter;
    ScriptedCommonDialogs dialogs;
    WindowPositions positions;
    PictureFiles pictures;
    std::unique_ptr<ItemEditor> editor;
};

TEST_F(ItemEditorTest, FormHasItsControlsMenusAndPlaces) {
    open(1);
    EXPECT_EQ(editor->objectName(), QStringLiteral("editmoji"));
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("文字編集"));
    struct Control {
        const char* name;
        const char* caption;
        QRect pixels;  // twips / 15
    };
    const Control controls[] = {
        {ItemEditorControls::Font, "フォント", {8, 344, 89, 25}},
        {ItemEditorControls::Cancel, "ｷｬﾝｾﾙ", {192, 344, 89, 25}},
        {ItemEditorControls::Ok, "OK", {288, 344, 113, 25}},
    };
    for (const Control& c : controls) {
        QPushButton* b = child<QPushButton>(c.name);
        EXPECT_EQ(b->text(), QString::fromUtf8(c.caption)) << c.name;
        EXPECT_EQ(b->geometry(), c.pixels) << c.name;
    }
    EXPECT_EQ(child<QScrollBar>(ItemEditorControls::HorizontalScroll)->geometry(),
              QRect(16, 256, 385, 18));
    EXPECT_EQ(child<QScrollBar>(ItemEditorControls::VerticalScroll)->geometry(),
              QRect(8, 8, 17, 241));
    EXPECT_EQ(child<QLineEdit>(ItemEditorControls::Text)->geometry(), QRect(192, 280, 209, 57));
    EXPECT_EQ(child<QLabel>(ItemEditorControls::Place)->geometry(), QRect(8, 288, 169, 49));
    EXPECT_EQ(child<PictureBox>(ItemEditorControls::Canvas)->pos(), QPoint(32, 20));
    EXPECT_EQ(child<QScrollBar>(ItemEditorControls::HorizontalScroll)->maximum(), 92);
    EXPECT_EQ(child<QScrollBar>(ItemEditorControls::VerticalScroll)->maximum(), 55);

    // The two menus, every entry and separator in order ("-": a separator).
    const std::pair<const char*, std::vector<std::pair<const char*, const char*>>> menus[] = {
        {"mnuMojiIN",
         {{"mnuFont", "フォント選択"},
          {"mnu1byte", "1バイト文字入力"},
          {"mnuMojiSepa", "-"},
          {"MojiKan", "文字間隔設定"},
          {"mnuVerticalSepa", "-"},
          {"mnuVertical", "縦書き"},
          {"mnuTateChuYoko", "縦中横"}}},
        {"mnuPicture",
         {{"mnuSelPic", "画像の選択"},
          {"mnuPictureSepa", "-"},
          {"mnuSizePic", "画像サイズ初期化"},
          {"mnuSizeFull", "画像サイズ最大化"},
          {"mnuQRCode", "QRコード"},
          {"mnuVCard", "QRコード（連絡先）..."},
          {"mnuBarcodeSepa", "-"},
          {"mnuJANCode", "JANコード"},
          {"mnuCode128", "Code 128"}}},
    };
    const QStringList titles{QStringLiteral("文字設定"), QStringLiteral("画像設定")};
    int m = 0;
    for (const auto& [name, entries] : menus) {
        QMenu* menu = child<QMenu>(name);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->title(), titles[m++]);
        const QList<QAction*> actions = menu->actions();
        ASSERT_EQ(actions.size(), static_cast<qsizetype>(entries.size())) << name;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const QAction* a = actions[static_cast<qsizetype>(i)];
            EXPECT_EQ(a->objectName(), QString::fromLatin1(entries[i].first));
            if (std::string(entries[i].second) == "-")
                EXPECT_TRUE(a->isSeparator()) << entries[i].first;
            else
                EXPECT_EQ(a->text(), QString::fromUtf8(entries[i].second));
        }
    }
}

TEST_F(ItemEditorTest, LoadingShowsThePlaceRoundedAndNeverChangesIt) {
    struct Case {
        double x, y;
        int bar, vbar;
    };
    // Halves go to the even neighbour; what the bars cannot show stands at their ends.
    const Case cases[] = {{12.7, 3.2, 13, 3},
                          {12.5, 2.5, 12, 2},
                          {13.5, 54.5, 14, 54},
                          {-4, -3.5, 0, 0},
                          {120, 70, 92, 55}};
    for (const Case& c : cases) {
        slot(1).X = Cell::real(c.x);
        slot(1).Y = Cell::real(c.y);
        const CardItem stored = slot(1);
        open(1);
        EXPECT_EQ(child<QScrollBar>(ItemEditorControls::HorizontalScroll)->value(), c.bar) << c.x;
        EXPECT_EQ(child<QScrollBar>(ItemEditorControls::VerticalScroll)->value(), c.vbar) << c.y;
        EXPECT_EQ(work(), stored) << c.x;
        EXPECT_EQ(child<QLineEdit>(ItemEditorControls::Text)->text(), QStringLiteral("名刺"));
        EXPECT_EQ(state.DialogBusy, 0);
        click(ItemEditorControls::Cancel);
        EXPECT_EQ(slot(1), stored);
    }

    // OK without any change stores 12.7, not what the bar shows.
    slot(1).X = Cell::real(12.7);
    slot(1).Y = Cell::real(3.2);
    open(1);
    click(ItemEditorControls::Ok);
    EXPECT_EQ(slot(1).X, Cell::real(12.7));
    EXPECT_EQ(slot(1).Y, Cell::real(3.2));
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('|').toStdString();
}

TEST_F(ItemEditorTest, StatusLineForEachKind) {
    CardItem text = slot(1);
    text.X = Cell::integer(5);
    text.Y = Cell::real(2.5);
    text.FontSize = Cell::single(10.5f);
    CardItem picture = text;
    picture.Kind = Cell::integer(KindPicture);
    picture.X = Cell::single(13.2291666f);
    CardItem background = picture;
    background.Kind = Cell::integer(KindBackground);
    EXPECT_EQ(ItemEditor::statusText(text),
              QStringLiteral("x:5 mm     y:2.5 mm    \rFont:ＭＳ 明朝(10.5)"));
    EXPECT_EQ(ItemEditor::statusText(picture),
              QStringLiteral("x:13.22917 mm     y:2.5 mm    \rPicture"));
    EXPECT_EQ(ItemEditor::statusText(background), QStringLiteral("x:0 mm     y:0 mm    \rPicture"));

    open(1);
    EXPECT_EQ(editor->statusShown(), QStringLiteral("x:10 mm     y:10 mm    \rFont:ＭＳ 明朝(10)"));
    EXPECT_EQ(label(), QStringLiteral("x:10 mm     y:10 mm    \nFont:ＭＳ 明朝(10)"));
}

TEST_F(ItemEditorTest, ClickPlacesTheItemAtTheExactPoint) {
    open(1);
    // 50 and 20 pixels from the corner: 13.229166... and 5.291666... mm, held in single
    // precision, shown rounded on the bars and exactly on the status line.
    press(50 / kPixelsPerMm, 20 / kPixelsPerMm);
    EXPECT_EQ(work().X.type(), Cell::Type::Single);
    EXPECT_FLOAT_EQ(work().X.value(), 13.229167f);
    EXPECT_EQ(work().Y.type(), Cell::Type::Single);
    EXPECT_FLOAT_EQ(work().Y.value(), 5.2916667f);
    EXPECT_EQ(child<QScrollBar>(ItemEditorControls::HorizontalScroll)->value(), 13);
    EXPECT_EQ(child<QScrollBar>(ItemEditorControls::VerticalScroll)->value(), 5);
    EXPECT_EQ(editor->statusShown(),
              QStringLiteral("x:13.22917 mm     y:5.291667 mm    \rFont:ＭＳ 明朝(10)"));

    // Beyond the card the point is held to its edges.
    press(-1, state.Sheet.CellHeight + 4);
    EXPECT_EQ(work().X, Cell::single(0));
    EXPECT_EQ(work().Y, Cell::single(static_cast<float>(state.Sheet.CellHeight)));
    press(state.Sheet.CellWidth + 3, -2);
    EXPECT_EQ(work().X, Cell::single(static_cast<float>(state.Sheet.CellWidth)));
    EXPECT_EQ(work().Y, Cell::single(0));
    EXPECT_EQ(state.DialogBusy, 0);
}

// A portrait card: the canvas stands upright at 55 x 92 mm on the 92 x 55 mm sheet, the controls
// under it move clear of it, a click is held to the portrait card, and OK's fit correction keeps a
// line near the card's bottom where it stands (a landscape card would pull it up) while pulling it
// in from the right.
TEST_F(ItemEditorTest, APortraitCardStandsUprightAndIsPlacedAndFitOnItsOwnSize) {
    state.Document.Portrait = true;
    open(1);
    EXPECT_EQ(canvas().size(), QSize(208, 348));  // 55 x 92 mm at the screen's 96 dpi
    const QRect card = child<PictureBox>(ItemEditorControls::Canvas)->geometry();
    for (const char* control : {ItemEditorControls::Text, ItemEditorControls::Ok,
                                ItemEditorControls::Cancel, ItemEditorControls::Font,
                                ItemEditorControls::HorizontalScroll, ItemEditorControls::Place}) {
        QWidget* w = child<QWidget>(control);
        EXPECT_GE(w->geometry().top(), card.bottom()) << control;
        EXPECT_LE(w->geometry().bottom(), w->parentWidget()->height()) << control;
    }
    EXPECT_EQ(child<QScrollBar>(ItemEditorControls::VerticalScroll)->maximum(), 92);

    press(60, 95);
    EXPECT_EQ(work().X, Cell::single(55));
    EXPECT_EQ(work().Y, Cell::single(92));
    press(52, 80);
    click(ItemEditorControls::Ok);
    EXPECT_EQ(prompter.texts(),
              QStringList{QStringLiteral("Ｘ方向にはみだしたので位置を修正します。")});
    QtSurface measure;
    EXPECT_LE(MeasureRightEdge(made(), measure), 55);
    EXPECT_GT(MeasureRightEdge(made(), measure), 54);
    EXPECT_EQ(made().Y, Cell::single(80));
}

TEST_F(ItemEditorTest, ScrollBarsAndTypingRedrawTheCard) {
    open(1);
    const int left = inkLeft(canvas());
    child<QScrollBar>(ItemEditorControls::HorizontalScroll)->setValue(40);
    EXPECT_EQ(work().X, Cell::integer(40));
    EXPECT_EQ(editor->statusShown(), QStringLiteral("x:40 mm     y:10 mm    \rFont:ＭＳ 明朝(10)"));
    EXPECT_NEAR(inkLeft(canvas()) - left, 30 * kPixelsPerMm, 2);
    child<QScrollBar>(ItemEditorControls::VerticalScroll)->setValue(20);
    EXPECT_EQ(work().Y, Cell::integer(20));

    const int ink = inkCount(canvas());
    const QString status = editor->statusShown();
    child<QScrollBar>(ItemEditorControls::HorizontalScroll)
        ->setValue(60);  // the status follows the bar...
    TypeText(child<QLineEdit>(ItemEditorControls::Text), QStringLiteral("AB"));
    EXPECT_EQ(work().Text, QStringLiteral("名刺AB"));
    EXPECT_GT(inkCount(canvas()), ink);
    EXPECT_NE(editor->statusShown(), status);
    // ...but typing leaves it as it was.
    const QString afterBar = editor->statusShown();
    TypeText(child<QLineEdit>(ItemEditorControls::Text), QStringLiteral("C"));
    EXPECT_EQ(editor->statusShown(), afterBar);
    EXPECT_EQ(slot(1).Text, QStringLiteral("名刺"));  // nothing is stored before OK
}

TEST_F(ItemEditorTest, WhileBusyTheUserIsIgnored) {
    open(1);
    const CardItem before = work();
    state.DialogBusy = 1;  // another handler of the program is at work
    child<QScrollBar>(ItemEditorControls::HorizontalScroll)->setValue(50);
    TypeText(child<QLineEdit>(ItemEditorControls::Text), QStringLiteral("X"));
    press(30, 30);
    click(ItemEditorControls::Ok);
    click(ItemEditorControls::Cancel);
    EXPECT_EQ(work(), before);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(state.EditorResult, EditorOutcome::Open);
}

TEST_F(ItemEditorTest, FontDialogSetsTheSevenValuesAndCancelKeepsThem) {
    open(1);
    const FontChoice chosen{
        QStringLiteral("ＭＳ ゴシック"), 14.5f, true, true, true, false, 0x0000FF};
    dialogs.chooseFont(chosen);
    click(ItemEditorControls::Font);
    ASSERT_EQ(dialogs.fontPresets().size(), 1u);
    EXPECT_EQ(dialogs.fontPresets()[0],
              (FontChoice{QStringLiteral("ＭＳ 明朝"), 10, false, false, false, false, 0}));
    EXPECT_EQ(work().FontName, QStringLiteral("ＭＳ ゴシック"));
    EXPECT_EQ(work().FontSize, Cell::single(14.5f));
    EXPECT_EQ(work().FontBold, Cell::boolean(true));
    EXPECT_EQ(work().FontUnderline, Cell::boolean(true));
    EXPECT_EQ(work().FontStrikethru, Cell::boolean(false));
    EXPECT_EQ(work().Color, Cell::longInteger(0xFF));
    EXPECT_EQ(editor->statusShown(),
              QStringLiteral("x:10 mm     y:10 mm    \rFont:ＭＳ ゴシック(14.5)"));
    EXPECT_EQ(editor->focusWidget(), child<QLineEdit>(ItemEditorControls::Text));
    // The red line of text is on the canvas.
    bool red = false;
    for (int y = 0; y < canvas().height() && !red; ++y)
        for (int x = 0; x < canvas().width() && !red; ++x) {
            const QRgb p = canvas().pixel(x, y);
            red = qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80;
        }
    EXPECT_TRUE(red);

    const CardItem before = work();
    dialogs.cancelFont();
    child<QAction>("mnuFont")->trigger();
    EXPECT_EQ(work(), before);  // values and their types
    EXPECT_EQ(dialogs.fontPresets().size(), 2u);
}

TEST_F(ItemEditorTest, OkFitsTheLineOntoTheCard) {
    const QString overX = QStringLiteral("Ｘ方向にはみだしたので位置を修正します。");
    const QString cut = QStringLiteral("１行に収まりません\rはみ出した文字を削除します。");
    const QString overY = QStringLiteral("Ｙ方向にはみだしたので位置を修正します。");
    const double W = state.Sheet.CellWidth;
    QtSurface measure;
    CardItem probe = slot(1);
    probe.X = Cell::real(0);
    const double length = MeasureRightEdge(probe, measure);

    // One line 0.3 mm beyond the right edge moves one whole millimetre.
    slot(1).X = Cell::real(W - length + 0.3);
    open(1);
    click(ItemEditorControls::Ok);
    EXPECT_EQ(prompter.texts(), QStringList{overX});
    EXPECT_DOUBLE_EQ(made().X.value(), W - length + 0.3 - 1);
    EXPECT_EQ(state.EditorResult, EditorOutcome::Ok);

    // A line wider than the card is cut from its end; the text box keeps what was typed.
    prompter.clear();
    slot(1).X = Cell::integer(5);
    slot(1).Text = QString(40, QChar(0x540D));  // 40 full-width characters, 141 mm at 10 pt
    open(1);
    click(ItemEditorControls::Ok);
    ASSERT_EQ(prompter.texts().size(), 3);
    EXPECT_EQ(prompter.texts()[0], overX);
    EXPECT_EQ(prompter.texts()[1], cut);
    EXPECT_EQ(prompter.texts()[2], made().Text);
    EXPECT_EQ(made().X.value(), 0);
    EXPECT_LT(made().Text.size(), 40);
    EXPECT_LE(MeasureRightEdge(made(), measure), W);
    EXPECT_EQ(child<QLineEdit>(ItemEditorControls::Text)->text().size(), 40);

    // A line taller than the card ends above its top edge.
    prompter.clear();
    slot(1).Text = QStringLiteral("名");
    slot(1).X = Cell::integer(0);
    slot(1).Y = Cell::integer(3);
    slot(1).FontSize = Cell::integer(200);
    open(1);
    click(ItemEditorControls::Ok);
    EXPECT_EQ(prompter.texts(), QStringList{overY});
    EXPECT_LT(made().Y.value(), 0);

    // An empty text passes unchanged.
    prompter.clear();
    slot(1) = slot(2);
    slot(1).Kind = Cell::integer(KindText);
    slot(1).Text.clear();
    slot(1).X = Cell::integer(91);
    const CardItem empty = slot(1);
    open(1);
    click(ItemEditorControls::Ok);
    EXPECT_TRUE(prompter.texts().isEmpty());
    EXPECT_EQ(made(), empty);
}

// The editor never writes the card: OK hands the finished item over, and the caller stores it
// through the card model, which lays it out.
TEST_F(ItemEditorTest, OkHandsTheItemOverCancelAndCloseBoxHandNothingTheCardStaysAsItWas) {
    open(1);
    const CardItem stored = slot(1);
    const CharLayout::Row row = state.Layout->CharOffset[1];
    TypeText(child<QLineEdit>(ItemEditorControls::Text), QStringLiteral("部"));
    press(20, 30);
    const CardItem edited = work();
    click(ItemEditorControls::Ok);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(state.DialogBusy, 1);  // left set for the caller
    EXPECT_EQ(made(), edited);
    EXPECT_EQ(made().Text, QStringLiteral("名刺部"));
    EXPECT_EQ(slot(1), stored);
    EXPECT_EQ(state.Layout->CharOffset[1], row);

    // Cancel and the close box: the slot as it was, whatever was typed.
    for (const bool closeBox : {false, true}) {
        open(1);
        TypeText(child<QLineEdit>(ItemEditorControls::Text), QStringLiteral("x"));
        press(40, 40);
        if (closeBox)
            editor->close();
        else
            click(ItemEditorControls::Cancel);
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(state.EditorResult, EditorOutcome::Cancelled);
        EXPECT_EQ(slot(1), stored);
        EXPECT_EQ(editor->closedByBox(), closeBox);
    }

    // The right button anywhere on the canvas is OK, with its corrections.
    open(1);
    TypeText(child<QLineEdit>(ItemEditorControls::Text), QStringLiteral("Z"));
    press(3, 3, Qt::RightButton);
    EXPECT_EQ(made().Text, QStringLiteral("名刺Z"));
    EXPECT_EQ(made().X, stored.X);  // the press placed nothing
}

// OK stores nothing that cannot be drawn whole: a line of more than 127 characters, a QR code
// whose content no code holds. Nothing is said while typing; OK says by how much, once, and the
// editor stays open with what was typed, the slot untouched. Tiny characters, so that the line
// fits the card. The row being typed into is laid out as far as it holds.
TEST_F(ItemEditorTest, OkRefusesWhatCannotBeDrawnWholeAndSaysByHowMuch) {
    struct Case {
        const char* name;
        int kind;
        QString text, typed, message;
    };
    const Case cases[] = {
        {"line", KindText, QString(127, QLatin1Char('a')), QStringLiteral("bc"),
         QStringLiteral("文字列が長すぎます！\r1行は127文字までです。2文字多すぎます。")},
        {"column", KindVertical, QString(127, QLatin1Char('a')), QStringLiteral("b"),
         QStringLiteral("文字列が長すぎます！\r1行は127文字までです。1文字多すぎます。")},
        {"QR code", KindQRCode, QString(2330, QLatin1Char('a')), QStringLiteral("bcd"),
         QStringLiteral("QRコードに入りきりません。\r内容が2バイト多すぎます。")},
        {"JAN code with a wrong check digit", KindJANCode, QStringLiteral("490123456789"),
         QStringLiteral("0"),
         QStringLiteral(
             "バーコードを作れません。\rJANコードのチェックデジットが違います（末尾の0は4"
             "のはずです）。")},
        {"Code 128 too long", KindCode128, QString(60, QLatin1Char('a')), QStringLiteral("b"),
         QStringLiteral("バーコードを作れません。\rCode 128は60文字までです（1文字多すぎます）。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        slot(1).Kind = Cell::integer(static_cast<std::int16_t>(c.kind));
        slot(1).Text = c.text;
        slot(1).FontSize = Cell::integer(1);
        slot(1).Spacing = Cell::integer(0);
        open(1);
        prompter.clear();
        TypeText(child<QLineEdit>(ItemEditorControls::Text), c.typed);
        EXPECT_TRUE(prompter.texts().isEmpty());
        if (c.kind == KindText) {
            EXPECT_GT(state.Layout->CharOffset[0][128], 0);
        }
        click(ItemEditorControls::Ok);
        EXPECT_EQ(prompter.texts(), QStringList{c.message});
        EXPECT_EQ(slot(1).Text, c.text);
        EXPECT_EQ(state.EditorResult, EditorOutcome::Open);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(state.DialogBusy, 0);
        // Shortened again, it is stored.
        prompter.clear();
        child<QLineEdit>(ItemEditorControls::Text)->setText(c.text);
        click(ItemEditorControls::Ok);
        EXPECT_TRUE(prompter.texts().isEmpty());
        EXPECT_EQ(state.EditorResult, EditorOutcome::Ok);
        EXPECT_EQ(made().Text, c.text);
    }
}

TEST_F(ItemEditorTest, AnUnknownFontIsReplacedOnce) {
    // A font the system lacks becomes the default font, in the working item and on OK.
    slot(1).Text = QStringLiteral("名刺");
    state.Document.ItemDefaults.FontName = QStringLiteral("ＭＳ ゴシック");
    open(1);
    prompter.clear();
    work().FontName = QStringLiteral("存在しない書体");
    TypeText(child<QLineEdit>(ItemEditorControls::Text), QStringLiteral("a"));
    EXPECT_EQ(
        prompter.texts(),
        QStringList{QStringLiteral("フォント名が不正です。(1)\rデフォルトフォントに置換します。")});
    EXPECT_EQ(work().FontName, QStringLiteral("ＭＳ ゴシック"));
    TypeText(child<QLineEdit>(ItemEditorControls::Text), QStringLiteral("b"));
    EXPECT_EQ(prompter.texts().size(), 1);  // replaced once, for good
    click(ItemEditorControls::Ok);
    EXPECT_EQ(made().FontName, QStringLiteral("ＭＳ ゴシック"));
}

TEST_F(ItemEditorTest, ChoosingAPictureMakesAPlacedPictureAtTheCorner) {
    const QString logo = pictures.png(QStringLiteral("ロゴ.png"), 40, 20);
    slot(1).FontBold = Cell::boolean(true);
    slot(1).X = Cell::integer(30);
    open(1);

    // Cancelled: "Cancel", nothing changes, and the editor is usable again.
    dialogs.cancelOpen();
    menu("mnuSelPic");
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Cancel")});
    EXPECT_TRUE(work().isText());
    EXPECT_EQ(state.DialogBusy, 0);

    dialogs.chooseOpenPath(logo);
    menu("mnuSelPic");
    ASSERT_EQ(dialogs.openRequests().size(), 2u);
    EXPECT_EQ(dialogs.openRequests()[0].title, QStringLiteral("画像ファイルの設定"));
    EXPECT_EQ(dialogs.openRequests()[0].fileName, QStringLiteral("*.*"));
    EXPECT_TRUE(dialogs.openRequests()[0].filter.contains(QStringLiteral("*.png")));
    EXPECT_TRUE(dialogs.openRequests()[0].filter.endsWith(QStringLiteral("|*")));
    EXPECT_EQ(work().Kind, Cell::integer(KindPicture));
    for (int c = 1; c < CardItem::kNumberColumns; ++c)
        EXPECT_EQ(work().number(c), Cell::integer(0)) << c;
    EXPECT_EQ(work().FontName, state.Document.ItemDefaults.FontName);
    EXPECT_EQ(work().Text, logo);
    EXPECT_EQ(child<QLineEdit>(ItemEditorControls::Text)->text(), logo);
    EXPECT_EQ(editor->statusShown(), QStringLiteral("x:0 mm     y:0 mm    \rPicture"));
    // At its natural size: 40 x 20 pixels at 96 dpi from the card's corner.
    EXPECT_EQ(canvas().pixel(39, 19), qRgb(255, 0, 0));
    EXPECT_EQ(canvas().pixel(41, 21), qRgb(255, 255, 255));
    // A picture has no font dialog.
    click(ItemEditorControls::Font);
    EXPECT_TRUE(dialogs.fontPresets().empty());

    click(ItemEditorControls::Ok);
    EXPECT_EQ(made().Text, logo);
    EXPECT_TRUE(made().isPicture());
}

TEST_F(ItemEditorTest, PictureBecomesBackgroundAndBack) {
    CardItem& item = AddTestItem(state.Document, KindPicture, 12, 8,
                                 pictures.png(QStringLiteral("p.png"), 40, 20));
    item.Width() = Cell::integer(20);
    item.Height = Cell::integer(10);

    open(1);  // a text item: neither command applies
    menu("mnuSizePic");
    EXPECT_TRUE(work().isText());
    menu("mnuSizeFull");
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("画像を指定してください")});
    click(ItemEditorControls::Cancel);

    prompter.clear();
    open(2);
    menu("mnuSizeFull");
    EXPECT_EQ(work().Kind, Cell::integer(KindBackground));
    EXPECT_EQ(work().X.value(), 12);
    EXPECT_EQ(work().Width().value(), 20);
    EXPECT_EQ(editor->statusShown(), QStringLiteral("x:0 mm     y:0 mm    \rPicture"));
    // The background fills the card, beneath the text.
    EXPECT_EQ(pixelAtMm(canvas(), state.Sheet.CellWidth - 1, state.Sheet.CellHeight - 1),
              qRgb(255, 0, 0));
    menu("mnuSizeFull");  // already a background
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("画像を指定してください")});

    // Clicks move a background's stored corner, which comes back into use as a picture.
    press(30, 20);
    EXPECT_EQ(editor->statusShown(), QStringLiteral("x:0 mm     y:0 mm    \rPicture"));
    menu("mnuSizePic");
    EXPECT_EQ(work().Kind, Cell::integer(KindPicture));
    EXPECT_EQ(work().Width(), Cell::integer(0));
    EXPECT_EQ(work().Height, Cell::integer(0));
    EXPECT_EQ(editor->statusShown(), QStringLiteral("x:30 mm     y:20 mm    \rPicture"));
    EXPECT_EQ(pixelAtMm(canvas(), 31, 21), qRgb(255, 0, 0));
    EXPECT_EQ(pixelAtMm(canvas(), 29, 19), qRgb(255, 255, 255));

    // Stored without any correction, with the default font name.
    work().FontName = QStringLiteral("whatever");
    work().X = Cell::integer(200);
    click(ItemEditorControls::Ok);
    EXPECT_EQ(made().X.value(), 200);
    EXPECT_EQ(made().FontName, state.Document.ItemDefaults.FontName);
    EXPECT_EQ(prompter.texts().size(), 1);  // the second 画像を指定してください alone
}

TEST_F(ItemEditorTest, SizingAPictureWithTheMouse) {
    // Left half red, right half blue, so that a mirrored picture shows it.
    QImage halves(40, 20, QImage::Format_RGB32);
    halves.fill(Qt::blue);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) halves.setPixel(x, y, qRgb(255, 0, 0));
    const QString path = pictures.path(QStringLiteral("halves.png"));
    ASSERT_TRUE(halves.save(path));
    AddTestItem(state.Document, KindPicture, 0, 0, path);
    open(2);

    // The press sets the corner; a move shows the outline of the new size and nothing else.
    press(10, 10);
    const QImage before = canvas();
    moveTo(30, 25);
    EXPECT_EQ(work().Width(), Cell::single(20));
    EXPECT_EQ(work().Height, Cell::single(15));
    EXPECT_TRUE(blackNear(canvas(), 30, 18));                     // the outline: white inverted
    EXPECT_EQ(pixelAtMm(canvas(), 25, 20), qRgb(255, 255, 255));  // not stretched yet
    int changed = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            changed += before.pixel(x, y) != canvas().pixel(x, y);
    EXPECT_LT(changed, 4 * 25 * kPixelsPerMm);  // an outline only
    moveTo(35, 30);
    release(35, 30);
    EXPECT_EQ(work().Width(), Cell::single(25));
    EXPECT_EQ(work().Height, Cell::single(20));
    EXPECT_EQ(pixelAtMm(canvas(), 12, 20), qRgb(255, 0, 0));
    EXPECT_EQ(pixelAtMm(canvas(), 33, 20), qRgb(0, 0, 255));
    // Nothing of the outline is left: the canvas is what a redraw gives.
    const QImage released = canvas();
    editor->RedrawEditorCard();
    EXPECT_EQ(released, canvas());
    EXPECT_EQ(editor->statusShown(), QStringLiteral("x:10 mm     y:10 mm    \rPicture"));

    // Released level with the corner: the size of the last move stays.
    press(10, 10);
    moveTo(20, 18);
    release(20, 10);
    EXPECT_EQ(work().Width(), Cell::single(10));
    EXPECT_EQ(work().Height, Cell::single(8));

    // A click without moving moves the picture and keeps its size.
    press(50, 30);
    release(50, 30);
    EXPECT_EQ(work().X, Cell::single(50));
    EXPECT_EQ(work().Width(), Cell::single(10));

    // Dragged left and up: negative extents, the picture mirrored beyond the corner.
    press(60, 40);
    moveTo(20, 10);
    release(20, 10);
    EXPECT_EQ(work().Width(), Cell::single(-40));
    EXPECT_EQ(work().Height, Cell::single(-30));
    EXPECT_EQ(pixelAtMm(canvas(), 58, 38), qRgb(255, 0, 0));  // the left half, now at the right
    EXPECT_EQ(pixelAtMm(canvas(), 22, 12), qRgb(0, 0, 255));
    EXPECT_EQ(pixelAtMm(canvas(), 62, 42), qRgb(255, 255, 255));
    EXPECT_TRUE(prompter.texts().isEmpty());
}

// Press, a move and the release at whole pixels, as the mouse gives them: only a release at
// another pixel than the press sizes the item; the press always moves its corner there.
TEST_F(ItemEditorTest, OnlyADragOfAPixelOrMoreSizesAnItem) {
    const QString path = pictures.png(QStringLiteral("logo.png"), 40, 20);
    struct Kind {
        const char* name;
        int kind;
    };
    const Kind kinds[] = {
        {"placed picture", KindPicture}, {"QR code", KindQRCode}, {"background", KindBackground}};
    struct Case {
        const char* name;
        QPoint drag;  // from the press to the release, in pixels
    };
    const Case cases[] = {
        {"plain click", {0, 0}},      {"one pixel", {1, 1}},        {"one pixel across", {1, 0}},
        {"right and down", {40, 30}}, {"left and down", {-40, 30}}, {"right and up", {40, -30}},
        {"left and up", {-40, -30}},
    };
    const QPoint at(150, 100);
    const float pressX = static_cast<float>(at.x() / kPixelsPerMm);
    const float pressY = static_cast<float>(at.y() / kPixelsPerMm);
    for (const Kind& k : kinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(k.name) + ": " + c.name);
            state.Document.ItemCount = 1;
            CardItem& item = AddTestItem(state.Document, k.kind, 5, 5, path);
            if (k.kind == KindQRCode) item.Text = QStringLiteral("https://example.jp/");
            item.Width() = Cell::integer(20);
            item.Height = Cell::integer(k.kind == KindQRCode ? 0 : 15);
            const CardItem before = item;
            open(2);

            mouseAtPixel(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at);
            mouseAtPixel(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, at + c.drag);
            mouseAtPixel(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at + c.drag);

            EXPECT_EQ(work().X, Cell::single(pressX));
            EXPECT_EQ(work().Y, Cell::single(pressY));
            const double dx = c.drag.x() / kPixelsPerMm;
            const double dy = c.drag.y() / kPixelsPerMm;
            const bool sized = k.kind == KindPicture  ? dx != 0 && dy != 0
                               : k.kind == KindQRCode ? dx != 0 || dy != 0
                                                      : false;
            if (!sized) {
                EXPECT_EQ(work().Width(), before.Width());
                EXPECT_EQ(work().Height, before.Height);
            } else if (k.kind == KindPicture) {
                EXPECT_NEAR(work().Width().value(), dx, 1e-5);
                EXPECT_NEAR(work().Height.value(), dy, 1e-5);
            } else {
                EXPECT_NEAR(work().Width().value(), std::max(std::fabs(dx), std::fabs(dy)), 1e-5);
                EXPECT_EQ(work().Height, before.Height);
            }
            EXPECT_EQ(state.DialogBusy, 0);
            EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('|').toStdString();
        }
    }
}

// A QR code whose modules come out below 0.25 mm gets a note on its status line with the side
// that makes them 0.25 mm; readable ones get none. The short address is version 2, 25 modules and
// 8 of quiet zone; the full contact below is version 17, 85 + 8.
TEST_F(ItemEditorTest, StatusLineWarnsOfQRCodeModulesTooSmallToRead) {
    VCard contact;
    contact.name = QStringLiteral("山田 花子");
    contact.reading = QStringLiteral("やまだ はなこ");
    contact.company = QStringLiteral("株式会社タヴリン商事");
    contact.department = QStringLiteral("営業部 第二営業課");
    contact.title = QStringLiteral("課長");
    contact.telephone = QStringLiteral("03-1234-5678");
    contact.email = QStringLiteral("hanako.yamada@example.co.jp");
    contact.address = QStringLiteral("東京都千代田区丸の内一丁目2番3号 タヴリンビル4階");
    contact.web = QStringLiteral("https://www.example.co.jp/");
    struct Case {
        const char* name;
        QString content;
        double side;
        QString note;  // after the side, on a line of its own
    };
    const Case cases[] = {
        {"a vCard at 15.9 mm", contact.text(), 15.9,
         QStringLiteral("\r読み取りにくい：23.3 mm以上に")},
        {"the same at the side named", contact.text(), 23.3, QString()},
        {"a short address at 15 mm", QStringLiteral("https://example.jp/"), 15, QString()},
        {"just 0.25 mm", QStringLiteral("https://example.jp/"), 8.25, QString()},
        {"just below", QStringLiteral("https://example.jp/"), 8.2,
         QStringLiteral("\r読み取りにくい：8.3 mm以上に")},
        {"no content", QString(), 5, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CardItem code = slot(1);
        code.Kind = Cell::integer(KindQRCode);
        code.X = Cell::integer(5);
        code.Y = Cell::integer(5);
        code.Text = c.content;
        code.Width() = Cell::real(c.side);
        EXPECT_EQ(ItemEditor::statusText(code), QStringLiteral("x:5 mm     y:5 mm    \rQRコード(") +
                                                    QString::number(c.side) +
                                                    QStringLiteral(" mm)") + c.note);
    }

    // The note follows the content as it is typed.
    slot(1).Kind = Cell::integer(KindQRCode);
    slot(1).Text.clear();
    slot(1).Width() = Cell::real(15.9);
    open(1);
    EXPECT_FALSE(editor->statusShown().contains(QStringLiteral("読み取りにくい")));
    child<QLineEdit>(ItemEditorControls::Text)->setText(contact.text());
    EXPECT_TRUE(editor->statusShown().endsWith(cases[0].note));
    EXPECT_TRUE(label().endsWith(QStringLiteral("読み取りにくい：23.3 mm以上に")));
}

// Reported at the first redraw only, naming the file; every redraw shows its place as an
// empty frame.
TEST_F(ItemEditorTest, ABrokenPictureIsReportedOnceFramedAndKept) {
    const QString file = pictures.text(QStringLiteral("broken.bmp"));
    AddTestItem(state.Document, KindPicture, 5, 5, file);
    const CardItem broken = slot(2);
    const auto framePixels = [this] {
        int n = 0;
        const QImage& image = canvas();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == qRgb(128, 128, 128);
        return n;
    };
    open(1);
    const QStringList message{QStringLiteral("画像ファイルが不正です。(2)\rスキップします。\r") +
                              file};
    EXPECT_EQ(prompter.texts(), message);
    // The outline of a 10 mm square at about 3.8 pixels to the mm.
    EXPECT_GT(framePixels(), 100);
    TypeText(child<QLineEdit>(ItemEditorControls::Text), QStringLiteral("ab"));
    child<QScrollBar>(ItemEditorControls::VerticalScroll)->setValue(30);
    EXPECT_EQ(prompter.texts(), message);
    EXPECT_GT(framePixels(), 100);
    click(ItemEditorControls::Ok);
    EXPECT_EQ(slot(2), broken);
}

// A picture path typed into the text box is half a path until OK: nothing is said while it is
// typed, one key at a time, and its place shows as an empty frame; OK reports the finished
// path once, Cancel reports nothing and leaves the path to be reported when it is confirmed.
TEST_F(ItemEditorTest, ATypedPicturePathIsReportedOnOkOnly) {
    const QString logo = pictures.png(QStringLiteral("logo.png"), 20, 10);
    AddTestItem(state.Document, KindPicture, 5, 5, logo);
    const QString typed = logo + QStringLiteral("xyz");
    for (const bool confirm : {false, true}) {
        prompter.clear();
        open(2);
        TypeText(child<QLineEdit>(ItemEditorControls::Text), QStringLiteral("xyz"));
        EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
        int frame = 0;
        for (int y = 0; y < canvas().height(); ++y)
            for (int x = 0; x < canvas().width(); ++x)
                frame += canvas().pixel(x, y) == qRgb(128, 128, 128);
        EXPECT_GT(frame, 100) << confirm;
        click(confirm ? ItemEditorControls::Ok : ItemEditorControls::Cancel);
        const QStringList said =
            confirm
                ? QStringList{QStringLiteral("画像ファイルが不正です。(2)\rスキップします。\r") +
                              typed}
                : QStringList{};
        EXPECT_EQ(prompter.texts(), said) << confirm;
    }
    EXPECT_EQ(made().Text, typed);  // kept, as a broken picture is
}

TEST_F(ItemEditorTest, PickersKeepWhatWasTyped) {
    open(1);
    TypeText(child<QLineEdit>(ItemEditorControls::Text), QStringLiteral("XY"));
    child<QScrollBar>(ItemEditorControls::HorizontalScroll)->setValue(30);
    {
        const ModalAnswer answer = WhenShown<QDialog>(OneBytePickerControls::Form, [](QDialog& d) {
            d.findChild<QScrollBar*>(QString::fromLatin1(OneBytePickerControls::Scroll))
                ->setValue(65);
            QTest::mouseClick(
                d.findChild<QPushButton*>(QString::fromLatin1(OneBytePickerControls::Insert)),
                Qt::LeftButton);
        });
        menu("mnu1byte");
    }
    EXPECT_EQ(work().Text, QStringLiteral("名刺XYA"));
    EXPECT_EQ(work().X, Cell::integer(30));
    EXPECT_EQ(state.KeepWorkItem, 1);
    {
        const ModalAnswer answer = WhenShown<QDialog>(SpacingDialogControls::Form, [](QDialog& d) {
            d.findChild<QScrollBar*>(QString::fromLatin1(SpacingDialogControls::Scroll))
                ->setValue(15);
            QTest::mouseClick(
                d.findChild<QPushButton*>(QString::fromLatin1(SpacingDialogControls::Cancel)),
                Qt::LeftButton);
        });
        menu("MojiKan");
    }
    EXPECT_EQ(work().Text, QStringLiteral("名刺XYA"));
    EXPECT_EQ(work().Spacing, slot(1).Spacing);
    {
        const ModalAnswer answer = WhenShown<QDialog>(SpacingDialogControls::Form, [](QDialog& d) {
            d.findChild<QScrollBar*>(QString::fromLatin1(SpacingDialogControls::Scroll))
                ->setValue(15);
            QTest::mouseClick(
                d.findChild<QPushButton*>(QString::fromLatin1(SpacingDialogControls::Store)),
                Qt::LeftButton);
        });
        menu("MojiKan");
    }
    EXPECT_EQ(work().Spacing, Cell::real(15 * 0.1));
    EXPECT_EQ(work().X, Cell::integer(30));
    click(ItemEditorControls::Ok);
    EXPECT_EQ(made().Text, QStringLiteral("名刺XYA"));
    EXPECT_DOUBLE_EQ(made().Spacing.value(), 1.5);
}

// QRコード turns the text item into a QR code whose content is typed in Text1, placed by a click
// and sized by a square drag; OK stores it as it is, without the fitting of a text line.
TEST_F(ItemEditorTest, QRCodeCommandMakesAQRCodeItemPlacedSizedAndStored) {
    slot(1).Color = Cell::longInteger(0x000080);  // dark red
    open(1);
    menu("mnuQRCode");
    EXPECT_TRUE(work().isQRCode());
    EXPECT_EQ(work().Text, QStringLiteral("名刺"));  // the line's characters are the content
    EXPECT_EQ(work().Width(), Cell::integer(15));
    EXPECT_EQ(work().Color, Cell::longInteger(0x000080));
    EXPECT_EQ(work().FontSize, Cell::integer(0));
    EXPECT_EQ(editor->statusShown(), QStringLiteral("x:10 mm     y:10 mm    \rQRコード(15 mm)"));

    QLineEdit* text = child<QLineEdit>(ItemEditorControls::Text);
    text->clear();
    const QString content = QStringLiteral("https://example.jp/名刺");
    TypeText(text, content);
    EXPECT_EQ(work().Text, content);

    // A press sets the corner; the larger distance of the release gives the side.
    press(55, 25);
    moveTo(70, 31);
    moveTo(75, 29);
    release(75, 29);
    EXPECT_EQ(work().X, Cell::single(55));
    EXPECT_EQ(work().Y, Cell::single(25));
    EXPECT_EQ(work().Width(), Cell::single(20));
    EXPECT_EQ(editor->statusShown(), QStringLiteral("x:55 mm     y:25 mm    \rQRコード(20 mm)"));
    // Nothing of the drag's outline is left, and the quiet zone beside the code is white.
    const QImage drawn = canvas();
    editor->RedrawEditorCard();
    EXPECT_EQ(drawn, canvas());
    EXPECT_EQ(pixelAtMm(drawn, 55.5, 35), qRgb(255, 255, 255));
    EXPECT_EQ(pixelAtMm(drawn, 65, 25.5), qRgb(255, 255, 255));
    // The canvas shows a code that a reader reads as the content (the canvas is coarse: four
    // times enlarged, each pixel a block, for the reader).
    if (HaveQRCodeReader()) {
        QTemporaryDir dir;
        const QImage code =
            drawn
                .copy(
                    QRectF(QPointF(54, 24) * kPixelsPerMm, QSizeF(22, 22) * kPixelsPerMm).toRect())
                .scaled(22 * 4 * 4, 22 * 4 * 4, Qt::KeepAspectRatio, Qt::FastTransformation);
        const auto read = ReadQRCodes(code, dir.filePath(QStringLiteral("canvas.png")));
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, QStringList{content});
    }
    // Modules in the item's colour.
    int red = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) red += drawn.pixel(x, y) == qRgb(128, 0, 0);
    EXPECT_GT(red, 100);

    // A plain click moves the code and keeps its side; OK stores it reaching beyond the card's
    // right edge, where it was put.
    press(80, 40);
    release(80, 40);
    click(ItemEditorControls::Ok);
    EXPECT_EQ(state.EditorResult, EditorOutcome::Ok);
    EXPECT_TRUE(made().isQRCode());
    EXPECT_EQ(made().X, Cell::single(80));
    EXPECT_EQ(made().Y, Cell::single(40));
    EXPECT_EQ(made().Width(), Cell::single(20));
    EXPECT_EQ(made().Text, content);
    EXPECT_EQ(made().FontName, state.Document.ItemDefaults.FontName);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
}

// JANコード turns the text item into a JAN code whose digits are typed in Text1; the status line
// says what is wrong with the text, or the 13 digits the bars carry, and the size as a
// magnification. A drag across sets the module width; OK stores the digits as they were typed.
TEST_F(ItemEditorTest, JANCodeCommandMakesAJANCodeSizedByDragAndStored) {
    slot(1).Color = Cell::longInteger(0x000080);  // dark red
    open(1);
    menu("mnuJANCode");
    EXPECT_TRUE(work().isJANCode());
    EXPECT_EQ(work().Text, QStringLiteral("名刺"));
    EXPECT_EQ(work().Width(), Cell::integer(0));
    EXPECT_EQ(work().FontSize, Cell::integer(0));
    EXPECT_EQ(editor->statusShown(),
              QStringLiteral("x:10 mm     y:10 mm    \rJANコード(100%, 0.33 mm)\r"
                             "JANコードに数字でない文字「名」があります"));
    // What cannot be made keeps its place on the screen as a grey frame of the code's box.
    auto count = [this](QRgb colour) {
        const QImage& drawn = canvas();
        int n = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) n += drawn.pixel(x, y) == colour;
        return n;
    };
    EXPECT_GT(count(qRgb(128, 128, 128)), 2 * 100);
    EXPECT_EQ(count(qRgb(128, 0, 0)), 0);

    QLineEdit* text = child<QLineEdit>(ItemEditorControls::Text);
    text->clear();
    TypeText(text, QStringLiteral("490123456789"));
    EXPECT_EQ(editor->statusShown(),
              QStringLiteral("x:10 mm     y:10 mm    \rJANコード(100%, 0.33 mm)\r4901234567894"));
    EXPECT_EQ(count(qRgb(128, 128, 128)), 0);
    EXPECT_GT(count(qRgb(128, 0, 0)), 500);  // bars and digits in the item's colour

    // A press sets the corner; the release 60 mm to the right makes the 113 modules 60 mm
    // wide: 161 % of 0.33 mm.
    press(5, 8);
    moveTo(50, 20);
    moveTo(65, 30);
    release(65, 30);
    EXPECT_EQ(work().X, Cell::single(5));
    EXPECT_EQ(JANPercent(work().Width().value()), 161);
    EXPECT_EQ(editor->statusShown(),
              QStringLiteral("x:5 mm     y:8 mm    \rJANコード(161%, 0.531 mm)\r4901234567894"));
    const QImage drawn = canvas();
    editor->RedrawEditorCard();
    EXPECT_EQ(drawn, canvas());  // nothing of the drag's outline is left
    // A drag past 200 % stops there.
    press(5, 8);
    release(90, 8);
    EXPECT_EQ(JANPercent(work().Width().value()), 200);

    click(ItemEditorControls::Ok);
    EXPECT_TRUE(made().isJANCode());
    EXPECT_EQ(made().Text, QStringLiteral("490123456789"));
    EXPECT_EQ(made().FontName, state.Document.ItemDefaults.FontName);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
}

// A barcode whose text holds a merge field is judged for each row when the card is merged: the
// editor neither warns of it nor refuses it.
TEST_F(ItemEditorTest, ABarcodeWithAMergeFieldIsStoredAsItStands) {
    slot(1).Kind = Cell::integer(KindCode128);
    slot(1).Text = QStringLiteral("社員{番号}");
    slot(1).Width() = Cell::real(0.3);
    open(1);
    EXPECT_EQ(editor->statusShown(), QStringLiteral("x:10 mm     y:10 mm    \rCode 128(0.3 mm)"));
    click(ItemEditorControls::Ok);
    EXPECT_EQ(made().Text, QStringLiteral("社員{番号}"));
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
}

// The contact form: the line becomes a QR code whose content is the vCard of the fields typed,
// merge fields kept; the form opens again preset from that content, and cancel keeps it.
TEST_F(ItemEditorTest, VCardFormMakesTheContentOfAQRCode) {
    open(1);
    const char* typed[] = {"{氏名}",
                           "やまだ はなこ",
                           "東亜商事",
                           "営業部",
                           "課長",
                           "{電話}",
                           "hanako@example.jp",
                           "東京都千代田区1-2",
                           "https://example.jp"};
    {
        const ModalAnswer answer = WhenShown<QDialog>(VCardDialogControls::Form, [&](QDialog& d) {
            for (int i = 0; i < 9; ++i) {
                QLineEdit* field = d.findChild<QLineEdit*>(QStringLiteral("Text%1").arg(i + 1));
                ASSERT_NE(field, nullptr) << i;
                EXPECT_TRUE(field->text().isEmpty());
                field->setText(QString::fromUtf8(typed[i]));
            }
            QTest::mouseClick(
                d.findChild<QPushButton*>(QString::fromLatin1(VCardDialogControls::Ok)),
                Qt::LeftButton);
        });
        menu("mnuVCard");
    }
    const QString vcard = QStringLiteral(
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:{氏名};;;;\r\nFN:{氏名}\r\nSORT-STRING:やまだ はなこ\r\n"
        "X-PHONETIC-LAST-NAME:やまだ\r\nX-PHONETIC-FIRST-NAME:はなこ\r\nORG:東亜商事;営業部\r\n"
        "TITLE:課長\r\nTEL;TYPE=WORK,VOICE:{電話}\r\nEMAIL;TYPE=INTERNET:hanako@example.jp\r\n"
        "ADR;TYPE=WORK:;;東京都千代田区1-2;;;;\r\nURL:https://example.jp\r\nEND:VCARD\r\n");
    EXPECT_TRUE(work().isQRCode());
    EXPECT_EQ(work().Text, vcard);
    EXPECT_EQ(child<QLineEdit>(ItemEditorControls::Text)->text(), vcard);  // line breaks and all

    // Preset from the content; cancel changes nothing.
    {
        const ModalAnswer answer = WhenShown<QDialog>(VCardDialogControls::Form, [&](QDialog& d) {
            for (int i = 0; i < 9; ++i)
                EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("Text%1").arg(i + 1))->text(),
                          QString::fromUtf8(typed[i]))
                    << i;
            d.findChild<QLineEdit*>(QString::fromLatin1(VCardDialogControls::Company))
                ->setText(QStringLiteral("別の会社"));
            QTest::mouseClick(
                d.findChild<QPushButton*>(QString::fromLatin1(VCardDialogControls::Cancel)),
                Qt::LeftButton);
        });
        menu("mnuVCard");
    }
    EXPECT_EQ(work().Text, vcard);
    click(ItemEditorControls::Ok);
    EXPECT_EQ(made().Text, vcard);
    EXPECT_TRUE(made().isQRCode());
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
}

// A picture has no content to give: its path is cleared, and a QR code keeps its side when the
// command is given again.
TEST_F(ItemEditorTest, QRCodeFromAPictureStartsEmptyAndKeepsItsSide) {
    AddTestItem(state.Document, KindPicture, 5, 5, QStringLiteral("/no/such.png"));
    slot(2).Width() = Cell::integer(30);
    state.Document.ItemTable[2].Height = Cell::integer(20);
    open(2);
    prompter.clear();
    menu("mnuQRCode");
    EXPECT_TRUE(work().isQRCode());
    EXPECT_TRUE(work().Text.isEmpty());
    EXPECT_TRUE(child<QLineEdit>(ItemEditorControls::Text)->text().isEmpty());
    EXPECT_EQ(work().Width(), Cell::integer(15));
    EXPECT_EQ(work().Height, Cell::integer(0));
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
    work().Width() = Cell::integer(12);
    menu("mnuQRCode");
    EXPECT_EQ(work().Width(), Cell::integer(12));
}

}  // namespace

namespace {

// 縦書き turns the working line into a column at the same corner and back; 縦中横 sets its
// two-digit numbers in one square. The canvas shows the column standing down from the corner,
// the status names the kind, and OK fits the column along its length and stores it with its
// layout row.
// 縦書き and 縦中横 carry a check mark exactly while the working item is so, from the opening on
// and through every use of the two entries, also one that changes nothing.
TEST_F(ItemEditorTest, DirectionEntriesAreCheckedAsTheWorkingItemIs) {
    struct Case {
        const char* name;
        int kind;
    };
    const Case cases[] = {{"line", KindText},
                          {"vertical line", KindVertical},
                          {"vertical line, tate-chu-yoko", KindVerticalTateChuYoko},
                          {"placed picture", KindPicture}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        slot(1).Kind = Cell::integer(static_cast<std::int16_t>(c.kind));
        open(1);
        QAction* vertical = child<QAction>("mnuVertical");
        QAction* tateChuYoko = child<QAction>("mnuTateChuYoko");
        const auto expectChecks = [&](const char* after) {
            SCOPED_TRACE(after);
            EXPECT_TRUE(vertical->isCheckable());
            EXPECT_TRUE(tateChuYoko->isCheckable());
            EXPECT_EQ(vertical->isChecked(), work().isVertical());
            EXPECT_EQ(tateChuYoko->isChecked(), work().isTateChuYoko());
        };
        expectChecks("opening");
        for (QAction* entry : {tateChuYoko, vertical, tateChuYoko, vertical}) {
            entry->trigger();
            expectChecks(entry->objectName().toLatin1().constData());
        }
    }
}

TEST_F(ItemEditorTest, VerticalCommandSwitchesBetweenALineAndAColumn) {
    slot(1).Text = QStringLiteral("名刺12");
    slot(1).Y = Cell::integer(41);  // four squares of 3.73 mm would end at 55.7
    open(1);
    const QImage line = canvas();
    menu("mnuVertical");
    EXPECT_EQ(work().Kind, Cell::integer(KindVertical));
    EXPECT_EQ(editor->statusShown(),
              QStringLiteral("x:10 mm     y:41 mm    \r縦書き Font:ＭＳ 明朝(10)"));
    // Ink runs down the column below the corner, not along the line to its right.
    const QImage column = canvas();
    EXPECT_NE(line, column);
    int belowFirstSquare = 0, rightOfFirstSquare = 0;
    for (int y = static_cast<int>(45.5 * kPixelsPerMm); y < static_cast<int>(54 * kPixelsPerMm);
         ++y)
        for (int x = static_cast<int>(10 * kPixelsPerMm); x < static_cast<int>(13.5 * kPixelsPerMm);
             ++x)
            belowFirstSquare += inked(column.pixel(x, y));
    for (int y = static_cast<int>(41 * kPixelsPerMm); y < static_cast<int>(44.5 * kPixelsPerMm);
         ++y)
        for (int x = static_cast<int>(14.5 * kPixelsPerMm); x < static_cast<int>(24 * kPixelsPerMm);
             ++x)
            rightOfFirstSquare += inked(column.pixel(x, y));
    EXPECT_GT(belowFirstSquare, 30);
    EXPECT_EQ(rightOfFirstSquare, 0);

    menu("mnuTateChuYoko");
    EXPECT_EQ(work().Kind, Cell::integer(KindVerticalTateChuYoko));
    EXPECT_NEAR(state.Layout->CharOffset[0][4], state.Layout->CharOffset[0][3], 1e-12);
    menu("mnuVertical");
    EXPECT_TRUE(work().isText());
    EXPECT_EQ(canvas(), line);
    menu("mnuTateChuYoko");  // a line has no such option
    EXPECT_TRUE(work().isText());
    menu("mnuVertical");
    menu("mnuTateChuYoko");

    // Three squares of 3.73 mm (10 pt and 0.2 mm) end at 52.0: inside the card, no message.
    click(ItemEditorControls::Ok);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('|').toStdString();
    EXPECT_EQ(made().Kind, Cell::integer(KindVerticalTateChuYoko));
    // The canvas laid the working copy out as it drew it, in row 0.
    EXPECT_NEAR(state.Layout->CharOffset[0][5], 3 * (10 * 25.4 / 72 + 0.2), 0.01);

    // Without the option the four squares run off the bottom: the column moves up.
    slot(1).Kind = Cell::integer(KindVertical);
    open(1);
    click(ItemEditorControls::Ok);
    EXPECT_EQ(prompter.texts(),
              QStringList{QStringLiteral("Ｙ方向にはみだしたので位置を修正します。")});
    EXPECT_EQ(made().Y.value(), 40);
    EXPECT_NEAR(state.Layout->CharOffset[0][5], 4 * (10 * 25.4 / 72 + 0.2), 0.01);
}

}  // namespace

namespace {

// 長体: the box beside the font button sets the line's width ratio; the canvas, the status line
// and OK's fit correction follow it, and 100 % is stored as a line never condensed.
TEST_F(ItemEditorTest, WidthRatioBoxCondensesTheLine) {
    slot(1).Text = QStringLiteral("名刺印刷");
    slot(1).FontSize = Cell::integer(20);
    slot(1).Height = CardItem::widthPercentCell(85);
    open(1);
    QSpinBox* ratio = child<QSpinBox>(ItemEditorControls::WidthRatio);
    EXPECT_TRUE(ratio->isEnabled());
    EXPECT_EQ(ratio->value(), 85);
    EXPECT_EQ(editor->statusShown(),
              QStringLiteral("x:10 mm     y:10 mm    \rFont:ＭＳ 明朝(20) 長体85%"));

    ratio->setValue(100);
    EXPECT_EQ(work().Height, Cell::integer(0));
    EXPECT_EQ(editor->statusShown(), QStringLiteral("x:10 mm     y:10 mm    \rFont:ＭＳ 明朝(20)"));
    const QRect full = inkBounds(canvas());
    ratio->setValue(60);
    EXPECT_EQ(work().Height, Cell::integer(60));
    EXPECT_EQ(editor->statusShown(),
              QStringLiteral("x:10 mm     y:10 mm    \rFont:ＭＳ 明朝(20) 長体60%"));
    const QRect narrow = inkBounds(canvas());
    EXPECT_NEAR(narrow.left(), full.left(), 2);
    EXPECT_NEAR(narrow.width(), 0.6 * full.width(), 3);
    EXPECT_EQ(narrow.height(), full.height());
    EXPECT_EQ(state.DialogBusy, 0);

    // At 60 % the line ends on the card where at full width it would stick out: OK keeps it.
    const double fullRun = 4 * (20 * 25.4 / 72) + 3 * 0.2;
    const float x = static_cast<float>(state.Sheet.CellWidth - 0.8 * fullRun);
    work().X = Cell::single(x);
    click(ItemEditorControls::Ok);
    EXPECT_TRUE(prompter.messages().empty()) << prompter.texts().join('\n').toStdString();
    EXPECT_EQ(made().X, Cell::single(x));
    EXPECT_EQ(made().Height, Cell::integer(60));
}

// Only a horizontal line can be condensed: for a column, a picture or a QR code the box is off
// and shows what is drawn, 100 %; the ratio a line had stays in it.
TEST_F(ItemEditorTest, WidthRatioBoxIsOffForAnythingButALine) {
    slot(1).Height = CardItem::widthPercentCell(80);
    open(1);
    QSpinBox* ratio = child<QSpinBox>(ItemEditorControls::WidthRatio);
    menu("mnuVertical");
    EXPECT_FALSE(ratio->isEnabled());
    EXPECT_EQ(ratio->value(), 100);
    ratio->setValue(50);
    EXPECT_EQ(work().Height, Cell::integer(80));
    menu("mnuVertical");
    EXPECT_TRUE(ratio->isEnabled());
    EXPECT_EQ(ratio->value(), 80);
    menu("mnuQRCode");
    EXPECT_FALSE(ratio->isEnabled());
    EXPECT_EQ(ratio->value(), 100);
}

}  // namespace
