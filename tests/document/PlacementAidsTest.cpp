/*
 * Checks the arithmetic that places items on a card in millimetres: rounding to a grid, stepping,
 * snapping to other items' edges, centring, aligning and insetting. Most tests run a table of
 * literal inputs and expected results, and none shares state with another. Where a place is stored
 * it travels as a Cell, so the nudge and rounding tests check the cell's type or its written text
 * as well as the number.
 */
#include "document/PlacementAids.h"

#include "support/GTestPrinters.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PlacementAids, GridSnapsToTheNearestLineOfEachSpacing) {
    struct Case {
        double spacing, mm, snapped;
    };
    // Halfway points go up to the next line: 13.75 / 2.5 is 5.5, which rounds to 6 and gives 15,
    // while 13.7 / 2.5 is 5.48 and gives 12.5.
    const Case cases[] = {
        {0, 13.2291667, 13.2291667},  // no grid: the point as it is
        {1, 13.2291667, 13},
        {1, 13.5, 14},
        {1, 13.49, 13},
        {1, 0.3, 0},
        {2.5, 13.2291667, 12.5},
        {2.5, 13.75, 15},
        {2.5, 13.7, 12.5},
        {2.5, 1.2, 0},
        {2.5, 88.9, 90},
        {5, 13.2291667, 15},
        {5, 12.4, 10},
        {5, 12.5, 15},
        {5, 54.9, 55},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(SnapToGrid(c.mm, c.spacing), c.snapped) << c.spacing << " " << c.mm;
    for (double spacing : kGridSpacings) EXPECT_TRUE(IsGridSpacing(spacing)) << spacing;
    for (double spacing : {0.5, 2.0, -1.0, 10.0}) EXPECT_FALSE(IsGridSpacing(spacing)) << spacing;
}

// Plain and Shift steps from places of each type the editor meets: whole millimetres of a scroll
// bar, a click's single precision, a tenth read from a card file; held within the card.
TEST(PlacementAids, NudgesMoveByTheStepWithoutDriftAndStayOnTheCard) {
    struct Case {
        const char* name;
        Cell from;
        double step;
        int presses;
        Cell to;
    };
    // Results are held to thousandths, so 13.229167 + 0.1 becomes 13.329. A step that would cross
    // an edge ends on it: 90.5 + 1 gives 91. A place already outside is not pulled to the edge; it
    // may only move inwards, from -4 to -3.
    const Case cases[] = {
        {"plain right from a whole mm", Cell::integer(10), kNudgeMm, 1, Cell::real(10.1)},
        {"ten plain make a whole mm", Cell::integer(10), kNudgeMm, 10, Cell::integer(11)},
        {"thirty plain left", Cell::integer(10), -kNudgeMm, 30, Cell::integer(7)},
        {"Shift right", Cell::integer(10), kShiftNudgeMm, 1, Cell::integer(11)},
        {"Shift from a tenth", Cell::real(10.3), -kShiftNudgeMm, 3, Cell::real(7.3)},
        {"plain from a click", Cell::single(13.229167f), kNudgeMm, 1, Cell::real(13.329)},
        {"many plain from a tenth", Cell::real(0.7), kNudgeMm, 123, Cell::real(13)},
        {"left stops at the edge", Cell::real(0.25), -kNudgeMm, 5, Cell::integer(0)},
        {"right stops at the edge", Cell::real(90.5), kShiftNudgeMm, 3, Cell::integer(91)},
        {"beyond the edge: not further out", Cell::integer(-4), -kNudgeMm, 1, Cell::integer(-4)},
        {"beyond the edge: back in", Cell::integer(-4), kShiftNudgeMm, 1, Cell::integer(-3)},
    };
    for (const Case& c : cases) {
        Cell place = c.from;
        for (int i = 0; i < c.presses; ++i) place = NudgedPlace(place, c.step, 91);
        // Cell equality is type and value: 13 is whole, so an integer cell as the file reads it.
        if (c.to.type() == Cell::Type::Integer)
            EXPECT_EQ(place, c.to) << c.name;
        else
            EXPECT_EQ(place.recordText(), c.to.recordText()) << c.name;
    }

    // Out and back by the same presses is where it started, whatever the path.
    Cell place = Cell::real(20.4);
    // In millimetres: 20.4 + 5.7 = 26.1, then - 3 = 23.1, then - 2.7 = 20.4. The path stays clear
    // of both edges, because a press cut short there could not be undone by the opposite one.
    for (int i = 0; i < 57; ++i) place = NudgedPlace(place, kNudgeMm, 91);
    for (int i = 0; i < 3; ++i) place = NudgedPlace(place, -kShiftNudgeMm, 91);
    for (int i = 0; i < 27; ++i) place = NudgedPlace(place, -kNudgeMm, 91);
    EXPECT_EQ(place, Cell::real(20.4));
}

