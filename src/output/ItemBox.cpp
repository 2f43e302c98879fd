/*
 * Works out the rectangle an item covers on the card and uses it to find the slots under a point.
 * Text is measured from stored layout rows, so the layout must be up to date before either
 * function is called; a picture without a full size is measured from its file.
 */
#include "output/ItemBox.h"

#include "document/CardDocument.h"
#include "document/CharLayout.h"
#include "document/ItemKind.h"
#include "output/BarcodeDrawing.h"
#include "output/QRCodeDrawing.h"
#include "pictures/Picture.h"
#include "pictures/PictureFinder.h"

#include <algorithm>

std::optional<QRectF> ItemBox(const CardItem& item, const CharLayout& layout, int row,
                              const PictureFinder& pictures, double cardWidth, double cardHeight) {
    const double x = item.X.value();
    const double y = item.Y.value();
    if (item.isBackground()) return QRectF(0, 0, cardWidth, cardHeight);
    if (item.isQRCode()) {
        const double side = QRCodeSide(item);
        return QRectF(x, y, side, side);
    }
    if (item.isBarcode()) return QRectF(QPointF(x, y), BarcodeBoxSize(item));
    if (item.isPicture()) {
        const double w = item.Width().value();
        const double h = item.Height.value();
        // One zero extent drops both: 30 by 0 gives the natural size. A width of -20 at x = 50 is
        // normalized to the span 30 to 50.
        if (w != 0 && h != 0) return QRectF(x, y, w, h).normalized();
        const QSizeF natural = pictures.load(item.Text).naturalSize();
        if (natural.isEmpty()) return std::nullopt;
        return QRectF(QPointF(x, y), natural);
    }
    if (!item.isLineOfText() || row < 0 || row >= CharLayout::kRows) return std::nullopt;
    // As many characters as the row holds, as the painter draws them.
    const auto n =
        static_cast<std::size_t>(TextCharacterCount(item.Text, CharLayout::kColumns - 2));
    const std::size_t held = std::min<std::size_t>(n, CharLayout::kColumns - 2);
    if (held == 0) return std::nullopt;
    const CharLayout::Row& offset = layout.CharOffset[static_cast<std::size_t>(row)];
    const CharLayout::Row& height = layout.CharHeight[static_cast<std::size_t>(row)];
    // Entry held + 1 is the position after the last character, hence the length of the run.
    const double length = offset[held + 1];
    const double across = height[held + 1];
    if (item.isVertical()) return QRectF(x, y, across, length).normalized();
    // Entry 0 is no character's position; it holds the overhang an italic line adds.
    const double run = item.FontItalic.isTrue() ? length + offset[0] : length;
    return QRectF(x, y, run, across).normalized();
}

std::vector<int> ItemsAt(const CardDocument& doc, const CharLayout& layout,
                         const PictureFinder& pictures, double x, double y) {
    const int count = std::clamp<int>(doc.ItemCount, 0, CardDocument::kLastSlot);
    std::vector<int> text, pictured;
    // Going down from the last slot puts later items first in both lists, and joining the pictures
    // after the text keeps text on top.
    for (int slot = count; slot >= 1; --slot) {
        const CardItem& item = doc.ItemTable[static_cast<std::size_t>(slot)];
        if (item.isBackground() || !FindItemKind(item)) continue;
        // The slot number doubles as its layout row. The card size can be 0 because only
        // backgrounds use it, and they were skipped above.
        const std::optional<QRectF> box = ItemBox(item, layout, slot, pictures, 0, 0);
        // A box's right and bottom edges belong to it, so that a line of one pixel is hit.
        if (!box || x < box->left() || x > box->right() || y < box->top() || y > box->bottom())
            continue;
        (item.isLineOfText() ? text : pictured).push_back(slot);
    }
    text.insert(text.end(), pictured.begin(), pictured.end());
    return text;
}
