#include "output/DuplexGeometry.h"
#include "output/UserSheetLayout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A user's A4 sheet whose margins differ on every side: 10 mm left and 14 mm right, 5 mm top
// and 9 mm bottom, with gaps of 4 and 2 mm between its 91 x 55 mm cards.
UserSheet unevenSheet() {
    UserSheet s;
    s.Name = QStringLiteral("uneven");
    s.CardWidth = 91;
    s.CardHeight = 55;
    s.Columns = 2;
    s.Rows = 5;
    s.MarginLeft = 10;
    s.MarginTop = 5;
    s.PitchX = 95;
    s.PitchY = 57;
    return s;
}

}  // namespace

TEST(DuplexGeometry, EachBackCellLiesBehindItsFrontOnEverySheetOverEitherEdge) {
    struct Case {
        const char* name;
        SheetLayout sheet;
        int col, row;
        PagePoint front, longEdge, shortEdge;
    };
    const SheetLayout uneven = SheetLayoutOf(unevenSheet());
    const Case cases[] = {
        {"Type1First", SheetLayoutOf(1), 0, 0, {8, 20}, {110, 20}, {8, 222}},
        {"Type1Last", SheetLayoutOf(1), 1, 3, {110, 215}, {8, 215}, {110, 27}},
        {"Type2First", SheetLayoutOf(2), 0, 0, {15, 8}, {105, 8}, {15, 236}},
        {"Type2Last", SheetLayoutOf(2), 1, 4, {105, 220}, {15, 220}, {105, 24}},
        {"Type3Middle", SheetLayoutOf(3), 1, 2, {105, 120}, {13, 120}, {105, 122}},
        {"Type4Second", SheetLayoutOf(4), 0, 1, {8, 85}, {110, 85}, {8, 157}},
        {"Type5Bottom", SheetLayoutOf(5), 0, 4, {13, 230}, {105, 230}, {13, 12}},
        {"Type6Right", SheetLayoutOf(6), 1, 0, {105, 7}, {15, 7}, {105, 235}},
        {"Type7Middle", SheetLayoutOf(7), 0, 2, {14, 122}, {105, 122}, {14, 120}},
        // The back of the first card stands 14 mm from the right edge, the right margin.
        {"UnevenFirst", uneven, 0, 0, {10, 5}, {109, 5}, {10, 237}},
        {"UnevenLast", uneven, 1, 4, {105, 233}, {14, 233}, {105, 9}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FrontCellOrigin(c.sheet, c.col, c.row), c.front) << c.name;
        EXPECT_EQ(BackCellOrigin(c.sheet, c.col, c.row, DuplexEdge::Long), c.longEdge) << c.name;
        EXPECT_EQ(BackCellOrigin(c.sheet, c.col, c.row, DuplexEdge::Short), c.shortEdge) << c.name;
    }

    // Every cell of every sheet: the back card's corners are behind the front card's corners.
    std::vector<SheetLayout> sheets{uneven};
    for (int type = kFirstSheetType; type <= kLastSheetType; ++type)
        sheets.push_back(SheetLayoutOf(type));
    for (const SheetLayout& sheet : sheets) {
        for (const DuplexEdge edge : {DuplexEdge::Long, DuplexEdge::Short}) {
            for (int col = 0; col < sheet.Columns; ++col) {
                for (int row = 0; row < sheet.Rows; ++row) {
                    const PagePoint f = FrontCellOrigin(sheet, col, row);
                    const PagePoint b = BackCellOrigin(sheet, col, row, edge);
                    // Turned over the long edge x becomes W - x, over the short edge y H - y.
                    const double frontLeft = f.X, frontRight = f.X + sheet.CellWidth;
                    const double frontTop = f.Y, frontBottom = f.Y + sheet.CellHeight;
                    const double backRight = b.X + sheet.CellWidth;
                    const double backBottom = b.Y + sheet.CellHeight;
                    if (edge == DuplexEdge::Long) {
                        EXPECT_EQ(sheet.PageWidth - backRight, frontLeft);
                        EXPECT_EQ(sheet.PageWidth - b.X, frontRight);
                        EXPECT_EQ(b.Y, frontTop);
                    } else {
                        EXPECT_EQ(sheet.PageHeight - backBottom, frontTop);
                        EXPECT_EQ(sheet.PageHeight - b.Y, frontBottom);
                        EXPECT_EQ(b.X, frontLeft);
                    }
                }
            }
        }
    }
}

