#pragma once

#include <QLineF>
#include <QPainterPath>
#include <QPointF>
#include <QRawFont>
#include <QRectF>
#include <QTransform>

#include <cstdint>
#include <span>

// One glyph run as the Qt surface would paint it, in the device units of its painter: what a
// PDF writer of its own needs to set the glyphs as text.
struct GlyphRunCapture {
    const QRawFont* font = nullptr;        // at the pixel size the glyphs are drawn at
    std::span<const quint32> glyphs;       // glyph indexes of `font`
    std::span<const QPointF> positions;    // each glyph's origin on its baseline
    std::span<const char32_t> characters;  // the character each glyph stands for
    QTransform transform;                  // what the painter's world transform would be
    std::uint32_t bgr = 0;                 // the fill colour
    const QPainterPath* clip = nullptr;    // in device units of the page; null: unclipped
};

// One stroke of straight lines as the Qt surface would give it the printer's pen (flat caps,
// mitred joins), in device units: each line a subpath of its own, where a dash pattern starts
// again; or, with `outline`, the closed outline of one rectangle.
struct LineCapture {
    std::span<const QLineF> lines;
    const QRectF* outline = nullptr;  // instead of lines: one closed path, its corners mitred
    double width = 0;                 // the pen's
    std::uint32_t bgr = 0;
    double dash = 0;       // > 0: dashed, each dash and each gap this long
    QTransform transform;  // what the painter's world transform would be
    const QPainterPath* clip = nullptr;
};

// Where a Qt surface hands the glyph runs of its text instead of painting them, for a device
// that writes text of its own (the page composer's PDF). Without a sink the surface paints
// everything itself.
class GlyphSink {
public:
    virtual ~GlyphSink() = default;
    // Whether runs in `font` are taken; the surface paints those in a font that is not.
    virtual bool takesFont(const QRawFont& font) = 0;
    virtual void takeRun(const GlyphRunCapture& run) = 0;
    // Called before a text call paints on the surface's painter itself (glyphs the sink does
    // not take, lines under or through the text, characters of the fallback font, a column):
    // the painter is attached, and on the page such painting belongs to, once this returns.
    virtual void beforePainting() = 0;
    // Whether the next line or rectangle outline goes to the sink too (a line over text just
    // handed over, such as a line's underline, or lines drawn where nothing of the painter's
    // comes before them on its page), so that it keeps its place among what the sink holds.
    virtual bool takesLines() { return false; }
    virtual void takeLine(const LineCapture&) {}
};
