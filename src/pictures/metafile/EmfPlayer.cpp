/*
 * Plays an enhanced metafile onto a canvas in one pass over its records. The header is read first,
 * since it gives the size, the frame and the offset where playing starts. The player then steps
 * from record to record by their stated sizes, finds a handler by type in a table built at compile
 * time, and lets it read fields at fixed offsets and call the canvas. Handlers keep nothing
 * between records: pens, transforms, clips and saved states live in the canvas, so records must be
 * played in file order. A refusal stops the playing but does not undo what was already drawn.
 */
#include "pictures/metafile/EmfPlayer.h"

#include "pictures/metafile/MetafileBytes.h"
#include "pictures/metafile/MetafileCanvas.h"
#include "pictures/metafile/MetafileLimits.h"
#include "pictures/metafile/UemfLibrary.h"
#include "text/Cp932Codec.h"

#include <QElapsedTimer>

#include <uemf.h>
#include <uemf_safe.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Red is in the lowest byte, the reverse of Qt's own packing: 0x00FF8000 gives red 0, green 128,
// blue 255. The top byte is ignored.
QColor colour(std::uint32_t ref) {
    return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF);
}

QPointF point32(MetafileBytes& r, std::int64_t at) { return QPointF(r.i32(at), r.i32(at + 4)); }
QPointF point16(MetafileBytes& r, std::int64_t at) { return QPointF(r.i16(at), r.i16(at + 2)); }
// Left, top, right and bottom, taken as two corners. The corners are not put in order, so the
// width or height can be negative.
QRectF rect32(MetafileBytes& r, std::int64_t at) {
    return QRectF(point32(r, at), point32(r, at + 8));
}
// Six floats, 24 bytes, in the order Qt's constructor takes them: the 2 by 2 matrix by rows, then
// the shift.
QTransform xform(MetafileBytes& r, std::int64_t at) {
    return QTransform(r.f32(at), r.f32(at + 4), r.f32(at + 8), r.f32(at + 12), r.f32(at + 16),
                      r.f32(at + 20));
}
// A float from the file may be NaN or infinite, and one such term would spoil every coordinate
// mapped through it.
bool finite(const QTransform& t) {
    return std::isfinite(t.m11()) && std::isfinite(t.m12()) && std::isfinite(t.m21()) &&
           std::isfinite(t.m22()) && std::isfinite(t.dx()) && std::isfinite(t.dy());
}

// `count` points from `at`, 16 or 32 bits a coordinate; empty and the record failed when they
// do not fit.
QPolygonF points(MetafileBytes& r, std::int64_t at, std::uint32_t count, bool small) {
    const std::int64_t size = small ? 4 : 8;
    // Tested before the reserve, so that a false count cannot ask for a huge block of memory. The
    // product is taken in 64 bits: 0x20000000 points of 8 bytes would wrap to 0 in 32.
    if (!r.has(at, static_cast<std::int64_t>(count) * size)) return {};
    QPolygonF p;
    p.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i)
        p << (small ? point16(r, at + i * size) : point32(r, at + i * size));
    return p;
}

// The polygons of a poly-polygon or poly-polyline record.
std::vector<QPolygonF> polyPoints(MetafileBytes& r, bool small) {
    // The number of figures is at 24 and the number of points at 28. From 32 come the point
    // counts, 4 bytes a figure, and then the points of the figures end to end. With two figures
    // the counts are at 32 and 36 and the points start at 40.
    const std::uint32_t n = r.u32(24), total = r.u32(28);
    if (!r.has(32, static_cast<std::int64_t>(n) * 4)) return {};
    const std::int64_t start = 32 + static_cast<std::int64_t>(n) * 4;
    const QPolygonF all = points(r, start, total, small);
    if (r.failed()) return {};
    std::vector<QPolygonF> polys;
    std::int64_t used = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t c = r.u32(32 + i * 4);
        // Keeps used at or below total, so the difference is never negative and each slice lies
        // inside the points read. With 7 points and counts 3 and 4, the slices are 0 to 2 and 3 to
        // 6; counts 3 and 5 fail the record. Points left over after the last figure are ignored.
        if (c > total - used) {
            r.fail();
            return {};
        }
        polys.push_back(all.mid(used, c));
        used += c;
    }
    return polys;
}

