// The user's own sheets: the dialog under "ユーザ設定", the sheet it makes current, and the file
// that keeps them and the printer's scale across a restart.
#include "document/SampleCard.h"
#include "files/SettingsFile.h"
#include "files/UserSheetFile.h"
#include "output/UserSheetLayout.h"
#include "printing/QtPrinter.h"
#include "support/Controls.h"
#include "support/ModalDialogs.h"
#include "support/PdfPages.h"
#include "support/RecordingOpener.h"
#include "support/ScriptedCommonDialogs.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFiles.h"
#include "support/TestProgram.h"
#include "system/AppPaths.h"
#include "ui/AppState.h"
#include "ui/editor/ItemEditor.h"
#include "ui/mainwindow/CommandPalette.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/printing/PrinterPositionDialog.h"
#include "ui/printing/SheetSelectDialog.h"
#include "ui/printing/UserSheetDialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Types `text` into the box `name` as a user does: everything selected and erased, then the
// keys (characters beyond ASCII, which have no key, as an input method hands them over).
void type(QWidget& dialog, const char* name, const QString& text) {
    // The name may be that of a line edit or of a box that holds one, such as a spin box, so it is
    // looked up as a plain widget first.
    QWidget* box = dialog.findChild<QWidget*>(QString::fromLatin1(name));
    // A failed ASSERT leaves only this helper: the calling test goes on, with nothing typed.
    ASSERT_NE(box, nullptr) << name;
    QLineEdit* edit = qobject_cast<QLineEdit*>(box);
    // A spin box is no QLineEdit itself but keeps one as a child, and that child takes the keys.
    if (!edit) edit = box->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr) << name;
    edit->setFocus();
    edit->selectAll();
    // Erasing comes before the loop so that an empty text still changes the box: typing "" leaves
    // it blank, which the case of the missing name needs.
    QTest::keyClick(edit, Qt::Key_Backspace);
    for (const QChar ch : text) {
        if (ch.unicode() < 128) {
            // The characters go in one at a time, so the dialog also sees the steps between: "86"
            // passes through "8" before it is complete.
            QTest::keyClick(edit, ch.toLatin1());
        } else {
            // The event has no key code, only text, which a line edit inserts. QChar is one UTF-16
            // unit, so a character that needs two would arrive as two events.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(edit, &press);
        }
    }
}

// A card smaller than every built-in one: 86 x 54 mm.
UserSheet smallCard() {
    UserSheet s;
    s.Name = QStringLiteral("小さい");
    s.CardWidth = 86;
    s.CardHeight = 54;
    // A pitch equal to the card's size puts the cards edge to edge, with a gap of 86 - 86 = 0 mm.
    // The fields not set here keep the defaults of UserSheet.
    s.PitchX = 86;
    s.PitchY = 54;
    return s;
}

// The dialog's complaint about the present values; an empty string means it has none.
QString problem(QWidget& dialog) {
    return child<QLabel>(dialog, UserSheetDialogControls::Problem)->text();
}

