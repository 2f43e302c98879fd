/*
 * Walks the card's items from slot 1 and reports those that cannot be drawn whole, row length
 * being tested before QR content.
 */
#include "UnprintableItems.h"

#include "CardDocument.h"
#include "CharLayout.h"
#include "QRCodeDrawing.h"

#include <algorithm>

std::vector<UnprintableItem> FindUnprintableItems(const CardDocument& doc) {
    std::vector<UnprintableItem> found;
    // A negative count gives no slots; one above kLastSlot stops there.
    const int count = std::clamp<int>(doc.ItemCount, 0, CardDocument::kLastSlot);
    for (int slot = 1; slot <= count; ++slot) {
        const CardItem& item = doc.ItemTable[static_cast<std::size_t>(slot)];
        if (TooLongForARow(item))
            found.push_back({slot, TextCharacterCount(item.Text), 0});
        else if (item.isQRCode())
            if (const int excess = QRCodeExcessBytes(item.Text); excess > 0)
                found.push_back({slot, 0, excess});
    }
    return found;
}
