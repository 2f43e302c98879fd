// A two-sided card printed to a PDF file and to a printer that prints one side, read back as a
// user would: the back page follows the front page and each back lies behind its front.
#include "document/CardDocument.h"
#include "document/CharLayout.h"
#include "document/MergeData.h"
#include "drawing/QtSurface.h"
#include "output/DuplexGeometry.h"
#include "output/MergePrinting.h"
#include "output/SheetLayout.h"
#include "output/TwoSidedPrinting.h"
#include "output/UserSheetLayout.h"
#include "pictures/PictureFinder.h"
#include "printing/QtPrinter.h"
#include "support/PdfPages.h"
#include "support/RecordingSurface.h"
#include "support/ScriptedPrompter.h"
#include "support/TestCards.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The front's line and the back's, at different places of the card.
constexpr double kFrontX = 5, kFrontY = 10;
constexpr double kBackX = 30, kBackY = 25;

class TwoSidedPrint : public ::testing::Test {
protected:
    QTemporaryDir dir;
    CardDocument doc;
    QtSurface measuring;
    ScriptedPrompter prompter;

    void SetUp() override {
        doc.ResetAllItems();
        AddTestItem(doc, KindText, kFrontX, kFrontY, QStringLiteral("表"));
        doc.ShowSide(true);
        AddTestItem(doc, KindText, kBackX, kBackY, QStringLiteral("裏"));
        // The window shows the back: printing still prints the front first.
    }

    QString print(const SheetLayout& sheet, const DuplexPrint& duplex,
                  const PrinterOffset& offset = {}) {
        const QString pdf = dir.filePath(QStringLiteral("card.pdf"));
        QtPrinter printer(QtPrinter::Destination::PdfFile, pdf);
        EXPECT_TRUE(PrintTwoSidedCardSheet(PrintableSidesOf(doc, measuring), duplex, sheet, offset,
                                           printer, prompter, PictureFinder()))
            << prompter.texts().join(QLatin1Char('\n')).toStdString();
        return pdf;
    }
};

// The box of the character `text` on `page` nearest to (x, y) mm.
std::optional<QRectF> nearest(const std::vector<PdfCharacter>& page, const QString& text, double x,
                              double y) {
    std::optional<QRectF> best;
    double bestDistance = 1e9;
    for (const PdfCharacter& c : page) {
        if (c.text != text) continue;
        const double d = std::hypot(c.box.left() - x, c.box.top() - y);
        if (d < bestDistance) {
            bestDistance = d;
            best = c.box;
        }
    }
    return best;
}

int count(const std::vector<PdfCharacter>& page, const QString& text) {
    return static_cast<int>(std::count_if(page.begin(), page.end(),
                                          [&](const PdfCharacter& c) { return c.text == text; }));
}

// Built-in sheets and a user's sheet of unequal margins, first and last cell, over either edge,
// with and without a back offset and a printer offset: the back line lands where the front line's
// cell has its back, moved by both offsets, to 0.1 mm.
TEST_F(TwoSidedPrint, EachBackLandsBehindItsFront) {
    struct Case {
        const char* name;
        SheetLayout sheet;
        DuplexEdge edge;
        BackOffset back;
        PrinterOffset printer;
    };
    PrinterOffset shifted;
    shifted.Px = 2;
    shifted.Py = -1.5;
    // A user's sheet whose cards stand nearer the left and the top edge than the right and the
    // bottom one: a back left where its front is would miss it over either edge.
    UserSheet uneven;
    uneven.MarginLeft = 6;
    uneven.MarginTop = 20;
    uneven.PitchX = 94;
    uneven.PitchY = 56;
    const Case cases[] = {
        {"type 3", SheetLayoutOf(3), DuplexEdge::Long, {}, {}},
        {"type 3", SheetLayoutOf(3), DuplexEdge::Short, {}, {}},
        {"type 1", SheetLayoutOf(1), DuplexEdge::Long, {1.5, -0.5}, {}},
        {"type 1", SheetLayoutOf(1), DuplexEdge::Short, {-1, 2}, shifted},
        {"type 7", SheetLayoutOf(7), DuplexEdge::Long, {0.5, 0.5}, shifted},
        {"uneven", SheetLayoutOf(uneven), DuplexEdge::Long, {}, {}},
        {"uneven", SheetLayoutOf(uneven), DuplexEdge::Short, {-0.5, 1}, shifted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.name << " edge " << (c.edge == DuplexEdge::Long ? "long" : "short")
                     << " back " << c.back.Dx << "," << c.back.Dy);
        const SheetLayout& sheet = c.sheet;
        const QString pdf = print(sheet, {PrintedSides::Both, c.edge, c.back}, c.printer);
        ASSERT_EQ(PdfPages::read(pdf).pages, 2);
        const std::vector<PdfCharacter> front = PdfCharactersOn(pdf, 1);
        const std::vector<PdfCharacter> back = PdfCharactersOn(pdf, 2);
        EXPECT_EQ(count(front, QStringLiteral("裏")), 0);
        EXPECT_EQ(count(back, QStringLiteral("表")), 0);
        EXPECT_EQ(count(back, QStringLiteral("裏")), sheet.Rows * sheet.Columns);
        // Where the line's box sits from its item's place, measured on the front's first cell.
        const double fx = CellOriginX(sheet, 0, c.printer), fy = CellOriginY(sheet, 0, c.printer);
        const std::optional<QRectF> first =
            nearest(front, QStringLiteral("表"), fx + kFrontX, fy + kFrontY);
        ASSERT_TRUE(first);
        const double dx = first->left() - (fx + kFrontX), dy = first->top() - (fy + kFrontY);
        for (const auto& [col, row] :
             {std::pair{0, 0}, std::pair{sheet.Columns - 1, sheet.Rows - 1}}) {
            const PagePoint b = BackCellOrigin(sheet, col, row, c.edge);
            const double x = b.X + c.printer.Px + c.back.Dx + kBackX + dx;
            const double y = b.Y + c.printer.Py + c.back.Dy + kBackY + dy;
            const std::optional<QRectF> got = nearest(back, QStringLiteral("裏"), x, y);
            ASSERT_TRUE(got);
            EXPECT_NEAR(got->left(), x, 0.1) << "cell " << col << "," << row;
            EXPECT_NEAR(got->top(), y, 0.1) << "cell " << col << "," << row;
        }
    }
}