// The bitmap of a record: its header (with colour table) and its pixels, as offsets and
// sizes in the record.
struct Bitmap {
    QByteArrayView info, bits;
};
// The four arguments are the places of the offset and size fields, not the offsets themselves:
// each is read first and its value then used for the slice. The result is two views into the
// record, valid only while the file's bytes are. The caller must test failed() before it uses
// them.
Bitmap bitmap(MetafileBytes& r, std::int64_t offInfo, std::int64_t sizeInfo, std::int64_t offBits,
              std::int64_t sizeBits) {
    Bitmap b;
    b.info = r.slice(r.u32(offInfo), r.u32(sizeInfo));
    b.bits = r.slice(r.u32(offBits), r.u32(sizeBits));
    return b;
}

// Decodes the string of a text record and fills advances with one step per UTF-16 unit of the
// result. Here offDx is the steps' own offset, with 0 for a record that has none; advances then
// stays empty. The caller passes advances empty, because the Japanese branch appends to it.
QString textOf(MetafileBytes& r, std::int64_t at, std::uint32_t count, bool wide, int charset,
               std::vector<double>& advances, std::int64_t offDx) {
    // The count is in characters of the record's own width, so wide text takes twice as many
    // bytes.
    const std::int64_t bytes = static_cast<std::int64_t>(count) * (wide ? 2 : 1);
    const QByteArrayView raw = r.slice(at, bytes);
    if (r.failed()) return {};
    std::vector<double> dx;
    // The steps are stored one for each stored unit: a UTF-16 unit in wide text, a byte in the
    // rest.
    if (offDx > 0 && r.has(offDx, static_cast<std::int64_t>(count) * 4)) {
        for (std::uint32_t i = 0; i < count; ++i) dx.push_back(r.i32(offDx + i * 4));
    } else if (offDx > 0) {
        return {};
    }
    if (wide) {
        QString s(reinterpret_cast<const QChar*>(raw.data()), count);
        advances = dx;
        return s;
    }
    // One-byte text: Shift_JIS for the Japanese and default character sets (the system's code
    // page), Latin-1 for the others. A two-byte character advances by both its bytes' steps.
    const bool japanese = charset == 128 || charset == 1;
    if (!japanese) {
        advances = dx;
        return QString::fromLatin1(raw.data(), raw.size());
    }
    QString s;
    for (qsizetype i = 0; i < raw.size();) {
        const auto b = static_cast<std::uint8_t>(raw[i]);
        // A lead byte of Shift_JIS takes the next byte with it. One that ends the string has no
        // partner and is decoded alone, so the slice stays inside the text.
        const qsizetype n =
            ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) && i + 1 < raw.size() ? 2 : 1;
        const QString c = Cp932Codec::decode(raw.sliced(i, n));
        s += c;
        if (!dx.empty()) {
            // Joins the steps of a character's bytes and keeps advances as long as the string. The
            // bytes 82 A0 41 with steps 10, 10, 8 decode to two characters with advances 20 and 8.
            // Should one character decode to several units, the first carries the step and the
            // others get 0.
            double step = 0;
            for (qsizetype k = 0; k < n; ++k) step += dx[static_cast<std::size_t>(i + k)];
            for (qsizetype k = 0; k < c.size(); ++k) advances.push_back(k == 0 ? step : 0);
        }
        i += n;
    }
    return s;
}

// One record as its handler sees it: its type and bytes, the canvas it draws on, and the
// reason the picture is refused, for a handler that refuses it.
struct Record {
    std::uint32_t type;
    MetafileBytes& r;
    MetafileCanvas& c;
    QString& error;
    bool refused = false;

    // The record breaks the picture; without `reason`, the reason already in `error`, or
    // none (the record is called damaged).
    void refuse(const QString& reason = {}) {
        if (!reason.isEmpty()) error = reason;
        refused = true;
    }
};

// A record's handler reads the record and calls the canvas. A read past the record's end only
// marks it failed: play() refuses the picture after the handler, whatever was drawn.
using Handler = void (*)(Record&);

// Whether the points of a poly record have 16-bit coordinates.
bool small(std::uint32_t type) {
    // These records share their layout with the 32-bit ones up to the points, so a single handler
    // serves both and only the point size differs.
    switch (type) {
        case U_EMR_POLYBEZIER16:
        case U_EMR_POLYGON16:
        case U_EMR_POLYLINE16:
        case U_EMR_POLYBEZIERTO16:
        case U_EMR_POLYLINETO16:
        case U_EMR_POLYPOLYLINE16:
        case U_EMR_POLYPOLYGON16:
            return true;
        default:
            return false;
    }
}

