/*
 * Plays enhanced metafiles: recognises them, reads size and scale from the header, then walks the
 * records in file order and turns the supported ones into canvas calls. The play loop checks that
 * a record fits in the file, has libUEMF check it if it is of a type that gets drawn, and hands it
 * to a dispatcher that reads fields at fixed offsets. Drawing state such as the current objects,
 * transforms and clip lives in the canvas, so the order of records matters. Reads that do not fit
 * mark the record's reader as failed, which the loop tests after dispatch.
 */
#include "EmfPlayer.h"

#include "Cp932Codec.h"
#include "MetafileBytes.h"
#include "MetafileCanvas.h"
#include "MetafileLimits.h"

#include <QElapsedTimer>

#include <uemf.h>
#include <uemf_safe.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Red sits in the lowest byte, so 0x000000FF is pure red and 0x00FF0000 pure blue. The top byte is
// ignored.
QColor colour(std::uint32_t ref) {
    return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF);
}

QPointF point32(MetafileBytes& r, std::int64_t at) { return QPointF(r.i32(at), r.i32(at + 4)); }
QPointF point16(MetafileBytes& r, std::int64_t at) { return QPointF(r.i16(at), r.i16(at + 2)); }
// The four values are two corners, left-top then right-bottom, not an origin and a size. 10, 20,
// 110, 70 gives a width of 100 and a height of 50. Swapped corners give a negative size, as
// nothing is normalised here.
QRectF rect32(MetafileBytes& r, std::int64_t at) {
    return QRectF(point32(r, at), point32(r, at + 8));
}
// The six floats are stored in the order QTransform's affine constructor takes them: m11, m12,
// m21, m22, dx, dy.
QTransform xform(MetafileBytes& r, std::int64_t at) {
    return QTransform(r.f32(at), r.f32(at + 4), r.f32(at + 8), r.f32(at + 12), r.f32(at + 16),
                      r.f32(at + 20));
}
// The floats come straight from the file and may be NaN or infinite, and one such element would
// spoil every coordinate mapped through the matrix.
bool finite(const QTransform& t) {
    return std::isfinite(t.m11()) && std::isfinite(t.m12()) && std::isfinite(t.m21()) &&
           std::isfinite(t.m22()) && std::isfinite(t.dx()) && std::isfinite(t.dy());
}

// `count` points from `at`, 16 or 32 bits a coordinate; empty and the record failed when they
// do not fit.
QPolygonF points(MetafileBytes& r, std::int64_t at, std::uint32_t count, bool small) {
    const std::int64_t size = small ? 4 : 8;
    // The product is taken in 64 bits so that a huge count cannot wrap to a small one, and the
    // check comes before the reserve so that memory is not requested for points the record does
    // not hold.
    if (!r.has(at, static_cast<std::int64_t>(count) * size)) return {};
    QPolygonF p;
    p.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i)
        p << (small ? point16(r, at + i * size) : point32(r, at + i * size));
    return p;
}

// The polygons of a poly-polygon or poly-polyline record.
std::vector<QPolygonF> polyPoints(MetafileBytes& r, bool small) {
    // The number of polygons is at 24 and the total of points at 28. One count per polygon follows
    // from 32, then the points of all polygons in one run. With two polygons the counts are at 32
    // and 36 and the points start at 40.
    const std::uint32_t n = r.u32(24), total = r.u32(28);
    if (!r.has(32, static_cast<std::int64_t>(n) * 4)) return {};
    const std::int64_t start = 32 + static_cast<std::int64_t>(n) * 4;
    const QPolygonF all = points(r, start, total, small);
    if (r.failed()) return {};
    std::vector<QPolygonF> polys;
    std::int64_t used = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t c = r.u32(32 + i * 4);
        // The points already used never exceed the total, so the difference cannot go negative.
        // With a total of 7 and counts of 3 and 5, 4 points are left after the first polygon and
        // the second fails the record. Points left over after the last polygon are ignored.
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
    // Both are views into the record's bytes and own nothing, so they must not outlive the file
    // data.
    QByteArrayView info, bits;
};
// The four arguments are the places in the record where the offsets and sizes are stored, not the
// offsets and sizes themselves. Each is read first, and the value found there selects the slice.
Bitmap bitmap(MetafileBytes& r, std::int64_t offInfo, std::int64_t sizeInfo, std::int64_t offBits,
              std::int64_t sizeBits) {
    Bitmap b;
    b.info = r.slice(r.u32(offInfo), r.u32(sizeInfo));
    b.bits = r.slice(r.u32(offBits), r.u32(sizeBits));
    return b;
}

