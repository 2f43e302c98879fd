#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

struct CardDocument;

// What the mouse pick on the preview remembers between clicks, for the whole run.
struct PickState {
    double LastPickX = 0;  // mm; the pick point starts at the card's top-left corner
    double LastPickY = 0;
    std::int16_t PickCycle = 0;  // how often the same point was clicked again, modulo ItemCount
    // PickList: the slot at each rank of the last new pick point (rank 0 nearest), and the
    // squared distance of each slot from that point.
    std::array<std::int16_t, 101> SlotAtRank{};
    std::array<double, 101> SquaredDistance{};
};

// The slots of the items drawn under a point (x, y) in mm, the topmost first.
using ItemsUnder = std::function<std::vector<int>(double x, double y)>;

// Picks an item at the click (x, y) in mm, clamped to the card of cellWidth x cellHeight mm:
// the topmost item drawn under the point (`under`, when given, asked once for each new point),
// else the item whose anchor (X, Y) is nearest. Clicking the same point again steps to the next
// candidate, through ranks 0 ... ItemCount - 1, then back: the items under the point in their
// order, then the others by the distance of their anchors. Slot 0 is a candidate. Returns the
// picked slot, which the caller makes EditPointer.
int PickItem(PickState& pick, const CardDocument& doc, double x, double y, double cellWidth,
             double cellHeight, const ItemsUnder& under = {});
