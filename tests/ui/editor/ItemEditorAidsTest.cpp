#include "document/CardDocument.h"
#include "document/CharLayout.h"
#include "drawing/QtSurface.h"
#include "files/CardFileFormat.h"
#include "files/PreferencesFile.h"
#include "output/BarcodeDrawing.h"
#include "support/Controls.h"
#include "support/GTestPrinters.h"
#include "support/ScriptedCommonDialogs.h"
#include "support/ScriptedPrompter.h"
#include "support/TestCards.h"
#include "support/TestFiles.h"
#include "ui/AppState.h"
#include "ui/editor/CanvasRuler.h"
#include "ui/editor/ItemEditor.h"
#include "ui/widgets/PictureBox.h"
#include "ui/widgets/WindowPositions.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

constexpr double kPixelsPerMm = 96 / 25.4;

// A card of three items whose boxes are exact: a line at (10, 10); a QR code of 15 mm at
// (30, 20), so edges at 30 and 45 across and a top at 20; the item edited, a QR code of 10 mm
// at (60, 35). The preferences file lives in a folder of the test's own.
class ItemEditorAidsTest : public ::testing::Test {
protected:
    ItemEditorAidsTest() {
        state.ConfigDirectory = config.path() + QLatin1Char('/');
        state.Document.ResetAllItems();
        AddTestItem(state.Document, KindText, 10, 10, QStringLiteral("名刺"));
        AddTestItem(state.Document, KindQRCode, 30, 20, QStringLiteral("A")).Width() =
            Cell::integer(15);
        AddTestItem(state.Document, KindQRCode, 60, 35, QStringLiteral("B")).Width() =
            Cell::integer(10);
    }

    QString preferencesPath() const {
        return state.ConfigDirectory + QString::fromLatin1(kPreferencesFileName);
    }

    void open(int slot = 3) {
        QtSurface measure;
        LayoutItems(state.Document, *state.Layout, measure, prompter);
        state.Document.EditPointer = static_cast<std::int16_t>(slot);
        state.KeepWorkItem = false;
        state.EditorResult = EditorOutcome::Open;
        state.DialogBusy = true;
        editor = std::make_unique<ItemEditor>(state, prompter, dialogs, positions);
        editor->setItem(slot, state.Document.ItemTable[static_cast<std::size_t>(slot)]);
        editor->show();
    }

    template <typename T>
    T* child(const char* name) {
        return ::child<T>(*editor, name);
    }
    void menu(const char* entry) { child<QAction>(entry)->trigger(); }
    // Sets the aids through their menu entries, as a user does.
    void choose(double grid, bool snapToGrid, bool snapToItems) {
        const char* gridEntry = grid == 0   ? "mnuGridOff"
                                : grid == 1 ? "mnuGrid1"
                                : grid == 5 ? "mnuGrid5"
                                            : "mnuGrid25";
        menu(gridEntry);
        if (child<QAction>("mnuSnapGrid")->isChecked() != snapToGrid) menu("mnuSnapGrid");
        if (child<QAction>("mnuSnapItems")->isChecked() != snapToItems) menu("mnuSnapItems");
    }
    PictureBox* canvasBox() { return child<PictureBox>(ItemEditorControls::Canvas); }
    void mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, double xMm,
               double yMm) {
        const QPointF local =
            QPointF(xMm, yMm) * kPixelsPerMm + canvasBox()->contentsRect().topLeft();
        QMouseEvent event(type, local, canvasBox()->mapToGlobal(local), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(canvasBox(), &event);
    }
    void press(double x, double y) {
        mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, x, y);
    }
    void release(double x, double y) {
        mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, x, y);
    }
    // A key on `widget`, held: the first press and `repeats` more as the keyboard repeats it.
    void hold(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers, int repeats = 0) {
        for (int i = 0; i <= repeats; ++i) {
            QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), i > 0);
            QApplication::sendEvent(widget, &event);
        }
        QKeyEvent up(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(widget, &up);
    }
    CardItem& work() { return state.WorkItem; }

    QTemporaryDir config;
    AppState state;
    ScriptedPrompter prompter;
    ScriptedCommonDialogs dialogs;
    WindowPositions positions;
    std::unique_ptr<ItemEditor> editor;
};

