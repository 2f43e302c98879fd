// The merge print command: the dialog that chooses the table, steps through its rows on the
// card's real-size preview, chooses the range and the cells per row, and prints.
#include "drawing/QtSurface.h"
#include "files/PreferencesFile.h"
#include "output/Preview.h"
#include "output/StatusText.h"
#include "pictures/PictureFinder.h"
#include "printing/QtPrinter.h"
#include "support/Controls.h"
#include "support/FixedPrinterList.h"
#include "support/ModalDialogs.h"
#include "support/PdfPages.h"
#include "support/RecordingOpener.h"
#include "support/ScriptedCommonDialogs.h"
#include "support/ScriptedPrompter.h"
#include "support/TestCards.h"
#include "support/TestFiles.h"
#include "support/TestProgram.h"
#include "support/WorkbookFixtures.h"
#include "system/AppPaths.h"
#include "ui/AppState.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/printing/MergeDialog.h"
#include "ui/printing/SheetPreviewDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Answer = Prompter::Answer;

// Sets up a card with three items, a CSV table that fits it and a window whose printer writes to a
// PDF file. The tests queue file paths and answers, trigger the command and act inside the modal
// dialog; the results are read from its widgets, the PDF and the prompter's messages. The state,
// window, prompter and scripted dialogs are inherited.
class MergeCommand : public ::testing::Test, protected TestProgram {
protected:
    MergeCommand() {
        state.AppDirectory = AppDir();
        // The preferences file is written below this directory, so a remembered choice lasts for
        // one test and goes with its temporary directory.
        state.ConfigDirectory = dir.path() + "/";
        // Ten cards to a sheet is the number behind the page counts in the tests: 3 cards take one
        // page, 15 take two.
        state.SheetType = 3;  // 2 x 5 cards
        state.Sheet = SheetLayoutOf(3);
        state.Document.ResetAllItems();
        AddTestItem(state.Document, KindText, 5, 8, QStringLiteral("{氏名}"));
        // Doubled braces stand for literal ones. This item names only the column 会社, and 社外秘 is
        // printed in single braces instead of being looked up in the table.
        AddTestItem(state.Document, KindText, 5, 20, QStringLiteral("{会社}　{{社外秘}}"));
        CardItem& qr = AddTestItem(state.Document, KindQRCode, 62, 22, QStringLiteral("{氏名}"));
        qr.Width() = Cell::integer(25);
        state.Document.EditPointer = 1;
        // The layout has to be worked out after the last item is added; a test that adds items of
        // its own repeats this step before it merges.
        QtSurface measuring;
        LayoutItems(state.Document, *state.Layout, measuring, prompter);
        makeWindow();
        // Called for a printer when something is printed, and it names the same file each time. A
        // test that wants to know whether the next print wrote anything therefore removes the file
        // first.
        window->setPrinterFactory(
            [this] { return std::make_unique<QtPrinter>(QtPrinter::Destination::PdfFile, pdf()); });
        // A header and four rows. The third has a comma inside quotes, and the fourth has a name
        // too long for the card. The file is closed when this local goes out of scope, so its
        // content is on disk before a test opens it.
        QFile table(tablePath());
        EXPECT_TRUE(table.open(QIODevice::WriteOnly));
        table.write(
            "氏名,会社\r\n山田花子,東亜商事\r\n鈴木一郎,北辰\r\n佐藤美咲,\"南洋, 物産\"\r\n"
            "寿限無寿限無五劫の擦り切れ海砂利水魚の水行末雲来末,東亜商事\r\n");
    }

    QString pdf() const { return dir.path() + "/merged.pdf"; }
    QString tablePath() const { return dir.path() + "/people.csv"; }

    // The preview of the card as it would stand with `name` and `company` typed in (and
    // `number` for the serial number of item 4).
    QImage cardOf(const QString& name, const QString& company, const QString& number = {}) {
        // Fills a copy, so the fields in the real card survive. The picture is then made with the
        // same layout and preview functions as the program's and compared pixel by pixel, which
        // makes any difference in text, place or size count.
        CardDocument filled = state.Document;
        filled.ItemTable[1].Text = name;
        // The braces are single here, as they should come out of the doubled ones in the item.
        filled.ItemTable[2].Text = company + QStringLiteral("　{社外秘}");
        filled.ItemTable[3].Text = name;
        // Item 4 exists only in tests that have added it, so a number may be passed only there.
        if (!number.isEmpty()) filled.ItemTable[4].Text = number;
        ImageSurface surface;
        auto layout = std::make_unique<CharLayout>();
        LayoutItems(filled, *layout, surface, prompter);
        StatusText status;
        // The prompter is the test's own: anything reported while this picture is drawn would be
        // counted among the messages the test checks.
        RedrawPreview(filled, *layout, state.Sheet, surface, prompter, status,
                      PictureFinder(QString(), state.AppDirectory), state.ReportedPictures);
        return surface.image();
    }

    QTemporaryDir dir;
};