// The points of a one-figure record (polyline, polygon, Bézier), 16 or 32 bits a coordinate.
QPolygonF recordPoints(Record& x) { return points(x.r, 28, x.r.u32(24), small(x.type)); }

// The flag is the one difference from the "To" form, which in GDI continues from the current
// position. The same holds for the polyline pair below.
void polyBezier(Record& x) { x.c.polyBezier(recordPoints(x), false); }
void polyBezierTo(Record& x) { x.c.polyBezier(recordPoints(x), true); }
void polygon(Record& x) { x.c.polygons({recordPoints(x)}); }
void polyline(Record& x) { x.c.polyline(recordPoints(x), false); }
void polylineTo(Record& x) { x.c.polyline(recordPoints(x), true); }
void polyPolyline(Record& x) { x.c.polylines(polyPoints(x.r, small(x.type))); }
void polyPolygon(Record& x) { x.c.polygons(polyPoints(x.r, small(x.type))); }

void saveDc(Record& x) {
    // The depth is bounded because a file could otherwise save states without end and never
    // restore one.
    if (!x.c.save(MetafileLimits::kMaxSaveDepth))
        x.refuse(QStringLiteral("more than %1 saved states").arg(MetafileLimits::kMaxSaveDepth));
}

void setWorldTransform(Record& x) {
    // A transform with a term that is not finite is passed over and the old one stays in force;
    // this alone does not refuse the picture.
    if (const QTransform t = xform(x.r, 8); finite(t)) x.c.setWorldTransform(t);
}

void modifyWorldTransform(Record& x) {
    // The mode follows the 24 bytes of the matrix, hence 8 + 24 = 32.
    if (const QTransform t = xform(x.r, 8); finite(t))
        x.c.modifyWorldTransform(t, static_cast<int>(x.r.u32(32)));
}

void createPen(Record& x) {
    MetafileCanvas::Object o;
    o.kind = MetafileCanvas::Object::Pen;
    // The width is stored as a point: its x at 16 is the width, and its y at 20 is not read.
    o.pen = MetafileCanvas::makePen(x.r.u32(12), x.r.i32(16), colour(x.r.u32(24)), false, {});
    x.c.setObject(x.r.u32(8), o);
}

void extCreatePen(Record& x) {
    MetafileBytes& r = x.r;
    const std::uint32_t n = r.u32(48);
    std::vector<std::uint32_t> dashes;
    // The stated number of dashes must fit in the record, but no more than 16 are kept, the most
    // GDI takes for a pen.
    if (r.has(52, static_cast<std::int64_t>(n) * 4))
        for (std::uint32_t i = 0; i < n && i < 16; ++i) dashes.push_back(r.u32(52 + i * 4));
    MetafileCanvas::Object o;
    o.kind = MetafileCanvas::Object::Pen;
    o.pen = MetafileCanvas::makePen(r.u32(28), r.u32(32), colour(r.u32(40)), true, dashes);
    if (r.u32(36) == 1) o.pen.style = 5;  // a hollow brush draws nothing
    x.c.setObject(r.u32(8), o);
}

void createBrushIndirect(Record& x) {
    MetafileCanvas::Object o;
    o.kind = MetafileCanvas::Object::Brush;
    o.brush = MetafileCanvas::makeBrush(x.r.u32(12), colour(x.r.u32(16)), x.r.u32(20));
    x.c.setObject(x.r.u32(8), o);
}

// A monochrome or device-independent pattern brush.
void createPatternBrush(Record& x) {
    const Bitmap b = bitmap(x.r, 16, 20, 24, 28);
    // A failed read leaves the reason empty, and play() then calls the record damaged; a bitmap
    // the canvas rejects brings its own reason.
    if (x.r.failed() || !x.c.checkBitmap(b.info, b.bits, x.error)) return x.refuse();
    MetafileCanvas::Object o;
    o.kind = MetafileCanvas::Object::Brush;
    o.brush.kind = MetafileCanvas::BrushStyle::Pattern;
    // The pixels are decoded only when the canvas is drawing. The brush is stored either way, so
    // the object table comes out the same.
    if (x.c.drawing()) o.brush.pattern = MetafileCanvas::decodeBitmap(b.info, b.bits);
    x.c.setObject(x.r.u32(8), o);
}