TEST_F(ItemEditorAidsTest, MenusOfferEveryAidAndCommand) {
    open();
    const std::pair<const char*, std::vector<std::pair<const char*, const char*>>> menus[] = {
        {"mnuView",
         {{"mnuGridMenu", "グリッド"},
          {"mnuSnapGrid", "グリッドに合わせる"},
          {"mnuSnapItems", "ほかの項目の端に合わせる"},
          {"mnuViewSepa", "-"},
          {"mnuSafeArea", "安全領域を表示"},
          {"mnuRulers", "定規を表示"}}},
        {"mnuGrid",
         {{"mnuGridOff", "なし"},
          {"mnuGrid1", "1 mm"},
          {"mnuGrid25", "2.5 mm"},
          {"mnuGrid5", "5 mm"}}},
        {"mnuPlace",
         {{"mnuCentreAcross", "左右中央に配置"},
          {"mnuCentreDown", "上下中央に配置"},
          {"mnuAlignSepa", "-"},
          {"mnuAlignLeft", "左端をほかの項目に揃える"},
          {"mnuAlignRight", "右端をほかの項目に揃える"},
          {"mnuAlignTop", "上端をほかの項目に揃える"},
          {"mnuNudgeSepa", "-"},
          {"mnuNudgeMenu", "移動（キャンバスで矢印キー）"}}},
        {"mnuNudge",
         {{"mnuNudgeLeft", "左へ 0.1 mm\t←"},
          {"mnuNudgeRight", "右へ 0.1 mm\t→"},
          {"mnuNudgeUp", "上へ 0.1 mm\t↑"},
          {"mnuNudgeDown", "下へ 0.1 mm\t↓"},
          {"mnuNudge1Sepa", "-"},
          {"mnuNudgeLeft1", "左へ 1 mm\tShift+←"},
          {"mnuNudgeRight1", "右へ 1 mm\tShift+→"},
          {"mnuNudgeUp1", "上へ 1 mm\tShift+↑"},
          {"mnuNudgeDown1", "下へ 1 mm\tShift+↓"}}},
    };
    for (const auto& [name, entries] : menus) {
        QMenu* m = child<QMenu>(name);
        ASSERT_NE(m, nullptr);
        const QList<QAction*> actions = m->actions();
        ASSERT_EQ(actions.size(), static_cast<qsizetype>(entries.size())) << name;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const QAction* a = actions[static_cast<qsizetype>(i)];
            EXPECT_EQ(a->objectName(), QString::fromLatin1(entries[i].first)) << name;
            if (std::string(entries[i].second) == "-")
                EXPECT_TRUE(a->isSeparator()) << entries[i].first;
            else
                EXPECT_EQ(a->text(), QString::fromUtf8(entries[i].second)) << entries[i].first;
        }
    }
    EXPECT_EQ(child<QAction>("mnuRulers")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    // A fresh program: no grid, snapping to it ready but idle, nothing else shown.
    EXPECT_TRUE(child<QAction>("mnuGridOff")->isChecked());
    EXPECT_FALSE(child<QAction>("mnuSnapGrid")->isEnabled());
    EXPECT_FALSE(child<CanvasRuler>(ItemEditorControls::TopRuler)->isVisible());
    menu("mnuRulers");
    for (const char* name : {ItemEditorControls::TopRuler, ItemEditorControls::SideRuler})
        EXPECT_TRUE(child<CanvasRuler>(name)->isVisible()) << name;
    EXPECT_EQ(child<CanvasRuler>(ItemEditorControls::TopRuler)->mark(), 60);
    EXPECT_EQ(child<CanvasRuler>(ItemEditorControls::SideRuler)->mark(), 35);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('|').toStdString();
}

