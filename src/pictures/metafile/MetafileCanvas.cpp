/*
 * Turns the drawing state and shapes of a played metafile into QPainter calls. Callers set
 * mapping, objects and clip in m_dc, then draw in logical units; coordinates pass through the
 * world transform, the page transform to the picture's device pixels, and m_base to the painter's
 * own device. Outlines pass through shape(), which paints them or, between beginPath() and the end
 * of the path, adds them to m_path. begin() must come before drawing and end() after it, since the
 * painter's state is saved in one and restored in the other. Without a painter, the state is still
 * followed but nothing is painted. Clips are kept in the painter's device coordinates, so a later
 * change of mapping does not move them.
 */
#include "pictures/metafile/MetafileCanvas.h"

#include "fonts/FontStandIns.h"
#include "pictures/ImageDrawing.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPaintDevice>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// The top bit of an object index marks a stock object; the other bits are then its number, so
// 0x80000005 is stock object 5, the null brush.
constexpr std::uint32_t kStock = 0x80000000u;
constexpr int kTextEm = 256;  // glyphs are laid out at this pixel size and scaled

// mm per logical unit of the metric mapping modes, by mode number.
double metricUnit(int mode) {
    // The 0 for any other mode doubles as the answer "not metric": pageTransform() tests for a
    // unit above 0.
    switch (mode) {
        case 2:
            return 0.1;  // MM_LOMETRIC
        case 3:
            return 0.01;  // MM_HIMETRIC
        case 4:
            return 0.254;  // MM_LOENGLISH
        case 5:
            return 0.0254;  // MM_HIENGLISH
        case 6:
            return 25.4 / 1440.0;  // MM_TWIPS
        default:
            return 0;
    }
}

// Keeps the divisions by extents and denominators defined: a zero divisor counts as 1, so a
// picture with an empty window is drawn unscaled rather than at infinity.
double nonZero(double v) { return v == 0 ? 1 : v; }

// Builds a stock object by number on each call, as stock objects have no slot in the table.
// Numbers without a pen, brush or font here become Other, which selectObject() ignores.
MetafileCanvas::Object stockObject(std::uint32_t n) {
    MetafileCanvas::Object o;
    auto brush = [&](QColor c) {
        o.kind = MetafileCanvas::Object::Brush;
        o.brush.color = c;
    };
    switch (n) {
        case 0:
            brush(Qt::white);
            break;
        case 1:
            brush(QColor(0xc0, 0xc0, 0xc0));
            break;
        case 2:
            brush(QColor(0x80, 0x80, 0x80));
            break;
        case 3:
            brush(QColor(0x40, 0x40, 0x40));
            break;
        case 4:
            brush(Qt::black);
            break;
        case 5:
            o.kind = MetafileCanvas::Object::Brush;
            o.brush.kind = MetafileCanvas::BrushStyle::Null;
            break;
        case 6:
            o.kind = MetafileCanvas::Object::Pen;
            o.pen.color = Qt::white;
            break;
        case 7:
            o.kind = MetafileCanvas::Object::Pen;
            break;
        case 8:
            o.kind = MetafileCanvas::Object::Pen;
            // Style 5 is the pen that draws nothing; qtPen() turns it into Qt::NoPen.
            o.pen.style = 5;
            break;
        case 10:
        case 11:
        case 12:
        case 13:
        case 14:
        case 16:
        case 17:
            // The stock fonts all come out as the default FontStyle, with no face or size of their
            // own.
            o.kind = MetafileCanvas::Object::Font;
            break;
        default:
            o.kind = MetafileCanvas::Object::Other;
            break;
    }
    return o;
}

// Pixels of a device-independent bitmap header: width, height (either sign), bits a pixel,
// compression; false for a header that is none.
struct DibHeader {
    // Wide enough that taking the absolute value of the most negative 32-bit size, and multiplying
    // by the bits a pixel, cannot overflow.
    std::int64_t width = 0, height = 0;
    int bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t headerSize = 0;
    std::uint32_t colours = 0;
};

// Reads the two header families: the 12-byte one, with unsigned 16-bit sizes, and those of 40 to
// 124 bytes, with signed 32-bit sizes, where a negative height means rows from the top down. The
// sizes are not limited here; checkBitmap() does that.
bool readDibHeader(QByteArrayView info, DibHeader& h) {
    // Bytes go through uint8_t first because char may be signed: 0xFF would otherwise widen to
    // 0xFFFFFFFF and spoil the bits above it.
    auto u16 = [&](int at) {
        return static_cast<std::uint32_t>(static_cast<std::uint8_t>(info[at])) |
               static_cast<std::uint32_t>(static_cast<std::uint8_t>(info[at + 1])) << 8;
    };
    auto u32 = [&](int at) { return u16(at) | u16(at + 2) << 16; };
    // Twelve bytes cover the whole small header; the larger branch asks for 40 before it reads up
    // to offset 35. These tests are what keep the unchecked lambdas inside the view.
    if (info.size() < 12) return false;
    h.headerSize = u32(0);
    if (h.headerSize == 12) {
        h.width = u16(4);
        h.height = u16(6);
        h.bitCount = static_cast<int>(u16(10));
    } else if (h.headerSize >= 40 && h.headerSize <= 124 && info.size() >= 40) {
        h.width = static_cast<std::int32_t>(u32(4));
        h.height = static_cast<std::int32_t>(u32(8));
        h.bitCount = static_cast<int>(u16(14));
        h.compression = u32(16);
        h.colours = u32(32);
    } else {
        return false;
    }
    // The header may state more bytes than were given, such as 124 in a 40-byte block; callers
    // step past headerSize, so that is refused.
    return h.headerSize <= info.size();
}

}  // namespace

// The number of objects is a ceiling, not an allocation, and a negative one counts as none.
MetafileCanvas::MetafileCanvas(Kind kind, QRectF frame, QSizeF pixelsPerMm, int objects)
    : m_kind(kind),
      m_frame(frame),
      m_pixelsPerMm(pixelsPerMm),
      m_tableSize(static_cast<std::size_t>(std::max(objects, 0))) {
    // A WMF starts in the anisotropic mode, whose metric unit is 0, so that y is not turned
    // upwards until a record asks for a metric mode.
    if (m_kind == Kind::Wmf) m_dc.mapMode = 8;
}