// Letter paper is 215.9 mm wide, its sheet layout's page 216: the paper's own size places the
// back exactly.
TEST(DuplexGeometry, ThePapersOwnSizeMirrorsLetterPaperExactly) {
    UserSheet letter = unevenSheet();
    letter.PaperSize = UserSheet::Paper::Letter;
    const SheetLayout sheet = SheetLayoutOf(letter);
    const PagePoint p = BackCellOrigin(sheet, 0, 0, DuplexEdge::Long, 215.9, 279.4);
    EXPECT_NEAR(p.X, 215.9 - 101, 1e-9);
    EXPECT_EQ(p.Y, 5);
    const PagePoint s = BackCellOrigin(sheet, 0, 0, DuplexEdge::Short, 215.9, 279.4);
    EXPECT_EQ(s.X, 10);
    EXPECT_NEAR(s.Y, 279.4 - 60, 1e-9);
}

TEST(DuplexGeometry, TheBackOffsetMovesTheBackPagesContentRightAndDownAsSeenOnIt) {
    const SheetLayout sheet =
        SheetLayoutOf(7);  // back of cell (0, 0): (105, 12) over the long edge
    struct Case {
        const char* name;
        DuplexEdge edge;
        PrinterOffset printer;
        BackOffset back;
        PagePoint expected;
    };
    const Case cases[] = {
        {"None", DuplexEdge::Long, {}, {}, {105, 12}},
        {"RightAndDown", DuplexEdge::Long, {}, {0.5, 1.5}, {105.5, 13.5}},
        {"LeftAndUp", DuplexEdge::Long, {}, {-2, -0.5}, {103, 11.5}},
        // The printer offset moves every page; the back offset adds to it.
        {"WithThePrinterOffset", DuplexEdge::Long, {1.5, -1, 100, 100}, {-0.5, 0.5}, {106, 11.5}},
        {"ShortEdge", DuplexEdge::Short, {0.5, 0, 100, 100}, {1, -1}, {15.5, 229}},
    };
    for (const Case& c : cases) {
        const PagePoint p =
            BackCellOriginOnPrinter(sheet, 0, 0, c.edge, 210, 297, c.printer, c.back);
        EXPECT_DOUBLE_EQ(p.X, c.expected.X) << c.name;
        EXPECT_DOUBLE_EQ(p.Y, c.expected.Y) << c.name;
    }
}

