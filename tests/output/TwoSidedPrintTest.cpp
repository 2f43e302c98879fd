// A two-sided card printed to a PDF file and to a printer that prints one side, read back as a
// user would: the back page follows the front page and each back lies behind its front.
#include "document/CardDocument.h"
#include "document/CharLayout.h"
#include "drawing/QtSurface.h"
#include "output/DuplexGeometry.h"
#include "output/SheetLayout.h"
#include "output/TwoSidedPrinting.h"
#include "pictures/PictureFinder.h"
#include "printing/QtPrinter.h"
#include "support/PdfPages.h"
#include "support/RecordingSurface.h"
#include "support/ScriptedPrompter.h"
#include "support/TestCards.h"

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

// Every sheet type's first and last cell, over either edge, with and without a back offset
// and a printer offset: the back line lands where the front line's cell has its back, moved
// by both offsets, to 0.1 mm.
TEST_F(TwoSidedPrint, EachBackLandsBehindItsFront) {
    struct Case {
        int sheetType;
        DuplexEdge edge;
        BackOffset back;
        PrinterOffset printer;
    };
    PrinterOffset shifted;
    shifted.Px = 2;
    shifted.Py = -1.5;
    const Case cases[] = {
        {3, DuplexEdge::Long, {}, {}},
        {3, DuplexEdge::Short, {}, {}},
        {1, DuplexEdge::Long, {1.5, -0.5}, {}},
        {1, DuplexEdge::Short, {-1, 2}, shifted},
        {7, DuplexEdge::Long, {0.5, 0.5}, shifted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sheet " << c.sheetType << " edge "
                                        << (c.edge == DuplexEdge::Long ? "long" : "short")
                                        << " back " << c.back.Dx << "," << c.back.Dy);
        const SheetLayout sheet = SheetLayoutOf(c.sheetType);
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

}  // namespace