// Saves the painter and works out m_base, the way from the picture's device pixels to the
// painter's device. A null painter is allowed: state changes are then tracked, and the drawing
// methods return early.
void MetafileCanvas::begin(QPainter* painter, const QRectF& target) {
    m_painter = painter;
    changed();
    if (!painter) return;
    painter->save();
    m_outerClip.reset();
    // The caller's clip is kept in device coordinates, because applyClip() replaces the painter's
    // clip and has to put this limit back each time.
    if (painter->hasClipping()) m_outerClip = painter->transform().map(painter->clipPath());
    // The device frame onto the target, then the painter's own mapping to its device.
    QTransform toTarget;
    // Qt applies the last of these steps first: frame origin to zero, scale, then move to the
    // target. With a frame at (10, 10) of 200 by 100 and a target at (0, 0) of 100 by 50, the
    // point (110, 60) lands on (50, 25).
    toTarget.translate(target.x(), target.y());
    toTarget.scale(target.width() / nonZero(m_frame.width()),
                   target.height() / nonZero(m_frame.height()));
    toTarget.translate(-m_frame.x(), -m_frame.y());
    m_base = toTarget * painter->transform();
    const QPaintDevice* device = painter->device();
    const double dpi = device ? device->logicalDpiX() : 96;
    // Thin lines are 0.1 mm wide but at least one device pixel: 96 dpi gives 0.38, raised to 1,
    // while 600 dpi gives about 2.4 pixels, so they stay visible on paper.
    m_cosmeticWidth = std::max(1.0, 0.1 * dpi / 25.4);
    painter->setBackgroundMode(Qt::TransparentMode);
}

// Undoes the save made in begin(), which also brings back the caller's transform and clip. A
// second call does nothing, as the painter is forgotten.
void MetafileCanvas::end() {
    if (m_painter) m_painter->restore();
    m_painter = nullptr;
}

// Maps logical units, after the world transform, to the picture's device pixels. The result leaves
// out m_base, so code that needs the picture's own pixels, such as hatching and text, can use it
// alone.
QTransform MetafileCanvas::pageTransform() const {
    const Dc& dc = m_dc;
    if (m_kind == Kind::Wmf) {
        // The window maps onto the frame; metric modes count y upwards from the window's origin.
        const double unit = metricUnit(dc.mapMode);
        // The viewport plays no part for a WMF. With a frame 200 wide and a window 1000 wide, x =
        // 500 from the window's origin lands 100 into the frame.
        const double ex = nonZero(dc.windowExt.width());
        const double ey = nonZero(unit > 0 ? -dc.windowExt.height() : dc.windowExt.height());
        QTransform t;
        t.translate(m_frame.x(), m_frame.y());
        t.scale(m_frame.width() / ex, m_frame.height() / ey);
        t.translate(-dc.windowOrg.x(), -dc.windowOrg.y());
        return t;
    }
    double sx = 1, sy = 1;
    if (const double unit = metricUnit(dc.mapMode); unit > 0) {
        // At 4 pixels per mm a unit of 0.1 mm becomes 0.4 pixels; the minus sign is there because
        // metric modes count y upwards and device pixels downwards.
        sx = unit * m_pixelsPerMm.width();
        sy = -unit * m_pixelsPerMm.height();
    } else if (dc.mapMode == 7 || dc.mapMode == 8) {
        sx = dc.viewportExt.width() / nonZero(dc.windowExt.width());
        sy = dc.viewportExt.height() / nonZero(dc.windowExt.height());
        // The isotropic mode takes the smaller scale for both axes but keeps each sign. A window
        // of 100 by 100 on a viewport of 300 by -100 gives 3 and -1, which become 1 and -1: y
        // still points up.
        if (dc.mapMode == 7) {
            const double s = std::min(std::fabs(sx), std::fabs(sy));
            sx = std::copysign(s, sx);
            sy = std::copysign(s, sy);
        }
    }
    QTransform t;
    t.translate(dc.viewportOrg.x(), dc.viewportOrg.y());
    t.scale(sx, sy);
    t.translate(-dc.windowOrg.x(), -dc.windowOrg.y());
    return t;
}

// The product is applied from left to right: world, page, then m_base. It is cached, so whatever
// alters the mapping has to call changed(). The reference is to the cache itself; copy it if the
// mapping may change while it is in use.
const QTransform& MetafileCanvas::transform() {
    if (!m_transformValid) {
        m_transform = m_dc.world * pageTransform() * m_base;
        m_transformValid = true;
    }
    return m_transform;
}

void MetafileCanvas::setMapMode(int mode) {
    // A mode outside 1 to 8 falls back to 1, which for an EMF is one logical unit to one device
    // pixel.
    m_dc.mapMode = mode >= 1 && mode <= 8 ? mode : 1;
    changed();
}
void MetafileCanvas::setWindowOrg(QPointF p) {
    m_dc.windowOrg = p;
    changed();
}
void MetafileCanvas::setWindowExt(QSizeF s) {
    m_dc.windowExt = s;
    changed();
}
void MetafileCanvas::setViewportOrg(QPointF p) {
    m_dc.viewportOrg = p;
    changed();
}
void MetafileCanvas::setViewportExt(QSizeF s) {
    m_dc.viewportExt = s;
    changed();
}
void MetafileCanvas::offsetWindowOrg(QPointF d) {
    m_dc.windowOrg += d;
    changed();
}
// Multiplies the extent by a fraction on each axis: a width of 100 scaled by 3 over 2 becomes 150.
// A denominator of 0 counts as 1.
void MetafileCanvas::scaleWindowExt(double xNum, double xDen, double yNum, double yDen) {
    m_dc.windowExt = QSizeF(m_dc.windowExt.width() * xNum / nonZero(xDen),
                            m_dc.windowExt.height() * yNum / nonZero(yDen));
    changed();
}
void MetafileCanvas::scaleViewportExt(double xNum, double xDen, double yNum, double yDen) {
    m_dc.viewportExt = QSizeF(m_dc.viewportExt.width() * xNum / nonZero(xDen),
                              m_dc.viewportExt.height() * yNum / nonZero(yDen));
    changed();
}
void MetafileCanvas::setWorldTransform(const QTransform& t) {
    // A transform that flattens the plane is replaced by the identity, because text() and
    // qtBrush() go back through the inverse of the mapping.
    m_dc.world = t.isInvertible() ? t : QTransform();
    changed();
}
// Combines a new transform with the current one. An unknown mode returns before anything is
// altered, so the cached transform stays valid.
void MetafileCanvas::modifyWorldTransform(const QTransform& t, int mode) {
    switch (mode) {
        case 1:
            m_dc.world = QTransform();
            break;  // MWT_IDENTITY
        case 2:
            // The left factor acts on points first: here the new transform comes before the old
            // world transform, in mode 3 after it.
            m_dc.world = t * m_dc.world;
            break;  // MWT_LEFTMULTIPLY
        case 3:
            m_dc.world = m_dc.world * t;
            break;  // MWT_RIGHTMULTIPLY
        case 4:
            m_dc.world = t;
            break;  // MWT_SET
        default:
            return;
    }
    // Two usable transforms can still multiply to one without an inverse, through underflow for
    // example, so the result is tested and not just the input.
    if (!m_dc.world.isInvertible()) m_dc.world = QTransform();
    changed();
}