TEST_F(MergeCommand, ChoosesTheTableStepsThroughItsRowsAndPrintsTheRange) {
    QAction* command = window->command(QStringLiteral("prtMerge"));
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->text(), QStringLiteral("差し込み印刷(&D)..."));
    dialogs.chooseOpenPath(tablePath());
    // A failed ASSERT inside the handler leaves only the handler, not the test. The flag is set on
    // its last line, so it also shows a handler that stopped halfway or a dialog that never came
    // up.
    bool ran = false;
    {
        // Has to be set up before the command is triggered, because the trigger does not return
        // while the modal dialog is open.
        const ModalAnswer answer = WhenShown<QDialog>(MergeDialogControls::Form, [&](QDialog& d) {
            // The cast is unchecked and relies on the form name belonging to a MergeDialog.
            auto& merge = static_cast<MergeDialog&>(d);
            EXPECT_EQ(d.windowTitle(), QStringLiteral("差し込み印刷"));
            // Without a table the card is shown as it stands and nothing can be printed.
            EXPECT_FALSE(child<QPushButton>(d, MergeDialogControls::Print)->isEnabled());
            QTest::mouseClick(child<QPushButton>(d, MergeDialogControls::ChooseData),
                              Qt::LeftButton);
            ASSERT_TRUE(merge.table().has_value());
            EXPECT_EQ(child<QLabel>(d, MergeDialogControls::DataFile)->text(), tablePath());
            QListWidget* columns = child<QListWidget>(d, MergeDialogControls::Columns);
            ASSERT_EQ(columns->count(), 2);
            EXPECT_EQ(columns->item(0)->text(), QStringLiteral("氏名"));
            EXPECT_EQ(columns->item(1)->text(), QStringLiteral("会社"));
            EXPECT_EQ(child<QLabel>(d, MergeDialogControls::RowCount)->text(),
                      QStringLiteral("4件"));

            // The preview shows the chosen row's card, at the card's real size.
            EXPECT_EQ(child<QLabel>(d, MergeDialogControls::Row)->text(),
                      QStringLiteral("1 / 4件目"));
            EXPECT_EQ(merge.previewSurface().image(),
                      cardOf(QStringLiteral("山田花子"), QStringLiteral("東亜商事")));
            // The bar counts from 0 and the label from 1, so position 2 is row 3.
            child<QScrollBar>(d, MergeDialogControls::RowScroll)->setValue(2);
            EXPECT_EQ(child<QLabel>(d, MergeDialogControls::Row)->text(),
                      QStringLiteral("3 / 4件目"));
            // The quotes around the cell are gone and its comma is kept as text, not taken as the
            // start of a third column.
            EXPECT_EQ(merge.previewSurface().image(),
                      cardOf(QStringLiteral("佐藤美咲"), QStringLiteral("南洋, 物産")));
            // Saves a picture for looking at when the variable names a directory; no check depends
            // on it.
            if (qEnvironmentVariableIsSet("TAVRIN_SHOTS"))
                d.grab().save(qEnvironmentVariable("TAVRIN_SHOTS") + "/merge-dialog.png");

            // Rows 1 to 3 fit on one sheet and nothing sticks out: printed without a question.
            child<QSpinBox>(d, MergeDialogControls::LastRow)->setValue(3);
            EXPECT_EQ(child<QLabel>(d, MergeDialogControls::Pages)->text(),
                      QStringLiteral("（3件、1ページ）"));
            QTest::mouseClick(child<QPushButton>(d, MergeDialogControls::Print), Qt::LeftButton);
            EXPECT_EQ(PdfPages::read(pdf()).pages, 1);
            EXPECT_TRUE(prompter.messages().empty());
            // Without this the file from the first print would still be there, and the check after
            // the refused print could not tell the two apart.
            QFile::remove(pdf());

            // A sheet per person, with the long name: the list, then cancel prints nothing.
            child<QSpinBox>(d, MergeDialogControls::FirstRow)->setValue(2);
            child<QSpinBox>(d, MergeDialogControls::LastRow)->setValue(4);
            QRadioButton* perSheet = child<QRadioButton>(d, MergeDialogControls::PerSheet);
            // On its button, not the middle of the row: a radio button takes clicks on its
            // indicator and caption only.
            QTest::mouseClick(perSheet, Qt::LeftButton, {}, QPoint(6, perSheet->height() / 2));
            // The same number of rows now takes a sheet each, so three rows make three pages where
            // they shared one before.
            EXPECT_EQ(child<QLabel>(d, MergeDialogControls::Pages)->text(),
                      QStringLiteral("（3件、3ページ）"));
            // Answers are queued ahead of the click, since the question is asked and answered
            // while the click is being handled.
            prompter.answer(Answer::No);
            QTest::mouseClick(child<QPushButton>(d, MergeDialogControls::Print), Qt::LeftButton);
            EXPECT_FALSE(QFile::exists(pdf()));
            ASSERT_EQ(prompter.messages().size(), 1u);
            const ScriptedPrompter::Message& question = prompter.messages()[0];
            EXPECT_TRUE(question.question);
            EXPECT_EQ(question.title, QStringLiteral("差し込み印刷"));
            // With No preselected, a hasty Enter leaves the sheets unprinted.
            EXPECT_EQ(question.preselected, Answer::No);
            // The message separates its lines with a carriage return. Three lines are the heading,
            // one line for the one row that sticks out, and the question.
            const QStringList lines = question.text.split('\r');
            ASSERT_EQ(lines.size(), 3) << question.text.toStdString();
            EXPECT_EQ(lines[0], QStringLiteral("名刺からはみ出す行が1行あります。"));
            EXPECT_TRUE(lines[1].startsWith(QStringLiteral("4件目（5行目）[1]：右端")));
            EXPECT_EQ(lines[2], QStringLiteral("このまま印刷しますか？"));
            // Printed anyway: three sheets, the long name whole.
            prompter.answer(Answer::Yes);
            QTest::mouseClick(child<QPushButton>(d, MergeDialogControls::Print), Qt::LeftButton);
            // Yes prints the whole range, including the row that was reported, so the count is
            // again one page for each of rows 2 to 4.
            EXPECT_EQ(PdfPages::read(pdf()).pages, 3);
            QTest::mouseClick(child<QPushButton>(d, MergeDialogControls::Close), Qt::LeftButton);
            ran = true;
        });
        command->trigger();
    }
    // Shows that the handler ran to its end, without which the checks in it would prove nothing.
    EXPECT_TRUE(ran);
    // The card itself keeps its fields.
    EXPECT_EQ(state.Document.ItemTable[1].Text, QStringLiteral("{氏名}"));
    // Stepping through rows and printing fill in values for display and output only; the card must
    // not end up counted as changed.
    EXPECT_EQ(state.Document.Modified, 0);
}

