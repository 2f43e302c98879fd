#pragma once

#include <QByteArray>
#include <QRectF>

class QPainter;

// An SVG document as Qt SVG draws it. Made by the plugin tavrin-svg, the one part of the
// program's pictures that links Qt SVG, so that a run that draws no SVG picture does not load
// it.
class SvgDrawing {
public:
    virtual ~SvgDrawing() = default;

    // The document's view box, in its own user units (px); empty when it states none and has
    // no size.
    virtual QRectF viewBox() const = 0;
    // Draws the whole document into `target`, in the painter's coordinates.
    virtual void render(QPainter& painter, const QRectF& target) = 0;
};

// The plugin's functions, which its one entry point returns.
struct SvgFunctions {
    // The drawing of the SVG document `bytes`, owned by the caller; null when Qt SVG finds no
    // valid document in them.
    SvgDrawing* (*openDrawing)(const QByteArray& bytes);
};

// The plugin's entry point; its name changes with the interface above, so that a plugin of
// another interface is not taken for this one.
#define TAVRIN_SVG_ENTRY tavrin_svg_functions_1
extern "C" const SvgFunctions* TAVRIN_SVG_ENTRY();
