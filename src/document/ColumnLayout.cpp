/*
 * Lays out vertical text by grouping characters into squares and stepping down one em plus spacing
 * per square, and chooses between this and the horizontal layout for an item. ColumnCells decides
 * the grouping, LayoutColumnRun turns the squares into offsets, and LayoutColumn stores those in
 * the same CharLayout row that a horizontal line would use.
 */
#include "document/ColumnLayout.h"

#include "document/CardItem.h"
#include "document/CharLayout.h"
#include "drawing/DrawingSurface.h"

#include <algorithm>

namespace {
// The size test rules out surrogate pairs, which are two units long. Full-width digits do not
// count as digits here.
bool isAsciiDigit(const QString& character) {
    return character.size() == 1 && character[0] >= QLatin1Char('0') &&
           character[0] <= QLatin1Char('9');
}
}  // namespace

std::vector<ColumnCell> ColumnCells(const QStringList& characters, qsizetype count,
                                    bool tateChuYoko) {
    const qsizetype n = std::clamp<qsizetype>(count, 0, characters.size());
    std::vector<ColumnCell> cells;
    cells.reserve(static_cast<std::size_t>(n));
    for (qsizetype i = 0; i < n;) {
        // With tateChuYoko on, 12月 gives the squares {0, 2} and {2, 1}, while 123 gives three
        // single squares: its first digit fails on the digit after the pair, its second on the
        // digit before.
        if (tateChuYoko && i + 1 < n && isAsciiDigit(characters[i]) &&
            isAsciiDigit(characters[i + 1]) && (i == 0 || !isAsciiDigit(characters[i - 1])) &&
            (i + 2 >= n || !isAsciiDigit(characters[i + 2]))) {
            cells.push_back({i, 2});
            i += 2;
        } else {
            cells.push_back({i, 1});
            ++i;
        }
    }
    return cells;
}

QStringList ColumnCellTexts(const QStringList& characters, const std::vector<ColumnCell>& cells) {
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(cells.size()));
    for (const ColumnCell& cell : cells) {
        // The indices are not checked, so the cells must have been made from this same list.
        QString text = characters[cell.first];
        for (qsizetype c = 1; c < cell.count; ++c) text += characters[cell.first + c];
        texts.append(text);
    }
    return texts;
}

double LayoutColumnRun(const QStringList& characters, qsizetype count, bool tateChuYoko,
                       double spacing, DrawingSurface& surface,
                       const std::function<void(int k, double before, double after)>& each) {
    surface.setFontBold(false);
    surface.setFontItalic(false);
    surface.setFontUnderline(false);
    surface.setFontStrikethru(false);
    surface.setTextColor(0);
    const double em = surface.emMillimetres();
    double y = 0;
    for (const ColumnCell& cell : ColumnCells(characters, count, tateChuYoko)) {
        const double before = y;
        y = y + em + spacing;
        // Both digits of a pair get the same offsets. With em 5 and spacing 1, the paired 12月
        // reports 0 and 6 for k = 1 and 2, then 6 and 12 for k = 3.
        if (each)
            for (qsizetype c = 0; c < cell.count; ++c)
                each(static_cast<int>(cell.first + c + 1), before, y);
    }
    return y;
}

void LayoutColumn(CharLayout& layout, int row, const QString& text, double spacing,
                  bool tateChuYoko, DrawingSurface& surface) {
    if (row < 0 || row >= CharLayout::kRows) return;
    CharLayout::Row& offset = layout.CharOffset[static_cast<std::size_t>(row)];
    // In a vertical row the CharHeight array holds the column's width, so a reader must know the
    // item's direction.
    CharLayout::Row& width = layout.CharHeight[static_cast<std::size_t>(row)];
    const QStringList chars = TextCharacters(text, CharLayout::kColumns - 2);
    const double end = LayoutColumnRun(
        chars, chars.size(), tateChuYoko, spacing, surface,
        [&](int k, double before, double) { offset[static_cast<std::size_t>(k)] = before; });
    const double em = surface.emMillimetres();
    const auto n = static_cast<std::size_t>(chars.size());
    if (n > 0) {
        offset[n + 1] = end;
        // The end of the fill is exclusive, hence n + 2 to include column n + 1. With the full 128
        // characters it is 130, exactly the end of the row.
        std::fill(width.begin() + 1, width.begin() + static_cast<std::ptrdiff_t>(n) + 2, em);
    }
    offset[0] = 0;
    width[0] = 0;
}

void LayoutLine(CharLayout& layout, int row, const CardItem& item, DrawingSurface& surface) {
    if (item.isVertical())
        LayoutColumn(layout, row, item.Text, item.Spacing.value(), item.isTateChuYoko(), surface);
    else {
        // The scope object must outlive the LayoutRow call, so that the width ratio applies to
        // every measurement in it. Columns are measured without it.
        const FontStretchScope stretch(surface, item.widthRatio());
        LayoutRow(layout, row, item.Text, item.Spacing.value(), surface);
    }
}