// With "長すぎる行は長体で収める" the long name is condensed to end inside the card: the card shown
// is narrower, the print asks nothing. The choice is there again at the next merge.
TEST_F(MergeCommand, CondensingFitsTheLongNameAndIsRememberedForTheNextMerge) {
    dialogs.chooseOpenPath(tablePath());
    QImage full, condensed;
    {
        const ModalAnswer answer = WhenShown<QDialog>(MergeDialogControls::Form, [&](QDialog& d) {
            auto& merge = static_cast<MergeDialog&>(d);
            QCheckBox* condense = child<QCheckBox>(d, MergeDialogControls::Condense);
            QSpinBox* minimum = child<QSpinBox>(d, MergeDialogControls::CondenseMinimum);
            EXPECT_EQ(condense->text(), QStringLiteral("長すぎる行は長体で収める"));
            EXPECT_FALSE(condense->isChecked());
            // The minimum has a value even while condensing is off; the field is merely disabled
            // until the box is checked.
            EXPECT_EQ(minimum->value(), 70);
            EXPECT_FALSE(minimum->isEnabled());
            QTest::mouseClick(child<QPushButton>(d, MergeDialogControls::ChooseData),
                              Qt::LeftButton);
            child<QScrollBar>(d, MergeDialogControls::RowScroll)->setValue(3);
            // Taken before the box is checked, so that the two pictures show the same row and
            // differ by the condensing alone.
            full = merge.previewSurface().image();
            condense->setChecked(true);
            EXPECT_TRUE(minimum->isEnabled());
            condensed = merge.previewSurface().image();
            if (qEnvironmentVariableIsSet("TAVRIN_SHOTS"))
                d.grab().save(qEnvironmentVariable("TAVRIN_SHOTS") + "/merge-condensed.png");
            // The long name alone: it fits now, so nothing is asked.
            child<QSpinBox>(d, MergeDialogControls::FirstRow)->setValue(4);
            QTest::mouseClick(child<QPushButton>(d, MergeDialogControls::Print), Qt::LeftButton);
            // The same row brought up the question in the test before. Its absence here shows that
            // the overflow check measures the condensed line and not the original one.
            EXPECT_TRUE(prompter.messages().empty()) << prompter.texts().join('\n').toStdString();
            EXPECT_EQ(PdfPages::read(pdf()).pages, 1);
            // A minimum above what the name needs leaves it sticking out.
            minimum->setValue(95);
            prompter.answer(Answer::No);
            QTest::mouseClick(child<QPushButton>(d, MergeDialogControls::Print), Qt::LeftButton);
            ASSERT_EQ(prompter.messages().size(), 1u);
            EXPECT_TRUE(prompter.messages()[0].text.startsWith(
                QStringLiteral("名刺からはみ出す行が1行あります。")));
            // 80 differs from the initial 70 and from the 95 tried above, so finding it later
            // proves that the last value was kept. The dialog is closed with reject(), which must
            // store the choice too.
            minimum->setValue(80);
            d.reject();
        });
        window->command(QStringLiteral("prtMerge"))->trigger();
    }
    // The pictures stay null if the handler never ran or stopped early; the measurements below
    // would then divide by zero or prove nothing.
    ASSERT_FALSE(full.isNull());
    // The card shown with the name condensed: the right end of the line moved left, the rest
    // of the card stands where it was.
    auto rightmostInk = [](const QImage& image, int top, int bottom) {
        for (int x = image.width() - 1; x >= 0; --x)
            for (int y = top; y < bottom; ++y)
                if (qGray(image.pixel(x, y)) < 128) return x;
        return -1;
    };
    // The picture is one card wide, so its width over the card's width in millimetres gives the
    // scale.
    const double pxPerMm = full.width() / double(state.Sheet.CellWidth);
    // The name stands at 8 mm and the next item begins at 20 mm, so a band from 8 to 12 mm holds
    // the name alone. At 4 pixels to the millimetre, for instance, it would be pixel rows 32 to
    // 47.
    const int top = static_cast<int>(8 * pxPerMm), bottom = static_cast<int>(12 * pxPerMm);
    // Uncondensed, the name is cut off by the edge, so its ink reaches the last two pixel columns.
    EXPECT_GE(rightmostInk(full, top, bottom), full.width() - 2);
    EXPECT_LT(rightmostInk(condensed, top, bottom), condensed.width() - 2);
    // The condensed name has to end inside the card but within 2 mm of the edge: it is narrowed as
    // far as needed and not simply down to the minimum.
    EXPECT_GT(rightmostInk(condensed, top, bottom), condensed.width() - 2 * pxPerMm);

    Preferences remembered;
    // Reads the file itself, which separates what was stored from what the open program merely
    // still has in memory.
    ASSERT_EQ(ReadPreferencesFile(dir.path() + "/tavrin-preferences.json", remembered),
              PreferencesParse::Read);
    EXPECT_TRUE(remembered.CondenseLongLines);
    EXPECT_EQ(remembered.CondenseMinimumPercent, 80);
    {
        // No file is chosen this time: the condensing choice belongs to the program and must show
        // before there is a table.
        const ModalAnswer answer = WhenShown<QDialog>(MergeDialogControls::Form, [&](QDialog& d) {
            EXPECT_TRUE(child<QCheckBox>(d, MergeDialogControls::Condense)->isChecked());
            EXPECT_EQ(child<QSpinBox>(d, MergeDialogControls::CondenseMinimum)->value(), 80);
            d.reject();
        });
        window->command(QStringLiteral("prtMerge"))->trigger();
    }
}