// Pushes a copy of the whole drawing state, clip included. The object table and a path being
// collected are not part of it. False means the limit is reached and nothing was pushed, so the
// caller can stop a picture that saves endlessly.
bool MetafileCanvas::save(int maxDepth) {
    if (depth() >= maxDepth) return false;
    m_saved.push_back(m_dc);
    return true;
}

void MetafileCanvas::restore(int which) {
    const int n = depth();
    // A negative number counts back from the newest state and a positive one counts from the
    // oldest, starting at 1. With three states saved, -1 gives index 2 and 1 gives index 0. Zero
    // gives -1 and is ignored, like any number beyond the stack.
    const int target = which < 0 ? n + which : which - 1;
    if (target < 0 || target >= n) return;
    m_dc = m_saved[static_cast<std::size_t>(target)];
    // The state returned to is dropped along with those saved after it, so it cannot be restored
    // twice.
    m_saved.resize(static_cast<std::size_t>(target));
    changed();
    // The painter holds its own copy of the clip, which does not follow m_dc by itself.
    applyClip();
}

// Puts an object in a slot, replacing what was there. False means the index lies outside the table
// size given to the constructor, and nothing is stored.
bool MetafileCanvas::setObject(std::uint32_t index, const Object& object) {
    if (index >= m_tableSize) return false;
    // The table grows as far as the picture uses it, not to the size its header claims.
    if (index >= m_objects.size()) m_objects.resize(index + 1);
    m_objects[index] = object;
    return true;
}

// Finds the lowest empty slot, or -1 when the table is full. The slot is not reserved: until
// setObject() fills it, the next call returns the same one. It may lie just past the end of
// m_objects, which setObject() then grows.
int MetafileCanvas::freeSlot() {
    // Slots below m_freeHint are taken, so the search resumes there instead of at 0; filling a
    // table of thousands of objects stays linear. deleteObject() lowers the hint to keep this
    // true.
    while (m_freeHint < m_objects.size() && m_objects[m_freeHint].kind != Object::Empty)
        ++m_freeHint;
    return m_freeHint < m_tableSize ? static_cast<int>(m_freeHint) : -1;
}

// Copies the object's style into the drawing state rather than referring to the slot, so deleting
// or replacing the object later leaves the selected pen, brush or font as it was. An unknown
// index, an empty slot or a region changes nothing.
void MetafileCanvas::selectObject(std::uint32_t index) {
    Object o;
    if (index & kStock) {
        o = stockObject(index & ~kStock);
    } else if (index < m_objects.size()) {
        o = m_objects[index];
    } else {
        return;
    }
    switch (o.kind) {
        case Object::Pen:
            m_dc.pen = o.pen;
            break;
        case Object::Brush:
            m_dc.brush = o.brush;
            break;
        case Object::Font:
            m_dc.font = o.font;
            break;
        default:
            break;
    }
}

// Empties the slot without moving the others, because records name objects by index.
void MetafileCanvas::deleteObject(std::uint32_t index) {
    if (index < m_objects.size()) {
        m_objects[index] = Object();
        // The hint moves back only when the freed slot lies below it, so the lowest free slot is
        // the next one given out.
        m_freeHint = std::min<std::size_t>(m_freeHint, index);
    }
}

// Splits the packed style word: the low four bits are the line style, then come the cap, the join
// and, at 0xF0000, the pen type. The dash lengths count only for style 7.
MetafileCanvas::PenStyle MetafileCanvas::makePen(std::uint32_t style, double width, QColor color,
                                                 bool extended,
                                                 std::span<const std::uint32_t> dashes) {
    PenStyle p;
    p.style = static_cast<int>(style & 0xF);
    p.color = color;
    // A pen of width 0, and an extended pen that is not geometric, is one device pixel wide.
    p.cosmetic = width <= 0 || (extended && (style & 0xF0000) == 0);
    // Width 0 goes with cosmetic; qtPen() then uses m_cosmeticWidth instead.
    p.width = p.cosmetic ? 0 : width;
    switch (style & 0xF00) {
        case 0x100:
            p.cap = Qt::SquareCap;
            break;
        case 0x200:
            p.cap = Qt::FlatCap;
            break;
        default:
            p.cap = Qt::RoundCap;
            break;
    }
    switch (style & 0xF000) {
        case 0x1000:
            p.join = Qt::BevelJoin;
            break;
        case 0x2000:
            p.join = Qt::MiterJoin;
            break;
        default:
            p.join = Qt::RoundJoin;
            break;
    }
    if (p.style == 7) {
        // Qt measures dashes in pen widths. For a geometric pen of width 4, lengths of 12 and 4
        // become 3 and 1; for a cosmetic pen the lengths are taken as they are.
        const double unit = p.cosmetic ? 1 : width;
        // At most 16 entries are used, and a length of 0 is raised to 0.01 so that the pattern
        // always advances.
        for (std::uint32_t d : dashes.first(std::min<std::size_t>(dashes.size(), 16)))
            p.dashes << std::max(0.01, d / std::max(unit, 1e-9));
        // Qt expects dashes and gaps in pairs, so an odd count is filled up by repeating the last
        // entry.
        if (p.dashes.size() % 2) p.dashes << p.dashes.back();
        // A custom style without any lengths is drawn as a solid line.
        if (p.dashes.isEmpty()) p.style = 0;
    }
    return p;
}

// Makes a solid or a hatched brush; any other style gives one that paints nothing.
MetafileCanvas::BrushStyle MetafileCanvas::makeBrush(std::uint32_t style, QColor color,
                                                     std::uint32_t hatch) {
    BrushStyle b;
    b.color = color;
    switch (style) {
        case 0:
            b.kind = BrushStyle::Solid;
            break;
        case 2:
            b.kind = BrushStyle::Hatched;
            // The hatch number indexes the six entries of kHatches in qtBrush(), so it must not go
            // past 5.
            b.hatch = static_cast<int>(std::min<std::uint32_t>(hatch, 5));
            break;
        default:
            b.kind = BrushStyle::Null;
            break;
    }
    return b;
}

// Builds the Qt pen from the selected style at the time of drawing, since the miter limit and the
// cosmetic width are kept apart from the pen. Style numbers without a case are drawn solid.
QPen MetafileCanvas::qtPen() {
    const PenStyle& p = m_dc.pen;
    if (p.style == 5) return Qt::NoPen;
    QPen pen(p.color);
    if (p.cosmetic) {
        // A cosmetic pen ignores the painter's transform, so its width is in device pixels however
        // the picture is scaled.
        pen.setCosmetic(true);
        pen.setWidthF(m_cosmeticWidth);
    } else {
        // A geometric width is in logical units and scales with the picture; one that is infinite
        // or not a number becomes 1.
        pen.setWidthF(std::isfinite(p.width) && p.width > 0 ? p.width : 1);
    }
    pen.setCapStyle(p.cap);
    pen.setJoinStyle(p.join);
    pen.setMiterLimit(m_dc.miterLimit);
    switch (p.style) {
        case 1:
            pen.setStyle(Qt::DashLine);
            break;
        case 2:
        case 8:
            pen.setStyle(Qt::DotLine);
            break;
        case 3:
            pen.setStyle(Qt::DashDotLine);
            break;
        case 4:
            pen.setStyle(Qt::DashDotDotLine);
            break;
        case 7:
            pen.setDashPattern(p.dashes);
            break;
        default:
            pen.setStyle(Qt::SolidLine);
            break;
    }
    return pen;
}