// Reads the string at `at` and, when `offDx` is not 0, the table of character steps there, one
// 32-bit value per stored unit. On success with a table, `advances` has one entry per QChar of the
// returned string; without one it stays empty. When the data does not fit, the result is an empty
// string and the caller has to test the reader.
QString textOf(MetafileBytes& r, std::int64_t at, std::uint32_t count, bool wide, int charset,
               std::vector<double>& advances, std::int64_t offDx) {
    const std::int64_t bytes = static_cast<std::int64_t>(count) * (wide ? 2 : 1);
    const QByteArrayView raw = r.slice(at, bytes);
    if (r.failed()) return {};
    std::vector<double> dx;
    if (offDx > 0 && r.has(offDx, static_cast<std::int64_t>(count) * 4)) {
        for (std::uint32_t i = 0; i < count; ++i) dx.push_back(r.i32(offDx + i * 4));
    } else if (offDx > 0) {
        return {};
    }
    if (wide) {
        // The count is in UTF-16 units, the same unit as QChar, so the steps match the string one
        // to one. The constructor copies, so the string does not depend on the record.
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
        // Bytes 0x81 to 0x9F and 0xE0 to 0xFC open a two-byte Shift_JIS character. One that is the
        // last byte of the string is decoded alone, which keeps the slice and the step lookup
        // inside their arrays.
        const auto b = static_cast<std::uint8_t>(raw[i]);
        const qsizetype n =
            ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) && i + 1 < raw.size() ? 2 : 1;
        const QString c = Cp932Codec::decode(raw.sliced(i, n));
        s += c;
        if (!dx.empty()) {
            // Steps are stored per byte but returned per QChar. A two-byte character with steps 10
            // and 10 gets one advance of 20, and if it decoded to two QChars they would get 20 and
            // 0, so the total width stays the same.
            double step = 0;
            for (qsizetype k = 0; k < n; ++k) step += dx[static_cast<std::size_t>(i + k)];
            for (qsizetype k = 0; k < c.size(); ++k) advances.push_back(k == 0 ? step : 0);
        }
        i += n;
    }
    return s;
}