// The print preview of a merge steps through every page of the chosen rows.
TEST_F(MergeCommand, ThePreviewStepsThroughEveryPageOfTheMerge) {
    dialogs.chooseOpenPath(tablePath());
    // Declared outside both handlers and compared after the dialogs are closed. If either handler
    // stops early the list is too short, so no separate flag is needed.
    QStringList labels;
    {
        const ModalAnswer answer = WhenShown<QDialog>(MergeDialogControls::Form, [&](QDialog& d) {
            QPushButton* preview = child<QPushButton>(d, MergeDialogControls::Preview);
            EXPECT_FALSE(preview->isEnabled());  // no table yet
            QTest::mouseClick(child<QPushButton>(d, MergeDialogControls::ChooseData),
                              Qt::LeftButton);
            // The preview follows the same rule as printing: it becomes available once a usable
            // table is loaded.
            EXPECT_TRUE(preview->isEnabled());
            QRadioButton* perSheet = child<QRadioButton>(d, MergeDialogControls::PerSheet);
            QTest::mouseClick(perSheet, Qt::LeftButton, {}, QPoint(6, perSheet->height() / 2));
            child<QSpinBox>(d, MergeDialogControls::LastRow)
                ->setValue(3);  // rows 1 to 3: three sheets
            // A second answer set up inside the first, because the preview opens as a modal dialog
            // on top of the merge dialog. The outer handler waits at the click below until this
            // one has closed the preview.
            const ModalAnswer shown = WhenShown<SheetPreviewDialog>(
                SheetPreviewDialogControls::Form, [&](SheetPreviewDialog& p) {
                    QLabel* page = p.findChild<QLabel*>(
                        QString::fromLatin1(SheetPreviewDialogControls::PageLabel));
                    auto* previous = p.findChild<QPushButton*>(
                        QString::fromLatin1(SheetPreviewDialogControls::PreviousPage));
                    auto* next = p.findChild<QPushButton*>(
                        QString::fromLatin1(SheetPreviewDialogControls::NextPage));
                    ASSERT_TRUE(page && previous && next);
                    labels.append(page->text());
                    // The ends do not wrap round: there is no way back from the first page and
                    // none forward from the last.
                    EXPECT_FALSE(previous->isEnabled());
                    QTest::mouseClick(next, Qt::LeftButton);
                    labels.append(page->text());
                    if (qEnvironmentVariableIsSet("TAVRIN_SHOTS")) {
                        // Has the preview drawn for the current page before the picture is taken;
                        // only the saved picture needs it.
                        p.preview().updatePreview();
                        p.grab().save(qEnvironmentVariable("TAVRIN_SHOTS") +
                                      "/preview-merge-page-2.png");
                    }
                    QTest::mouseClick(next, Qt::LeftButton);
                    labels.append(page->text());
                    EXPECT_FALSE(next->isEnabled());
                    QTest::mouseClick(previous, Qt::LeftButton);
                    labels.append(page->text());
                    // The page index counts from 0, so page 1 is the one labelled 2 / 3.
                    EXPECT_EQ(p.currentPage(), 1);
                    p.reject();
                });
            QTest::mouseClick(preview, Qt::LeftButton);
            d.reject();
        });
        window->command(QStringLiteral("prtMerge"))->trigger();
    }
    EXPECT_EQ(labels, QStringList({"1 / 3", "2 / 3", "3 / 3", "2 / 3"}));
    EXPECT_FALSE(QFile::exists(pdf()));  // a preview prints nothing
    EXPECT_TRUE(prompter.messages().empty()) << prompter.texts().join('\n').toStdString();
}

