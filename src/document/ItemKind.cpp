/*
 * Finds the fixed description of a card item's kind by searching one shared table for the item's
 * Kind number.
 */
#include "document/ItemKind.h"

#include "document/CardItem.h"

#include <array>

namespace {

const std::array<ItemKind, 8>& kinds() {
    // Built on first use and kept until the program ends, so pointers from FindItemKind stay
    // valid. The array size must match the entries: a slot left over would have number 0 and could
    // answer for an item of Kind 0.
    static const std::array<ItemKind, 8> table = {{
        {KindText, ItemKind::Layer::Text, QString(), QString(), true},
        {KindPicture, ItemKind::Layer::Picture, QStringLiteral("画像："), QStringLiteral("Picture"),
         true},
        {KindBackground, ItemKind::Layer::Background, QStringLiteral("画像："),
         QStringLiteral("Picture"), false},
        {KindQRCode, ItemKind::Layer::Picture, QStringLiteral("QRコード："),
         QStringLiteral("QRコード"), true},
        {KindJANCode, ItemKind::Layer::Picture, QStringLiteral("JANコード："),
         QStringLiteral("JANコード"), true},
        {KindCode128, ItemKind::Layer::Picture, QStringLiteral("Code 128："),
         QStringLiteral("Code 128"), true},
        {KindVertical, ItemKind::Layer::Text, QStringLiteral("縦書き:"), QStringLiteral("縦書き"),
         true},
        {KindVerticalTateChuYoko, ItemKind::Layer::Text, QStringLiteral("縦書き:"),
         QStringLiteral("縦書き"), true},
    }};
    return table;
}

}  // namespace

const ItemKind* FindItemKind(const CardItem& item) {
    // Compared as a double, so a fractional Kind such as 2.5 matches no entry instead of being cut
    // to 2.
    const double number = item.Kind.value();
    for (const ItemKind& kind : kinds())
        if (kind.number == number) return &kind;
    return nullptr;
}