// The frames of a sheet that has them stand around each back cell on the back page, so that,
// held to a light, each back's frame lies on its front's.
TEST_F(TwoSidedPrint, TheBackPageFramesItsBackCells) {
    UserSheet framed;
    framed.MarginLeft = 6;
    framed.MarginTop = 20;
    framed.PrintedMarks = UserSheet::Marks::FrameLines;
    const SheetLayout sheet = SheetLayoutOf(framed);
    for (const DuplexEdge edge : {DuplexEdge::Long, DuplexEdge::Short}) {
        const QString pdf = print(sheet, {PrintedSides::Both, edge, {}});
        const QImage back = RenderPdfPage(pdf, 100, dir.filePath(QStringLiteral("back")), 2);
        ASSERT_FALSE(back.isNull());
        const PagePoint b = BackCellOrigin(sheet, 0, 0, edge);
        const PagePoint f = FrontCellOrigin(sheet, 0, 0);
        // The edge that changes place as the sheet turns: the cell's left edge over the long
        // edge, its top edge over the short one. Dashed, so looked for along a few mm of it.
        const auto inkAlongEdge = [&](PagePoint corner) {
            for (double d = 20; d < 30; d += 0.5) {
                const bool ink = edge == DuplexEdge::Long
                                     ? InkNear(back, corner.X, corner.Y + d, 100)
                                     : InkNear(back, corner.X + d, corner.Y, 100);
                if (ink) return true;
            }
            return false;
        };
        EXPECT_TRUE(inkAlongEdge(b));
        // Where the front's frame is, no back frame is.
        EXPECT_FALSE(inkAlongEdge(f));
    }
}

