/*
 * Checks where cards are placed on a sheet, in numbers only, without a printer or a drawing
 * surface. SheetLayoutOf supplies the measures of a numbered type or of a user's sheet, and
 * CellOriginX and CellOriginY combine them with a column or row and a printer offset into
 * millimetres. ApplySheetLayout starts from a stored type number and replaces both number and
 * layout when the number is unknown.
 */
#include "output/SheetLayout.h"
#include "output/UserSheetLayout.h"

#include "support/ScriptedPrompter.h"

#include <QRect>

#include <gtest/gtest.h>

namespace {

TEST(SheetLayout, CellsStayOnThePageWithoutOverlapping) {
    // The strip left under the last row, in mm, pins margin, height and gap together: type 1 ends
    // at 20 + 4 * 55 + 3 * 10 = 270, which leaves 27 of 297.
    const std::map<int, int> lowestFreeStrip{{1, 27}, {2, 24}, {3, 12}, {4, 27},
                                             {5, 12}, {6, 15}, {7, 10}};
    for (int type = 1; type <= 7; ++type) {
        const SheetLayout l = SheetLayoutOf(type);
        const PrinterOffset none;
        std::vector<QRect> cells;
        for (int row = 0; row < l.Rows; ++row)
            for (int col = 0; col < l.Columns; ++col)
                cells.emplace_back(CellOriginX(l, col, none), CellOriginY(l, row, none),
                                   l.CellWidth, l.CellHeight);
        // The later checks read cells[1] as the right cell of the first row, so the cells have to
        // be complete and collected row by row.
        ASSERT_EQ(cells.size(), static_cast<std::size_t>(l.Rows == 4 ? 8 : 10));
        int bottom = 0;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const QRect& c = cells[i];
            EXPECT_GE(c.left(), 0);
            EXPECT_GE(c.top(), 0);
            // QRect::right() is one less than x() + width(), so the true edge is summed by hand.
            EXPECT_LE(c.x() + c.width(), l.PageWidth);
            bottom = std::max(bottom, c.y() + c.height());
            for (std::size_t j = i + 1; j < cells.size(); ++j)
                EXPECT_FALSE(c.intersects(cells[j])) << "type " << type << " cells " << i << j;
        }
        EXPECT_EQ(l.PageHeight - bottom, lowestFreeStrip.at(type)) << "type " << type;
        // The two columns are centred: the right margin equals the left one.
        EXPECT_EQ(l.PageWidth - (cells[1].x() + cells[1].width()), l.MarginLeft) << type;
    }
}

TEST(SheetLayout, UnknownTypeIsReportedAndBecomesTypeOne) {
    // 0 and 8 lie just outside the known types 1 to 7.
    for (int stored : {0, 8, -1}) {
        ScriptedPrompter prompter;
        std::int16_t type = static_cast<std::int16_t>(stored);
        SheetLayout l;
        ApplySheetLayout(type, l, prompter);
        EXPECT_EQ(prompter.texts(),
                  QStringList{QStringLiteral("このシート（") + QString::number(stored) +
                              QStringLiteral("）は登録されていません。\r初期値に再設定します。")});
        EXPECT_EQ(type, 1);
        EXPECT_EQ(l, SheetLayoutOf(1));
        EXPECT_EQ(l.CellWidth, 92);
        EXPECT_EQ(l.CellHeight, 55);
        EXPECT_EQ(l.Columns * l.Rows, 8);
    }
}

// Every cell moves by the printer offset exactly: a half millimetre moves both columns alike, so
// the distance between them stays the sheet's pitch.
TEST(SheetLayout, EveryCellMovesByTheOffsetExactly) {
    UserSheet pitch91;
    pitch91.Name = QStringLiteral("用紙");
    pitch91.MarginLeft = 14;
    pitch91.MarginTop = 11;
    pitch91.PitchX = 91;
    pitch91.PitchY = 55;
    struct Case {
        const char* name;
        SheetLayout sheet;
        PrinterOffset offset;
        double left, right, top, second;  // columns 0 and 1, rows 0 and 1, in mm
    };
    const Case cases[] = {
        {"type 7, no offset", SheetLayoutOf(7), {}, 14, 105, 12, 67},
        {"type 7, half a millimetre", SheetLayoutOf(7), {0.5, 0.5}, 14.5, 105.5, 12.5, 67.5},
        {"type 1, halves either way", SheetLayoutOf(1), {-0.5, 2.5}, 7.5, 109.5, 22.5, 87.5},
        {"type 1, to the paper's edge", SheetLayoutOf(1), {-8.5, -20}, -0.5, 101.5, 0, 65},
        {"user sheet, pitch 91", SheetLayoutOf(pitch91), {1.5, -1.5}, 15.5, 106.5, 9.5, 64.5},
    };
    // Exact comparison holds because halves have an exact binary form; a negative origin such as 8
    // - 8.5 = -0.5 is kept, not raised to 0.
    for (const Case& c : cases) {
        EXPECT_EQ(CellOriginX(c.sheet, 0, c.offset), c.left) << c.name;
        EXPECT_EQ(CellOriginX(c.sheet, 1, c.offset), c.right) << c.name;
        EXPECT_EQ(CellOriginY(c.sheet, 0, c.offset), c.top) << c.name;
        EXPECT_EQ(CellOriginY(c.sheet, 1, c.offset), c.second) << c.name;
    }
}

}  // namespace
