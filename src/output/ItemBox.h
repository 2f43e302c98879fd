#pragma once

#include <QRectF>

#include <optional>
#include <vector>

class PictureFinder;
struct CardDocument;
struct CardItem;
struct CharLayout;

// The box in mm on the card, from its top-left corner, that item `item` covers where the
// preview draws it, its width and height never negative:
// - a line from row `row` of `layout`: its run (the italic overhang added, as its underline is)
//   by the line height; a vertical line: its column's width by its length;
// - a placed picture from (X, Y) over Width x Height (a negative extent reaching left or up), or
//   its natural size when either is 0, for which its file is loaded;
// - a QR code from (X, Y) over its side; a barcode from (X, Y) over its box, light margins and
//   text included;
// - a background the whole card of cardWidth x cardHeight mm.
// None for a line without characters, a picture of natural size that cannot be loaded, and an
// item of an unknown kind: nothing of them is drawn.
std::optional<QRectF> ItemBox(const CardItem& item, const CharLayout& layout, int row,
                              const PictureFinder& pictures, double cardWidth, double cardHeight);

// The slots 1 ... ItemCount whose boxes hold the point (x, y) mm, the topmost in the preview's
// drawing order first: text over pictures and QR codes, a later slot over an earlier one.
// Backgrounds are left out: they lie under the whole card and would hold every point.
std::vector<int> ItemsAt(const CardDocument& doc, const CharLayout& layout,
                         const PictureFinder& pictures, double x, double y);
