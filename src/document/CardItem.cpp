/*
 * Maps column numbers to an item's numeric cells and converts a line's width ratio to and from its
 * Height cell.
 */
#include "document/CardItem.h"

#include <algorithm>
#include <array>
#include <cassert>

namespace {
// The position here is the column number, so the order must match the stored order.
constexpr std::array<Cell CardItem::*, CardItem::kNumberColumns> kColumns{
    &CardItem::Kind,
    &CardItem::FontSize,
    &CardItem::X,
    &CardItem::Y,
    &CardItem::FontBold,
    &CardItem::FontItalic,
    &CardItem::FontUnderline,
    &CardItem::FontStrikethru,
    &CardItem::Color,
    &CardItem::Spacing,
    &CardItem::Height,
};
}  // namespace

Cell& CardItem::number(int column) {
    assert(column >= 0 && column < kNumberColumns);
    return this->*kColumns[static_cast<std::size_t>(column)];
}

const Cell& CardItem::number(int column) const {
    assert(column >= 0 && column < kNumberColumns);
    return this->*kColumns[static_cast<std::size_t>(column)];
}

double CardItem::widthRatio() const {
    if (!isText()) return 1;
    const double percent = Height.value();
    // Written as negated comparisons so that NaN, which fails both, also gives full width.
    if (!(percent > 0) || !(percent < 100)) return 1;
    return std::max<double>(percent, kLeastWidthPercent) / 100;
}

Cell CardItem::widthPercentCell(int percent) {
    if (percent >= 100) return Cell::integer(0);
    // The floor turns 5 into 10; with 100 and above gone, the result fits 16 bits.
    return Cell::integer(static_cast<std::int16_t>(std::max(percent, kLeastWidthPercent)));
}
