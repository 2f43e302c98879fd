/*
 * Groups the text's characters into cells, places each cell by the layout's stored offsets and
 * draws the column in one call; underline and strike-through are drawn after it.
 */
#include "output/ColumnDrawing.h"

#include "document/CardItem.h"
#include "document/CharLayout.h"
#include "document/ColumnLayout.h"
#include "drawing/DrawingSurface.h"

#include <vector>

void DrawColumnItem(DrawingSurface& surface, double x, double y, const CardItem& item,
                    const CharLayout& layout, int row) {
    const CharLayout::Row& offset = layout.CharOffset[static_cast<std::size_t>(row)];
    const CharLayout::Row& width = layout.CharHeight[static_cast<std::size_t>(row)];
    // Only what the layout row holds, as for a line.
    const QStringList chars = TextCharacters(item.Text, CharLayout::kColumns - 2);
    const qsizetype n = chars.size();
    const std::vector<ColumnCell> cells = ColumnCells(chars, n, item.isTateChuYoko());
    std::vector<double> tops;
    tops.reserve(cells.size());
    // Character i stands at offset[i + 1], so a cell whose first character is number 2 takes
    // offset[3].
    for (const ColumnCell& cell : cells)
        tops.push_back(offset[static_cast<std::size_t>(cell.first + 1)]);
    surface.drawColumn(x, y, ColumnCellTexts(chars, cells), tops);

    if (n == 0) return;
    const std::uint32_t color = item.Color.colorValue();
    // The entry after the last character holds the column's whole length: offset[4] for three
    // characters. The cut to kColumns - 2 characters keeps this index at most kColumns - 1.
    const double length = offset[static_cast<std::size_t>(n + 1)];
    const double columnWidth = width[static_cast<std::size_t>(n + 1)];
    if (item.FontUnderline.isTrue())
        surface.drawLine(x + columnWidth, y, x + columnWidth, y + length, color);
    if (item.FontStrikethru.isTrue())
        surface.drawLine(x + 0.5 * columnWidth, y, x + 0.5 * columnWidth, y + length, color);
}
