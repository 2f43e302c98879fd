#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

class DrawingSurface;
struct CardItem;

// The geometry of a barcode item (JAN code or Code 128), in mm from the top-left corner of its
// box, and its drawing. The box holds the light margins on either side (JAN: 11 modules left,
// 7 right; Code 128: 10 on each side), the bars and the text below them.
struct BarcodeSymbol {
    struct Label {
        QString text;
        double x = 0;  // left edge of the character cell
        double y = 0;  // top of the character cell
    };
    double module = 0;          // module width in mm
    QSizeF box;                 // the item's box
    std::vector<QRectF> bars;   // one rectangle per bar, left to right
    std::vector<Label> labels;  // the text below the bars, as it is drawn
    double textPoints = 0;      // the size of the text, in points
};

// The module width in mm `item` is drawn with: its Width, or the kind's default when Width is 0,
// kept within what the kind may be printed at (JAN: 80 to 200 % of 0.33 mm; Code 128: 0.19 to
// 1 mm).
double BarcodeModuleMm(const CardItem& item);
// The module width of a JAN code magnified by `percent`, and the magnification of a module
// width, rounded to a whole percent.
double JANModuleForPercent(int percent);
int JANPercent(double moduleMm);

// How many modules wide `item`'s box is, its light margins included. A Code 128 whose text
// holds a serial number is as wide as the first printed card's number makes it; one whose text
// cannot be carried otherwise is as wide as the same number of characters (at least 1, at most
// 60) would make it, so that it keeps a place on the card.
int BarcodeModules(const CardItem& item);
// The size of `item`'s box in mm.
QSizeF BarcodeBoxSize(const CardItem& item);

// The bars and text of `item` with its box's top-left corner at (0, 0); no bars and no labels
// when its text cannot be carried (see BarcodeContent). `measuring` measures the text and may
// be null, which centres each character by its cell width of half an em.
//
// JAN code at 100 % (0.33 mm): bars 22.85 mm high, the start, centre and end guards reaching
// 5 modules further down, the whole box 25.93 mm high; the first digit stands in the left light
// margin, the next six under the left half and the last six under the right half, each centred
// under its seven modules. Code 128: bars 32 modules high, or 15 % of the symbol's width when
// that is more, and the text centred below them. The text is 9 modules to the em.
BarcodeSymbol MakeBarcodeSymbol(const CardItem& item, DrawingSurface* measuring = nullptr);

// The font the text below the bars is drawn in: a card font whose digits and letters all have
// the width of half an em, as the barcode standards' OCR-B has.
QString BarcodeFontName();

// Draws the barcode item `item` with its box's top-left corner at (x, y) mm: the bars as one set
// of whole rectangles in the item's Color, then the text in BarcodeFontName. Returns false, and
// draws nothing, when its text cannot be carried.
bool DrawBarcodeItem(DrawingSurface& surface, double x, double y, const CardItem& item);