// Where a click puts the edited QR code (10 mm) among the others, by the aids chosen.
TEST_F(ItemEditorAidsTest, AClickSnapsToTheGridAndToOtherItemsEdgesWithAGuide) {
    struct Case {
        const char* name;
        double grid;
        bool snapToGrid, snapToItems;
        double x, y;
        Cell placeX, placeY;
        std::optional<double> guideAcross, guideDown;
    };
    const Case cases[] = {
        {"no aid: the exact point",
         0,
         true,
         false,
         13.3,
         7.7,
         Cell::single(13.3f),
         Cell::single(7.7f),
         {},
         {}},
        {"a grid not snapped to",
         2.5,
         false,
         false,
         13.3,
         7.7,
         Cell::single(13.3f),
         Cell::single(7.7f),
         {},
         {}},
        {"grid 1", 1, true, false, 13.3, 7.7, Cell::integer(13), Cell::integer(8), {}, {}},
        {"grid 2.5", 2.5, true, false, 13.3, 7.7, Cell::real(12.5), Cell::real(7.5), {}, {}},
        {"grid 5", 5, true, false, 13.3, 7.7, Cell::integer(15), Cell::integer(10), {}, {}},
        {"grid 5 beyond the card: its last line",
         5,
         true,
         false,
         200,
         200,
         Cell::integer(90),
         Cell::integer(55),
         {},
         {}},
        {"left onto a left edge",
         0,
         true,
         true,
         30.4,
         40,
         Cell::integer(30),
         Cell::single(40),
         30,
         {}},
        {"left onto a right edge",
         0,
         true,
         true,
         45.5,
         40,
         Cell::integer(45),
         Cell::single(40),
         45,
         {}},
        {"right onto a left edge",
         0,
         true,
         true,
         19.7,
         40,
         Cell::integer(20),
         Cell::single(40),
         30,
         {}},
        {"just out of reach",
         0,
         true,
         true,
         29.4,
         40,
         Cell::single(29.4f),
         Cell::single(40),
         {},
         {}},
        {"top onto a top", 0, true, true, 70, 19.6, Cell::single(70), Cell::integer(20), {}, 20},
        {"an edge before the grid",
         5,
         true,
         true,
         30.4,
         41,
         Cell::integer(30),
         Cell::integer(40),
         30,
         {}},
        {"edges not snapped to",
         0,
         true,
         false,
         30.4,
         40,
         Cell::single(30.4f),
         Cell::single(40),
         {},
         {}},
    };
    open();
    for (const Case& c : cases) {
        choose(c.grid, c.snapToGrid, c.snapToItems);
        press(c.x, c.y);
        release(c.x, c.y);
        EXPECT_EQ(work().X, c.placeX) << c.name;
        EXPECT_EQ(work().Y, c.placeY) << c.name;
        EXPECT_EQ(editor->guideAcross(), c.guideAcross) << c.name;
        EXPECT_EQ(editor->guideDown(), c.guideDown) << c.name;
        EXPECT_EQ(work().Width(), Cell::integer(10)) << c.name;  // a click sizes nothing
        EXPECT_EQ(editor->statusShown().section(QLatin1Char('\r'), 0, 0),
                  ItemEditor::statusText(work()).section(QLatin1Char('\r'), 0, 0))
            << c.name;
    }
    // The guide goes once the item leaves the edge.
    choose(0, true, true);
    press(30.4, 40);
    ASSERT_EQ(editor->guideAcross(), 30);
    menu("mnuNudgeRight");
    EXPECT_EQ(editor->guideAcross(), std::nullopt);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('|').toStdString();
}

// The arrow keys on the canvas, plain and with Shift, pressed once or held; the status line and
// the bars follow, the card file keeps the place exactly.
TEST_F(ItemEditorAidsTest, ArrowKeysOnTheCanvasNudgeByATenthOrAMillimetre) {
    struct Case {
        const char* name;
        Qt::Key key;
        bool shift;
        int repeats;
        Cell x, y;
        const char* place;  // the status line's first line
    };
    const Case cases[] = {
        {"right", Qt::Key_Right, false, 0, Cell::real(60.1), Cell::real(35),
         "x:60.1 mm     y:35 mm    "},
        {"right held for ten", Qt::Key_Right, false, 9, Cell::integer(61), Cell::real(35),
         "x:61 mm     y:35 mm    "},
        {"up held", Qt::Key_Up, false, 24, Cell::real(60), Cell::real(32.5),
         "x:60 mm     y:32.5 mm    "},
        {"Shift left thrice", Qt::Key_Left, true, 2, Cell::integer(57), Cell::real(35),
         "x:57 mm     y:35 mm    "},
        {"Shift down beyond the card", Qt::Key_Down, true, 29, Cell::real(60), Cell::integer(55),
         "x:60 mm     y:55 mm    "},
    };
    for (const Case& c : cases) {
        open();
        canvasBox()->setFocus(Qt::MouseFocusReason);
        hold(canvasBox(), c.key, c.shift ? Qt::ShiftModifier : Qt::NoModifier, c.repeats);
        EXPECT_EQ(work().X, c.x) << c.name;
        EXPECT_EQ(work().Y, c.y) << c.name;
        EXPECT_EQ(editor->statusShown().section(QLatin1Char('\r'), 0, 0),
                  QString::fromUtf8(c.place))
            << c.name;
        EXPECT_EQ(child<QScrollBar>(ItemEditorControls::HorizontalScroll)->value(),
                  std::nearbyint(c.x.value()))
            << c.name;
        EXPECT_EQ(child<QScrollBar>(ItemEditorControls::VerticalScroll)->value(),
                  std::nearbyint(c.y.value()))
            << c.name;
        EXPECT_EQ(state.DialogBusy, false) << c.name;

        // Stored and read back, the place is the same cell.
        child<QPushButton>(ItemEditorControls::Ok)->click();
        ASSERT_EQ(state.EditorResult, EditorOutcome::Ok) << c.name;
        CardDocument stored = state.Document;
        stored.ItemTable[3] = work();
        CardDocument read;
        FileDialogState files;
        ASSERT_TRUE(ReadCardBytes(CardFileBytes(stored), read, files, prompter)) << c.name;
        const bool across = c.key == Qt::Key_Left || c.key == Qt::Key_Right;
        EXPECT_EQ(across ? read.ItemTable[3].X : read.ItemTable[3].Y, across ? c.x : c.y) << c.name;
    }

    // In the text box the arrows keep moving its cursor; typing on the canvas types the text.
    open();
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    auto* text = child<QLineEdit>(ItemEditorControls::Text);
    text->setFocus();
    text->setCursorPosition(1);
    hold(text, Qt::Key_Left, Qt::NoModifier);
    EXPECT_EQ(text->cursorPosition(), 0);
    EXPECT_EQ(work().X, Cell::real(60));
    // A real click: the canvas takes the keyboard.
    QTest::mouseClick(
        canvasBox(), Qt::LeftButton, Qt::NoModifier,
        (QPointF(70, 40) * kPixelsPerMm).toPoint() + canvasBox()->contentsRect().topLeft());
    ASSERT_TRUE(canvasBox()->hasFocus());
    QTest::keyClicks(canvasBox(), QStringLiteral("CD"));
    EXPECT_EQ(work().Text, QStringLiteral("CDB"));  // at the text box's cursor, left at 0
    EXPECT_TRUE(text->hasFocus());
    canvasBox()->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(canvasBox(), Qt::Key_Backspace);
    EXPECT_EQ(work().Text, QStringLiteral("CB"));
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('|').toStdString();
}

