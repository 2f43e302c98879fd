#include "document/CardItem.h"

#include <array>
#include <cassert>

namespace {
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
