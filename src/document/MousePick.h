#pragma once

#include <array>
#include <cstdint>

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

// Picks the item whose anchor (X, Y) is nearest to the click (x, y) in mm, clamped to the
// card of cellWidth x cellHeight mm; clicking the same point again steps to the next nearest,
// through ranks 0 ... ItemCount - 1, then back. Slot 0 is a candidate. Returns the picked
// slot, which the caller makes EditPointer.
int PickItem(PickState& pick, const CardDocument& doc, double x, double y, double cellWidth,
             double cellHeight);