TEST(UserSheetDialog, ChecksEachValueAsItIsTyped) {
    struct Case {
        const char* control;
        const char* typed;
        const char* message;
        QStringList marked;  // the controls shown as wrong
    };
    // Each case changes one control of a new sheet, and the messages count on that sheet's other
    // values. With two columns there is one pitch between the first card and the last, so a left
    // margin of 30 gives 30 + 91 × 1 + 91 = 212 mm, 2 mm more than the paper has. A fault that
    // comes from several values marks all of them, not just the one typed.
    const Case cases[] = {
        {UserSheetDialogControls::CardWidth,
         "0",
         "カードの幅（0）は1以上にしてください。",
         {UserSheetDialogControls::CardWidth}},
        {UserSheetDialogControls::Rows,
         "-1",
         "縦の枚数（-1）は1以上にしてください。",
         {UserSheetDialogControls::Rows}},
        {UserSheetDialogControls::PitchX,
         "80",
         "横のピッチ（80 mm）がカードの幅（91 mm）より小さいので、となりのカードと重なります。",
         {UserSheetDialogControls::PitchX, UserSheetDialogControls::CardWidth}},
        {UserSheetDialogControls::MarginTop,
         "-3",
         "上の余白（-3 mm）が0より小さいので、カードが用紙の上にはみ出します。",
         {UserSheetDialogControls::MarginTop}},
        {UserSheetDialogControls::MarginLeft,
         "30",
         "右端のカードが用紙からはみ出します：左の余白 30 ＋ 横のピッチ 91 × 1 ＋ カードの幅 91 ＝ "
         "212 mm、用紙の幅は 210 mmです。",
         {UserSheetDialogControls::MarginLeft, UserSheetDialogControls::Columns,
          UserSheetDialogControls::PitchX, UserSheetDialogControls::CardWidth}},
        {UserSheetDialogControls::Name,
         "",
         "シートの名前を入れてください。",
         {UserSheetDialogControls::Name}},
    };
    for (const Case& c : cases) {
        // A book and a dialog of its own for each case, so that the wrong value of one case cannot
        // colour the next.
        UserSheetBook book;
        UserSheetDialog dialog(book, {});
        dialog.show();
        // A new sheet starts as a common card paper that fits.
        ASSERT_EQ(problem(dialog), QString()) << c.control;
        // The button has to be enabled beforehand, or finding it disabled after the typing would
        // prove nothing.
        ASSERT_TRUE(child<QPushButton>(dialog, UserSheetDialogControls::UseSheet)->isEnabled());

        type(dialog, c.control, QString::fromUtf8(c.typed));
        EXPECT_EQ(problem(dialog), QString::fromUtf8(c.message)) << c.control;
        EXPECT_FALSE(child<QPushButton>(dialog, UserSheetDialogControls::UseSheet)->isEnabled())
            << c.control;
        EXPECT_FALSE(child<QPushButton>(dialog, UserSheetDialogControls::SaveSheet)->isEnabled())
            << c.control;
        // The values at fault are marked, and no others.
        for (const char* other :
             {UserSheetDialogControls::Name, UserSheetDialogControls::CardWidth,
              UserSheetDialogControls::CardHeight, UserSheetDialogControls::Columns,
              UserSheetDialogControls::Rows, UserSheetDialogControls::MarginLeft,
              UserSheetDialogControls::MarginTop, UserSheetDialogControls::PitchX,
              UserSheetDialogControls::PitchY})
            EXPECT_EQ(!child<QWidget>(dialog, other)->styleSheet().isEmpty(),
                      c.marked.contains(QLatin1String(other)))
                << c.control << " " << other;
        // A click on the disabled button stores nothing.
        QTest::mouseClick(child<QPushButton>(dialog, UserSheetDialogControls::SaveSheet),
                          Qt::LeftButton);
        EXPECT_TRUE(book.Sheets.empty()) << c.control;
    }

    // Another paper: the same cards no longer fit B5's height.
    UserSheetBook book;
    UserSheetDialog dialog(book, {});
    dialog.show();
    // Two cards of 91 mm take 182 mm, the whole width of B5, so any left margin would push the
    // right card off the paper as well.
    type(dialog, UserSheetDialogControls::MarginLeft, QStringLiteral("0"));
    child<QComboBox>(dialog, UserSheetDialogControls::PaperSize)->setCurrentIndex(1);
    EXPECT_EQ(
        problem(dialog),
        QStringLiteral("下端のカードが用紙からはみ出します：上の余白 11 ＋ 縦のピッチ 55 × 4 ＋ "
                       "カードの高さ 55 ＝ 286 mm、用紙の高さは 257 mmです。"));
    // With four rows the sum is 11 + 55 × 3 + 55 = 231 mm, which is within 257.
    type(dialog, UserSheetDialogControls::Rows, QStringLiteral("4"));
    EXPECT_EQ(problem(dialog), QString());
    // The gap is the pitch less the card's width, here 91 - 91.
    EXPECT_EQ(child<QLabel>(dialog, UserSheetDialogControls::GapX)->text(),
              QStringLiteral("間隔 0 mm"));
}