TEST(PlacementAids, PlaceCellsAreThousandthsTheFileWritesExactly) {
    // Rounding comes before the choice of type, so 11.9999999 becomes 12.000 and is stored as an
    // integer cell.
    EXPECT_EQ(PlaceCell(12), Cell::integer(12));
    EXPECT_EQ(PlaceCell(11.9999999), Cell::integer(12));
    EXPECT_EQ(PlaceCell(-0.0001), Cell::integer(0));
    EXPECT_EQ(PlaceCell(2.5), Cell::real(2.5));
    EXPECT_EQ(PlaceCell(13.2291667).recordText(), QStringLiteral("13.229"));
    EXPECT_EQ(PlaceCell(0.1 + 0.2).recordText(), QStringLiteral("0.3"));
    EXPECT_EQ(PlaceCell(40000), Cell::real(40000));  // too large for an integer cell
}

// The item is 24 mm wide; the others stand at 10 ... 26 and 50.3 ... 60.
TEST(PlacementAids, EdgesSnapWithinHalfAMillimetreToTheNearestOtherEdge) {
    const std::vector<QRectF> others{QRectF(10, 5, 16, 4), QRectF(50.3, 12.25, 9.7, 6)};
    struct Case {
        const char* name;
        double left;
        AxisSnap snap;
    };
    // The place is always the item's left side, the guide the line that was met. At 26.2 the left
    // side is 0.2 from 26, but the right side, 50.2, is only 0.1 from 50.3, so the right wins and
    // the place is 50.3 - 24 = 26.3.
    const Case cases[] = {
        {"left on a left edge", 10.4, {10, 10}},
        {"left just inside the reach", 9.5, {10, 10}},
        {"left just outside", 9.4, {9.4, std::nullopt}},
        {"right on a left edge", 26.6, {26.3, 50.3}},
        {"left on a right edge", 25.7, {26, 26}},
        {"right on a right edge", 36.2, {36, 60}},
        {"the nearer of two", 26.2, {26.3, 50.3}},
        {"nowhere near", 70, {70, std::nullopt}},
    };
    for (const Case& c : cases) {
        const AxisSnap snap = SnapAcross(c.left, 24, others);
        EXPECT_NEAR(snap.place, c.snap.place, 1e-9) << c.name;
        EXPECT_EQ(snap.guide.has_value(), c.snap.guide.has_value()) << c.name;
        if (snap.guide && c.snap.guide) {
            EXPECT_DOUBLE_EQ(*snap.guide, *c.snap.guide) << c.name;
        }
    }
    EXPECT_EQ(SnapDown(4.6, others), (AxisSnap{5, 5}));
    EXPECT_EQ(SnapDown(12.7, others), (AxisSnap{12.25, 12.25}));
    EXPECT_EQ(SnapDown(9, others), (AxisSnap{9, std::nullopt}));  // a bottom is no top
    EXPECT_EQ(SnapAcross(12, 3, {}), (AxisSnap{12, std::nullopt}));
}

TEST(PlacementAids, CentringAndAligningWithTheNearestItem) {
    EXPECT_DOUBLE_EQ(CentredPlace(31, 91), 30);
    EXPECT_DOUBLE_EQ(CentredPlace(10, 55), 22.5);
    const QRectF item(40, 15, 10, 5);
    const std::vector<QRectF> others{QRectF(12, 8, 30, 4), QRectF(45, 30, 20, 4)};
    // Nearest is judged by the edge being aligned, so the two calls pick different items: left 40
    // is closer to 45 than to 12, but right 50 is closer to 42 than to 65, giving 42 - 10 = 32.
    EXPECT_EQ(AlignedPlace(item, AlignedEdge::Left, others), 45);
    EXPECT_EQ(AlignedPlace(item, AlignedEdge::Right, others), 32);
    EXPECT_EQ(AlignedPlace(item, AlignedEdge::Top, others), 8);
    EXPECT_EQ(AlignedPlace(item, AlignedEdge::Left, {}), std::nullopt);
    // The inset is 3 mm on each side, so a card 5 mm wide has no width left.
    EXPECT_EQ(SafeArea(91, 55), QRectF(3, 3, 85, 49));
    EXPECT_TRUE(SafeArea(5, 55).isEmpty());
}

}  // namespace
