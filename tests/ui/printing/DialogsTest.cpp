/*
 * Shows real dialogs and works them with clicks, keys and scroll values, then compares what the
 * widgets display with the variables behind them. The sheet and position dialogs are built over a
 * type, offset or sheet that the test owns, so the outcome is read from that variable and not
 * fetched from the dialog. Position and range are loaded at each showing, which is why a test
 * changes the offset or sheet first and calls show() afterwards. The last test needs an active
 * window, because keyboard focus exists only there.
 */
#include "document/CardDocument.h"
#include "files/UserSheetFile.h"
#include "output/SheetLayout.h"
#include "support/Controls.h"
#include "support/GTestPrinters.h"
#include "support/ModalDialogs.h"
#include "support/ScriptedCommonDialogs.h"
#include "support/ScriptedPrompter.h"
#include "ui/AppState.h"
#include "ui/editor/ItemEditor.h"
#include "ui/editor/OneBytePicker.h"
#include "ui/editor/SpacingDialog.h"
#include "ui/printing/PrinterPositionDialog.h"
#include "ui/printing/SheetSelectDialog.h"
#include "ui/printing/UserSheetDialog.h"
#include "ui/widgets/WindowPositions.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

// Checking the button for the stored type has to stay apart from choosing it: type 4 checks
// A4BlackMarks, yet the dialog is still open and the variable still 4. Otherwise merely opening
// the dialog would count as a choice and close it.
TEST(SheetSelectDialog, MarksTheCurrentTypeWithoutChoosingIt) {
    std::int16_t type = 4;
    ScriptedPrompter prompter;
    UserSheetBook userSheets;
    SheetSelectDialog dialog(type, userSheets, {}, prompter);
    dialog.show();
    EXPECT_EQ(dialog.objectName(), QStringLiteral("SeetSelect"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("シート選択"));
    EXPECT_TRUE(child<QRadioButton>(dialog, SheetSelectControls::A4BlackMarks)->isChecked());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(type, 4);
    EXPECT_EQ(child<QRadioButton>(dialog, SheetSelectControls::Original)->text(),
              QStringLiteral("オリジナル型紙使用　( 8)"));
    EXPECT_EQ(child<QRadioButton>(dialog, SheetSelectControls::Hisago)->text(),
              QStringLiteral("ヒサゴ名刺用紙        (10)"));
    EXPECT_EQ(child<QPushButton>(dialog, SheetSelectControls::Cancel)->text(),
              QStringLiteral("ｷｬﾝｾﾙ"));

    // One click is the whole choice: it writes 2 through the reference taken at construction and
    // accepts the dialog, with no separate confirming button.
    QTest::mouseClick(child<QRadioButton>(dialog, SheetSelectControls::Elecom), Qt::LeftButton);
    EXPECT_EQ(type, 2);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(prompter.messages().empty());
}

TEST(SheetSelectDialog, UserSheetAndCancelKeepTheType) {
    std::int16_t type = 3;
    ScriptedPrompter prompter;
    UserSheetBook userSheets;
    SheetSelectDialog dialog(type, userSheets, {}, prompter);
    dialog.show();
    {
        // The user's own sheets, left without using one.
        const ModalAnswer answer =
            WhenShown<QDialog>(UserSheetDialogControls::Form, [](QDialog& d) { d.reject(); });
        // The answer has to be in place before this click, since the click opens a modal dialog
        // and does not return until that one is closed.
        QTest::mouseClick(child<QRadioButton>(dialog, SheetSelectControls::UserSheets),
                          Qt::LeftButton);
    }
    EXPECT_TRUE(prompter.texts().isEmpty());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(type, 3);
    // Clicking the user-sheet button moves the check mark to it, so returning without a sheet must
    // put the mark back on the button for type 3.
    EXPECT_TRUE(child<QRadioButton>(dialog, SheetSelectControls::A4Frames)->isChecked());

    QTest::mouseClick(child<QPushButton>(dialog, SheetSelectControls::Cancel), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(type, 3);
}

// A type with no button, here 9, gives exactly one message and is left in the variable instead of
// being replaced by a default. The user can then still choose a valid sheet.
TEST(SheetSelectDialog, AStoredTypeOutsideTheTableMarksNothing) {
    std::int16_t type = 9;
    ScriptedPrompter prompter;
    UserSheetBook userSheets;
    SheetSelectDialog dialog(type, userSheets, {}, prompter);
    dialog.show();
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("不正な値が入力されました")});
    for (const char* name : {SheetSelectControls::UserSheets, SheetSelectControls::Original,
                             SheetSelectControls::AOne})
        EXPECT_FALSE(child<QRadioButton>(dialog, name)->isChecked()) << name;
    EXPECT_EQ(type, 9);
}

