#pragma once

class QTransform;
struct CardDocument;
struct SheetLayout;

// The card's own size in whole mm, upright as the editor and the preview show it: the sheet's
// cell, or for a portrait card the cell turned (55 x 91 mm on a 91 x 55 mm sheet). Everything
// that keeps items on the card, picks them or draws the card by itself measures with this; only
// the printed sheet and its decorations keep the cell.
struct CardSize {
    int Width = 0;
    int Height = 0;
};
CardSize CardSizeOf(const CardDocument& doc, const SheetLayout& sheet);

// How a portrait card is turned into a landscape cell whose top-left corner is (cellX, cellY) mm
// and whose height is `cellHeight` mm: a quarter turn anticlockwise, the card's top at the cell's
// left edge and its left edge along the cell's bottom. A place (cellX + u, cellY + v) of the
// card, u across and v down it, lands at (cellX + v, cellY + cellHeight - u) on the page.
//
// Turned this way a vertical card's columns, read from the right, run as lines from left to right
// down the sheet: the first column at the top of the cell, which is how a landscape sheet is read
// when it is checked before cutting.
QTransform PortraitCellTurn(double cellX, double cellY, double cellHeight);