// Gives the brush for fills that Qt paints itself. shape() does not use it for hatched brushes,
// which hatch() draws line by line; patBlt() does.
QBrush MetafileCanvas::qtBrush() const {
    const BrushStyle& b = m_dc.brush;
    switch (b.kind) {
        case BrushStyle::Solid:
            return QBrush(b.color);
        case BrushStyle::Hatched: {
            static constexpr Qt::BrushStyle kHatches[] = {Qt::HorPattern,   Qt::VerPattern,
                                                          Qt::BDiagPattern, Qt::FDiagPattern,
                                                          Qt::CrossPattern, Qt::DiagCrossPattern};
            return QBrush(b.color, kHatches[b.hatch]);
        }
        case BrushStyle::Pattern: {
            if (b.pattern.isNull()) return QBrush();
            // A pattern's pixels are the picture's device pixels, whatever the mapping.
            QBrush brush(b.pattern);
            // The painter will apply world, page and m_base to the brush. Undoing the linear part
            // of the first two leaves just m_base: with a page scale of 4 the pattern is shrunk to
            // a quarter and comes out at one picture pixel each.
            const QTransform page = m_dc.world * pageTransform();
            const QTransform linear(page.m11(), page.m12(), page.m21(), page.m22(), 0, 0);
            if (linear.isInvertible()) brush.setTransform(linear.inverted());
            return brush;
        }
        default:
            return Qt::NoBrush;
    }
}

// The common end of the outline methods. While a path is being collected, the outline is added to
// it and `fill` and `stroke` are ignored, as the record that ends the path decides them. Otherwise
// it is painted at once with the selected brush and pen.
void MetafileCanvas::shape(const QPainterPath& path, bool fill, bool stroke) {
    if (m_inPath) {
        m_path.addPath(path);
        return;
    }
    if (!m_painter) return;
    QPainterPath p = path;
    p.setFillRule(m_dc.fillRule);
    m_painter->setTransform(transform());
    const bool hatched = fill && m_dc.brush.kind == BrushStyle::Hatched;
    if (hatched) {
        // In the opaque background mode the gaps between the hatch lines show the background
        // colour, so it has to be painted before them.
        if (m_dc.bkMode == 2) {
            m_painter->setPen(Qt::NoPen);
            m_painter->setBrush(m_dc.bkColor);
            m_painter->drawPath(p);
        }
        hatch(p);
    }
    // The outline comes last so that the pen lies over the fill and the ends of the hatch lines. A
    // hatched area is already filled here, hence no brush.
    m_painter->setPen(stroke ? qtPen() : QPen(Qt::NoPen));
    m_painter->setBrush(fill && !hatched ? qtBrush() : QBrush(Qt::NoBrush));
    m_painter->drawPath(p);
}

// Fills a shape with parallel lines clipped to it. It expects shape() to have set the painter to
// the logical transform, which the clip path below relies on; the lines themselves are laid out in
// the picture's device pixels.
void MetafileCanvas::hatch(const QPainterPath& logical) {
    // Hatch lines 8 device pixels of the picture apart, drawn as lines: the same on the screen
    // and on paper, where a pattern of the printer's own pixels would all but vanish.
    QRectF box = (m_dc.world * pageTransform()).map(logical).boundingRect();
    // Lines are drawn only where the painter's device can show them.
    if (const QPaintDevice* device = m_painter->device()) {
        bool invertible = false;
        const QTransform toPicture = m_base.inverted(&invertible);
        if (!invertible) return;
        box = box.intersected(toPicture.mapRect(QRectF(0, 0, device->width(), device->height())));
    }
    double step = 8;
    // However large the shape, no more than a few thousand lines.
    step = std::max(step, std::max(box.width(), box.height()) / 2000);
    if (!(step < 1e300) || box.isEmpty()) return;
    m_painter->save();
    // The clip is set while the logical transform is still active, and only then does the painter
    // switch to picture pixels for the lines.
    m_painter->setClipPath(logical, Qt::IntersectClip);
    m_painter->setTransform(m_base);
    QPen pen(m_dc.brush.color);
    pen.setCosmetic(true);
    pen.setWidthF(m_cosmeticWidth);
    m_painter->setPen(pen);
    const int kind = m_dc.brush.hatch;
    if (kind == 0 || kind == 4)  // HS_HORIZONTAL, HS_CROSS
        for (double y = std::floor(box.top() / step) * step; y <= box.bottom(); y += step)
            m_painter->drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
    if (kind == 1 || kind == 4)  // HS_VERTICAL
        for (double x = std::floor(box.left() / step) * step; x <= box.right(); x += step)
            m_painter->drawLine(QPointF(x, box.top()), QPointF(x, box.bottom()));
    const double h = box.height();
    if (kind == 2 || kind == 5)  // HS_FDIAGONAL: down to the right
        for (double x = std::floor((box.left() - h) / step) * step; x <= box.right(); x += step)
            m_painter->drawLine(QPointF(x, box.top()), QPointF(x + h, box.bottom()));
    if (kind == 3 || kind == 5)  // HS_BDIAGONAL: up to the right
        for (double x = std::floor(box.left() / step) * step; x <= box.right() + h; x += step)
            m_painter->drawLine(QPointF(x, box.top()), QPointF(x - h, box.bottom()));
    m_painter->restore();
}

// Sets the current position in logical units. Inside a path it also starts a new figure there.
void MetafileCanvas::moveTo(QPointF p) {
    m_dc.position = p;
    if (m_inPath) m_path.moveTo(p);
}

void MetafileCanvas::lineTo(QPointF p) {
    if (m_inPath) {
        // A path that is still empty has no starting point, and Qt would begin at (0, 0); the
        // current position is put in first.
        if (m_path.elementCount() == 0) m_path.moveTo(m_dc.position);
        m_path.lineTo(p);
    } else {
        QPainterPath path(m_dc.position);
        path.lineTo(p);
        shape(path, false, true);
    }
    m_dc.position = p;
}

