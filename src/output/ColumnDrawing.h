#pragma once

class DrawingSurface;
struct CardItem;
struct CharLayout;

// Draws the vertical line `item` with the top-left corner of its column at (x, y) mm, its
// squares where row `row` of `layout` put them, in the font, style and colour the caller has
// selected on `surface`. Underline and strike-through are vertical lines over the whole column
// (the Spacing after the last square included): an underline along the column's right edge,
// a strike-through through its middle.
void DrawColumnItem(DrawingSurface& surface, double x, double y, const CardItem& item,
                    const CharLayout& layout, int row);