// The record types Emf::record reads; every other record is skipped.
bool drawn(std::uint32_t type) {
    // This list and the switch in Emf::record have to be kept in step: a type with a case there
    // but no entry here is never dispatched. The list also decides which records get libUEMF's
    // check, so a type added here gains that check as well.
    static constexpr std::uint32_t kRead[] = {U_EMR_POLYBEZIER,
                                              U_EMR_POLYGON,
                                              U_EMR_POLYLINE,
                                              U_EMR_POLYBEZIERTO,
                                              U_EMR_POLYLINETO,
                                              U_EMR_POLYPOLYLINE,
                                              U_EMR_POLYPOLYGON,
                                              U_EMR_SETWINDOWEXTEX,
                                              U_EMR_SETWINDOWORGEX,
                                              U_EMR_SETVIEWPORTEXTEX,
                                              U_EMR_SETVIEWPORTORGEX,
                                              U_EMR_SETPIXELV,
                                              U_EMR_SETMAPMODE,
                                              U_EMR_SETBKMODE,
                                              U_EMR_SETPOLYFILLMODE,
                                              U_EMR_SETTEXTALIGN,
                                              U_EMR_SETTEXTCOLOR,
                                              U_EMR_SETBKCOLOR,
                                              U_EMR_OFFSETCLIPRGN,
                                              U_EMR_MOVETOEX,
                                              U_EMR_EXCLUDECLIPRECT,
                                              U_EMR_INTERSECTCLIPRECT,
                                              U_EMR_SCALEVIEWPORTEXTEX,
                                              U_EMR_SCALEWINDOWEXTEX,
                                              U_EMR_SAVEDC,
                                              U_EMR_RESTOREDC,
                                              U_EMR_SETWORLDTRANSFORM,
                                              U_EMR_MODIFYWORLDTRANSFORM,
                                              U_EMR_SELECTOBJECT,
                                              U_EMR_CREATEPEN,
                                              U_EMR_CREATEBRUSHINDIRECT,
                                              U_EMR_DELETEOBJECT,
                                              U_EMR_ANGLEARC,
                                              U_EMR_ELLIPSE,
                                              U_EMR_RECTANGLE,
                                              U_EMR_ROUNDRECT,
                                              U_EMR_ARC,
                                              U_EMR_CHORD,
                                              U_EMR_PIE,
                                              U_EMR_CREATEPALETTE,
                                              U_EMR_LINETO,
                                              U_EMR_ARCTO,
                                              U_EMR_SETARCDIRECTION,
                                              U_EMR_SETMITERLIMIT,
                                              U_EMR_BEGINPATH,
                                              U_EMR_ENDPATH,
                                              U_EMR_CLOSEFIGURE,
                                              U_EMR_FILLPATH,
                                              U_EMR_STROKEANDFILLPATH,
                                              U_EMR_STROKEPATH,
                                              U_EMR_SELECTCLIPPATH,
                                              U_EMR_ABORTPATH,
                                              U_EMR_EXTSELECTCLIPRGN,
                                              U_EMR_BITBLT,
                                              U_EMR_STRETCHBLT,
                                              U_EMR_SETDIBITSTODEVICE,
                                              U_EMR_STRETCHDIBITS,
                                              U_EMR_EXTCREATEFONTINDIRECTW,
                                              U_EMR_EXTTEXTOUTA,
                                              U_EMR_EXTTEXTOUTW,
                                              U_EMR_POLYBEZIER16,
                                              U_EMR_POLYGON16,
                                              U_EMR_POLYLINE16,
                                              U_EMR_POLYBEZIERTO16,
                                              U_EMR_POLYLINETO16,
                                              U_EMR_POLYPOLYLINE16,
                                              U_EMR_POLYPOLYGON16,
                                              U_EMR_CREATEMONOBRUSH,
                                              U_EMR_CREATEDIBPATTERNBRUSHPT,
                                              U_EMR_EXTCREATEPEN,
                                              U_EMR_CREATECOLORSPACE,
                                              U_EMR_ALPHABLEND,
                                              U_EMR_CREATECOLORSPACEW};
    return std::find(std::begin(kRead), std::end(kRead), type) != std::end(kRead);
}

// Translates one record at a time into canvas calls. It keeps nothing between records but two
// references, so the canvas and the error string must outlive it.
class Emf {
public:
    Emf(MetafileCanvas& canvas, QString& error) : m_canvas(canvas), m_error(error) {}
    // False when the record breaks the picture.
    bool record(std::uint32_t type, MetafileBytes& r);

private:
    MetafileCanvas& m_canvas;
    QString& m_error;
};