// Draws connected lines. With `fromPosition` the first point is already a target, the line starts
// at the current position, and that position ends on the last point; without it the first point is
// the start and the position stays.
void MetafileCanvas::polyline(const QPolygonF& points, bool fromPosition) {
    if (points.isEmpty()) return;
    if (m_inPath) {
        // With `fromPosition` in a path already begun, no moveTo is made, so the lines continue
        // the open figure.
        if (!fromPosition || m_path.elementCount() == 0)
            m_path.moveTo(fromPosition ? m_dc.position : points.front());
        for (qsizetype i = fromPosition ? 0 : 1; i < points.size(); ++i) m_path.lineTo(points[i]);
    } else {
        QPainterPath path(fromPosition ? m_dc.position : points.front());
        for (qsizetype i = fromPosition ? 0 : 1; i < points.size(); ++i) path.lineTo(points[i]);
        shape(path, false, true);
    }
    if (fromPosition) m_dc.position = points.back();
}

// Draws a chain of cubic curves, three points to each: two controls and an end, which is the start
// of the next. The start itself is the current position or the first point, as in polyline().
void MetafileCanvas::polyBezier(const QPolygonF& points, bool fromPosition) {
    if (points.isEmpty()) return;
    const QPointF start = fromPosition ? m_dc.position : points.front();
    qsizetype i = fromPosition ? 0 : 1;
    QPainterPath path(start);
    // Points left over after the last full group of three are ignored: six points without
    // `fromPosition` give a start, one curve and two unused points.
    for (; i + 2 < points.size(); i += 3) path.cubicTo(points[i], points[i + 1], points[i + 2]);
    if (m_inPath) {
        if (!fromPosition || m_path.elementCount() == 0) m_path.moveTo(start);
        m_path.connectPath(path);
    } else {
        shape(path, false, true);
    }
    // Taken from the path, not from the last point, so leftover points do not move the position.
    if (fromPosition) m_dc.position = path.currentPosition();
}

// The polygons go into one path and are filled together, so the fill rule decides between them and
// an inner polygon can cut a hole. Those with fewer than two points are left out.
void MetafileCanvas::polygons(const std::vector<QPolygonF>& polygons) {
    QPainterPath path;
    for (const QPolygonF& p : polygons) {
        if (p.size() < 2) continue;
        path.addPolygon(p);
        path.closeSubpath();
    }
    shape(path, true, true);
}

void MetafileCanvas::polylines(const std::vector<QPolygonF>& lines) {
    QPainterPath path;
    for (const QPolygonF& p : lines) path.addPolygon(p);
    shape(path, false, true);
}

void MetafileCanvas::rectangle(const QRectF& r) {
    QPainterPath path;
    // Normalised because the corners may come in any order, and a mapping with y upwards often
    // gives a negative height.
    path.addRect(r.normalized());
    shape(path, true, true);
}

void MetafileCanvas::roundRect(const QRectF& r, QSizeF corner) {
    QPainterPath path;
    // The corner is given as the full width and height of its ellipse, while Qt wants radii: a
    // corner of 20 by 10 becomes 10 and 5.
    path.addRoundedRect(r.normalized(), std::fabs(corner.width()) / 2,
                        std::fabs(corner.height()) / 2);
    shape(path, true, true);
}

void MetafileCanvas::ellipse(const QRectF& r) {
    QPainterPath path;
    path.addEllipse(r.normalized());
    shape(path, true, true);
}

// Draws an open arc, a chord or a pie of the ellipse in the box. `start` and `end` need not lie on
// the ellipse: they only give directions from its centre. With `fromPosition` a line leads from
// the current position to the arc, and the position moves to the arc's end.
void MetafileCanvas::arc(const QRectF& boxIn, QPointF start, QPointF end, Arc kind,
                         bool fromPosition) {
    const QRectF box = boxIn.normalized();
    const QPointF c = box.center();
    // A box without width or height would divide by zero in the angles, so the radii are kept just
    // above 0.
    const double rx = std::max(box.width() / 2, 1e-9), ry = std::max(box.height() / 2, 1e-9);
    // Qt counts angles counter-clockwise with y downwards; the picture turns counter-clockwise
    // as seen on the page, which is the other way round when its logical y counts upwards.
    auto angle = [&](QPointF p) {
        // Dividing by the radii turns the ellipse into a circle first, as Qt's angles expect. In a
        // box of 200 by 100 the corner (200, 0) gives atan2(1, 1), which is 45 degrees, though it
        // is seen at a flatter angle.
        return qRadiansToDegrees(std::atan2(-(p.y() - c.y()) / ry, (p.x() - c.x()) / rx));
    };
    const double a0 = angle(start), a1 = angle(end);
    const bool flipped = (m_dc.world * pageTransform()).determinant() < 0;
    // A positive sweep is counter-clockwise to Qt in logical space. It is used when neither or
    // both of a flipped mapping and the clockwise setting hold, as two reversals cancel out.
    const bool positive = flipped == m_dc.arcClockwise;
    double sweep = a1 - a0;
    // The sweep is brought to the wanted sign by whole turns: from 0 to 90 degrees it is 90 one
    // way and -270 the other. Equal angles give a full turn, so the whole ellipse is drawn.
    if (positive) {
        while (sweep <= 0) sweep += 360;
    } else {
        while (sweep >= 0) sweep -= 360;
    }
    QPainterPath path;
    if (kind == Arc::Pie) {
        path.moveTo(c);
        path.arcTo(box, a0, sweep);
        path.closeSubpath();
    } else {
        path.arcMoveTo(box, a0);
        if (fromPosition) {
            QPainterPath joined(m_dc.position);
            joined.lineTo(path.currentPosition());
            path = joined;
        }
        path.arcTo(box, a0, sweep);
        if (kind == Arc::Chord) path.closeSubpath();
    }
    if (fromPosition) m_dc.position = path.currentPosition();
    if (path.isEmpty()) return;  // an ellipse no number can describe
    if (m_inPath && kind == Arc::Open) {
        if (m_path.elementCount() == 0) m_path.moveTo(path.elementAt(0));
        m_path.connectPath(path);
        return;
    }
    shape(path, kind != Arc::Open, true);
}

// Draws a line from the current position to the start of a circular arc, then the arc, and leaves
// the position at its end. Unlike arc(), it is given the angles directly.
void MetafileCanvas::angleArc(QPointF centre, double radius, double startDegrees,
                              double sweepDegrees) {
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    QPainterPath path(m_dc.position);
    QPainterPath a;
    a.arcMoveTo(box, startDegrees);
    path.lineTo(a.currentPosition());
    // The sweep is held to ten turns either way, whatever number the record contains.
    path.arcTo(box, startDegrees, std::clamp(sweepDegrees, -3600.0, 3600.0));
    m_dc.position = path.currentPosition();
    if (m_inPath) {
        if (m_path.elementCount() == 0) m_path.moveTo(path.elementAt(0));
        m_path.connectPath(path);
        return;
    }
    shape(path, false, true);
}

// Colours one pixel of the picture's device, however large a logical unit is: a point mapped to
// (3.7, 5.2) fills the square from (3, 5) to (4, 6).
void MetafileCanvas::setPixel(QPointF p, QColor c) {
    if (!m_painter || m_inPath) return;
    m_painter->setTransform(m_base);
    const QPointF d = (m_dc.world * pageTransform()).map(p);
    m_painter->fillRect(QRectF(std::floor(d.x()), std::floor(d.y()), 1, 1), c);
}

