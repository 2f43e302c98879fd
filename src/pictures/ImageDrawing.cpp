/*
 * Hands ordinary drawing to QPainter and replaces only a mirrored scaling, by drawing a mirrored
 * copy with the world transform reset.
 */
#include "pictures/ImageDrawing.h"

#include <QTransform>

#include <cmath>

void DrawImage(QPainter& painter, const QRectF& target, const QImage& image, const QRectF& source) {
    const QTransform world = painter.worldTransform();
    if (world.type() > QTransform::TxScale || (world.m11() > 0 && world.m22() > 0)) {
        painter.drawImage(target, image, source);
        return;
    }
    // A mirrored axis swaps the mapped corners: x scaled by -2 takes 0..10 to 0..-20, and the
    // negative width is what asks for the flip below.
    const QRectF covered(world.map(target.topLeft()), world.map(target.bottomRight()));
    if (!std::isfinite(covered.left() + covered.top() + covered.right() + covered.bottom())) return;
    const QRect part = source.toAlignedRect() & image.rect();
    if (part.isEmpty()) return;
    const QImage upright = image.copy(part).mirrored(covered.width() < 0, covered.height() < 0);
    painter.save();
    painter.setWorldTransform(QTransform());
    painter.drawImage(covered.normalized(), upright, QRectF(upright.rect()));
    painter.restore();
}