// Offsets count from the start of the record: type at 0, size at 4, the record's own fields from
// 8. False ends the picture at once. A record too short for its fields still returns true in most
// cases and shows in `r.failed()`, which the caller must test; by then the canvas may already have
// been called with what was read.
bool Emf::record(std::uint32_t type, MetafileBytes& r) {
    MetafileCanvas& c = m_canvas;
    if (!drawn(type)) return true;
    switch (type) {
        case U_EMR_POLYBEZIER:
        case U_EMR_POLYBEZIER16:
            // A bounding rectangle fills bytes 8 to 23 and is not used, so the point count is at
            // 24 and the points start at 28. The polygon and polyline records below share this
            // layout, and the types ending in 16 differ just in the width of their coordinates.
            c.polyBezier(points(r, 28, r.u32(24), type == U_EMR_POLYBEZIER16), false);
            break;
        case U_EMR_POLYBEZIERTO:
        case U_EMR_POLYBEZIERTO16:
            // The last argument is true for the To records, which in GDI continue from the current
            // position instead of starting at their first point.
            c.polyBezier(points(r, 28, r.u32(24), type == U_EMR_POLYBEZIERTO16), true);
            break;
        case U_EMR_POLYGON:
        case U_EMR_POLYGON16:
            c.polygons({points(r, 28, r.u32(24), type == U_EMR_POLYGON16)});
            break;
        case U_EMR_POLYLINE:
        case U_EMR_POLYLINE16:
            c.polyline(points(r, 28, r.u32(24), type == U_EMR_POLYLINE16), false);
            break;
        case U_EMR_POLYLINETO:
        case U_EMR_POLYLINETO16:
            c.polyline(points(r, 28, r.u32(24), type == U_EMR_POLYLINETO16), true);
            break;
        case U_EMR_POLYPOLYLINE:
        case U_EMR_POLYPOLYLINE16:
            c.polylines(polyPoints(r, type == U_EMR_POLYPOLYLINE16));
            break;
        case U_EMR_POLYPOLYGON:
        case U_EMR_POLYPOLYGON16:
            c.polygons(polyPoints(r, type == U_EMR_POLYPOLYGON16));
            break;
        case U_EMR_SETWINDOWEXTEX:
            c.setWindowExt(QSizeF(r.i32(8), r.i32(12)));
            break;
        case U_EMR_SETWINDOWORGEX:
            c.setWindowOrg(point32(r, 8));
            break;
        case U_EMR_SETVIEWPORTEXTEX:
            c.setViewportExt(QSizeF(r.i32(8), r.i32(12)));
            break;
        case U_EMR_SETVIEWPORTORGEX:
            c.setViewportOrg(point32(r, 8));
            break;
        case U_EMR_SETPIXELV:
            c.setPixel(point32(r, 8), colour(r.u32(16)));
            break;
        case U_EMR_SETMAPMODE:
            c.setMapMode(static_cast<int>(r.u32(8)));
            break;
        case U_EMR_SETBKMODE:
            c.setBkMode(static_cast<int>(r.u32(8)));
            break;
        case U_EMR_SETPOLYFILLMODE:
            c.setPolyFillMode(static_cast<int>(r.u32(8)));
            break;
        case U_EMR_SETTEXTALIGN:
            c.setTextAlign(r.u32(8));
            break;
        case U_EMR_SETTEXTCOLOR:
            c.setTextColor(colour(r.u32(8)));
            break;
        case U_EMR_SETBKCOLOR:
            c.setBkColor(colour(r.u32(8)));
            break;
        case U_EMR_OFFSETCLIPRGN:
            c.offsetClip(point32(r, 8));
            break;
        case U_EMR_MOVETOEX:
            c.moveTo(point32(r, 8));
            break;
        case U_EMR_EXCLUDECLIPRECT:
            c.excludeClipRect(rect32(r, 8));
            break;
        case U_EMR_INTERSECTCLIPRECT:
            c.intersectClipRect(rect32(r, 8));
            break;
        case U_EMR_SCALEVIEWPORTEXTEX:
            c.scaleViewportExt(r.i32(8), r.i32(12), r.i32(16), r.i32(20));
            break;
        case U_EMR_SCALEWINDOWEXTEX:
            c.scaleWindowExt(r.i32(8), r.i32(12), r.i32(16), r.i32(20));
            break;
        case U_EMR_SAVEDC:
            // Each save adds a state to the canvas, so a file that saves without restoring is
            // stopped at the limit instead of growing without end.
            if (!c.save(MetafileLimits::kMaxSaveDepth)) {
                m_error =
                    QStringLiteral("more than %1 saved states").arg(MetafileLimits::kMaxSaveDepth);
                return false;
            }
            break;
        case U_EMR_RESTOREDC:
            // The value is signed because GDI takes a negative number relative to the current
            // state: -1 means the state saved last.
            c.restore(r.i32(8));
            break;
        case U_EMR_SETWORLDTRANSFORM:
            // A matrix with a NaN or infinite element is passed over and the transform in force
            // stays, so the rest of the picture is still played.
            if (const QTransform t = xform(r, 8); finite(t)) c.setWorldTransform(t);
            break;
        case U_EMR_MODIFYWORLDTRANSFORM:
            // The matrix takes 24 bytes from 8 to 31, which puts the mode at 32.
            if (const QTransform t = xform(r, 8); finite(t))
                c.modifyWorldTransform(t, static_cast<int>(r.u32(32)));
            break;
        case U_EMR_SELECTOBJECT:
            c.selectObject(r.u32(8));
            break;
        case U_EMR_DELETEOBJECT:
            c.deleteObject(r.u32(8));
            break;
        case U_EMR_CREATEPEN: {
            MetafileCanvas::Object o;
            o.kind = MetafileCanvas::Object::Pen;
            // The width is stored as a point, of which x at 16 is used and y at 20 is not read.
            // The handle at 8 is the number by which later records select this pen.
            o.pen = MetafileCanvas::makePen(r.u32(12), r.i32(16), colour(r.u32(24)), false, {});
            c.setObject(r.u32(8), o);
            break;
        }
        case U_EMR_EXTCREATEPEN: {
            const std::uint32_t n = r.u32(48);
            std::vector<std::uint32_t> dashes;
            // The whole dash array must fit in the record before any of it is read, and at most
            // the first 16 dashes are kept, whatever the count says.
            if (r.has(52, static_cast<std::int64_t>(n) * 4))
                for (std::uint32_t i = 0; i < n && i < 16; ++i) dashes.push_back(r.u32(52 + i * 4));
            MetafileCanvas::Object o;
            o.kind = MetafileCanvas::Object::Pen;
            o.pen = MetafileCanvas::makePen(r.u32(28), r.u32(32), colour(r.u32(40)), true, dashes);
            if (r.u32(36) == 1) o.pen.style = 5;  // a hollow brush draws nothing
            c.setObject(r.u32(8), o);
            break;
        }
        case U_EMR_CREATEBRUSHINDIRECT: {
            MetafileCanvas::Object o;
            o.kind = MetafileCanvas::Object::Brush;
            o.brush = MetafileCanvas::makeBrush(r.u32(12), colour(r.u32(16)), r.u32(20));
            c.setObject(r.u32(8), o);
            break;
        }
        case U_EMR_CREATEMONOBRUSH:
        case U_EMR_CREATEDIBPATTERNBRUSHPT: {
            const Bitmap b = bitmap(r, 16, 20, 24, 28);
            // The bitmap is checked before it is decoded or stored, and a bad one ends the
            // picture, with the reason left in the shared error string by the canvas where it
            // gives one.
            if (r.failed() || !c.checkBitmap(b.info, b.bits, m_error)) return false;
            MetafileCanvas::Object o;
            o.kind = MetafileCanvas::Object::Brush;
            o.brush.kind = MetafileCanvas::BrushStyle::Pattern;
            // The pattern is decoded just when the canvas is drawing, but the brush is stored
            // either way, so its handle is known to later records in both cases.
            if (c.drawing()) o.brush.pattern = MetafileCanvas::decodeBitmap(b.info, b.bits);
            c.setObject(r.u32(8), o);
            break;
        }
        case U_EMR_CREATEPALETTE:
        case U_EMR_CREATECOLORSPACE:
        case U_EMR_CREATECOLORSPACEW: {
            // These objects have no effect on the drawing here, yet they occupy a handle. Storing
            // a placeholder keeps later select and delete records for that number from meeting an
            // object left there earlier.
            MetafileCanvas::Object o;
            o.kind = MetafileCanvas::Object::Other;
            c.setObject(r.u32(8), o);
            break;
        }
        case U_EMR_EXTCREATEFONTINDIRECTW: {
            MetafileCanvas::Object o;
            o.kind = MetafileCanvas::Object::Font;
            MetafileCanvas::FontStyle& f = o.font;
            // The font description starts at 12 in the Windows LOGFONTW layout. The width at 16,
            // the orientation at 24 and the precision and quality bytes at 36 to 38 are not read.
            f.height = r.i32(12);
            f.escapement = r.i32(20);
            f.weight = r.i32(28);
            f.italic = r.u8(32);
            f.underline = r.u8(33);
            f.strikeout = r.u8(34);
            f.charset = r.u8(35);
            f.pitchAndFamily = r.u8(39);
            const QByteArrayView face = r.slice(40, 64);
            // Leaves before the name is read from a slice that did not fit. True is returned
            // because the caller finds the failure in the reader and reports it.
            if (r.failed()) return true;
            f.face = QString(reinterpret_cast<const QChar*>(face.data()), 32);
            // The name field is 32 UTF-16 units, padded after a terminating null. Cutting at the
            // first null drops the padding, and a name that fills the field without a null is kept
            // whole.
            f.face.truncate(f.face.indexOf(QChar(0)) < 0 ? 32 : f.face.indexOf(QChar(0)));
            c.setObject(r.u32(8), o);
            break;
        }
        case U_EMR_ANGLEARC:
            c.angleArc(point32(r, 8), r.u32(16), r.f32(20), r.f32(24));
            break;
        case U_EMR_ELLIPSE:
            c.ellipse(rect32(r, 8));
            break;
        case U_EMR_RECTANGLE:
            c.rectangle(rect32(r, 8));
            break;
        case U_EMR_ROUNDRECT:
            c.roundRect(rect32(r, 8), QSizeF(r.i32(24), r.i32(28)));
            break;
        case U_EMR_ARC:
            // The four arc records share one layout: the ellipse's box at 8, the point that sets
            // the start at 24 and the one that sets the end at 32. They differ in how the arc is
            // closed and, for ARCTO, in the last argument, which is true.
            c.arc(rect32(r, 8), point32(r, 24), point32(r, 32), MetafileCanvas::Arc::Open, false);
            break;
        case U_EMR_ARCTO:
            c.arc(rect32(r, 8), point32(r, 24), point32(r, 32), MetafileCanvas::Arc::Open, true);
            break;
        case U_EMR_CHORD:
            c.arc(rect32(r, 8), point32(r, 24), point32(r, 32), MetafileCanvas::Arc::Chord, false);
            break;
        case U_EMR_PIE:
            c.arc(rect32(r, 8), point32(r, 24), point32(r, 32), MetafileCanvas::Arc::Pie, false);
            break;
        case U_EMR_LINETO:
            c.lineTo(point32(r, 8));
            break;
        case U_EMR_SETARCDIRECTION:
            c.setArcDirection(static_cast<int>(r.u32(8)));
            break;
        case U_EMR_SETMITERLIMIT:
            // Keeps the limit between 1 and 100: a stored 0 becomes 1 and 500 becomes 100.
            c.setMiterLimit(std::clamp<double>(r.u32(8), 1, 100));
            break;
        case U_EMR_BEGINPATH:
            c.beginPath();
            break;
        case U_EMR_ENDPATH:
            c.endPath();
            break;
        case U_EMR_CLOSEFIGURE:
            c.closeFigure();
            break;
        case U_EMR_FILLPATH:
            // The two flags are fill and stroke, in that order, as the three path records here
            // show.
            c.fillPath(true, false);
            break;
        case U_EMR_STROKEANDFILLPATH:
            c.fillPath(true, true);
            break;
        case U_EMR_STROKEPATH:
            c.fillPath(false, true);
            break;
        case U_EMR_SELECTCLIPPATH:
            c.selectClipPath(static_cast<int>(r.u32(8)));
            break;
        case U_EMR_ABORTPATH:
            c.abortPath();
            break;
        case U_EMR_EXTSELECTCLIPRGN: {
            const std::uint32_t size = r.u32(8), mode = r.u32(12);
            // Without region data, copy mode removes the clip, and the other modes have nothing to
            // combine with and change nothing.
            if (size == 0) {
                if (mode == U_RGN_COPY) c.resetClip();
                break;
            }
            const std::uint32_t n = r.u32(24);
            // The region data starts at 16 with a 32-byte header, so its rectangle count is at 24
            // and the rectangles, 16 bytes each, start at 48. Three rectangles need 96 bytes of
            // record and a stated region size of at least 80. Both must hold before memory is
            // reserved for them.
            if (!r.has(48, static_cast<std::int64_t>(n) * 16) ||
                32 + static_cast<std::int64_t>(n) * 16 > size) {
                r.fail();
                break;
            }
            std::vector<QRectF> rects;
            rects.reserve(n);
            for (std::uint32_t i = 0; i < n; ++i) rects.push_back(rect32(r, 48 + i * 16));
            c.selectClipRects(rects, static_cast<int>(mode));
            break;
        }
        case U_EMR_BITBLT:
        case U_EMR_STRETCHBLT:
        case U_EMR_ALPHABLEND: {
            const QRectF dest(r.i32(24), r.i32(28), r.i32(32), r.i32(36));
            // An alpha blend is drawn as a plain copy: its field at 40 holds blend settings rather
            // than a raster operation, and is not read.
            const std::uint32_t rop = type == U_EMR_ALPHABLEND ? U_SRCCOPY : r.u32(40);
            if (r.u32(88) == 0) {  // no source: a pattern operation
                c.patBlt(dest, rop);
                break;
            }
            const Bitmap b = bitmap(r, 84, 88, 92, 96);
            if (r.failed() || !c.checkBitmap(b.info, b.bits, m_error)) return false;
            // BITBLT has no source size of its own, so the source takes the destination's width
            // and height. The other two types carry theirs at 100 and 104, and may therefore
            // scale.
            QRectF source(r.i32(44), r.i32(48), r.i32(32), r.i32(36));
            if (type != U_EMR_BITBLT) source.setSize(QSizeF(r.i32(100), r.i32(104)));
            c.drawBitmap(dest, b.info, b.bits, source, rop);
            break;
        }
        case U_EMR_SETDIBITSTODEVICE: {
            const Bitmap b = bitmap(r, 48, 52, 56, 60);
            if (r.failed() || !c.checkBitmap(b.info, b.bits, m_error)) return false;
            // The skip comes after the bitmap check, so a damaged bitmap ends the picture even in
            // a record that would not be drawn.
            if (r.u32(64) != U_DIB_RGB_COLORS || r.u32(68) != 0) break;  // palette, or bands
            // One size serves for source and destination, since this record copies without
            // scaling.
            const QSizeF size(r.i32(40), r.i32(44));
            c.drawBitmap(QRectF(point32(r, 24), size), b.info, b.bits,
                         QRectF(QPointF(r.i32(32), r.i32(36)), size), U_SRCCOPY, true);
            break;
        }
        case U_EMR_STRETCHDIBITS: {
            const Bitmap b = bitmap(r, 48, 52, 56, 60);
            if (r.failed() || !c.checkBitmap(b.info, b.bits, m_error)) return false;
            if (r.u32(64) != U_DIB_RGB_COLORS) break;  // colours from a palette: not drawn
            // The destination's origin is at 24 but its size is at the end of the fixed fields, at
            // 72. The source rectangle lies between them, from 32 to 47.
            const QRectF dest(r.i32(24), r.i32(28), r.i32(72), r.i32(76));
            const QRectF source(r.i32(32), r.i32(36), r.i32(40), r.i32(44));
            c.drawBitmap(dest, b.info, b.bits, source, r.u32(68));
            break;
        }
        case U_EMR_EXTTEXTOUTA:
        case U_EMR_EXTTEXTOUTW: {
            const QPointF reference = point32(r, 36);
            const std::uint32_t count = r.u32(44), offString = r.u32(48), options = r.u32(52);
            std::optional<QRectF> rect;
            // The offset of the step table follows the optional rectangle. With the rectangle at
            // 56 to 71 it is at 72; without it the field moves up 16 bytes to 56.
            std::int64_t offDx = 72;
            if (options & U_ETO_NO_RECT) {
                offDx = 56;
            } else {
                rect = rect32(r, 56);
            }
            std::vector<double> advances;
            const QString s = textOf(r, offString, count, type == U_EMR_EXTTEXTOUTW,
                                     c.fontCharset(), advances, r.u32(offDx));
            // Nothing is drawn from a string or step table that did not fit, and the caller then
            // reports the record.
            if (r.failed()) break;
            c.text(reference, s, advances, options, rect);
            break;
        }
        default:
            // Everything else (comments, EMF+ records among them, palettes, colour management,
            // the rarer blits and text records) is skipped.
            break;
    }
    return true;
}

}  // namespace

