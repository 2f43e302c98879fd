/*
 * Computes places in mm for laying out items on a card and hands them back, changing no item
 * itself. A nudge ends in the same rounding that turns a computed place into a cell, so both are
 * stored alike. Snapping across and down share one search and differ only in the edges and target
 * lines they give it.
 */
#include "document/PlacementAids.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

bool IsGridSpacing(double mm) {
    return std::ranges::find(kGridSpacings, mm) != std::end(kGridSpacings);
}

Cell PlaceCell(double mm) {
    if (!std::isfinite(mm)) return Cell::real(0);
    const double thousandths = std::round(mm * 1000);
    // 12.0004 rounds to 12000 thousandths and becomes the integer 12; 12.34 gives 12340 and stays
    // real. The bounds keep the cast within 16 bits.
    if (std::fmod(thousandths, 1000) == 0 && thousandths >= -32768000 && thousandths <= 32767000)
        return Cell::integer(static_cast<std::int16_t>(thousandths / 1000));
    // Divided, not multiplied by 0.001: the nearest double to the decimal, which the file's
    // fifteen digits write and read back unchanged. No negative zero.
    const double value = thousandths / 1000;
    return Cell::real(value == 0 ? 0.0 : value);
}

Cell NudgedPlace(const Cell& place, double stepMm, double limitMm) {
    const double from = place.value();
    double to = from + stepMm;
    // The inner min lets a place already below 0 stay where it is: -2 moved by -1 is held at -2,
    // while 0.05 moved by -0.1 stops at 0.
    if (stepMm < 0) to = std::max(to, std::min(from, 0.0));
    if (stepMm > 0) to = std::min(to, std::max(from, limitMm));
    // An unmoved place goes back as the cell it was, neither rounded nor changed in type.
    if (to == from) return place;
    return PlaceCell(to);
}

double SnapToGrid(double mm, double spacingMm) {
    if (!(spacingMm > 0)) return mm;
    // With a spacing of 2.5, 3.75 gives floor(1.5 + 0.5) = 2 and so 5.
    return std::floor(mm / spacingMm + 0.5) * spacingMm;
}

QRectF SafeArea(double width, double height) {
    const double w = width - 2 * kSafeAreaInsetMm;
    const double h = height - 2 * kSafeAreaInsetMm;
    if (w <= 0 || h <= 0) return QRectF();
    return QRectF(kSafeAreaInsetMm, kSafeAreaInsetMm, w, h);
}

namespace {

// The nearest of `targets` to any of the item's `edges` (offsets from its corner) with the
// corner at `corner`, within kEdgeSnapMm; ties go to the earlier edge, then the earlier target.
template <std::size_t N>
AxisSnap snapEdges(double corner, const double (&edges)[N], std::span<const double> targets) {
    AxisSnap snap{corner, std::nullopt};
    double best = std::numeric_limits<double>::infinity();
    for (const double edge : edges)
        for (const double target : targets) {
            const double distance = std::abs(corner + edge - target);
            if (distance <= kEdgeSnapMm && distance < best) {
                best = distance;
                // The place is the corner's, not the edge's: a 20 mm wide item whose right edge
                // meets 50 gets its corner at 30.
                snap = {target - edge, target};
            }
        }
    return snap;
}

}  // namespace

AxisSnap SnapAcross(double left, double width, std::span<const QRectF> others) {
    std::vector<double> targets;
    targets.reserve(2 * others.size());
    for (const QRectF& box : others) {
        targets.push_back(box.left());
        targets.push_back(box.right());
    }
    const double edges[] = {0, width};
    return snapEdges(left, edges, targets);
}

AxisSnap SnapDown(double top, std::span<const QRectF> others) {
    std::vector<double> targets;
    targets.reserve(others.size());
    for (const QRectF& box : others) targets.push_back(box.top());
    const double edges[] = {0};
    return snapEdges(top, edges, targets);
}

double CentredPlace(double width, double cardWidth) { return (cardWidth - width) / 2; }

std::optional<double> AlignedPlace(const QRectF& box, AlignedEdge edge,
                                   std::span<const QRectF> others) {
    auto edgeOf = [edge](const QRectF& r) {
        switch (edge) {
            case AlignedEdge::Left:
                return r.left();
            case AlignedEdge::Right:
                return r.right();
            case AlignedEdge::Top:
                return r.top();
        }
        return r.left();
    };
    std::optional<double> nearest;
    for (const QRectF& other : others)
        if (!nearest || std::abs(edgeOf(other) - edgeOf(box)) < std::abs(*nearest - edgeOf(box)))
            nearest = edgeOf(other);
    if (!nearest) return std::nullopt;
    // The corner moves by as much as the edge does.
    const double corner = edge == AlignedEdge::Top ? box.top() : box.left();
    // A box from 10 to 30 whose right edge goes to 35 gets its corner at 15.
    return corner + (*nearest - edgeOf(box));
}