TEST(DuplexCalibration, TheBacksLinesStandBehindTheFrontsShiftedByTheirSteps) {
    const QStringList labels{"-2", "-1.5", "-1", "-0.5", "0", "+0.5", "+1", "+1.5", "+2"};
    for (const DuplexEdge edge : {DuplexEdge::Long, DuplexEdge::Short}) {
        const DuplexCalibrationSheet sheet = DuplexCalibrationMarks(210, 297, edge);
        ASSERT_EQ(sheet.Front.size(), 18);
        ASSERT_EQ(sheet.Back.size(), 18);
        const auto behind = [edge](PagePoint p) {
            return edge == DuplexEdge::Long ? PagePoint{210 - p.X, p.Y} : PagePoint{p.X, 297 - p.Y};
        };
        for (qsizetype i = 0; i < sheet.Front.size(); ++i) {
            const CalibrationMark& f = sheet.Front[i];
            const CalibrationMark& b = sheet.Back[i];
            const bool across = i < 9;
            SCOPED_TRACE(std::to_string(i) + (edge == DuplexEdge::Long ? " long" : " short"));
            EXPECT_EQ(f.Along,
                      across ? CalibrationMark::Scale::Across : CalibrationMark::Scale::Down);
            EXPECT_EQ(b.Along, f.Along);
            EXPECT_EQ(f.Step, 0);
            EXPECT_DOUBLE_EQ(b.Step, -2 + 0.5 * static_cast<double>(i % 9));
            EXPECT_EQ(f.Label, labels[i % 9]);
            EXPECT_EQ(b.Label, labels[i % 9]);
            // An across line is upright, a down line level, 8 mm long, on the paper.
            const double length = std::hypot(f.To.X - f.From.X, f.To.Y - f.From.Y);
            EXPECT_DOUBLE_EQ(length, kCalibrationLineLength);
            EXPECT_EQ(across ? f.From.X == f.To.X : f.From.Y == f.To.Y, true);
            for (const PagePoint p : {f.From, f.To, b.From, b.To}) {
                EXPECT_GT(p.X, 0);
                EXPECT_LT(p.X, 210);
                EXPECT_GT(p.Y, 0);
                EXPECT_LT(p.Y, 297);
            }
            // Behind its front line, moved along the scale by its step on the back page.
            for (const auto& [fp, bp] : {std::pair{f.From, b.From}, std::pair{f.To, b.To}}) {
                const PagePoint expected = behind(fp);
                EXPECT_DOUBLE_EQ(bp.X, expected.X + (across ? b.Step : 0));
                EXPECT_DOUBLE_EQ(bp.Y, expected.Y + (across ? 0 : b.Step));
            }
        }
        // Lines of one scale stand one pitch apart, far enough that only one pair lines up.
        EXPECT_DOUBLE_EQ(sheet.Front[1].From.X - sheet.Front[0].From.X, kCalibrationPitch);
        EXPECT_DOUBLE_EQ(sheet.Front[10].From.Y - sheet.Front[9].From.Y, kCalibrationPitch);
    }
}

// A printer that puts the back e mm off lines up the pair of step -e; entered as the back
// offset, that step brings the back's cells behind the fronts again.
TEST(DuplexCalibration, ThePairThatLinesUpIsTheOffsetToEnter) {
    const SheetLayout a4 = SheetLayoutOf(3);
    for (const DuplexEdge edge : {DuplexEdge::Long, DuplexEdge::Short}) {
        const DuplexCalibrationSheet sheet = DuplexCalibrationMarks(210, 297, edge);
        for (const PagePoint error : {PagePoint{1.5, -0.5}, PagePoint{-2, 2}, PagePoint{0, 0.5}}) {
            BackOffset read;
            int found = 0;
            for (qsizetype i = 0; i < sheet.Back.size(); ++i) {
                // Where the printer puts the back line, and the point behind its front line.
                const PagePoint printed{sheet.Back[i].From.X + error.X,
                                        sheet.Back[i].From.Y + error.Y};
                const PagePoint target = BehindPoint(sheet.Front[i].From, 210, 297, edge);
                const bool across = sheet.Back[i].Along == CalibrationMark::Scale::Across;
                if (std::abs((across ? printed.X - target.X : printed.Y - target.Y)) > 1e-9)
                    continue;
                ++found;
                (across ? read.Dx : read.Dy) = sheet.Back[i].Step;
            }
            EXPECT_EQ(found, 2);  // one pair on each scale
            const PagePoint intended = BackCellOrigin(a4, 1, 2, edge);
            const PagePoint corrected = BackCellOriginOnPrinter(a4, 1, 2, edge, 210, 297, {}, read);
            EXPECT_DOUBLE_EQ(corrected.X + error.X, intended.X);
            EXPECT_DOUBLE_EQ(corrected.Y + error.Y, intended.Y);
        }
    }
}
