#pragma once
// Drawing a bitmap onto a painter, whatever the painter's transformation.
#include <QImage>
#include <QPainter>
#include <QRectF>

// Draws the source part of the image into the target rectangle in the painter's current
// coordinates, as QPainter::drawImage does. Qt's scaling of a bitmap under a transformation
// that mirrors both axes reads outside the bitmap (a crash, seen with pictures drawn upside
// down and much smaller than their pixels); such a drawing is done here upright onto the
// rectangle it covers, with the bitmap mirrored instead.
void DrawImage(QPainter& painter, const QRectF& target, const QImage& image, const QRectF& source);