QString MetafileCanvas::fontFamily(const FontStyle& font) {
    const auto found = m_families.constFind(font.face);
    if (found != m_families.cend()) return *found;
    QString family = FontStandIns::familyFor(font.face);
    if (family.isEmpty()) {
        // A font this machine does not have: the Mincho stand-in for a serif family, the Gothic
        // one for the rest.
        const bool roman = (font.pitchAndFamily & 0xF0) == 0x10;
        family = FontStandIns::familyFor(QString::fromUtf8(roman ? "ＭＳ 明朝" : "ＭＳ ゴシック"));
    }
    m_families.insert(font.face, family);
    return family;
}

// Draws a string at a reference point, or at the current position when the lowest alignment bit is
// set. Glyphs are laid out at kTextEm pixels and scaled by the painter, so spacing does not depend
// on the output's resolution. `advances` holds the distances between characters in logical units;
// when empty, the font's own are used.
void MetafileCanvas::text(QPointF reference, const QString& string,
                          std::span<const double> advances, std::uint32_t options,
                          std::optional<QRectF> rect) {
    const unsigned align = m_dc.textAlign;
    const bool updateCp = align & 1;
    if (updateCp) reference = m_dc.position;
    double total = 0;
    for (double a : advances) total += a;
    // Done before the early return, so that later text lands in the right place even when this one
    // is not painted.
    if (updateCp && !advances.empty()) m_dc.position.rx() += total;
    if (!m_painter || m_inPath) return;

    const QTransform& t = transform();
    const QTransform logicalToDevice = m_dc.world * pageTransform();
    // The em of the font in device units of the picture, and how device units reach the
    // painter's device.
    const double yScale = std::hypot(logicalToDevice.m21(), logicalToDevice.m22());
    const double xScale = std::hypot(logicalToDevice.m11(), logicalToDevice.m12());
    const FontStyle& f = m_dc.font;
    QFont font(fontFamily(f));
    font.setPixelSize(kTextEm);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setWeight(
        static_cast<QFont::Weight>(std::clamp(f.weight == 0 ? 400 : f.weight, 100, 900)));
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeout);
    const QFontMetricsF metrics(font);
    double em = std::fabs(f.height);
    // A positive height is that of the whole cell, a negative one that of the em. If ascent and
    // descent add up to 320 at an em of 256, a height of 40 gives an em of 32.
    if (f.height > 0) em = f.height * kTextEm / std::max(1.0, metrics.ascent() + metrics.descent());
    if (f.height == 0) em = 12 / std::max(yScale, 1e-9);  // the device's default, 12 pixels
    // An em of 32 at 2 pixels per unit is 64 pixels high, so k is 64 / 256 = 0.25.
    const double k = em * yScale / kTextEm;               // glyph units to device units
    // Written as a negation so that a k that is not a number is refused along with 0.
    if (!(k > 0) || !std::isfinite(k)) return;

    if (rect && (options & 0x2)) {  // ETO_OPAQUE
        // The rectangle is in logical units, and the background goes under the glyphs, so it is
        // painted before the switch to glyph space.
        m_painter->setTransform(t);
        m_painter->fillRect(rect->normalized(), m_dc.bkColor);
    }
    m_painter->save();
    if (rect && (options & 0x4)) {  // ETO_CLIPPED
        m_painter->setTransform(t);
        // Set after the save, so that the clip ends with this string.
        m_painter->setClipRect(rect->normalized(), Qt::IntersectClip);
    }
    // Glyph space: upright on the picture's device, turned by the escapement, at the em size.
    QTransform glyphs;
    glyphs.translate(logicalToDevice.map(reference).x(), logicalToDevice.map(reference).y());
    // The escapement is in tenths of a degree counter-clockwise and Qt turns clockwise, hence the
    // sign: 900 becomes -90, text running upwards.
    glyphs.rotate(-f.escapement / 10.0);
    glyphs.scale(k, k);
    m_painter->setTransform(glyphs * m_base);

    // Where each character starts along the baseline, in glyph units.
    std::vector<double> starts;
    starts.reserve(static_cast<std::size_t>(string.size()));
    double width = 0;
    const bool spaced = !advances.empty();
    for (qsizetype i = 0; i < string.size(); ++i) {
        starts.push_back(width);
        // Turns a logical advance into glyph units: 10 units at an xScale of 2 with k = 0.25 make
        // 80. Characters beyond the end of the list reuse its last advance.
        width += spaced ? advances[std::min<std::size_t>(static_cast<std::size_t>(i),
                                                         advances.size() - 1)] *
                              xScale / (k * kTextEm) * kTextEm
                        : metrics.horizontalAdvance(string.at(i));
    }
    // The string is drawn in one piece here, so its width is measured in one piece too; the sum
    // over single characters would miss kerning and shaping.
    if (!spaced) width = metrics.horizontalAdvance(string);
    double x = 0;
    // Centre is both bits together and includes the one for right, so it has to be tested first.
    // The same holds for baseline and bottom below.
    if ((align & 6) == 6)
        x = -width / 2;  // TA_CENTER
    else if (align & 2)
        x = -width;               // TA_RIGHT
    double y = metrics.ascent();  // TA_TOP
    if ((align & 24) == 24)
        y = 0;  // TA_BASELINE
    else if (align & 8)
        y = -metrics.descent();  // TA_BOTTOM
    if (m_dc.bkMode == 2 && !(options & 0x2)) {
        m_painter->fillRect(QRectF(x, y - metrics.ascent(), width, metrics.height()), m_dc.bkColor);
    }
    // The em in device pixels along each axis of the glyphs. Text squeezed far more in one
    // direction than the other (a picture stretched out of all proportion), slanted until its
    // axes all but meet, or larger than any page, is drawn as outlines: Qt's glyph cache fails
    // on such glyphs.
    const QTransform device = m_painter->transform();
    const double emX = std::hypot(device.m11(), device.m12()) * kTextEm;
    const double emY = std::hypot(device.m21(), device.m22()) * kTextEm;
    // Text whose em is under a twentieth of a pixel, or whose size is not finite, is not drawn,
    // but the position is still moved on.
    const bool visible = std::isfinite(emX * emY) && std::max(emX, emY) >= 0.05;
    // The sine of the angle between the glyphs' axes on the device.
    const double upright = std::fabs(device.determinant()) * kTextEm * kTextEm / (emX * emY);
    // The comparisons are negated so that a value that is not a number chooses outlines. An em of
    // 100 by 20 pixels does as well, being more than 4 to 1.
    const bool outlines = !(std::max(emX, emY) <= 4 * std::min(emX, emY)) ||
                          std::max(emX, emY) > 8192 || !(upright >= 0.25);

    QPainterPath outline;
    m_painter->setFont(font);
    m_painter->setPen(m_dc.textColor);
    auto draw = [&](QPointF at, const QString& piece) {
        if (outlines)
            outline.addText(at, font, piece);
        else
            m_painter->drawText(at, piece);
    };
    if (!visible) {
        // Nothing a device could show.
    } else if (spaced) {
        for (qsizetype i = 0; i < string.size(); ++i) {
            // The low half of a surrogate pair was drawn with its high half, so a pair is placed
            // as one character at the start of its first half.
            if (string.at(i).isLowSurrogate()) continue;
            const qsizetype n = string.at(i).isHighSurrogate() && i + 1 < string.size() ? 2 : 1;
            draw(QPointF(x + starts[static_cast<std::size_t>(i)], y), string.mid(i, n));
        }
    } else {
        draw(QPointF(x, y), string);
    }
    if (visible && outlines) m_painter->fillPath(outline, m_dc.textColor);
    m_painter->restore();
    // Without given advances the width is known only now. The end of the text is taken from glyph
    // space to the picture's pixels and back to logical units, so it follows a turned baseline.
    if (updateCp && advances.empty())
        m_dc.position = logicalToDevice.inverted().map(glyphs.map(QPointF(x + width, 0)));
}