TEST(UserSheetDialog, KeepsChoosesAndDeletesSheets) {
    UserSheetBook book;
    int saves = 0;
    // The callback counts how often the dialog asks for the book to be written. It holds a
    // reference to the counter, which therefore has to be declared before the dialog and outlive
    // it.
    UserSheetDialog dialog(book, [&] { ++saves; });
    dialog.show();
    type(dialog, UserSheetDialogControls::Name, QStringLiteral("一"));
    QTest::mouseClick(child<QPushButton>(dialog, UserSheetDialogControls::SaveSheet),
                      Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(dialog, UserSheetDialogControls::NewSheet),
                      Qt::LeftButton);
    type(dialog, UserSheetDialogControls::Name, QStringLiteral("二"));
    // Only the width changes: 86 is still below the pitch of 91, so the sheet has no fault and can
    // be saved.
    type(dialog, UserSheetDialogControls::CardWidth, QStringLiteral("86"));
    QTest::mouseClick(child<QPushButton>(dialog, UserSheetDialogControls::SaveSheet),
                      Qt::LeftButton);
    // Saving under a name that is kept replaces that sheet.
    type(dialog, UserSheetDialogControls::CardHeight, QStringLiteral("54"));
    QTest::mouseClick(child<QPushButton>(dialog, UserSheetDialogControls::SaveSheet),
                      Qt::LeftButton);
    // The size is asserted, not just expected, because the lines below index into the vector.
    // Three saves under two names have to leave two sheets.
    ASSERT_EQ(book.Sheets.size(), 2u);
    EXPECT_EQ(book.Sheets[1].CardWidth, 86);
    EXPECT_EQ(book.Sheets[1].CardHeight, 54);
    // Each press of the save button asks for one write, the replacing one included.
    EXPECT_EQ(saves, 3);

    // Choosing a sheet in the list shows it; deleting removes it.
    QListWidget* list = child<QListWidget>(dialog, UserSheetDialogControls::SheetList);
    ASSERT_EQ(list->count(), 2);
    list->setCurrentRow(0);
    EXPECT_EQ(child<QLineEdit>(dialog, UserSheetDialogControls::Name)->text(),
              QStringLiteral("一"));
    // The first sheet was never narrowed, so 91 shows that its own values were loaded and that the
    // 86 typed for the other did not stay in the box.
    EXPECT_EQ(child<QSpinBox>(dialog, UserSheetDialogControls::CardWidth)->value(), 91);
    QTest::mouseClick(child<QPushButton>(dialog, UserSheetDialogControls::DeleteSheet),
                      Qt::LeftButton);
    ASSERT_EQ(book.Sheets.size(), 1u);
    EXPECT_EQ(book.Sheets[0].Name, QStringLiteral("二"));
    // Deleting asks for a write at once, before the dialog is accepted.
    EXPECT_EQ(saves, 4);

    // No row is picked after the deletion, so the remaining sheet has to be the one the dialog
    // offers by itself.
    QTest::mouseClick(child<QPushButton>(dialog, UserSheetDialogControls::UseSheet),
                      Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.chosenName(), QStringLiteral("二"));
}

// The program on two temporary folders, with the sample card as its document. Settings, sheets and
// the printed page all go to the second folder, so a test can read them back or damage them
// without touching the real ones.
class UserSheets : public ::testing::Test, protected TestProgram {
protected:
    UserSheets() {
        QFile::copy(AppDir() + "tavrin1.bmp", programDir.filePath("tavrin1.bmp"));
        state.AppDirectory = programDir.path() + "/";
        state.ConfigDirectory = dir.path() + "/";
        state.Document.ItemDefaults = CardDocument::InitialItemDefaults();
        state.Document.ResetAllItems();
        QtSurface surface;
        BuildSampleCard(state.Document, *state.Layout, AppDir(), surface, prompter);
        state.Document.EditPointer = state.Document.ItemCount;
        makeWindow();
        // Printing goes into a PDF file instead of to a device. The lambda asks for the path when
        // it is called, so it needs the fixture to be alive then.
        window->setPrinterFactory(
            [this] { return std::make_unique<QtPrinter>(QtPrinter::Destination::PdfFile, pdf()); });
    }
    QString pdf() const { return dir.path() + "/page.pdf"; }
    QString file(const char* name) const { return dir.path() + "/" + QLatin1String(name); }
    QByteArray read(const char* name) const {
        QFile f(file(name));
        // A file that cannot be opened reads as empty, the same as one with no content. It is
        // opened without text mode, so the carriage returns that the tests compare stay in the
        // bytes.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void write(const char* name, const QByteArray& bytes) const {
        WriteTestFile(file(name), bytes);
    }

    // A second start of the program on the same folders; its state, after start-up.
    std::unique_ptr<TestProgram> restart() const {
        // Only the two folder paths are handed over. Whatever else the new program knows after
        // StartUp it has read from the files, which is what makes this a test of the files.
        auto r = std::make_unique<TestProgram>();
        r->state.AppDirectory = state.AppDirectory;
        r->state.ConfigDirectory = state.ConfigDirectory;
        r->makeWindowAndPalette();
        r->window->StartUp(*r->palette);
        return r;
    }

    QTemporaryDir programDir;
    QTemporaryDir dir;
};