// Declaration order matters here: offset, sheet and the counter come before the dialog that is
// built from them, and the widget pointers come after the dialog they are looked up in.
// Destruction runs the other way, so the dialog goes before the data it refers to.
struct PrinterPosFixture : ::testing::Test {
    PrinterOffset offset;
    SheetLayout sheet = SheetLayoutOf(1);
    int calibrationPrints = 0;
    PrinterPositionDialog dialog{offset, sheet, [this] { ++calibrationPrints; }};
    QScrollBar* h1 = child<QScrollBar>(dialog, PrinterPositionControls::AcrossScroll);
    QScrollBar* h2 = child<QScrollBar>(dialog, PrinterPositionControls::DownScroll);
    QLabel* l1 = child<QLabel>(dialog, PrinterPositionControls::AcrossDistance);
    QLabel* l2 = child<QLabel>(dialog, PrinterPositionControls::DownDistance);
    // The leading :: reaches the shared helper; unqualified, the name would find this member,
    // which takes only one argument.
    void click(const char* name) { ::click(dialog, name); }
};

// The scroll position is 200 - 2 x offset and the label shows half the position. Position 209
// therefore reads 104.5 mm and is stored as (200 - 209) / 2 = -4.5; a larger position means a more
// negative offset.
TEST_F(PrinterPosFixture, OpensFromTheOffsetAndAcceptsInHalfMillimetres) {
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("印字位置合わせ"));
    EXPECT_EQ(h1->value(), 200);
    EXPECT_EQ(h2->value(), 200);
    EXPECT_EQ(l1->text(), QStringLiteral("Px=100 mm"));
    EXPECT_EQ(l2->text(), QStringLiteral("Py=100 mm"));

    h1->setValue(209);
    EXPECT_EQ(l1->text(), QStringLiteral("Px=104.5 mm"));
    EXPECT_EQ(offset.Px, 0);  // nothing changes before "設定"
    click(PrinterPositionControls::Set);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(offset.Px, -4.5);
    EXPECT_EQ(offset.Py, 0);

    // Showing again works the position out from the stored offset: 200 + 2 x 4.5 = 209.
    dialog.show();
    EXPECT_EQ(h1->value(), 209);
    EXPECT_EQ(l1->text(), QStringLiteral("Px=104.5 mm"));

    // A cancelled change is undone at the next showing.
    h2->setValue(170);
    click(PrinterPositionControls::Cancel);
    EXPECT_EQ(offset.Py, 0);
    dialog.show();
    EXPECT_EQ(h2->value(), 200);
}

// An offset of 20 gives 200 - 40 = 160, the lowest position, so the bars cannot express a larger
// positive offset.
TEST_F(PrinterPosFixture, PlusTwentyIsTheMinimum) {
    offset = {20, 20};
    dialog.show();
    EXPECT_EQ(h1->value(), 160);
    EXPECT_EQ(h1->minimum(), 160);
    EXPECT_EQ(h2->value(), 160);
    EXPECT_EQ(l1->text(), QStringLiteral("Px=80 mm"));
    EXPECT_EQ(l2->text(), QStringLiteral("Py=80 mm"));
}

TEST_F(PrinterPosFixture, RangesFollowTheSelectedSheet) {
    // Each entry is the sheet type, then the highest across and down positions.
    const std::pair<int, std::pair<int, int>> maxima[] = {
        {1, {216, 280}}, {2, {230, 232}}, {3, {226, 240}}, {4, {216, 280}},
        {5, {226, 240}}, {6, {230, 228}}, {7, {228, 248}},
    };
    offset = {-30, -30};  // beyond every maximum: shown at the end of the range
    for (const auto& [type, max] : maxima) {
        // The dialog refers to this same sheet object, so assigning to it before show() is enough
        // to change the ranges. The hide() at the end of the round makes the next show() a fresh
        // showing that loads them again.
        sheet = SheetLayoutOf(type);
        dialog.show();
        EXPECT_EQ(h1->maximum(), max.first) << type;
        EXPECT_EQ(h2->maximum(), max.second) << type;
        // Offset -30 asks for position 200 + 60 = 260, past the across maxima of 216 to 230, so
        // the across bar stops at its end.
        EXPECT_EQ(h1->value(), max.first) << type;
        dialog.hide();
    }
}

// The calibration print runs the callback once and is no acceptance: position 190 would store 5,
// but the offset keeps 1.5 and the bar keeps the unsaved position.
TEST_F(PrinterPosFixture, CalibrationPrintLeavesTheDialogOpen) {
    offset = {1.5, -2};
    dialog.show();
    h1->setValue(190);
    click(PrinterPositionControls::PrintSheet);
    EXPECT_EQ(calibrationPrints, 1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(offset.Px, 1.5);
    EXPECT_EQ(h1->value(), 190);
}

}  // namespace