// Palettes and colour spaces take their slot in the table and are not used.
void createOther(Record& x) {
    // Later records name objects by slot number, so even an unused kind is entered: selecting or
    // deleting that slot then meets this object and not an older one.
    MetafileCanvas::Object o;
    o.kind = MetafileCanvas::Object::Other;
    x.c.setObject(x.r.u32(8), o);
}

void extCreateFontIndirectW(Record& x) {
    MetafileBytes& r = x.r;
    MetafileCanvas::Object o;
    o.kind = MetafileCanvas::Object::Font;
    MetafileCanvas::FontStyle& f = o.font;
    f.height = r.i32(12);
    f.escapement = r.i32(20);
    f.weight = r.i32(28);
    f.italic = r.u8(32);
    f.underline = r.u8(33);
    f.strikeout = r.u8(34);
    f.charset = r.u8(35);
    f.pitchAndFamily = r.u8(39);
    const QByteArrayView face = r.slice(40, 64);
    // Must come before the name is built: the next line reads 32 UTF-16 units from the view, and
    // after a failed slice they may not be there.
    if (r.failed()) return;
    f.face = QString(reinterpret_cast<const QChar*>(face.data()), 32);
    // The name ends at its first null, so "Arial" is cut to 5 units; a name that fills the field
    // has no null and keeps all 32.
    f.face.truncate(f.face.indexOf(QChar(0)) < 0 ? 32 : f.face.indexOf(QChar(0)));
    x.c.setObject(r.u32(8), o);
}

// The kind and the use of the current position are template arguments because a handler is a bare
// function pointer that takes only the record. The box is at 8, and the points that give the start
// and end of the arc are at 24 and 32.
template <MetafileCanvas::Arc kind, bool fromPosition>
void arc(Record& x) {
    x.c.arc(rect32(x.r, 8), point32(x.r, 24), point32(x.r, 32), kind, fromPosition);
}

void extSelectClipRgn(Record& x) {
    MetafileBytes& r = x.r;
    const std::uint32_t size = r.u32(8), mode = r.u32(12);
    // Without region data only the copy mode has an effect: it removes the clip. The other modes
    // leave the clip as it was.
    if (size == 0) {
        if (mode == U_RGN_COPY) x.c.resetClip();
        return;
    }
    const std::uint32_t n = r.u32(24);
    // Both limits matter: the rectangles must fit in the record, and also in the region's own
    // stated size, which counts its 32-byte header. Two rectangles fill bytes 48 to 79 and need a
    // size of at least 64. The test also bounds the reserve below.
    if (!r.has(48, static_cast<std::int64_t>(n) * 16) ||
        32 + static_cast<std::int64_t>(n) * 16 > size) {
        r.fail();
        return;
    }
    std::vector<QRectF> rects;
    rects.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) rects.push_back(rect32(r, 48 + i * 16));
    x.c.selectClipRects(rects, static_cast<int>(mode));
}

// BitBlt, StretchBlt and AlphaBlend: a bitmap into a rectangle, or without one a pattern
// operation.
void blit(Record& x) {
    MetafileBytes& r = x.r;
    const QRectF dest(r.i32(24), r.i32(28), r.i32(32), r.i32(36));
    // An AlphaBlend record holds its blend function at 40, where the other two hold the raster
    // operation, so it is given a plain copy instead.
    const std::uint32_t rop = x.type == U_EMR_ALPHABLEND ? U_SRCCOPY : r.u32(40);
    if (r.u32(88) == 0) {  // no source: a pattern operation
        x.c.patBlt(dest, rop);
        return;
    }
    const Bitmap b = bitmap(r, 84, 88, 92, 96);
    if (r.failed() || !x.c.checkBitmap(b.info, b.bits, x.error)) return x.refuse();
    // BitBlt does not scale and states no source size, so the source takes the size of the
    // destination.
    QRectF source(r.i32(44), r.i32(48), r.i32(32), r.i32(36));
    // These two fields exist only in the scaling records. In a BitBlt record the fixed part ends
    // at 100, and the same offsets would read bitmap data or run past the end.
    if (x.type != U_EMR_BITBLT) source.setSize(QSizeF(r.i32(100), r.i32(104)));
    x.c.drawBitmap(dest, b.info, b.bits, source, rop);
}