// A table that cannot be read, or lacks a column the card names, is reported and leaves the
// dialog as it was: without a table and nothing to print, or with the table it had. Closing
// lets go of the table.
TEST_F(MergeCommand, ATableItCannotUseIsReportedAndLeavesTheDialogAsItWas) {
    QFile broken(dir.path() + "/broken.csv");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("氏名,部署\r\n山田,営業\r\n");
    // Closing puts the rows on disk; the dialog opens the file by its path and would otherwise
    // find it empty or incomplete.
    broken.close();
    // One path is used up by each click on the choose button, so the order of these four lines is
    // the order of events below: unreadable, lacking a column, good, and lacking a column again.
    dialogs.chooseOpenPath(dir.path() + "/none.csv");
    dialogs.chooseOpenPath(broken.fileName());
    dialogs.chooseOpenPath(tablePath());
    dialogs.chooseOpenPath(broken.fileName());
    {
        const ModalAnswer answer = WhenShown<QDialog>(MergeDialogControls::Form, [&](QDialog& d) {
            auto& merge = static_cast<MergeDialog&>(d);
            // The card with its fields unfilled, kept to show that a refused table does not alter
            // the preview.
            const QImage empty = merge.previewSurface().image();
            // Two refusals for two different reasons: the first file does not exist, the second
            // has 部署 where the card needs 会社. Both must leave the same empty dialog.
            for (int refused = 0; refused < 2; ++refused) {
                QTest::mouseClick(child<QPushButton>(d, MergeDialogControls::ChooseData),
                                  Qt::LeftButton);
                EXPECT_FALSE(merge.table().has_value());
                EXPECT_FALSE(child<QPushButton>(d, MergeDialogControls::Print)->isEnabled());
                EXPECT_EQ(child<QLabel>(d, MergeDialogControls::DataFile)->text(),
                          QStringLiteral("（差し込みデータがありません）"));
                EXPECT_EQ(child<QListWidget>(d, MergeDialogControls::Columns)->count(), 0);
                EXPECT_TRUE(merge.previewSurface().image() == empty);
            }
            QTest::mouseClick(child<QPushButton>(d, MergeDialogControls::ChooseData),
                              Qt::LeftButton);
            ASSERT_TRUE(merge.table().has_value());
            const QImage first = merge.previewSurface().image();
            // The bad file again, this time with a good table loaded. Had the dialog dropped the
            // old table before testing the new one, the name, row count and preview checked below
            // would be lost.
            QTest::mouseClick(child<QPushButton>(d, MergeDialogControls::ChooseData),
                              Qt::LeftButton);
            ASSERT_TRUE(merge.table().has_value());
            EXPECT_EQ(merge.table()->FileName, tablePath());
            EXPECT_EQ(child<QLabel>(d, MergeDialogControls::DataFile)->text(), tablePath());
            EXPECT_EQ(child<QLabel>(d, MergeDialogControls::RowCount)->text(),
                      QStringLiteral("4件"));
            EXPECT_EQ(child<QListWidget>(d, MergeDialogControls::Columns)->count(), 2);
            EXPECT_TRUE(child<QPushButton>(d, MergeDialogControls::Print)->isEnabled());
            EXPECT_TRUE(merge.previewSurface().image() == first);
            d.reject();
            // The dialog object still exists here, so it is the closing that releases the table
            // and not the destructor.
            EXPECT_FALSE(merge.table().has_value());
        });
        window->command(QStringLiteral("prtMerge"))->trigger();
    }
    const QString missing = QStringLiteral("差し込みデータに列「会社」がありません。(2)\r") +
                            broken.fileName() + QStringLiteral("：1行目");
    // Comparing the whole list checks the order as well, and that loading the good table in
    // between reported nothing.
    EXPECT_EQ(prompter.texts(),
              QStringList({QStringLiteral("差し込みデータのファイルを読めません。\r") + dir.path() +
                               "/none.csv",
                           missing, missing}));
    EXPECT_FALSE(QFile::exists(pdf()));
}