// Needs at least 44 bytes, as the signature is read at 40. A shorter head fails the reader and
// gives false.
bool EmfPlayer::recognises(QByteArrayView head) {
    MetafileBytes b(head);
    const bool ok = b.u32(0) == U_EMR_HEADER && b.u32(40) == U_ENHMETA_SIGNATURE;
    return ok && !b.failed();
}

std::optional<MetafileHeader> EmfPlayer::readHeader(QByteArrayView file, QString& error) {
    MetafileBytes b(file);
    const std::uint32_t size = b.u32(4);
    // The fields read below end at byte 88, so one size check covers them. The size must also be a
    // multiple of 4 and lie within the file, because it is where the first record is looked for.
    if (b.failed() || size < 88 || size > file.size() || size % 4) {
        error = QStringLiteral("an EMF header that does not fit in the file");
        return std::nullopt;
    }
    MetafileHeader h;
    const QRectF bounds(QPointF(b.i32(8), b.i32(12)), QPointF(b.i32(16), b.i32(20)));
    const double fl = b.i32(24), ft = b.i32(28), fr = b.i32(32), fb = b.i32(36);
    h.objects = b.u16(56);
    const double devX = b.i32(72), devY = b.i32(76), mmX = b.i32(80), mmY = b.i32(84);
    // These values are divisors below, so zero and negative ones are refused first.
    if (!(devX > 0 && devY > 0 && mmX > 0 && mmY > 0)) {
        error = QStringLiteral("an EMF header without a reference device");
        return std::nullopt;
    }
    // A device 2000 pixels and 500 mm wide has 4 pixels per millimetre.
    h.pixelsPerMm = QSizeF(devX / mmX, devY / mmY);
    if (fr > fl && fb > ft) {
        // The frame's bounds both lie inside the picture, in 0.01 mm.
        const QSizeF mm((fr - fl + 1) / 100, (fb - ft + 1) / 100);
        // Left 0 and right 9999 give (9999 - 0 + 1) / 100 = 100 mm. At 4 pixels per millimetre the
        // frame is then 400 device pixels wide.
        h.naturalSize = mm;
        h.frame = QRectF(fl / 100 * h.pixelsPerMm.width(), ft / 100 * h.pixelsPerMm.height(),
                         mm.width() * h.pixelsPerMm.width(), mm.height() * h.pixelsPerMm.height());
    } else {
        // With an empty or reversed frame the size comes from the bounds, in device pixels with
        // both edges included: 0 to 399 is 400 pixels, which at 4 per millimetre is 100 mm.
        const QRectF pixels(bounds.left(), bounds.top(), bounds.width() + 1, bounds.height() + 1);
        h.frame = pixels;
        h.naturalSize = QSizeF(pixels.width() / h.pixelsPerMm.width(),
                               pixels.height() / h.pixelsPerMm.height());
    }
    h.firstRecord = size;
    return h;
}

