#pragma once

#include "document/CardItem.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

// The card being edited: the item table, its count, the current item, the defaults for new
// items and the facts about the file it came from.
//
// Items occupy slots 1 ... ItemCount without gaps. Slot 0 is a full item that is never drawn:
// EditPointer 0 designates it ("no item is current"), files store it, the mouse pick counts it.
// Slots above ItemCount hold left-overs without meaning.
// Invariant kept by every operation here: 0 <= EditPointer <= ItemCount <= 100.
struct CardDocument {
    static constexpr int kLastSlot = 100;
    static constexpr int kSlots = kLastSlot + 1;

    // One side of the card (表 the front, 裏 the back): its slots, its count, its current item,
    // under the same rules as the fields below.
    struct Side {
        std::array<CardItem, kSlots> ItemTable{};
        std::int16_t ItemCount = 0;
        std::int16_t EditPointer = 0;
    };

    std::array<CardItem, kSlots> ItemTable{};
    std::int16_t ItemCount = 0;
    std::int16_t EditPointer = 0;
    CardItem ItemDefaults = InitialItemDefaults();
    QString DataFileName = QStringLiteral("noname.tvr");  // without directory
    QString DataDir;                                      // ends in a separator, or empty
    bool Modified = false;                                // changes not saved
    // The card data file the card was last read from or written to, its whole path; empty for
    // a card made in the program. DataDir and DataFileName follow the card file dialog's
    // browsing, this does not: it is where saving the card again writes.
    QString CardFilePath;
    // The card stands upright (縦型): its width is the sheet's card height and its height the
    // sheet's card width (55 x 91 mm on a 91 x 55 mm sheet). The editor, the preview and the
    // export show it so; printing turns it a quarter turn into each landscape cell.
    bool Portrait = false;

    // A card has a front and may have a back. ItemTable, ItemCount and EditPointer hold the
    // side shown, which everything that edits, lays out or draws the card works on; the other
    // side waits in HiddenSide. A card has a back when its back holds an item.
    bool ShowingBack = false;
    Side HiddenSide;

    // Shows the back (true) or the front: the side shown and HiddenSide change places.
    void ShowSide(bool back);
    bool HasBack() const;
    // Copies of either side, whichever is shown.
    Side Front() const;
    Side Back() const;
    // Replaces the back, whichever side is shown.
    void SetBack(const Side& back);
    // Runs `edit` on the side shown, then, when the other side holds an item, on that side,
    // shown meanwhile; afterwards the side shown is the one shown before.
    void EachSide(const std::function<void(CardDocument&)>& edit);

    // The defaults a fresh program starts with: 10 pt upright black "ＭＳ 明朝", 0.2 mm spacing.
    static CardItem InitialItemDefaults();

    // What a reset slot holds: ItemDefaults, except that it is a text item at Y 0 that is not
    // bold (a default bold style applies to the sample card but never to a newly added line).
    CardItem NewItem() const;

    // Fills `slot` with NewItem().
    void ResetItem(int slot);

    // ResetItem for every slot 0 ... 100 of both sides, as at start-up.
    void ResetAllItems();

    // Appends a reset slot after the last item and makes it current. False, with nothing
    // changed, when the table is full.
    bool AppendItem();

    // Removes item `slot` (1 ... ItemCount): every later item moves down one slot in order,
    // ItemCount drops by one and EditPointer is pulled back to ItemCount if it now lies above.
    // The old last slot keeps a copy of the last item. False, unchanged, for any other slot.
    bool RemoveItem(int slot);

    // The new command's clearing: slots 1 ... ItemCount reset, no items, nothing current,
    // nothing unsaved, no card file, a landscape card without a back, the front shown. Slot 0
    // of the front and the file name stay.
    void ClearForNew();

    bool invariantHolds() const {
        return 0 <= EditPointer && EditPointer <= ItemCount && ItemCount <= kLastSlot &&
               0 <= HiddenSide.EditPointer && HiddenSide.EditPointer <= HiddenSide.ItemCount &&
               HiddenSide.ItemCount <= kLastSlot;
    }
};