namespace {

// Every control a mouse can use is reached with Tab, and a scroll bar takes the keys a scroll
// bar takes.
TEST(DialogKeyboard, TabReachesEveryControlAndTheKeysMoveTheScrollBars) {
    // The factories below capture these locals by reference, so they have to be declared before
    // the cases and outlive each dialog made from them.
    PrinterOffset offset;
    SheetLayout sheet = SheetLayoutOf(1);
    CardItem work = CardDocument::InitialItemDefaults();
    work.Text = QStringLiteral("名刺");
    bool keep = false;
    QLineEdit text;
    AppState state;
    state.Document.ResetAllItems();
    ScriptedPrompter prompter;
    ScriptedCommonDialogs dialogs;
    WindowPositions positions;
    // Holds a factory instead of a finished dialog, so that each dialog is created in its own turn
    // and destroyed before the next one takes the focus.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<QDialog>()> make;
        QStringList controls;    // all it offers to the mouse
        QStringList scrollBars;  // those of them that are scroll bars
    };
    const Case cases[] = {
        {PrinterPositionControls::Form,
         [&] { return std::make_unique<PrinterPositionDialog>(offset, sheet, [] {}); },
         {PrinterPositionControls::AcrossScroll, PrinterPositionControls::DownScroll,
          PrinterPositionControls::AcrossScale, PrinterPositionControls::DownScale,
          PrinterPositionControls::Set, PrinterPositionControls::Cancel,
          PrinterPositionControls::PrintSheet},
         {PrinterPositionControls::AcrossScroll, PrinterPositionControls::DownScroll}},
        {SpacingDialogControls::Form,
         [&] { return std::make_unique<SpacingDialog>(work, keep); },
         {SpacingDialogControls::Scroll, SpacingDialogControls::Cancel,
          SpacingDialogControls::Store},
         {SpacingDialogControls::Scroll}},
        {OneBytePickerControls::Form,
         [&] { return std::make_unique<OneBytePicker>(work, keep, text); },
         {OneBytePickerControls::Scroll, OneBytePickerControls::Cancel,
          OneBytePickerControls::Insert},
         {OneBytePickerControls::Scroll}},
        {ItemEditorControls::Form,
         [&] { return std::make_unique<ItemEditor>(state, prompter, dialogs, positions); },
         {ItemEditorControls::Text, ItemEditorControls::Ok, ItemEditorControls::Cancel,
          ItemEditorControls::Font, ItemEditorControls::HorizontalScroll,
          ItemEditorControls::VerticalScroll, ItemEditorControls::Canvas},
         {ItemEditorControls::HorizontalScroll, ItemEditorControls::VerticalScroll}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QDialog> dialog = c.make();
        dialog->show();
        dialog->activateWindow();
        // Key presses go to the focus widget, and there is none until the window is active; going
        // on without it would hand a null widget to keyClick.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get())) << c.name;

        QStringList reached;
        // Twice as many Tabs as controls, 14 for the printer position dialog, goes round the whole
        // ring wherever the focus starts. Names already met are skipped.
        for (int i = 0; i < 2 * c.controls.size(); ++i) {
            if (QWidget* focus = QApplication::focusWidget())
                if (!reached.contains(focus->objectName())) reached << focus->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // Both lists are sorted because the Tab order is not under test. An unlisted control that
        // takes the focus fails the comparison just as a missing one does.
        reached.sort();
        QStringList expected = c.controls;
        expected.sort();
        EXPECT_EQ(reached, expected) << c.name;

        for (const QString& name : c.scrollBars) {
            auto* bar = child<QScrollBar>(*dialog, name.toLatin1().constData());
            bar->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(bar->hasFocus()) << c.name << " " << name.toStdString();
            // The steps build on one another. For the across bar of sheet type 1 they give 160,
            // then 161, then 161 plus a page step, back to 160, and finally 216. The range has to
            // be longer than a page step plus one, or PageDown would stop early.
            QTest::keyClick(bar, Qt::Key_Home);
            EXPECT_EQ(bar->value(), bar->minimum()) << c.name;
            QTest::keyClick(bar, Qt::Key_Right);
            EXPECT_EQ(bar->value(), bar->minimum() + 1) << c.name;
            QTest::keyClick(bar, Qt::Key_PageDown);
            EXPECT_EQ(bar->value(), bar->minimum() + 1 + bar->pageStep()) << c.name;
            QTest::keyClick(bar, Qt::Key_Left);
            QTest::keyClick(bar, Qt::Key_PageUp);
            EXPECT_EQ(bar->value(), bar->minimum()) << c.name;
            QTest::keyClick(bar, Qt::Key_End);
            EXPECT_EQ(bar->value(), bar->maximum()) << c.name;
        }
    }
}

}  // namespace