// One side asked for: one page of that side. A card without a back prints its front alone
// when both are asked for, and nothing when only the back is.
TEST_F(TwoSidedPrint, OneSideIsOnePage) {
    const SheetLayout sheet = SheetLayoutOf(3);
    for (const auto& [sides, shown] : {std::pair{PrintedSides::Front, QStringLiteral("表")},
                                       std::pair{PrintedSides::Back, QStringLiteral("裏")}}) {
        const QString pdf = print(sheet, {sides, DuplexEdge::Long, {}});
        EXPECT_EQ(PdfPages::read(pdf).pages, 1);
        const std::vector<PdfCharacter> page = PdfCharactersOn(pdf, 1);
        EXPECT_EQ(count(page, shown), sheet.Rows * sheet.Columns);
        EXPECT_EQ(page.size(), static_cast<std::size_t>(sheet.Rows * sheet.Columns));
    }

    doc.ShowSide(true);
    doc.RemoveItem(1);
    EXPECT_FALSE(doc.HasBack());
    EXPECT_EQ(PdfPages::read(print(sheet, {})).pages, 1);
    QtPrinter printer(QtPrinter::Destination::PdfFile, dir.filePath(QStringLiteral("none.pdf")));
    EXPECT_FALSE(PrintTwoSidedCardSheet(PrintableSidesOf(doc, measuring),
                                        {PrintedSides::Back, DuplexEdge::Long, {}}, sheet, {},
                                        printer, prompter, PictureFinder()));
    EXPECT_EQ(prompter.texts().last(), QStringLiteral("この名刺には裏面がありません。"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.pdf"))));
}

// A printer that prints one side: the fronts are one job, then the user is asked to turn the
// stack over the chosen edge, then the backs are a second job; a No stops before the backs.
TEST_F(TwoSidedPrint, WithoutDuplexTheStackIsTurnedBetweenTwoJobs) {
    const SheetLayout sheet = SheetLayoutOf(3);
    for (const auto& [edge, how] :
         {std::pair{DuplexEdge::Long, QStringLiteral("長い辺で裏返し")},
          std::pair{DuplexEdge::Short, QStringLiteral("短い辺で裏返し")}}) {
        for (const Prompter::Answer answer : {Prompter::Answer::Yes, Prompter::Answer::No}) {
            RecordingPrinter printer;
            prompter.clear();
            prompter.answer(answer);
            const bool printed = PrintTwoSidedCardSheet(PrintableSidesOf(doc, measuring),
                                                        {PrintedSides::Both, edge, {}}, sheet, {},
                                                        printer, prompter, PictureFinder());
            EXPECT_EQ(printed, answer == Prompter::Answer::Yes);
            ASSERT_EQ(prompter.messages().size(), 1u);
            EXPECT_TRUE(prompter.messages()[0].question);
            EXPECT_EQ(prompter.messages()[0].text, TurnTheStackMessage(edge));
            EXPECT_TRUE(TurnTheStackMessage(edge).contains(how));
            // One page in each job: no job of two pages on a one-sided printer.
            EXPECT_EQ(printer.newPages, 0);
            EXPECT_EQ(printer.begun, answer == Prompter::Answer::Yes ? 2 : 1);
            EXPECT_EQ(printer.ended, printer.begun);
        }
    }
}

// A merge of two rows, a sheet each: four pages, each row's front followed by its back, every
// back filled for its own row whichever side holds the field.
TEST_F(TwoSidedPrint, AMergeAlternatesFrontAndBackPagesRowByRow) {
    doc.ShowSide(false);
    doc.ItemTable[1].Text = QStringLiteral("{氏名}");
    doc.ShowSide(true);
    doc.ItemTable[1].Text = QStringLiteral("{英字}");
    MergeData data;
    data.Columns = {QStringLiteral("氏名"), QStringLiteral("英字")};
    data.Rows = {{QStringLiteral("山田"), QStringLiteral("YAMADA")},
                 {QStringLiteral("川上"), QStringLiteral("KAWAKAMI")}};
    const SheetLayout sheet = SheetLayoutOf(3);
    const int cells = sheet.Rows * sheet.Columns;
    const QRectF paper(0, 0, sheet.PageWidth, sheet.PageHeight);
    for (const DuplexEdge edge : {DuplexEdge::Long, DuplexEdge::Short}) {
        const QString pdf = dir.filePath(QStringLiteral("merge.pdf"));
        QtPrinter printer(QtPrinter::Destination::PdfFile, pdf);
        ASSERT_TRUE(PrintTwoSidedMergedSheets(PrintableSidesOf(doc, measuring),
                                              {PrintedSides::Both, edge, {}}, data,
                                              MergeRun(MergeRun::PerPerson::Sheet, 0, 1), sheet, {},
                                              printer, prompter, PictureFinder(), measuring))
            << prompter.texts().join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(PdfPages::read(pdf).pages, 4);
        const QString pages[] = {QStringLiteral("山田"), QStringLiteral("YAMADA"),
                                 QStringLiteral("川上"), QStringLiteral("KAWAKAMI")};
        for (int page = 1; page <= 4; ++page)
            EXPECT_EQ(PdfTextIn(pdf, page, paper), pages[page - 1].repeated(cells))
                << "page " << page;
        // The back of the first cell stands behind it.
        const PagePoint b = BackCellOrigin(sheet, 0, 0, edge);
        EXPECT_EQ(PdfTextIn(pdf, 2, QRectF(b.X + kBackX - 1, b.Y + kBackY - 6, 40, 10)),
                  QStringLiteral("YAMADA"));
    }
}

// A merge on a printer that prints one side: all the fronts as one job, the stack turned, all
// the backs as a second job of as many pages.
TEST_F(TwoSidedPrint, AMergeWithoutDuplexPrintsTheFrontsThenTheBacks) {
    MergeData data;
    data.Columns = {QStringLiteral("氏名")};
    data.Rows = {{QStringLiteral("山田")}, {QStringLiteral("川上")}};
    const SheetLayout sheet = SheetLayoutOf(3);
    for (const Prompter::Answer answer : {Prompter::Answer::Yes, Prompter::Answer::No}) {
        RecordingPrinter printer;
        prompter.clear();
        prompter.answer(answer);
        const bool printed = PrintTwoSidedMergedSheets(
            PrintableSidesOf(doc, measuring), {PrintedSides::Both, DuplexEdge::Short, {}}, data,
            MergeRun(MergeRun::PerPerson::Sheet, 0, 1), sheet, {}, printer, prompter,
            PictureFinder(), measuring);
        EXPECT_EQ(printed, answer == Prompter::Answer::Yes);
        ASSERT_EQ(prompter.messages().size(), 1u);
        EXPECT_EQ(prompter.messages()[0].text, TurnTheStackMessage(DuplexEdge::Short));
        const int jobs = answer == Prompter::Answer::Yes ? 2 : 1;
        EXPECT_EQ(printer.begun, jobs);
        EXPECT_EQ(printer.ended, jobs);
        // Two sheets a job: one page break in each.
        EXPECT_EQ(printer.newPages, jobs);
    }
}

// A merged line of the back that leaves the card is found as one of the front is, and only
// when the back is printed.
TEST_F(TwoSidedPrint, AMergedLineOfTheBackThatSticksOutIsFound) {
    doc.ShowSide(true);
    doc.ItemTable[1].Text = QStringLiteral("{英字}");
    MergeData data;
    data.Columns = {QStringLiteral("英字")};
    data.Rows = {{QStringLiteral("SHORT")},
                 {QStringLiteral("A VERY LONG NAME THAT NO CARD HOLDS")}};
    const SheetLayout sheet = SheetLayoutOf(3);
    const PrintableSides sides = PrintableSidesOf(doc, measuring);
    const MergeRun run(MergeRun::PerPerson::Cell, 0, 1);
    const auto found = [&](PrintedSides printed) {
        return FindStickingOutLinesOfSides(sides, {printed, DuplexEdge::Long, {}}, data, run,
                                           sheet.CellWidth, sheet.CellHeight, measuring, &sheet);
    };
    const std::vector<StickingOutLine> both = found(PrintedSides::Both);
    ASSERT_EQ(both.size(), 1u);
    EXPECT_EQ(both[0].row, 1);
    EXPECT_EQ(both[0].slot, 1);
    EXPECT_EQ(both[0].text, data.Rows[1][0]);
    EXPECT_EQ(found(PrintedSides::Back).size(), 1u);
    EXPECT_TRUE(found(PrintedSides::Front).empty());
}

// The duplex calibration sheet: a front page and a back page, each line of each scale drawn
// where its mark says (the back's moved by its step), read back from the rendered pages.
TEST_F(TwoSidedPrint, TheDuplexCalibrationSheetDrawsEachMarkOnItsPage) {
    constexpr int kDpi = 150;
    for (const DuplexEdge edge : {DuplexEdge::Long, DuplexEdge::Short}) {
        const QString pdf = dir.filePath(QStringLiteral("duplex.pdf"));
        QtPrinter printer(QtPrinter::Destination::PdfFile, pdf);
        ASSERT_TRUE(PrintDuplexCalibrationSheet(edge, {}, printer, prompter));
        ASSERT_EQ(PdfPages::read(pdf).pages, 2);
        const DuplexCalibrationSheet marks = DuplexCalibrationMarks(210, 297, edge);
        for (int page = 1; page <= 2; ++page) {
            const QImage image = RenderPdfPage(pdf, kDpi, dir.filePath(QStringLiteral("p")), page);
            ASSERT_FALSE(image.isNull());
            for (const CalibrationMark& m : page == 1 ? marks.Front : marks.Back) {
                const double x = (m.From.X + m.To.X) / 2, y = (m.From.Y + m.To.Y) / 2;
                EXPECT_TRUE(InkNear(image, x, y, kDpi)) << "page " << page << " " << x << "," << y;
                // A quarter of the pitch aside, across the scale, there is no line.
                const bool across = m.Along == CalibrationMark::Scale::Across;
                EXPECT_FALSE(InkNear(image, x + (across ? kCalibrationPitch / 4 : 0),
                                     y + (across ? 0 : kCalibrationPitch / 4), kDpi))
                    << "page " << page << " " << x << "," << y;
            }
        }
    }
}

}  // namespace
