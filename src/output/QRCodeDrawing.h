#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <vector>

class DrawingSurface;
struct CardItem;

// The side in mm a QR code item is drawn with: |Width|, or the default side when Width is 0.
double QRCodeSide(const CardItem& item);

// How many modules a QR code of `content` has across its side, the quiet zone of four on either
// edge included (so a module is side / QRCodeModules mm); 0 when `content` is empty or too long
// for any QR code. The code is the one QRCodeShape draws.
int QRCodeModules(const QString& content);

// The dark modules of `content` as one shape in mm with its top-left corner at (0, 0) and a
// side of `side` mm: `content` in UTF-8 bytes, error correction M, the smallest version that
// holds it, declared UTF-8 when it is not plain ASCII. The side includes the quiet zone, four
// modules on every edge, which the shape leaves free. Empty when `content` is empty or too long for
// any QR code.
QPainterPath QRCodeShape(const QString& content, double side);
// The same dark modules as rectangles, one for each run of dark modules along a row, top row
// first and left to right; empty where QRCodeShape is.
std::vector<QRectF> QRCodeRects(const QString& content, double side);

// Draws the QR code item `item` with its top-left corner at (x, y) mm, its dark modules filled
// once as rectangles in the item's Color. An item without a drawable content draws nothing.
void DrawQRCodeItem(DrawingSurface& surface, double x, double y, const CardItem& item);