// Without any printer the merge asks the print command's question and can go to a PDF file.
TEST_F(MergeCommand, WithoutAnyPrinterTheMergeCanGoToAPdfFile) {
    // Both have to be replaced: the list so that no printer is found, and the factory so that the
    // fixture's PDF printer does not step in.
    window->setPrinterList(std::make_unique<FixedPrinterList>());
    window->setPrinterFactory({});
    // Differs from the fixture's path, so the page count at the end can only come from the file
    // chosen in the save dialog.
    const QString chosen = dir.path() + "/team.pdf";
    dialogs.chooseOpenPath(tablePath());
    // The question comes first and the save dialog only after Yes, so both replies have to be
    // waiting before the print click.
    prompter.answer(Answer::Yes);
    dialogs.chooseSavePath(chosen);
    {
        const ModalAnswer answer = WhenShown<QDialog>(MergeDialogControls::Form, [&](QDialog& d) {
            QTest::mouseClick(child<QPushButton>(d, MergeDialogControls::ChooseData),
                              Qt::LeftButton);
            child<QSpinBox>(d, MergeDialogControls::LastRow)->setValue(3);
            QTest::mouseClick(child<QPushButton>(d, MergeDialogControls::Print), Qt::LeftButton);
            d.reject();
        });
        window->command(QStringLiteral("prtMerge"))->trigger();
    }
    EXPECT_EQ(prompter.texts(),
              QStringList{QStringLiteral(
                  "使用できるプリンターがありません。\rPDFファイルに印刷しますか？")});
    EXPECT_EQ(PdfPages::read(chosen).pages, 1);
}

// A card with a back merges each page of fronts followed by its backs, the back page moved by
// the kept back offset.
TEST_F(MergeCommand, TheBackPagesAreMovedByTheKeptBackOffset) {
    // ItemTable holds the side being shown. The new item is therefore added and filled in while
    // the back is up, and the front is brought up again before the layout is redone; entry 1 of
    // the front is a different item.
    state.Document.ShowSide(true);
    state.Document.AppendItem();
    CardItem& back = state.Document.ItemTable[1];
    back.X = Cell::integer(10);
    back.Y = Cell::integer(20);
    back.Text = QStringLiteral("裏");
    state.Document.ShowSide(false);
    QtSurface measuring;
    LayoutItems(state.Document, *state.Layout, measuring, prompter);
    // Runs one complete merge and returns where the back's character stands on the second page, or
    // a null rectangle if it is not there. It queues its own file path, because each run uses one
    // up.
    const auto merge = [&] {
        dialogs.chooseOpenPath(tablePath());
        const ModalAnswer answer = WhenShown<QDialog>(MergeDialogControls::Form, [&](QDialog& d) {
            QTest::mouseClick(child<QPushButton>(d, MergeDialogControls::ChooseData),
                              Qt::LeftButton);
            child<QSpinBox>(d, MergeDialogControls::LastRow)->setValue(2);
            QTest::mouseClick(child<QPushButton>(d, MergeDialogControls::Print), Qt::LeftButton);
            d.reject();
        });
        window->command(QStringLiteral("prtMerge"))->trigger();
        // Two rows share one sheet, which gives one page of fronts and one of backs. Both runs
        // write the same file, so the second result replaces the first.
        EXPECT_EQ(PdfPages::read(pdf()).pages, 2);
        for (const PdfCharacter& c : PdfCharactersOn(pdf(), 2))
            if (c.text == QStringLiteral("裏")) return c.box;
        return QRectF();
    };
    const QRectF was = merge();
    // A null rectangle would turn the differences below into plain coordinates.
    ASSERT_FALSE(was.isNull());
    state.UserSheets.Duplex = {false, 1, 0.5};
    const QRectF is = merge();
    // The offset's two numbers are the moves to the right and down. Only the difference between
    // the runs is compared, so the check does not depend on where the character stands on the
    // page.
    EXPECT_NEAR(is.left() - was.left(), 1, 0.05);
    EXPECT_NEAR(is.top() - was.top(), 0.5, 0.05);
    EXPECT_TRUE(prompter.messages().empty());
}

