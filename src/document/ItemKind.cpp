#include "ItemKind.h"

#include "CardItem.h"

#include <array>

namespace {

const std::array<ItemKind, 4>& kinds() {
    static const std::array<ItemKind, 4> table = {{
        {KindText, ItemKind::Layer::Text, QString(), QString(), true},
        {KindPicture, ItemKind::Layer::Picture, QStringLiteral("画像："), QStringLiteral("Picture"),
         true},
        {KindBackground, ItemKind::Layer::Background, QStringLiteral("画像："),
         QStringLiteral("Picture"), false},
        {KindQRCode, ItemKind::Layer::Picture, QStringLiteral("QRコード："),
         QStringLiteral("QRコード"), true},
    }};
    return table;
}

}  // namespace

const ItemKind* FindItemKind(const CardItem& item) {
    const double number = item.Kind.value();
    for (const ItemKind& kind : kinds())
        if (kind.number == number) return &kind;
    return nullptr;
}