// A card paper that is not in the list: 86 x 54 mm cards, ten to a sheet, with gaps across and
// yellow cut marks.
TEST_F(UserSheets, ASheetDefinedUnderUserSettingsIsTheSheetAndSurvivesARestart) {
    // Both answers are prepared before the command runs, because run does not return while a modal
    // dialog is open. The click in the first dialog opens the second, whose answer runs inside
    // that click.
    const ModalAnswer select =
        WhenShown<SheetSelectDialog>(SheetSelectControls::Form, [](SheetSelectDialog& d) {
            QTest::mouseClick(d.findChild<QRadioButton*>(SheetSelectControls::UserSheets),
                              Qt::LeftButton);
        });
    const ModalAnswer define = WhenShown<QDialog>(UserSheetDialogControls::Form, [](QDialog& d) {
        type(d, UserSheetDialogControls::Name, QStringLiteral("カード 86×54"));
        type(d, UserSheetDialogControls::CardWidth, QStringLiteral("86"));
        type(d, UserSheetDialogControls::CardHeight, QStringLiteral("54"));
        // The finished sheet fits A4: across 15 + 94 × 1 + 86 = 195 of 210 mm, down 13 + 54 × 4 +
        // 54 = 283 of 297 mm. Otherwise the button that uses the sheet would be disabled.
        type(d, UserSheetDialogControls::PitchX, QStringLiteral("94"));
        type(d, UserSheetDialogControls::PitchY, QStringLiteral("54"));
        type(d, UserSheetDialogControls::MarginLeft, QStringLiteral("15"));
        type(d, UserSheetDialogControls::MarginTop, QStringLiteral("13"));
        d.findChild<QComboBox*>(UserSheetDialogControls::PrintedMarks)->setCurrentIndex(2);
        // The sheet is used without being saved first, yet it has to be there after the restart,
        // so using it must store it too.
        QTest::mouseClick(d.findChild<QPushButton*>(UserSheetDialogControls::UseSheet),
                          Qt::LeftButton);
    });
    run("prtSeet");

    EXPECT_EQ(state.SheetType, 1);  // what the older program reads stays a type it knows
    EXPECT_EQ(state.UserSheets.Current, QStringLiteral("カード 86×54"));
    const SheetLayout& l = state.Sheet;
    // Columns and rows were not typed and keep the new sheet's 2 and 5. The gaps are worked out
    // from the pitches: 94 - 86 = 8 across and 54 - 54 = 0 down.
    EXPECT_EQ((std::array{l.CellWidth, l.CellHeight, l.Columns, l.Rows, l.GapX, l.GapY,
                          l.MarginLeft, l.MarginTop, l.SheetFlags}),
              (std::array<std::int16_t, 9>{86, 54, 2, 5, 8, 0, 15, 13, 128 | 14}));
    // The preview is 86 x 54 mm at once.
    EXPECT_EQ(window->previewSurface().image().width(), qRound(86 * 56.7 / 15));
    // The scale is 56.7 / 15 = 3.78 pixels to the millimetre, so the card is 325 by 204 pixels
    // after rounding.
    EXPECT_EQ(window->previewSurface().image().height(), qRound(54 * 56.7 / 15));
    // The sheet type is the third line. Splitting at the line feed leaves the carriage return on
    // it, and value() gives an empty array instead of failing if the file is too short.
    EXPECT_EQ(read("tavrin.cfg").split('\n').value(2), QByteArray(" 1 \r"));
    EXPECT_TRUE(prompter.messages().empty());

    // The card comes out ten times, the first at the sheet's margins.
    run("prtTavrin");
    const PdfPages page = PdfPages::read(pdf());
    // The sample card shows this character once, so its count is the number of cards printed.
    int be = 0;
    // Starts beyond the right edge of the paper, so the first character found replaces it.
    double firstX = 1000;
    for (const PdfCharacter& c : page.characters)
        if (c.text == QStringLiteral("ベ")) ++be, firstX = std::min(firstX, c.box.left());
    EXPECT_EQ(be, 10);
    // The leftmost one has to lie within the first card, from 15 to 101 mm.
    EXPECT_GT(firstX, 15);
    EXPECT_LT(firstX, 15 + 86);

    const auto again = restart();
    // The settings file holds only type 1, so an equal layout can come only from the file of the
    // user's sheets.
    EXPECT_EQ(again->state.Sheet, state.Sheet);
    EXPECT_EQ(again->state.UserSheets.Current, QStringLiteral("カード 86×54"));
    EXPECT_TRUE(again->prompter.messages().empty());
}