// A copies column and a serial number: the pages and cards follow the column, the card shown
// carries its row's first number, and a value that is no number of cards is reported when the
// column is chosen and when printing, naming the row, and prints nothing.
TEST_F(MergeCommand, CopiesFromAColumnAndSerialNumbers) {
    // Becomes item 4 of the card, the one for which cardOf takes its number. The field gives three
    // digits: the fourth card reads No.004.
    AddTestItem(state.Document, KindText, 5, 30, QStringLiteral("No.{連番:1:1:3}"));
    QtSurface measuring;
    LayoutItems(state.Document, *state.Layout, measuring, prompter);
    const QString table = dir.path() + "/copies.csv";
    QFile file(table);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 3 and 12 are usable numbers of copies and x is not; it stands in the last row, so a shorter
    // range can leave it out.
    file.write("氏名,会社,枚数\r\n山田花子,東亜商事,3\r\n鈴木一郎,北辰,12\r\n佐藤美咲,南洋,x\r\n");
    file.close();
    dialogs.chooseOpenPath(table);
    const QString bad = QStringLiteral("枚数「x」は1以上の整数ではありません。\r") + table +
                        QStringLiteral("：4行目、3列目「枚数」");
    bool ran = false;
    {
        const ModalAnswer answer = WhenShown<QDialog>(MergeDialogControls::Form, [&](QDialog& d) {
            auto& merge = static_cast<MergeDialog&>(d);
            QTest::mouseClick(child<QPushButton>(d, MergeDialogControls::ChooseData),
                              Qt::LeftButton);
            QComboBox* copies = child<QComboBox>(d, MergeDialogControls::CopiesColumn);
            // The three columns of the table and, in front of them, the entry for no column.
            ASSERT_EQ(copies->count(), 4);
            EXPECT_EQ(copies->itemText(0), QStringLiteral("（なし：1件1枚）"));
            QLabel* pages = child<QLabel>(d, MergeDialogControls::Pages);
            // With no column chosen the x is ordinary text, so three rows are three cards on one
            // page.
            EXPECT_EQ(pages->text(), QStringLiteral("（3件、1ページ）"));
            // Chosen as a user does, from the keyboard: the last column.
            copies->setFocus();
            QTest::keyClick(copies, Qt::Key_End);
            ASSERT_EQ(copies->currentText(), QStringLiteral("枚数"));
            // The default range takes in row 3, so the bad value is reported at once. The page
            // label then asks for the numbers to be checked, since no count can be given.
            EXPECT_EQ(prompter.texts(), QStringList{bad});
            EXPECT_EQ(pages->text(), QStringLiteral("（枚数を確かめてください）"));
            QTest::mouseClick(child<QPushButton>(d, MergeDialogControls::Print), Qt::LeftButton);
            // Printing checks again and reports a second time instead of relying on the earlier
            // message.
            EXPECT_EQ(prompter.texts(), QStringList({bad, bad}));
            EXPECT_FALSE(QFile::exists(pdf()));

            child<QSpinBox>(d, MergeDialogControls::LastRow)->setValue(2);
            // Ending the range at row 2 leaves the x outside it, and the counts are back: 3 + 12 =
            // 15 cards, which at ten to a sheet need two pages.
            EXPECT_EQ(pages->text(), QStringLiteral("（2件、15枚、2ページ）"));
            // 鈴木一郎's first card is the fourth.
            child<QScrollBar>(d, MergeDialogControls::RowScroll)->setValue(1);
            EXPECT_EQ(merge.previewSurface().image(),
                      cardOf(QStringLiteral("鈴木一郎"), QStringLiteral("北辰"),
                             QStringLiteral("No.004")));
            if (qEnvironmentVariableIsSet("TAVRIN_SHOTS"))
                d.grab().save(qEnvironmentVariable("TAVRIN_SHOTS") + "/merge-dialog-copies.png");
            QTest::mouseClick(child<QPushButton>(d, MergeDialogControls::Print), Qt::LeftButton);
            EXPECT_EQ(PdfPages::read(pdf()).pages, 2);
            // Removed so that the page count after the next print is sure to belong to that print.
            QFile::remove(pdf());

            // A sheet per person: whole sheets, 1 for three cards and 2 for twelve.
            QRadioButton* perSheet = child<QRadioButton>(d, MergeDialogControls::PerSheet);
            QTest::mouseClick(perSheet, Qt::LeftButton, {}, QPoint(6, perSheet->height() / 2));
            // Each row's copies are rounded up to full sheets: 3 become 10 and 12 become 20, so 30
            // cards on 3 pages.
            EXPECT_EQ(pages->text(), QStringLiteral("（2件、30枚、3ページ）"));
            // The extra cards take numbers as well: the first row now uses 1 to 10, so the second
            // row starts at 11. The preview follows the change of layout without the row being
            // chosen again.
            EXPECT_EQ(merge.previewSurface().image(),
                      cardOf(QStringLiteral("鈴木一郎"), QStringLiteral("北辰"),
                             QStringLiteral("No.011")));
            QTest::mouseClick(child<QPushButton>(d, MergeDialogControls::Print), Qt::LeftButton);
            EXPECT_EQ(PdfPages::read(pdf()).pages, 3);

            // Back to one card a row.
            QTest::keyClick(copies, Qt::Key_Home);
            // A sheet per person is still chosen, so two rows are two pages. The number of cards
            // is left out of the label when no column gives it.
            EXPECT_EQ(pages->text(), QStringLiteral("（2件、2ページ）"));
            d.reject();
            ran = true;
        });
        window->command(QStringLiteral("prtMerge"))->trigger();
    }
    EXPECT_TRUE(ran);
    // Still the two messages from before: after the range was shortened nothing more was reported,
    // neither by the changes nor by the two prints.
    EXPECT_EQ(prompter.texts(), QStringList({bad, bad}));
}