TEST_F(ItemEditorAidsTest, CentringAndAligningWithTheNearestItem) {
    struct Case {
        const char* command;
        Cell x, y;
        std::optional<double> guideAcross, guideDown;
    };
    // From (60, 35) on a card of 92 x 55 mm; the nearest left edge is the QR code's 30, its right
    // edge 45, its top 20.
    const Case cases[] = {
        {"mnuCentreAcross", Cell::integer(41), Cell::real(35), {}, {}},
        {"mnuCentreDown", Cell::real(60), Cell::real(22.5), {}, {}},
        {"mnuAlignLeft", Cell::integer(30), Cell::real(35), 30, {}},
        {"mnuAlignRight", Cell::integer(35), Cell::real(35), 45, {}},
        {"mnuAlignTop", Cell::real(60), Cell::integer(20), {}, 20},
    };
    for (const Case& c : cases) {
        open();
        menu(c.command);
        EXPECT_EQ(work().X, c.x) << c.command;
        EXPECT_EQ(work().Y, c.y) << c.command;
        EXPECT_EQ(editor->guideAcross(), c.guideAcross) << c.command;
        EXPECT_EQ(editor->guideDown(), c.guideDown) << c.command;
    }
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('|').toStdString();

    // Alone on the card there is nothing to align with: it says so and stays.
    state.Document = CardDocument();
    state.Document.ResetAllItems();
    AddTestItem(state.Document, KindQRCode, 60, 35, QStringLiteral("B")).Width() =
        Cell::integer(10);
    open(1);
    menu("mnuAlignTop");
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("揃える相手の項目がありません。")});
    EXPECT_EQ(work().Y, Cell::real(35));
}

// A Code 128 numbering the cards is centred as its printed code stands: as wide as the first
// card's number makes it, not as the field's own characters would.
TEST_F(ItemEditorAidsTest, ACode128WithASerialNumberIsCentredAsItPrints) {
    CardItem& code =
        AddTestItem(state.Document, KindCode128, 5, 40, QStringLiteral("NO-{連番:100:1:4}"));
    open(4);
    menu("mnuCentreAcross");
    CardItem printed = code;
    printed.Text = QStringLiteral("NO-0100");
    const double width = BarcodeBoxSize(printed).width();
    EXPECT_NEAR(work().X.value(), (92 - width) / 2, 0.001);
    EXPECT_DOUBLE_EQ(BarcodeBoxSize(work()).width(), width);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('|').toStdString();
}

