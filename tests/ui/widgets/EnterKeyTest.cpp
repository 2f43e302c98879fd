// Enter in every dialog: it presses the focused button, elsewhere the one confirming button.
#include "document/VCard.h"
#include "support/Controls.h"
#include "support/ScriptedCommonDialogs.h"
#include "support/ScriptedPrompter.h"
#include "support/TestCards.h"
#include "ui/AppState.h"
#include "ui/editor/ItemEditor.h"
#include "ui/editor/OneBytePicker.h"
#include "ui/editor/SpacingDialog.h"
#include "ui/editor/VCardDialog.h"
#include "ui/filedialogs/CardFileDialog.h"
#include "ui/filedialogs/FilePicker.h"
#include "ui/printing/PrinterPositionDialog.h"
#include "ui/printing/SheetSelectDialog.h"
#include "ui/printing/UserSheetDialog.h"
#include "ui/widgets/FontDialog.h"
#include "ui/widgets/PrinterSetupDialog.h"
#include "ui/widgets/ScrollBar.h"
#include "ui/widgets/WindowPositions.h"

#include <QAbstractButton>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

// What the dialogs work on.
struct Program {
    Program() {
        state.Document.ResetAllItems();
        AddTestItem(state.Document, KindText, 10, 10, QStringLiteral("名刺"));
        state.WorkItem = state.Document.ItemTable[1];
    }
    AppState state;
    ScriptedPrompter prompter;
    ScriptedCommonDialogs dialogs;
    WindowPositions positions;
    QLineEdit typed;  // the editor's text box, for the one-byte picker
    bool keep = false;
    std::int16_t sheetType = 1;
    UserSheetBook sheets;
};

struct Case {
    const char* dialog;
    std::function<std::unique_ptr<QDialog>(Program&)> make;
    const char* otherButton;   // a button that is not the confirming one
    const char* field;         // a control that is no push button
    const char* fieldPresses;  // what Enter there presses; empty: nothing
};

const Case kCases[] = {
    {"文字編集",
     [](Program& p) {
         p.state.Document.EditPointer = 1;
         p.state.DialogBusy = 1;  // the caller's; loading clears it
         return std::make_unique<ItemEditor>(p.state, p.prompter, p.dialogs, p.positions);
     },
     ItemEditorControls::Cancel, ItemEditorControls::Text, ItemEditorControls::Ok},
    {"文字間隔設定",
     [](Program& p) { return std::make_unique<SpacingDialog>(p.state.WorkItem, p.keep); },
     SpacingDialogControls::Cancel, SpacingDialogControls::Scroll, SpacingDialogControls::Store},
    {"1Byte文字入力",
     [](Program& p) { return std::make_unique<OneBytePicker>(p.state.WorkItem, p.keep, p.typed); },
     OneBytePickerControls::Cancel, OneBytePickerControls::Scroll, OneBytePickerControls::Insert},
    // Read, insert-read and write: no button is the one that confirms.
    {"ファイル",
     [](Program& p) {
         return std::make_unique<CardFileDialog>(p.state.Document, p.state.FileDialogs, p.prompter);
     },
     CardFileDialogControls::Cancel, FileBrowsingControls::Name, ""},
    {"ファイル選択",
     [](Program& p) { return std::make_unique<FilePicker>(p.state.FileDialogs, p.prompter); },
     FilePickerControls::Cancel, FileBrowsingControls::Files, FilePickerControls::Confirm},
    {"印字位置合わせ",
     [](Program& p) {
         return std::make_unique<PrinterPositionDialog>(p.state.Offset, p.state.Sheet, nullptr);
     },
     PrinterPositionControls::Cancel, PrinterPositionControls::AcrossScroll,
     PrinterPositionControls::Set},
    {"ユーザ設定", [](Program& p) { return std::make_unique<UserSheetDialog>(p.sheets, nullptr); },
     UserSheetDialogControls::Cancel, UserSheetDialogControls::Name,
     UserSheetDialogControls::UseSheet},
    // A sheet is chosen with Enter as with a click.
    {"シート選択",
     [](Program& p) {
         return std::make_unique<SheetSelectDialog>(p.sheetType, p.sheets, nullptr, p.prompter);
     },
     SheetSelectControls::Cancel, SheetSelectControls::Elecom, SheetSelectControls::Elecom},
    {"vCard", [](Program&) { return std::make_unique<VCardDialog>(VCard{}); },
     VCardDialogControls::Cancel, VCardDialogControls::Name, VCardDialogControls::Ok},
    {"プリンターの設定",
     [](Program&) {
         return std::make_unique<PrinterSetupDialog>(QStringList{QStringLiteral("office")},
                                                     QStringLiteral("office"));
     },
     PrinterSetupControls::Cancel, PrinterSetupControls::FileName, PrinterSetupControls::Set},
    {"フォント", [](Program&) { return std::make_unique<FontDialog>(); },
     FontDialogControls::Cancel, FontDialogControls::FontName, FontDialogControls::Ok},
};

// The dialog shown and active, with every button's clicks written down by name.
struct Shown {
    Shown(const Case& c, Program& program) : dialog(c.make(program)) {
        for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
            QObject::connect(b, &QAbstractButton::clicked,
                             [this, b] { pressed << b->objectName(); });
        dialog->show();
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get())) << c.dialog;
    }
    QWidget* child(const char* name) const { return ::child<QWidget>(*dialog, name); }
    void enterOn(QWidget* w) {
        w->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w, Qt::Key_Return);
    }
    std::unique_ptr<QDialog> dialog;
    QStringList pressed;
};

TEST(EnterKey, PressesTheFocusedButtonElseTheConfirmingOne) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.dialog);
        const QString confirm = QString::fromLatin1(c.fieldPresses);
        {
            Program program;
            Shown shown(c, program);
            QWidget* other = shown.child(c.otherButton);
            other->setFocus(Qt::TabFocusReason);
            // The focused button shows as the default: it is the one Enter presses.
            EXPECT_TRUE(qobject_cast<QPushButton*>(other)->isDefault());
            shown.enterOn(other);
            EXPECT_EQ(shown.pressed, QStringList{QString::fromLatin1(c.otherButton)});
        }
        {
            Program program;
            Shown shown(c, program);
            QWidget* field = shown.child(c.field);
            field->setFocus(Qt::TabFocusReason);
            for (QPushButton* b : shown.dialog->findChildren<QPushButton*>())
                EXPECT_EQ(b->isDefault(), b->objectName() == confirm)
                    << b->objectName().toStdString();
            shown.enterOn(field);
            EXPECT_EQ(shown.pressed, confirm.isEmpty() ? QStringList{} : QStringList{confirm});
        }
    }
}

// A focused scroll bar is framed; the same bar without the focus is not.
TEST(EnterKey, AFocusedScrollBarShowsItsFocus) {
    QWidget window;
    auto* bar = new ScrollBar(Qt::Horizontal, &window);
    bar->setGeometry(10, 10, 200, 18);
    auto* other = new QLineEdit(&window);
    other->setGeometry(10, 40, 100, 20);
    window.resize(220, 70);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QColor highlight = bar->palette().color(QPalette::Active, QPalette::Highlight);
    // The middle of the bar's top edge, between the arrows, where only a frame draws.
    const auto topEdge = [&] { return bar->grab().toImage().pixelColor(100, 0); };
    other->setFocus();
    QTest::qWait(20);
    EXPECT_NE(topEdge(), highlight);
    bar->setFocus();
    QTest::qWait(20);
    EXPECT_EQ(topEdge(), highlight);
}

}  // namespace