void setDIBitsToDevice(Record& x) {
    MetafileBytes& r = x.r;
    const Bitmap b = bitmap(r, 48, 52, 56, 60);
    // The bitmap is checked before the cases that are not drawn are sorted out, so a bad one
    // refuses the picture even there.
    if (r.failed() || !x.c.checkBitmap(b.info, b.bits, x.error)) return x.refuse();
    if (r.u32(64) != U_DIB_RGB_COLORS || r.u32(68) != 0) return;  // palette, or bands
    // One size serves both rectangles: this record copies without scaling.
    const QSizeF size(r.i32(40), r.i32(44));
    x.c.drawBitmap(QRectF(point32(r, 24), size), b.info, b.bits,
                   QRectF(QPointF(r.i32(32), r.i32(36)), size), U_SRCCOPY, true);
}

void stretchDIBits(Record& x) {
    MetafileBytes& r = x.r;
    const Bitmap b = bitmap(r, 48, 52, 56, 60);
    if (r.failed() || !x.c.checkBitmap(b.info, b.bits, x.error)) return x.refuse();
    if (r.u32(64) != U_DIB_RGB_COLORS) return;  // colours from a palette: not drawn
    // The destination's size stands apart from its corner, at 72 and 76, after the bitmap fields
    // and the raster operation.
    const QRectF dest(r.i32(24), r.i32(28), r.i32(72), r.i32(76));
    const QRectF source(r.i32(32), r.i32(36), r.i32(40), r.i32(44));
    x.c.drawBitmap(dest, b.info, b.bits, source, r.u32(68));
}

// ExtTextOutA and ExtTextOutW.
void extTextOut(Record& x) {
    MetafileBytes& r = x.r;
    const QPointF reference = point32(r, 36);
    const std::uint32_t count = r.u32(44), offString = r.u32(48), options = r.u32(52);
    std::optional<QRectF> rect;
    std::int64_t offDx = 72;
    // A record without a rectangle is 16 bytes shorter here: the field with the offset of the
    // steps moves from 72 up to 56, where the rectangle would have begun.
    if (options & U_ETO_NO_RECT) {
        offDx = 56;
    } else {
        rect = rect32(r, 56);
    }
    std::vector<double> advances;
    // One-byte text is decoded by the character set of the canvas's font at this moment, so the
    // record that selects the font must have been played before.
    const QString s = textOf(r, offString, count, x.type == U_EMR_EXTTEXTOUTW, x.c.fontCharset(),
                             advances, r.u32(offDx));
    if (r.failed()) return;
    x.c.text(reference, s, advances, options, rect);
}

struct Entry {
    std::uint32_t type;
    Handler handler;
};