// The grid, the safe area and a guide are drawn on the screen over the canvas; the card's
// image, which the card painter drew, holds none of them.
TEST_F(ItemEditorAidsTest, AidsAreOnTheScreenOnlyNotInTheCardsImage) {
    open();
    choose(1, true, true);
    menu("mnuSafeArea");
    menu("mnuAlignLeft");  // redrawn at 30, with a guide there
    ASSERT_EQ(editor->guideAcross(), 30);
    const QImage drawnWithAids = editor->canvas().image();
    const QImage shownWithAids = canvasBox()->grab().toImage();

    menu("mnuGridOff");
    menu("mnuSafeArea");
    menu("mnuNudgeRight");
    menu("mnuNudgeLeft");  // back at 30, redrawn, the guide gone with the move
    ASSERT_EQ(work().X, Cell::integer(30));
    ASSERT_EQ(editor->guideAcross(), std::nullopt);
    EXPECT_EQ(editor->canvas().image(), drawnWithAids);
    const QImage shownWithout = canvasBox()->grab().toImage();

    // The guide at 30 mm (below the items) and the safe area's top, a dashed line at 3 mm: on
    // the screen with the aids, white on the card and on the screen without them. Each is looked
    // for along 3 mm of its line.
    const QPoint inside = canvasBox()->contentsRect().topLeft();
    auto inked = [](const QImage& image, QPoint origin, QPointF fromMm, QPointF stepMm) {
        const double ratio = image.devicePixelRatio();
        for (int i = 0; i < 12; ++i) {
            const QPointF mm = fromMm + i * stepMm;
            const QPoint px(
                static_cast<int>((origin.x() + std::floor(mm.x() * kPixelsPerMm)) * ratio),
                static_cast<int>((origin.y() + std::floor(mm.y() * kPixelsPerMm)) * ratio));
            if (image.pixel(px) != qRgb(255, 255, 255)) return true;
        }
        return false;
    };
    const std::pair<QPointF, QPointF> lines[] = {{QPointF(30, 48), QPointF(0, 0.25)},
                                                 {QPointF(44, 3), QPointF(0.25, 0)}};
    for (const auto& [from, step] : lines) {
        EXPECT_TRUE(inked(shownWithAids, inside, from, step)) << from.x();
        EXPECT_FALSE(inked(shownWithout, inside, from, step)) << from.x();
        EXPECT_FALSE(inked(drawnWithAids, QPoint(), from, step)) << from.x();
    }
}

// The aids are kept in the preferences file, written only when one changes, and a new editor
// of a new run shows them as they were left.
TEST_F(ItemEditorAidsTest, AidsAreRememberedAndWrittenOnlyWhenChanged) {
    open();
    child<QPushButton>(ItemEditorControls::Cancel)->click();
    EXPECT_FALSE(QFile::exists(preferencesPath()));  // nothing changed, nothing written

    open();
    menu("mnuGrid5");
    menu("mnuSnapItems");
    menu("mnuSafeArea");
    menu("mnuRulers");
    menu("mnuSnapGrid");
    Preferences read;
    ASSERT_EQ(ReadPreferencesFile(preferencesPath(), read), PreferencesParse::Read);
    EXPECT_EQ(read.Aids, (EditorAids{5, false, true, true, true}));
    EXPECT_EQ(read.PngExportDpi, 300);

    // Choosing what is already chosen writes nothing.
    ASSERT_TRUE(QFile::remove(preferencesPath()));
    menu("mnuGrid5");
    EXPECT_FALSE(QFile::exists(preferencesPath()));
    menu("mnuGrid1");
    ASSERT_TRUE(QFile::exists(preferencesPath()));

    AppState next;
    next.ConfigDirectory = state.ConfigDirectory;
    next.Document.ResetAllItems();
    ItemEditor again(next, prompter, dialogs, positions);
    for (const char* name : {"mnuGrid1", "mnuSnapItems", "mnuSafeArea", "mnuRulers"})
        EXPECT_TRUE(again.findChild<QAction*>(name)->isChecked()) << name;
    EXPECT_FALSE(again.findChild<QAction*>("mnuSnapGrid")->isChecked());
    EXPECT_EQ(again.aids(), (EditorAids{1, false, true, true, true}));
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('|').toStdString();
}

TEST_F(ItemEditorAidsTest, AFailedWriteIsReportedAndTheAidStaysForTheRun) {
    state.ConfigDirectory = config.path() + QStringLiteral("/missing/");
    open();
    menu("mnuGrid25");
    EXPECT_EQ(prompter.texts(),
              QStringList{QString::fromLatin1(kPreferencesFileName) +
                          QStringLiteral(" に書き込めませんでした。\rグリッドや定規の設定は"
                                         "この実行の間だけ使えます。")});
    EXPECT_EQ(editor->aids().GridMm, 2.5);
    EXPECT_EQ(state.Prefs.Aids.GridMm, 2.5);
}

}  // namespace
