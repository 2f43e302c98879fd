/*
 * Holds a two-sided card and edits whichever side is shown. That side lies in the document's own
 * fields and the other waits in HiddenSide; turning the card swaps the two, so the item edits need
 * not ask which side they touch. Emptied and appended slots are filled through NewItem, which
 * starts from ItemDefaults as they stand at that moment.
 */
#include "document/CardDocument.h"

#include <utility>

CardItem CardDocument::InitialItemDefaults() {
    CardItem d;
    d.Kind = Cell::integer(KindText);
    d.FontSize = Cell::integer(10);
    d.X = Cell::integer(0);
    d.Y = Cell::integer(0);
    d.FontBold = Cell::integer(0);
    d.FontItalic = Cell::integer(0);
    d.FontUnderline = Cell::integer(0);
    d.FontStrikethru = Cell::integer(0);
    d.Color = Cell::integer(0);
    d.Spacing = Cell::real(0.2);
    d.Height = Cell::integer(0);
    d.FontName = QStringLiteral("ＭＳ 明朝");
    d.Text = QString();
    return d;
}

CardItem CardDocument::NewItem() const {
    CardItem item = ItemDefaults;
    item.Kind = Cell::integer(KindText);
    item.Y = Cell::integer(0);
    item.FontBold = Cell::integer(0);
    return item;
}

void CardDocument::ResetItem(int slot) {
    if (slot < 0 || slot > kLastSlot) return;
    ItemTable[static_cast<std::size_t>(slot)] = NewItem();
}

void CardDocument::ResetAllItems() {
    for (int slot = 0; slot <= kLastSlot; ++slot) ResetItem(slot);
    for (CardItem& item : HiddenSide.ItemTable) item = NewItem();
}

void CardDocument::ShowSide(bool back) {
    // Without this return, asking for the side already shown would swap the contents while
    // ShowingBack kept its value, and front and back would change roles.
    if (back == ShowingBack) return;
    std::swap(ItemTable, HiddenSide.ItemTable);
    std::swap(ItemCount, HiddenSide.ItemCount);
    std::swap(EditPointer, HiddenSide.EditPointer);
    ShowingBack = back;
}

bool CardDocument::HasBack() const { return (ShowingBack ? ItemCount : HiddenSide.ItemCount) > 0; }

CardDocument::Side CardDocument::Front() const {
    if (ShowingBack) return HiddenSide;
    return Side{ItemTable, ItemCount, EditPointer};
}

CardDocument::Side CardDocument::Back() const {
    if (!ShowingBack) return HiddenSide;
    return Side{ItemTable, ItemCount, EditPointer};
}

void CardDocument::EachSide(const std::function<void(CardDocument&)>& edit) {
    edit(*this);
    if (HiddenSide.ItemCount <= 0) return;
    const bool shown = ShowingBack;
    // The other side is shown for the second run because `edit` works on the document's own
    // fields.
    ShowSide(!shown);
    edit(*this);
    ShowSide(shown);
}

void CardDocument::SetBack(const Side& back) {
    if (!ShowingBack) {
        HiddenSide = back;
        return;
    }
    ItemTable = back.ItemTable;
    ItemCount = back.ItemCount;
    EditPointer = back.EditPointer;
}

bool CardDocument::AppendItem() {
    // With 99 items the new one takes slot 100, the last; with 100 the call is refused before
    // anything is written.
    if (ItemCount >= kLastSlot || ItemCount < 0) return false;
    ++ItemCount;
    EditPointer = ItemCount;
    ResetItem(EditPointer);
    return true;
}

bool CardDocument::RemoveItem(int slot) {
    if (slot < 1 || slot > ItemCount || ItemCount > kLastSlot) return false;
    // Going upwards reads each slot before it is overwritten: removing 2 of 4 copies 3 to 2, then
    // 4 to 3.
    for (int s = slot; s < ItemCount; ++s)
        ItemTable[static_cast<std::size_t>(s)] = ItemTable[static_cast<std::size_t>(s + 1)];
    --ItemCount;
    if (ItemCount < EditPointer) EditPointer = ItemCount;
    return true;
}

void CardDocument::ClearForNew() {
    // The front must be shown first, since the lines below treat HiddenSide as the back.
    ShowSide(false);
    for (CardItem& item : HiddenSide.ItemTable) item = NewItem();
    HiddenSide.ItemCount = 0;
    HiddenSide.EditPointer = 0;
    // Runs before ItemCount is zeroed, because the count bounds the loop.
    for (int s = 1; s <= ItemCount && s <= kLastSlot; ++s) ResetItem(s);
    ItemCount = 0;
    EditPointer = 0;
    Modified = false;
    CardFilePath.clear();
    Portrait = false;
}
