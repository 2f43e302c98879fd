#pragma once

#include "document/Cell.h"

#include <QRectF>

#include <optional>
#include <span>

// The geometry of the item editor's layout aids: the grid, the safe area, nudging by the
// keyboard and snapping the mouse's place to the grid and to the other items' edges. All in mm
// from the card's top-left corner; nothing here is drawn or printed.

// The grid spacings the editor offers, in mm; 0 is no grid.
inline constexpr double kGridSpacings[] = {0, 1, 2.5, 5};
// The safe area lies this far inside the card's edges: what stands outside it may be cut off.
inline constexpr double kSafeAreaInsetMm = 3;
// An edge of the placed item this close to another item's edge is moved onto it.
inline constexpr double kEdgeSnapMm = 0.5;
// One arrow key, and one with Shift.
inline constexpr double kNudgeMm = 0.1;
inline constexpr double kShiftNudgeMm = 1;

// True for a spacing of kGridSpacings.
bool IsGridSpacing(double mm);

// A place the editor computed, as the card file keeps it: rounded to a thousandth of a mm,
// which the file writes and reads back exactly; a whole number as an integer cell, as the file
// reads it back. Values beyond an integer cell's range stay real.
Cell PlaceCell(double mm);

// `place` moved by `stepMm`, within 0 ... `limitMm` (the card's width or height) as a click
// is; a place already beyond an end is not moved further out. The result is a PlaceCell, so a
// nudge never drifts: ten nudges of 0.1 from 10 make exactly 11, and as many back exactly 10.
Cell NudgedPlace(const Cell& place, double stepMm, double limitMm);

// The grid line nearest to `mm` (a half to the larger); `mm` itself for no grid (spacing 0).
double SnapToGrid(double mm, double spacingMm);

// The safe area of a card of width x height mm; empty when the card is too small for one.
QRectF SafeArea(double width, double height);

// The result of snapping one axis: where the item's corner goes, and the line the snapped edge
// met (the guide the editor shows while it stands there), if it met one.
struct AxisSnap {
    double place = 0;
    std::optional<double> guide;
    bool operator==(const AxisSnap&) const = default;
};

// Across the card: the item of width `width` whose left edge is put at `left` is moved so that
// its left or right edge meets the nearest left or right edge of `others` within kEdgeSnapMm;
// the nearest wins, the left edge on a tie. Unmoved (no guide) when none is that close.
AxisSnap SnapAcross(double left, double width, std::span<const QRectF> others);
// Down the card: the item's top at `top` meets the nearest top of `others` within kEdgeSnapMm.
AxisSnap SnapDown(double top, std::span<const QRectF> others);

// The left edge that centres an item of width `width` across a card `cardWidth` wide (and the
// same down the card).
double CentredPlace(double width, double cardWidth);

// Which edge an alignment command lines up.
enum class AlignedEdge { Left, Right, Top };

// Where the corner of the item `box` goes so that its `edge` meets the same edge of the one of
// `others` whose edge is nearest (the first of equals); none when there are no others.
// The corner's other coordinate stays.
std::optional<double> AlignedPlace(const QRectF& box, AlignedEdge edge,
                                   std::span<const QRectF> others);