// The print command and its preview refuse a card with a serial number: only a merge numbers
// cards.
TEST_F(MergeCommand, PlainPrintingRefusesACardWithASerialNumber) {
    // Comes after the fixture's three items, which is why the message names item 4.
    AddTestItem(state.Document, KindText, 5, 30, QStringLiteral("No.{連番}"));
    for (const char* command : {"prtTavrin", "prtPreview"}) {
        SCOPED_TRACE(command);
        // Messages pile up over the rounds; clearing them lets each command be held to exactly
        // one.
        prompter.clear();
        // No answer for a modal dialog is set up here: the refusal has to come before the preview
        // opens, or the trigger would wait for someone to close it.
        window->command(QString::fromLatin1(command))->trigger();
        ASSERT_EQ(prompter.messages().size(), 1u);
        EXPECT_TRUE(prompter.messages()[0].text.startsWith(
            QStringLiteral("名刺に連番「{連番}」があります。(4)\r")));
        EXPECT_EQ(prompter.messages()[0].title, QStringLiteral("印刷"));
        EXPECT_FALSE(QFile::exists(pdf()));
    }
}

// A workbook's sheets in the sheet choice: the dialog opens at the first that has the card's
// columns, shows another when it is chosen, and keeps the sheet it shows when the one chosen
// lacks a column.
TEST_F(MergeCommand, ChoosesTheSheetOfAWorkbook) {
    // Builds the XML of one sheet; each string is a row, and its commas separate the cells. The
    // values go in unescaped, so they may contain neither commas nor characters special to XML.
    auto table = [](const char* name, std::initializer_list<const char*> cells) {
        QByteArray xml = QByteArray("<table:table table:name=\"") + name + "\">";
        for (const char* row : cells) {
            xml += "<table:table-row>";
            for (const QByteArray& value : QByteArray(row).split(','))
                xml += "<table:table-cell><text:p>" + value + "</text:p></table:table-cell>";
            xml += "</table:table-row>";
        }
        return xml + "</table:table>";
    };
    const QString path = dir.path() + "/book.ods";
    // The first sheet lacks 氏名, the second fits the card, and the third fits too but has its
    // columns the other way round.
    WriteTestFile(path,
                  OdsBytes(table("取引先", {"会社", "東亜商事"}) +
                           table("社員", {"氏名,会社", "山田花子,東亜商事", "鈴木一郎,北辰"}) +
                           table("役員", {"会社,氏名", "南洋物産,佐藤美咲"})));
    dialogs.chooseOpenPath(path);
    {
        const ModalAnswer answer = WhenShown<QDialog>(MergeDialogControls::Form, [&](QDialog& d) {
            auto& merge = static_cast<MergeDialog&>(d);
            auto* sheets = child<QComboBox>(d, MergeDialogControls::Sheet);
            // With no file loaded there is nothing to choose between.
            EXPECT_FALSE(sheets->isEnabled());
            QTest::mouseClick(child<QPushButton>(d, MergeDialogControls::ChooseData),
                              Qt::LeftButton);
            ASSERT_TRUE(merge.table().has_value());
            ASSERT_EQ(sheets->count(), 3);
            EXPECT_TRUE(sheets->isEnabled());
            // Opening passes over 取引先, which lacks a column, and takes the next sheet. This
            // happens without a message, as the single text expected at the end shows.
            EXPECT_EQ(sheets->currentText(), QStringLiteral("社員"));
            EXPECT_EQ(child<QLabel>(d, MergeDialogControls::RowCount)->text(),
                      QStringLiteral("2件"));
            EXPECT_EQ(merge.previewSurface().image(),
                      cardOf(QStringLiteral("山田花子"), QStringLiteral("東亜商事")));

            sheets->setFocus();
            QTest::keyClick(sheets, Qt::Key_Down);
            EXPECT_EQ(sheets->currentText(), QStringLiteral("役員"));
            // The columns are swapped here, yet the card below has name and company in their
            // proper places: fields are matched by column name and not by position.
            EXPECT_EQ(merge.table()->Columns, QStringList({"会社", "氏名"}));
            EXPECT_EQ(child<QLabel>(d, MergeDialogControls::RowCount)->text(),
                      QStringLiteral("1件"));
            EXPECT_EQ(merge.previewSurface().image(),
                      cardOf(QStringLiteral("佐藤美咲"), QStringLiteral("南洋物産")));

            // Home picks 取引先, which cannot be used. The choice has to jump back to 役員, or the box
            // would name one sheet while the table came from another.
            QTest::keyClick(sheets, Qt::Key_Home);
            EXPECT_EQ(sheets->currentText(), QStringLiteral("役員"));
            EXPECT_EQ(merge.table()->Columns, QStringList({"会社", "氏名"}));
            d.reject();
        });
        window->command(QStringLiteral("prtMerge"))->trigger();
    }
    // The (1) is the first item that needs 氏名; the QR code needs it too, but one missing column
    // gives one message. For a workbook the place includes the sheet's name as well as the line.
    EXPECT_EQ(prompter.texts(),
              QStringList{QStringLiteral("差し込みデータに列「氏名」がありません。(1)\r%1：シート"
                                         "「取引先」、1行目")
                              .arg(path)});
}

}  // namespace