TEST_F(UserSheets, ATypeTheOlderProgramChoseOrABrokenFileLeavesTheBuiltInType) {
    UserSheet own;
    own.Name = QStringLiteral("自分の");
    own.CardWidth = 86;
    own.PitchX = 86;
    state.UserSheets.Sheets = {own};
    state.UserSheets.Current = own.Name;
    // The built-in type that was in force when the sheet became current. Start-up keeps the user's
    // sheet only while the settings file still names this type; a different one means that another
    // choice was made since.
    state.UserSheets.CurrentSheetType = 1;
    // The state was filled in directly, without the dialogs that would have written it, so both
    // files are written here.
    window->writeSettings(kAllSettingsKeys);
    window->writeUserSheets(kAllUserSheetKeys);
    EXPECT_EQ(restart()->state.Sheet.CellWidth, 86);

    // The older program chose type 3 meanwhile: it is the sheet.
    QByteArray settings = read("tavrin.cfg");
    QList<QByteArray> lines = settings.split('\n');
    // Only this line changes. The leading space and the carriage return are kept, so that the line
    // has the form the program itself writes.
    lines[2] = " 3 \r";
    write("tavrin.cfg", lines.join('\n'));
    {
        // The block ends this second program before the files are changed for the next one.
        const auto again = restart();
        EXPECT_EQ(again->state.Sheet, SheetLayoutOf(3));
        EXPECT_TRUE(again->state.UserSheets.Current.isEmpty());
        EXPECT_EQ(again->state.UserSheets.Sheets.size(), 1u);  // still there to choose
    }

    write("tavrin-sheets.json", "{ not json");
    const QString unreadable = QStringLiteral(
        "tavrin-sheets.json が読めません。\rユーザ設定のシートは"
        "使えません。組み込みのシートと倍率 100 % で続けます。");
    {
        const auto again = restart();
        EXPECT_EQ(again->state.Sheet, SheetLayoutOf(3));
        // The bytes are kept as they were under another name. The unreadable file stays in place
        // too: the last restart below reports it again, though nothing writes it anew.
        EXPECT_EQ(read("tavrin-sheets.json.broken"), QByteArray("{ not json"));
        EXPECT_EQ(again->prompter.texts(), QStringList{unreadable});
    }

    // A copy that cannot be made (a folder in its place) is told, naming both files.
    ASSERT_TRUE(QFile::remove(file("tavrin-sheets.json.broken")));
    ASSERT_TRUE(QDir().mkdir(file("tavrin-sheets.json.broken")));
    const auto again = restart();
    // Failing to keep the copy adds a second message but does not stop the start, and the type in
    // the settings file still decides the sheet.
    EXPECT_EQ(again->state.Sheet, SheetLayoutOf(3));
    EXPECT_EQ(
        again->prompter.texts(),
        (QStringList{unreadable, UnreadUserSheetFileNotKeptMessage(file("tavrin-sheets.json"))}));
}

TEST_F(UserSheets, DeletingTheCurrentSheetLeavesTheBuiltInType) {
    UserSheet own;
    own.Name = QStringLiteral("消す");
    own.CardHeight = 50;
    own.PitchY = 50;
    state.UserSheets.Sheets = {own};
    state.UserSheets.Current = own.Name;
    // The type is the same here and in SheetType, so the sheet counts as current and type 2 is
    // what remains once it is gone.
    state.UserSheets.CurrentSheetType = 2;
    state.SheetType = 2;
    state.Sheet = SheetLayoutOf(own);

    const ModalAnswer select =
        WhenShown<SheetSelectDialog>(SheetSelectControls::Form, [](SheetSelectDialog& d) {
            EXPECT_TRUE(d.findChild<QRadioButton*>(SheetSelectControls::UserSheets)->isChecked());
            // The button is already checked, so the click changes no state; the user sheets have
            // to open on the click itself. The call returns when that dialog has closed.
            QTest::mouseClick(d.findChild<QRadioButton*>(SheetSelectControls::UserSheets),
                              Qt::LeftButton);
            // Back from the user sheets: nothing is current, and the type is marked.
            EXPECT_TRUE(d.findChild<QRadioButton*>(SheetSelectControls::Elecom)->isChecked());
            QTest::mouseClick(d.findChild<QPushButton*>(SheetSelectControls::Cancel),
                              Qt::LeftButton);
        });
    const ModalAnswer remove = WhenShown<QDialog>(UserSheetDialogControls::Form, [](QDialog& d) {
        // Nothing is selected in the list first, so the dialog has to open on the current sheet
        // for this to delete it.
        QTest::mouseClick(d.findChild<QPushButton*>(UserSheetDialogControls::DeleteSheet),
                          Qt::LeftButton);
        // Cancelling does not bring the sheet back: the deletion has already been made and
        // written.
        QTest::mouseClick(d.findChild<QPushButton*>(UserSheetDialogControls::Cancel),
                          Qt::LeftButton);
    });
    run("prtSeet");
    EXPECT_EQ(state.Sheet, SheetLayoutOf(2));
    UserSheetBook kept;
    double scaleX = 100, scaleY = 100;
    // The result counts as much as the book. The book starts out empty, so a file that was not
    // read would pass the two checks below.
    EXPECT_EQ(ParseUserSheets(read("tavrin-sheets.json"), kept, scaleX, scaleY),
              UserSheetParse::Read);
    EXPECT_TRUE(kept.Sheets.empty());
    EXPECT_TRUE(kept.Current.isEmpty());
}

