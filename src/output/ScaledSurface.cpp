/*
 * Maps coordinates about a fixed origin, with one factor for each axis, and forwards the calls to
 * another surface. Positions go through x() and y(), while lengths and offsets are only
 * multiplied. The target is held by reference and must outlive this object.
 */
#include "output/ScaledSurface.h"

#include <QPainterPath>
#include <QTransform>

#include <vector>

ScaledSurface::ScaledSurface(DrawingSurface& page, double originX, double originY, double scaleX,
                             double scaleY)
    : m_page(page), m_originX(originX), m_originY(originY), m_scaleX(scaleX), m_scaleY(scaleY) {}

void ScaledSurface::drawText(double px, double py, const QString& text) {
    m_page.drawText(x(px), y(py), text);
}

void ScaledSurface::drawCharacters(double px, double py, const QStringList& characters,
                                   std::span<const double> offsets) {
    std::vector<double> scaled(offsets.begin(), offsets.end());
    // Offsets are taken as distances, so the origin plays no part: at scale 1.01, 50 becomes 50.5.
    for (double& o : scaled) o *= m_scaleX;
    m_page.drawCharacters(x(px), y(py), characters, scaled);
}

void ScaledSurface::drawColumn(double px, double py, const QStringList& cells,
                               std::span<const double> offsets) {
    std::vector<double> scaled(offsets.begin(), offsets.end());
    for (double& o : scaled) o *= m_scaleY;
    m_page.drawColumn(x(px), y(py), cells, scaled);
}

void ScaledSurface::drawLine(double x1, double y1, double x2, double y2, std::uint32_t bgr) {
    m_page.drawLine(x(x1), y(y1), x(x2), y(y2), bgr);
}

void ScaledSurface::drawRect(double x1, double y1, double x2, double y2, std::uint32_t bgr) {
    m_page.drawRect(x(x1), y(y1), x(x2), y(y2), bgr);
}

void ScaledSurface::drawPicture(const Picture& picture, double px, double py) {
    m_page.drawPicture(picture, x(px), y(py));
}

void ScaledSurface::drawPicture(const Picture& picture, double px, double py, double width,
                                double height) {
    m_page.drawPicture(picture, x(px), y(py), width * m_scaleX, height * m_scaleY);
}

void ScaledSurface::fillShape(const QPainterPath& shape, std::uint32_t bgr) {
    QTransform t;
    // QTransform applies the call made last first, so a point is moved to the origin, scaled and
    // moved back, as in x() and y(). With origin 10 and scale 1.1, 20 becomes 10, then 11, then
    // 21.
    t.translate(m_originX, m_originY);
    t.scale(m_scaleX, m_scaleY);
    t.translate(-m_originX, -m_originY);
    m_page.fillShape(t.map(shape), bgr);
}

void ScaledSurface::fillRects(std::span<const QRectF> rects, std::uint32_t bgr) {
    std::vector<QRectF> scaled;
    scaled.reserve(rects.size());
    // Mapping both corners, not a corner and a size, keeps edges shared by neighbouring rectangles
    // together.
    for (const QRectF& r : rects)
        scaled.emplace_back(QPointF(x(r.left()), y(r.top())), QPointF(x(r.right()), y(r.bottom())));
    m_page.fillRects(scaled, bgr);
}

void ScaledSurface::clipTo(double x1, double y1, double x2, double y2) {
    m_page.clipTo(x(x1), y(y1), x(x2), y(y2));
}

void ScaledSurface::setPlacement(const QTransform& placement) {
    // Kept unscaled, so that placement() returns what the caller set.
    m_placement = placement;
    // The page is given scaled places: it undoes the scale, places, and scales again.
    const QTransform scale = QTransform::fromTranslate(-m_originX, -m_originY) *
                             QTransform::fromScale(m_scaleX, m_scaleY) *
                             QTransform::fromTranslate(m_originX, m_originY);
    // The left factor applies first. With origin 0, scale 1.1 and a shift of 5, 20 arrives as 22,
    // returns to 20, moves to 25 and ends at 27.5. Both scales must be nonzero for the inverse to
    // exist.
    m_page.setPlacement(scale.inverted() * placement * scale);
}
