#include "document/MousePick.h"

#include "document/CardDocument.h"

#include <algorithm>
#include <utility>

namespace {

// Moves the slots of `front`, in their order, to the first ranks; the other slots keep their
// order behind them. Slots outside 1 ... count are no candidates and are passed over.
void frontRanks(PickState& pick, int count, const std::vector<int>& front) {
    const auto begin = pick.SlotAtRank.begin();
    auto next = begin;
    for (int slot : front) {
        if (slot < 1 || slot > count) continue;
        const auto at = std::find(next, begin + count + 1, slot);
        if (at == begin + count + 1) continue;  // named twice
        std::rotate(next, at, at + 1);
        ++next;
    }
}

}  // namespace

int PickItem(PickState& pick, const CardDocument& doc, double x, double y, double cellWidth,
             double cellHeight, const ItemsUnder& under) {
    const int count = std::clamp<int>(doc.ItemCount, 0, CardDocument::kLastSlot);
    x = std::clamp(x, 0.0, std::max(0.0, cellWidth));
    y = std::clamp(y, 0.0, std::max(0.0, cellHeight));

    if (x == pick.LastPickX && y == pick.LastPickY) {
        // With no items slot 0 is the only candidate, and the cycle stays at it.
        pick.PickCycle = count == 0 ? 0 : static_cast<std::int16_t>((pick.PickCycle + 1) % count);
    } else {
        pick.LastPickX = x;
        pick.LastPickY = y;
        pick.PickCycle = 0;
    }

    if (pick.PickCycle == 0) {
        for (int s = 0; s <= count; ++s) {
            const CardItem& item = doc.ItemTable[static_cast<std::size_t>(s)];
            const double dx = item.X.value() - x;
            const double dy = item.Y.value() - y;
            pick.SlotAtRank[static_cast<std::size_t>(s)] = static_cast<std::int16_t>(s);
            pick.SquaredDistance[static_cast<std::size_t>(s)] = dx * dx + dy * dy;
        }
        // Exchange sort, exactly so: the order of equal distances follows from these swaps.
        for (int p = 0; p < count; ++p) {
            for (int q = p + 1; q <= count; ++q) {
                auto& atP = pick.SlotAtRank[static_cast<std::size_t>(p)];
                auto& atQ = pick.SlotAtRank[static_cast<std::size_t>(q)];
                if (pick.SquaredDistance[static_cast<std::size_t>(atP)] >
                    pick.SquaredDistance[static_cast<std::size_t>(atQ)])
                    std::swap(atP, atQ);
            }
        }
        if (under) frontRanks(pick, count, under(x, y));
    }
    return pick.SlotAtRank[static_cast<std::size_t>(pick.PickCycle)];
}