// Tests a bitmap before it is decoded: header, side length, the running total for the picture and,
// for uncompressed data, the presence of the rows. Each call adds to the total, so call it once
// per bitmap drawn. False comes with the reason in `error`.
bool MetafileCanvas::checkBitmap(QByteArrayView info, QByteArrayView bits, QString& error) {
    DibHeader h;
    if (!readDibHeader(info, h)) {
        error = QStringLiteral("a bitmap without a valid header");
        return false;
    }
    const std::int64_t w = std::llabs(h.width), hh = std::llabs(h.height);
    // The sides are limited before they are multiplied, which keeps the product below in range.
    if (w > kMaxBitmapSide || hh > kMaxBitmapSide) {
        error = QStringLiteral("a bitmap larger than %1 pixels a side").arg(kMaxBitmapSide);
        return false;
    }
    // Counted at four bytes a pixel, the decoded size and not the stored one, since a few
    // compressed bytes can unfold into a large image.
    m_budget.decodedBytes += w * hh * 4;
    if (m_budget.decodedBytes > kMaxDecodedBytes) {
        error = QStringLiteral("bitmaps of more than 256 MiB in all");
        return false;
    }
    // Uncompressed rows must all be there.
    if (h.compression == 0 || h.compression == 3) {
        // Rows are padded to a multiple of 4 bytes: 10 pixels of 24 bits are 240 bits, which round
        // up to 8 words or 32 bytes.
        const std::int64_t stride = ((w * h.bitCount + 31) / 32) * 4;
        if (h.bitCount == 0 || stride * hh > bits.size()) {
            error = QStringLiteral("a bitmap whose pixels do not fit in its record");
            return false;
        }
    }
    return true;
}

// Decodes a bitmap from its header with colours and its pixels, held apart. A null image means it
// could not be read; drawBitmap() then draws nothing.
QImage MetafileCanvas::decodeBitmap(QByteArrayView info, QByteArrayView bits) {
    DibHeader h;
    if (!readDibHeader(info, h)) return {};
    // A file header in front makes a .bmp file of it, which Qt's reader decodes (every depth,
    // bit fields, run-length compression).
    QByteArray file;
    const std::uint32_t total = static_cast<std::uint32_t>(14 + info.size() + bits.size());
    const std::uint32_t offBits = static_cast<std::uint32_t>(14 + info.size());
    file.reserve(total);
    file.append("BM", 2);
    // The rest of the 14-byte file header, lowest byte first: the file's size, a reserved 0 and
    // where the pixels start. With an `info` of 40 bytes they start at 54.
    for (std::uint32_t v : {total, 0u, offBits})
        for (int b = 0; b < 4; ++b) file.append(static_cast<char>((v >> (8 * b)) & 0xFF));
    file.append(info.data(), info.size());
    file.append(bits.data(), bits.size());
    QBuffer buffer(&file);
    QImageReader reader(&buffer, "BMP");
    reader.setAllocationLimit(static_cast<int>(kMaxDecodedBytes / (1024 * 1024)));
    return reader.read();
}

// Splits a bitmap stored in one piece into the header with its colours or masks, and the pixels.
// Both results are views into `dib`, so its bytes must outlive them; on failure they are left
// untouched.
bool MetafileCanvas::splitPackedBitmap(QByteArrayView dib, QByteArrayView& info,
                                       QByteArrayView& bits) {
    DibHeader h;
    if (!readDibHeader(dib, h)) return false;
    const std::int64_t entry = h.headerSize == 12 ? 3 : 4;
    std::int64_t colours = h.colours;
    // A count of 0 stands for the full table at up to 8 bits a pixel. With a 40-byte header and 8
    // bits that is 40 + 256 * 4 = 1064 bytes before the pixels.
    if (colours == 0 && h.bitCount > 0 && h.bitCount <= 8) colours = 1LL << h.bitCount;
    std::int64_t length = h.headerSize + colours * entry;
    // Just the 40-byte header has its masks after it; in the larger ones they are part of the
    // header.
    if (h.compression == 3 && h.headerSize == 40) length += 12;  // the three bit masks
    if (colours > 65536 || length > dib.size()) return false;
    info = dib.first(length);
    bits = dib.sliced(length);
    return true;
}

// Draws the `source` part of a bitmap onto `dest`. An empty source means the whole bitmap. With
// `deviceSize` the corner alone is mapped and the size is taken as picture pixels.
void MetafileCanvas::drawBitmap(const QRectF& dest, QByteArrayView info, QByteArrayView bits,
                                const QRectF& source, std::uint32_t rop, bool deviceSize) {
    if (!m_painter || m_inPath) return;
    QImage image = decodeBitmap(info, bits);
    if (image.isNull()) return;
    QRectF src = source;
    QRectF target = dest;
    if (src.isEmpty()) src = QRectF(image.rect());
    // Only the part of the source that lies on the bitmap, on the matching part of the target.
    const QRectF onBitmap = src.intersected(QRectF(image.rect()));
    if (onBitmap.isEmpty()) return;
    if (onBitmap != src) {
        // A source from -10 to 10 on a target from 0 to 40 scales by 2; the half on the bitmap, 0
        // to 10, goes to 20 to 40. The signs of the target's size are kept, so a mirrored bitmap
        // stays mirrored.
        const double sx = dest.width() / src.width(), sy = dest.height() / src.height();
        target = QRectF(dest.x() + (onBitmap.x() - src.x()) * sx,
                        dest.y() + (onBitmap.y() - src.y()) * sy, onBitmap.width() * sx,
                        onBitmap.height() * sy);
        src = onBitmap;
    }
    if (!std::isfinite(target.x() + target.y() + target.width() + target.height())) return;
    // The raster operations logos use, as they come out on a white or drawn page: a mask
    // ANDed on and an image ORed over it leave the page where the mask is white and the
    // image is black.
    switch (rop) {
        case 0x00CC0020:
            break;  // SRCCOPY
        case 0x00330008:
            image.invertPixels();
            break;          // NOTSRCCOPY
        case 0x008800C6:    // SRCAND
        case 0x00EE0086: {  // SRCPAINT
            const QRgb clear = rop == 0x008800C6 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
            // Made 32-bit with alpha so that pixels can be cleared: white for SRCAND and black for
            // SRCPAINT become fully transparent. The comparison leaves alpha out, as it says
            // nothing about the colour.
            image = image.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < image.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    if ((line[x] & 0xFFFFFF) == (clear & 0xFFFFFF)) line[x] = 0;
            }
            break;
        }
        default:
            // Any other operation leaves the page as it is.
            return;
    }
    if (deviceSize) {
        const QPointF corner = (m_dc.world * pageTransform()).map(target.topLeft());
        m_painter->setTransform(m_base);
        DrawImage(*m_painter, QRectF(corner, target.size()), image, src);
        return;
    }
    m_painter->setTransform(transform());
    DrawImage(*m_painter, target, image, src);
}