// The records that are read. Everything else (comments, EMF+ records among them, palettes,
// colour management, the rarer blits and text records) is skipped unread.
constexpr Entry kHandlers[] = {
    // Lines and shapes.
    {U_EMR_POLYBEZIER, polyBezier},
    {U_EMR_POLYBEZIER16, polyBezier},
    {U_EMR_POLYBEZIERTO, polyBezierTo},
    {U_EMR_POLYBEZIERTO16, polyBezierTo},
    {U_EMR_POLYGON, polygon},
    {U_EMR_POLYGON16, polygon},
    {U_EMR_POLYLINE, polyline},
    {U_EMR_POLYLINE16, polyline},
    {U_EMR_POLYLINETO, polylineTo},
    {U_EMR_POLYLINETO16, polylineTo},
    {U_EMR_POLYPOLYLINE, polyPolyline},
    {U_EMR_POLYPOLYLINE16, polyPolyline},
    {U_EMR_POLYPOLYGON, polyPolygon},
    {U_EMR_POLYPOLYGON16, polyPolygon},
    {U_EMR_SETPIXELV, [](Record& x) { x.c.setPixel(point32(x.r, 8), colour(x.r.u32(16))); }},
    {U_EMR_MOVETOEX, [](Record& x) { x.c.moveTo(point32(x.r, 8)); }},
    {U_EMR_LINETO, [](Record& x) { x.c.lineTo(point32(x.r, 8)); }},
    {U_EMR_ANGLEARC,
     [](Record& x) { x.c.angleArc(point32(x.r, 8), x.r.u32(16), x.r.f32(20), x.r.f32(24)); }},
    {U_EMR_ELLIPSE, [](Record& x) { x.c.ellipse(rect32(x.r, 8)); }},
    {U_EMR_RECTANGLE, [](Record& x) { x.c.rectangle(rect32(x.r, 8)); }},
    {U_EMR_ROUNDRECT,
     [](Record& x) { x.c.roundRect(rect32(x.r, 8), QSizeF(x.r.i32(24), x.r.i32(28))); }},
    {U_EMR_ARC, arc<MetafileCanvas::Arc::Open, false>},
    {U_EMR_ARCTO, arc<MetafileCanvas::Arc::Open, true>},
    {U_EMR_CHORD, arc<MetafileCanvas::Arc::Chord, false>},
    {U_EMR_PIE, arc<MetafileCanvas::Arc::Pie, false>},

    // Mapping.
    {U_EMR_SETMAPMODE, [](Record& x) { x.c.setMapMode(static_cast<int>(x.r.u32(8))); }},
    {U_EMR_SETWINDOWEXTEX, [](Record& x) { x.c.setWindowExt(QSizeF(x.r.i32(8), x.r.i32(12))); }},
    {U_EMR_SETWINDOWORGEX, [](Record& x) { x.c.setWindowOrg(point32(x.r, 8)); }},
    {U_EMR_SETVIEWPORTEXTEX,
     [](Record& x) { x.c.setViewportExt(QSizeF(x.r.i32(8), x.r.i32(12))); }},
    {U_EMR_SETVIEWPORTORGEX, [](Record& x) { x.c.setViewportOrg(point32(x.r, 8)); }},
    {U_EMR_SCALEVIEWPORTEXTEX,
     [](Record& x) { x.c.scaleViewportExt(x.r.i32(8), x.r.i32(12), x.r.i32(16), x.r.i32(20)); }},
    {U_EMR_SCALEWINDOWEXTEX,
     [](Record& x) { x.c.scaleWindowExt(x.r.i32(8), x.r.i32(12), x.r.i32(16), x.r.i32(20)); }},
    {U_EMR_SETWORLDTRANSFORM, setWorldTransform},
    {U_EMR_MODIFYWORLDTRANSFORM, modifyWorldTransform},

    // The device context's settings and its saved states.
    {U_EMR_SETBKMODE, [](Record& x) { x.c.setBkMode(static_cast<int>(x.r.u32(8))); }},
    {U_EMR_SETPOLYFILLMODE, [](Record& x) { x.c.setPolyFillMode(static_cast<int>(x.r.u32(8))); }},
    {U_EMR_SETTEXTALIGN, [](Record& x) { x.c.setTextAlign(x.r.u32(8)); }},
    {U_EMR_SETTEXTCOLOR, [](Record& x) { x.c.setTextColor(colour(x.r.u32(8))); }},
    {U_EMR_SETBKCOLOR, [](Record& x) { x.c.setBkColor(colour(x.r.u32(8))); }},
    {U_EMR_SETARCDIRECTION, [](Record& x) { x.c.setArcDirection(static_cast<int>(x.r.u32(8))); }},
    {U_EMR_SETMITERLIMIT,
     [](Record& x) { x.c.setMiterLimit(std::clamp<double>(x.r.u32(8), 1, 100)); }},
    {U_EMR_SAVEDC, saveDc},
    {U_EMR_RESTOREDC, [](Record& x) { x.c.restore(x.r.i32(8)); }},

    // Objects.
    {U_EMR_SELECTOBJECT, [](Record& x) { x.c.selectObject(x.r.u32(8)); }},
    {U_EMR_DELETEOBJECT, [](Record& x) { x.c.deleteObject(x.r.u32(8)); }},
    {U_EMR_CREATEPEN, createPen},
    {U_EMR_EXTCREATEPEN, extCreatePen},
    {U_EMR_CREATEBRUSHINDIRECT, createBrushIndirect},
    {U_EMR_CREATEMONOBRUSH, createPatternBrush},
    {U_EMR_CREATEDIBPATTERNBRUSHPT, createPatternBrush},
    {U_EMR_CREATEPALETTE, createOther},
    {U_EMR_CREATECOLORSPACE, createOther},
    {U_EMR_CREATECOLORSPACEW, createOther},
    {U_EMR_EXTCREATEFONTINDIRECTW, extCreateFontIndirectW},

    // Paths.
    {U_EMR_BEGINPATH, [](Record& x) { x.c.beginPath(); }},
    {U_EMR_ENDPATH, [](Record& x) { x.c.endPath(); }},
    {U_EMR_CLOSEFIGURE, [](Record& x) { x.c.closeFigure(); }},
    {U_EMR_FILLPATH, [](Record& x) { x.c.fillPath(true, false); }},
    {U_EMR_STROKEANDFILLPATH, [](Record& x) { x.c.fillPath(true, true); }},
    {U_EMR_STROKEPATH, [](Record& x) { x.c.fillPath(false, true); }},
    {U_EMR_SELECTCLIPPATH, [](Record& x) { x.c.selectClipPath(static_cast<int>(x.r.u32(8))); }},
    {U_EMR_ABORTPATH, [](Record& x) { x.c.abortPath(); }},

    // Clipping.
    {U_EMR_OFFSETCLIPRGN, [](Record& x) { x.c.offsetClip(point32(x.r, 8)); }},
    {U_EMR_EXCLUDECLIPRECT, [](Record& x) { x.c.excludeClipRect(rect32(x.r, 8)); }},
    {U_EMR_INTERSECTCLIPRECT, [](Record& x) { x.c.intersectClipRect(rect32(x.r, 8)); }},
    {U_EMR_EXTSELECTCLIPRGN, extSelectClipRgn},

    // Bitmaps and text.
    {U_EMR_BITBLT, blit},
    {U_EMR_STRETCHBLT, blit},
    {U_EMR_ALPHABLEND, blit},
    {U_EMR_SETDIBITSTODEVICE, setDIBitsToDevice},
    {U_EMR_STRETCHDIBITS, stretchDIBits},
    {U_EMR_EXTTEXTOUTA, extTextOut},
    {U_EMR_EXTTEXTOUTW, extTextOut},
};