TEST_F(UserSheets, ThePrinterScaleIsKeptBesideTheSheetsNotInTheSettingsFile) {
    window->writeSettings(kAllSettingsKeys);  // as start-up left it
    const ModalAnswer answer = WhenShown<PrinterPositionDialog>(
        PrinterPositionControls::Form, [](PrinterPositionDialog& d) {
            EXPECT_EQ(d.findChild<QDoubleSpinBox*>(PrinterPositionControls::AcrossScale)->value(),
                      100.0);
            type(d, PrinterPositionControls::AcrossScale, QStringLiteral("99.5"));
            type(d, PrinterPositionControls::DownScale, QStringLiteral("100.3"));
            QTest::mouseClick(d.findChild<QPushButton*>(PrinterPositionControls::Set),
                              Qt::LeftButton);
        });
    run("prtPos");
    // The comparison can be exact because the typed text and the literal stand for the same
    // decimal number and nothing is calculated from it.
    EXPECT_EQ(state.Offset.ScaleX, 99.5);
    EXPECT_EQ(state.Offset.ScaleY, 100.3);
    // The number of lines stays at 17, so the scale was not added to the settings file as a line
    // of its own.
    EXPECT_EQ(read("tavrin.cfg").count("\r\n"), 17);
    EXPECT_FALSE(read("tavrin.cfg").contains("99.5"));
    const auto again = restart();
    EXPECT_EQ(again->state.Offset.ScaleX, 99.5);
    EXPECT_EQ(again->state.Offset.ScaleY, 100.3);
}

// The item editor's scroll bars reach across the largest built-in card, and across a user's
// card that is larger still (the largest the windows show whole).
TEST_F(UserSheets, TheEditorsScrollBarsReachAcrossTheCard) {
    UserSheet wide;
    wide.Name = QStringLiteral("大判");
    wide.CardWidth = kLargestCardWidth;
    wide.CardHeight = kLargestCardHeight;
    wide.Columns = 1;
    wide.Rows = 3;
    wide.MarginTop = 10;
    wide.PitchY = 80;
    // An empty result means that the sheet has no fault. Without this the first case could be
    // measuring a card that the dialog would refuse.
    ASSERT_FALSE(CheckUserSheet(wide));
    struct Case {
        SheetLayout sheet;
        int width, height;
    };
    // The card of 86 x 54 mm gets the same range as built-in type 2: a smaller card does not
    // shorten the bars, only a larger one lengthens them.
    for (const Case& c : {Case{SheetLayoutOf(wide), 93, 56}, Case{SheetLayoutOf(2), 92, 55},
                          Case{SheetLayoutOf(smallCard()), 92, 55}}) {
        // The sheet is set before the editor is built, so the new editor takes its range from it.
        state.Sheet = c.sheet;
        // The three editors share one state, so each pass sets the item again and does not rely on
        // what the last editor left.
        state.Document.EditPointer = 1;
        state.KeepWorkItem = 0;
        ItemEditor editor(state, prompter, dialogs, window->positions());
        editor.show();
        EXPECT_EQ(child<QScrollBar>(editor, ItemEditorControls::HorizontalScroll)->maximum(),
                  c.width)
            << c.sheet.CellWidth;
        EXPECT_EQ(child<QScrollBar>(editor, ItemEditorControls::VerticalScroll)->maximum(),
                  c.height)
            << c.sheet.CellWidth;
        editor.hide();
        // Reset by hand after the editor is hidden, so that the next pass starts with the flag
        // clear.
        state.DialogBusy = 0;
    }
}

}  // namespace
