#include "document/MousePick.h"

#include "document/CardDocument.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

CardItem& slot(CardDocument& d, int s) { return d.ItemTable[static_cast<std::size_t>(s)]; }

void place(CardDocument& d, int s, double x, double y) {
    slot(d, s).X = Cell::single(static_cast<float>(x));
    slot(d, s).Y = Cell::single(static_cast<float>(y));
}

// Seen from (40, 30): items at distances 5, 2 and 9, slot 0 at 12.
CardDocument threeItemsAround() {
    CardDocument doc;
    doc.ItemCount = 3;
    place(doc, 1, 45, 30);
    place(doc, 2, 40, 32);
    place(doc, 3, 40, 21);
    place(doc, 0, 28, 30);
    return doc;
}

TEST(MousePick, RepeatedClicksStepThroughTheNearestItems) {
    const CardDocument doc = threeItemsAround();
    PickState pick;
    std::vector<int> picked;
    for (int i = 0; i < 4; ++i) picked.push_back(PickItem(pick, doc, 40, 30, 92, 55));
    EXPECT_EQ(picked, (std::vector<int>{2, 1, 3, 2}));
    // A new point starts over at the nearest.
    EXPECT_EQ(PickItem(pick, doc, 45, 31, 92, 55), 1);
}

TEST(MousePick, SlotZeroAndTheCardCorner) {
    CardDocument doc;
    doc.ItemCount = 2;
    place(doc, 1, 30, 20);
    place(doc, 2, 60, 40);
    PickState pick;
    // Clicks off the card are pulled onto it: (-5, -5) becomes (0, 0), slot 0's anchor.
    // The pick point starts at (0, 0), so this first click counts as a repeat of it; the
    // candidate list is still all slot 0.
    EXPECT_EQ(PickItem(pick, doc, -5, -5, 92, 55), 0);
    EXPECT_EQ(PickItem(pick, doc, 2, 1, 92, 55), 0);  // nearer to slot 0 than to any item
    EXPECT_EQ(PickItem(pick, doc, 200, 100, 92, 55), 2);
    EXPECT_EQ(pick.LastPickX, 92);
    EXPECT_EQ(pick.LastPickY, 55);
}

TEST(MousePick, EqualDistancesKeepTheOrderOfTheExchanges) {
    // From (50, 30): slot 0 at 4 mm, slots 1 and 2 both at 1 mm, slot 3 at 0.5 mm. The exchange
    // sort leaves slot 2 ahead of slot 1, where a stable sort would not.
    CardDocument doc;
    doc.ItemCount = 3;
    place(doc, 0, 54, 30);
    place(doc, 1, 51, 30);
    place(doc, 2, 50, 31);
    place(doc, 3, 50.5, 30);
    PickState pick;
    std::vector<int> picked;
    for (int i = 0; i < 4; ++i) picked.push_back(PickItem(pick, doc, 50, 30, 92, 55));
    EXPECT_EQ(picked, (std::vector<int>{3, 2, 1, 3}));
}

// The items under the point come first, in the order given, then the others by the distance of
// their anchors; repeated clicks go through that order. The list is asked for at new points only.
TEST(MousePick, ItemsUnderThePointComeBeforeTheNearestAnchors) {
    // Slots 2, 1, 3 by distance, slot 0 last.
    const CardDocument doc = threeItemsAround();
    struct Case {
        const char* name;
        std::vector<int> under;
        std::vector<int> picked;  // four clicks on the point
    };
    const Case cases[] = {
        {"nothing under: the nearest anchors", {}, {2, 1, 3, 2}},
        {"the farthest under", {3}, {3, 2, 1, 3}},
        {"two under, topmost first", {1, 3}, {1, 3, 2, 1}},
        {"all under", {3, 1, 2}, {3, 1, 2, 3}},
        {"named twice, or no candidate", {3, 3, 7, 0}, {3, 2, 1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PickState pick;
        int asked = 0;
        const ItemsUnder under = [&](double x, double y) {
            ++asked;
            EXPECT_EQ(x, 40);
            EXPECT_EQ(y, 30);
            return c.under;
        };
        std::vector<int> picked;
        for (int i = 0; i < 4; ++i) picked.push_back(PickItem(pick, doc, 40, 30, 92, 55, under));
        EXPECT_EQ(picked, c.picked);
        EXPECT_EQ(asked, 2);  // the first click and the one after a whole round
    }
}

TEST(MousePick, NoItemsAlwaysGivesSlotZero) {
    CardDocument doc;
    PickState pick;
    EXPECT_EQ(PickItem(pick, doc, 10, 10, 92, 55), 0);
    EXPECT_EQ(PickItem(pick, doc, 10, 10, 92, 55), 0);
    EXPECT_EQ(pick.PickCycle, 0);
}

}  // namespace