// The handlers by record type; none for a record that is skipped.
constexpr auto kHandlerOf = [] {
    // The table starts with no handlers, so a type that is not listed above stays null and is
    // skipped.
    std::array<Handler, U_EMR_MAX + 1> table{};
    for (const Entry& e : kHandlers) {
        // Runs at compile time, where reaching the throw is a compile error: a type listed twice
        // or beyond the table stops the build instead of silently replacing a handler.
        if (e.type >= table.size() || table[e.type]) throw "one handler for each record type";
        table[e.type] = e.handler;
    }
    return table;
}();

Handler handlerOf(std::uint32_t type) {
    // The type comes straight from the file and can be any 32-bit number, so it is tested before
    // it is used as an index.
    return type < kHandlerOf.size() ? kHandlerOf[type] : nullptr;
}

}  // namespace

bool EmfPlayer::recognises(QByteArrayView head) {
    MetafileBytes b(head);
    const bool ok = b.u32(0) == U_EMR_HEADER && b.u32(40) == U_ENHMETA_SIGNATURE;
    // A head shorter than 44 bytes cannot hold the signature at 40; the read fails and the answer
    // is false.
    return ok && !b.failed();
}

std::optional<MetafileHeader> EmfPlayer::readHeader(QByteArrayView file, QString& error) {
    MetafileBytes b(file);
    const std::uint32_t size = b.u32(4);
    // The last field read below, at 84, ends at byte 88, so a header that passes has them all.
    // Sizes must be multiples of 4, as for the records after it.
    if (b.failed() || size < 88 || size > file.size() || size % 4) {
        error = QStringLiteral("an EMF header that does not fit in the file");
        return std::nullopt;
    }
    MetafileHeader h;
    const QRectF bounds(QPointF(b.i32(8), b.i32(12)), QPointF(b.i32(16), b.i32(20)));
    const double fl = b.i32(24), ft = b.i32(28), fr = b.i32(32), fb = b.i32(36);
    h.objects = b.u16(56);
    const double devX = b.i32(72), devY = b.i32(76), mmX = b.i32(80), mmY = b.i32(84);
    // All four are divisors below, directly or through pixelsPerMm; a zero or negative one would
    // give an infinite or mirrored picture.
    if (!(devX > 0 && devY > 0 && mmX > 0 && mmY > 0)) {
        error = QStringLiteral("an EMF header without a reference device");
        return std::nullopt;
    }
    // A device of 1920 by 1080 pixels and 480 by 270 mm gives 4 pixels per mm both ways. A frame
    // from 0 to 9999 is then 100 mm wide, and 400 device pixels.
    h.pixelsPerMm = QSizeF(devX / mmX, devY / mmY);
    if (fr > fl && fb > ft) {
        // The frame's bounds both lie inside the picture, in 0.01 mm.
        const QSizeF mm((fr - fl + 1) / 100, (fb - ft + 1) / 100);
        h.naturalSize = mm;
        h.frame = QRectF(fl / 100 * h.pixelsPerMm.width(), ft / 100 * h.pixelsPerMm.height(),
                         mm.width() * h.pixelsPerMm.width(), mm.height() * h.pixelsPerMm.height());
    } else {
        // With an empty or reversed frame the size comes from the drawing's bounds, in device
        // pixels, which also include both edges. Bounds from 0 to 399 are 400 pixels, or 100 mm at
        // 4 pixels per mm.
        const QRectF pixels(bounds.left(), bounds.top(), bounds.width() + 1, bounds.height() + 1);
        h.frame = pixels;
        h.naturalSize = QSizeF(pixels.width() / h.pixelsPerMm.width(),
                               pixels.height() / h.pixelsPerMm.height());
    }
    // The header's length varies from file to file, so playing starts at its stated end and not at
    // a fixed offset.
    h.firstRecord = size;
    return h;
}