// Expects a header filled in by readHeader, whose first record offset is where the walk starts,
// and an empty `error`, since a message already there would be kept in place of the general one
// for a damaged record. What was drawn before a failure stays on the canvas.
bool EmfPlayer::play(QByteArrayView file, const MetafileHeader& header, MetafileCanvas& canvas,
                     QString& error) {
    Emf emf(canvas, error);
    QElapsedTimer clock;
    clock.start();
    int count = 1;
    // Running out of bytes exactly at the end of a record also counts as success, so a file
    // without an end record is accepted.
    for (qsizetype at = header.firstRecord; at < file.size();) {
        MetafileBytes head(file.sliced(at));
        const std::uint32_t type = head.u32(0), size = head.u32(4);
        // A size of at least 8 guarantees that the walk moves forward, and comparing with the
        // bytes that remain avoids adding a large size to the position.
        if (head.failed() || size < 8 || size % 4 || size > file.size() - at) {
            error = QStringLiteral("record %1 does not fit in the file").arg(count);
            return false;
        }
        if (++count > MetafileLimits::kMaxRecords) {
            error = QStringLiteral("more than %1 records").arg(MetafileLimits::kMaxRecords);
            return false;
        }
        // The clock is read once in a fixed number of records, so the limit takes effect between
        // records and does not interrupt one that is being drawn.
        if (count % MetafileLimits::kRecordsBetweenClockChecks == 0 &&
            clock.elapsed() > MetafileLimits::kMaxDrawMilliseconds) {
            error = QStringLiteral("drawing took longer than %1 ms")
                        .arg(MetafileLimits::kMaxDrawMilliseconds);
            return false;
        }
        const QByteArrayView bytes = file.sliced(at, size);
        // libUEMF's checks of each record's own counts and offsets, beside ours, for the records
        // that are drawn (the rest are skipped unread).
        if (drawn(type) && !U_emf_record_safe(bytes.data())) {
            error = QStringLiteral("record %1 (type %2) is damaged").arg(count).arg(type);
            return false;
        }
        // Bytes after the end record are ignored.
        if (type == U_EMR_EOF) break;
        MetafileBytes r(bytes);
        if (!emf.record(type, r)) {
            // A more exact reason set while the record was handled is kept.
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
        at += size;
    }
    return true;
}