// Fills a rectangle with black, white or the selected brush, without an outline. Other operations
// paint nothing, and nothing is added to a path being collected.
void MetafileCanvas::patBlt(const QRectF& dest, std::uint32_t rop) {
    if (!m_painter || m_inPath) return;
    m_painter->setTransform(transform());
    switch (rop) {
        case 0x00000042:
            m_painter->fillRect(dest.normalized(), Qt::black);
            break;  // BLACKNESS
        case 0x00FF0062:
            m_painter->fillRect(dest.normalized(), Qt::white);
            break;  // WHITENESS
        case 0x00F00021:
            m_painter->fillRect(dest.normalized(), qtBrush());
            break;  // PATCOPY
        default:
            break;
    }
}

// Starts collecting outlines and drops any collected before. The points are stored in logical
// units; shape() and selectClipPath() apply the transform when the path is used.
void MetafileCanvas::beginPath() {
    m_path = QPainterPath();
    m_inPath = true;
}

void MetafileCanvas::closeFigure() {
    if (m_inPath) m_path.closeSubpath();
}

void MetafileCanvas::abortPath() {
    m_path = QPainterPath();
    m_inPath = false;
}

// Ends the path and paints it with the brush, the pen or both.
void MetafileCanvas::fillPath(bool fill, bool stroke) {
    // Collecting has to stop before shape() is called, or shape() would add the path to m_path
    // instead of painting it.
    m_inPath = false;
    QPainterPath path = m_path;
    m_path = QPainterPath();
    if (fill) {
        // Filling closes every open figure.
        QPainterPath closed;
        closed.addPath(path);
        path = closed;
    }
    shape(path, fill, stroke);
}

// Gives the painter the picture's clip, held within the one the caller had set. It leaves the
// painter with the identity transform, so drawing methods set their own before they paint.
void MetafileCanvas::applyClip() {
    if (!m_painter) return;
    // Both clips are already in device coordinates and must not be mapped again.
    m_painter->setTransform(QTransform());
    std::optional<QPainterPath> clip = m_dc.clip;
    if (m_outerClip) clip = clip ? clip->intersected(*m_outerClip) : *m_outerClip;
    if (clip)
        m_painter->setClipPath(*clip);
    else
        m_painter->setClipping(false);
}

// Combines an area, given in the painter's device coordinates, with the current clip and applies
// the result. Callers map their shapes first. Mode 3 keeps what lies in exactly one of the two.
void MetafileCanvas::combineClip(const QPainterPath& area, int mode) {
    if (!m_painter) return;
    // With no clip yet the whole device is the clip: what a difference or union leaves of it.
    QPainterPath all;
    all.addRect(QRectF(-1e7, -1e7, 2e7, 2e7));
    const QPainterPath current = m_dc.clip ? *m_dc.clip : all;
    switch (mode) {
        case 1:
            m_dc.clip = current.intersected(area);
            break;  // RGN_AND
        case 2:
            m_dc.clip = current.united(area);
            break;  // RGN_OR
        case 3:
            m_dc.clip = current.united(area).subtracted(current.intersected(area));
            break;
        case 4:
            m_dc.clip = current.subtracted(area);
            break;  // RGN_DIFF
        default:
            m_dc.clip = area;
            break;  // RGN_COPY
    }
    applyClip();
}

// Ends the path and uses its area as a clip. The path is mapped here, with the transform now in
// force, so later changes of mapping leave the clip where it is.
void MetafileCanvas::selectClipPath(int mode) {
    m_inPath = false;
    QPainterPath area = transform().map(m_path);
    m_path = QPainterPath();
    combineClip(area, mode);
}

void MetafileCanvas::intersectClipRect(const QRectF& r) {
    QPainterPath p;
    p.addRect(r.normalized());
    if (m_painter) combineClip(transform().map(p), 1);
}

void MetafileCanvas::excludeClipRect(const QRectF& r) {
    QPainterPath p;
    p.addRect(r.normalized());
    if (m_painter) combineClip(transform().map(p), 4);
}

void MetafileCanvas::offsetClip(QPointF d) {
    if (!m_painter || !m_dc.clip) return;
    const QTransform& t = transform();
    // An offset is a distance, not a place: subtracting the mapped origin removes the translation
    // and leaves the scaled and turned shift.
    const QPointF shift = t.map(d) - t.map(QPointF(0, 0));
    m_dc.clip = m_dc.clip->translated(shift);
    applyClip();
}

void MetafileCanvas::selectClipRects(const std::vector<QRectF>& deviceRects, int mode) {
    if (!m_painter) return;
    QPainterPath p;
    for (const QRectF& r : deviceRects) p.addRect(r.normalized());
    // These rectangles are already in the picture's device pixels, so m_base alone is applied,
    // without world and page.
    combineClip(m_base.map(p), mode);
}

// Makes a region object the clip, replacing the current one. An index that names no region removes
// the picture's clip instead.
void MetafileCanvas::selectClipRegion(std::uint32_t index) {
    if (index >= m_objects.size() || m_objects[index].kind != Object::Region) {
        resetClip();
        return;
    }
    if (!m_painter) return;
    QPainterPath p;
    for (const QRectF& r : m_objects[index].region) p.addRect(r.normalized());
    // Unlike selectClipRects(), the region's rectangles are taken in logical units and go through
    // the full transform.
    combineClip(transform().map(p), 5);
}

// Removes the picture's own clip; the one the caller's painter had in begin() still holds, as
// applyClip() sets it again.
void MetafileCanvas::resetClip() {
    m_dc.clip.reset();
    applyClip();
}