bool EmfPlayer::play(QByteArrayView file, const MetafileHeader& header, MetafileCanvas& canvas,
                     QString& error) {
    // Asked for before the first record, so that without the library nothing is drawn.
    const UemfFunctions* uemf = UemfLibrary().get();
    if (!uemf) {
        error = QStringLiteral("libUEMF (%1) cannot be loaded")
                    .arg(QString::fromUtf8(UemfLibrary().fileName()));
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    // The header counts as the first record towards the limit.
    int count = 1;
    for (qsizetype at = header.firstRecord; at < file.size();) {
        MetafileBytes head(file.sliced(at));
        const std::uint32_t type = head.u32(0), size = head.u32(4);
        // A record is at least its type and size, 8 bytes. A size of 0 would leave the loop
        // standing still, and one beyond the rest of the file would make the slice below invalid:
        // with 92 bytes left, 96 is refused.
        if (head.failed() || size < 8 || size % 4 || size > file.size() - at) {
            error = QStringLiteral("record %1 does not fit in the file").arg(count);
            return false;
        }
        if (++count > MetafileLimits::kMaxRecords) {
            error = QStringLiteral("more than %1 records").arg(MetafileLimits::kMaxRecords);
            return false;
        }
        // The clock is read only once in a number of records, to keep it cheap. A handler that is
        // running is not interrupted, so the limit can be overrun by the records between two
        // checks.
        if (count % MetafileLimits::kRecordsBetweenClockChecks == 0 &&
            clock.elapsed() > MetafileLimits::kMaxDrawMilliseconds) {
            error = QStringLiteral("drawing took longer than %1 ms")
                        .arg(MetafileLimits::kMaxDrawMilliseconds);
            return false;
        }
        const QByteArrayView bytes = file.sliced(at, size);
        // libUEMF's checks of each record's own counts and offsets, beside ours, for the records
        // that are drawn (the rest are skipped unread).
        const Handler handler = handlerOf(type);
        // The library gets only a pointer and relies on the size inside the record, so this must
        // follow the test of that size against the file.
        if (handler && !uemf->U_emf_record_safe(bytes.data())) {
            error = QStringLiteral("record %1 (type %2) is damaged").arg(count).arg(type);
            return false;
        }
        // Bytes after the end record are not looked at. A file that lacks one is accepted too,
        // when its last record ends exactly at the end of the file.
        if (type == U_EMR_EOF) break;
        // Advances before the skip below; otherwise a record without a handler would be met again
        // and again.
        at += size;
        if (!handler) continue;
        MetafileBytes r(bytes);
        Record record{type, r, canvas, error};
        handler(record);
        // Tested before failed(), because a handler that refuses may have set a more exact reason,
        // which the general message about counts would overwrite.
        if (record.refused) {
            if (error.isEmpty())
                error = QStringLiteral("record %1 (type %2) is damaged").arg(count).arg(type);
            return false;
        }
        if (r.failed()) {
            error = QStringLiteral("the counts of record %1 (type %2) do not fit in it")
                        .arg(count)
                        .arg(type);
            return false;
        }
    }
    return true;
}
