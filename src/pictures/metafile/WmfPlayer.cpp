/*
 * Turns the bytes of a Windows metafile into calls on a MetafileCanvas. recognises() judges the
 * first bytes, readHeader() works out the natural size, the starting window and the mapping mode,
 * and play() takes that header and walks the records in file order. The low byte of a record's
 * function picks its handler from kHandlerOf, and the handler reads the parameters at fixed
 * offsets within that record. What must last from one record to the next, such as the mapping, the
 * selected objects and the object table, is kept by the canvas. A handler stops the picture either
 * by refusing it with a reason or by leaving its reader failed, and play() tests for both.
 */
#include "pictures/metafile/WmfPlayer.h"

#include "pictures/metafile/MetafileBytes.h"
#include "pictures/metafile/MetafileCanvas.h"
#include "pictures/metafile/MetafileLimits.h"
#include "text/Cp932Codec.h"

#include <QElapsedTimer>

#include <uwmf.h>

#include <array>
#include <vector>

namespace {

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
// The placeable header stands in front of the ordinary one, so the first record starts at byte 22
// + 18 = 40 with it and at byte 18 without it.
constexpr int kPlaceableBytes = 22;
constexpr int kHeaderBytes = 18;

// Red is in the low byte: 0x000000FF is pure red and 0x00FF0000 pure blue. The top byte is
// ignored.
QColor colour(std::uint32_t ref) {
    return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF);
}

// mm per logical unit of a metric mapping mode; 0 for the others.
double metricUnit(int mode) {
    // Modes 2 and 3 count tenths and hundredths of a millimetre, 4 and 5 hundredths and
    // thousandths of an inch, and 6 counts 1440 units to the inch.
    switch (mode) {
        case 2:
            return 0.1;
        case 3:
            return 0.01;
        case 4:
            return 0.254;
        case 5:
            return 0.0254;
        case 6:
            return 25.4 / 1440.0;
        default:
            // readHeader() tests for this 0 and then takes a unit as 1/96 inch.
            return 0;
    }
}

// Parameters are 16-bit words after the record's size and function; points and rectangles
// stand in them y before x, bottom-right before top-left.
QPointF pointYX(MetafileBytes& r, std::int64_t at) { return QPointF(r.i16(at + 2), r.i16(at)); }
// The four words are bottom, right, top, left. Nothing is normalised here, so edges stored the
// other way round give a negative width or height.
QRectF rectBRTL(MetafileBytes& r, std::int64_t at) {
    return QRectF(QPointF(r.i16(at + 6), r.i16(at + 4)), QPointF(r.i16(at + 2), r.i16(at)));
}
// Unlike pointYX(), these points stand x before y. The count is checked against the record before
// memory is reserved for it; a count that does not fit gives an empty polygon.
QPolygonF points(MetafileBytes& r, std::int64_t at, std::uint32_t count) {
    if (!r.has(at, static_cast<std::int64_t>(count) * 4)) return {};
    QPolygonF p;
    p.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i)
        p << QPointF(r.i16(at + i * 4), r.i16(at + i * 4 + 2));
    return p;
}

// Decodes byte by byte so that the advances, which the record gives per byte, can be regrouped per
// character of the result. `dx` must be empty or hold an entry for each byte of `raw`; when it is
// empty, `advances` is left untouched.
QString bytesText(QByteArrayView raw, int charset, std::span<const std::int16_t> dx,
                  std::vector<double>& advances) {
    // Charset 1, the default one, is read as code page 932 just like 128; all others are read as
    // Latin-1.
    const bool japanese = charset == 128 || charset == 1;
    QString s;
    for (qsizetype i = 0; i < raw.size();) {
        const auto b = static_cast<std::uint8_t>(raw[i]);
        // The gap between the two lead ranges, 0xA0 to 0xDF, is left to single bytes: the
        // half-width katakana are there.
        const bool lead = japanese && ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC));
        // A lead byte at the very end is taken alone, so the slice stays inside `raw`.
        const qsizetype n = lead && i + 1 < raw.size() ? 2 : 1;
        const QString c =
            japanese ? Cp932Codec::decode(raw.sliced(i, n)) : QString::fromLatin1(raw.sliced(i, n));
        s += c;
        if (!dx.empty()) {
            double step = 0;
            // A two-byte character is as wide as both its bytes: 0x82 0xA0 with advances 6 and 6
            // gives one character with an advance of 12.
            for (qsizetype k = 0; k < n; ++k) step += dx[static_cast<std::size_t>(i + k)];
            // Where one character decodes to several UTF-16 units, the first carries the whole
            // step and the others 0, which keeps `advances` as long as the string.
            for (qsizetype k = 0; k < c.size(); ++k) advances.push_back(k == 0 ? step : 0);
        }
        i += n;
    }
    return s;
}

// One record as its handler sees it: its bytes, the canvas it draws on, and the reason the
// picture is refused, for a handler that refuses it.
struct Record {
    // The reader starts at the record's size field, so offsets in the handlers count from there: 4
    // is the function and 6 the first parameter.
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

// A new object takes the lowest empty slot of the table; with the table full it is dropped.
void create(Record& x, const MetafileCanvas::Object& o) {
    // The file does not name the slot. Select and delete records refer to the number that this
    // filling order gives: after a pen, a palette and a brush in an empty table, the brush is 2. A
    // creating record that took no slot would shift the numbers after it.
    const int slot = x.c.freeSlot();
    if (slot >= 0) x.c.setObject(static_cast<std::uint32_t>(slot), o);
}

// The packed bitmap from `dib` to the record's end, drawn from `source` into `dest`.
void blit(Record& x, std::int64_t dib, QRectF dest, QRectF source, std::uint32_t rop) {
    // The order matters: the header has to be split off before checkBitmap() can apply the limits,
    // and drawBitmap() is reached just for a bitmap that passed them.
    QByteArrayView info, bits;
    const QByteArrayView packed = x.r.slice(dib, x.r.size() - dib);
    if (x.r.failed() || !MetafileCanvas::splitPackedBitmap(packed, info, bits))
        return x.refuse(QStringLiteral("a bitmap without a valid header"));
    // checkBitmap() is given the error string for its reason, so refuse() adds none of its own.
    if (!x.c.checkBitmap(info, bits, x.error)) return x.refuse();
    x.c.drawBitmap(dest, info, bits, source, rop);
}

void setWindowExt(Record& x) {
    const QPointF e = pointYX(x.r, 6);
    x.c.setWindowExt(QSizeF(e.x(), e.y()));
}

template <MetafileCanvas::Arc kind>
void arc(Record& x) {
    // The end point comes first in the record, then the start point, then the box.
    const QPointF end = pointYX(x.r, 6), start = pointYX(x.r, 10);
    x.c.arc(rectBRTL(x.r, 14), start, end, kind, false);
}

void saveDc(Record& x) {
    if (!x.c.save(MetafileLimits::kMaxSaveDepth))
        x.refuse(QStringLiteral("more than %1 saved states").arg(MetafileLimits::kMaxSaveDepth));
}

// The record holds the number of polygons, then one word of point count for each, then all points
// in one run. With two polygons of 3 and 4 points, the counts are at 8 and 10, the first points at
// 12 and the second polygon's at 12 + 3 * 4 = 24.
void polyPolygon(Record& x) {
    MetafileBytes& r = x.r;
    const std::uint16_t n = r.u16(6);
    if (!r.has(8, n * 2)) return;
    std::int64_t at = 8 + n * 2;
    std::vector<QPolygonF> polys;
    for (std::uint16_t i = 0; i < n && !r.failed(); ++i) {
        const std::uint16_t count = r.u16(8 + i * 2);
        polys.push_back(points(r, at, count));
        at += static_cast<std::int64_t>(count) * 4;
    }
    // The polygons are handed over together, and not at all when one of them runs past the record.
    if (!r.failed()) x.c.polygons(polys);
}

void textOut(Record& x) {
    MetafileBytes& r = x.r;
    const std::uint16_t n = r.u16(6);
    const QByteArrayView raw = r.slice(8, n);
    // The text is padded to whole words before the reference point: 5 bytes take 6, so the point
    // is at 14.
    const std::int64_t after = 8 + (n + 1) / 2 * 2;
    const QPointF at = pointYX(r, after);
    if (r.failed()) return;
    std::vector<double> none;
    // Without advances in the record, the canvas spaces the text by the font's own.
    x.c.text(at, bytesText(raw, x.c.fontCharset(), {}, none), {}, 0, std::nullopt);
}

void extTextOut(Record& x) {
    MetafileBytes& r = x.r;
    const QPointF at = pointYX(r, 6);
    const std::int16_t n = r.i16(10);
    const std::uint16_t options = r.u16(12);
    std::int64_t next = 14;
    std::optional<QRectF> rect;
    // The rectangle is present just when one of these two options is set; otherwise the text
    // starts right at 14.
    if (options & (U_ETO_OPAQUE | U_ETO_CLIPPED)) {
        // This rectangle is stored left, top, right, bottom, so rectBRTL() does not fit it.
        rect = QRectF(QPointF(r.i16(14), r.i16(16)), QPointF(r.i16(18), r.i16(20)));
        next = 22;
    }
    // The count is signed. A negative one is stopped here, before it is used as a length and in
    // the padding sum.
    if (n < 0) {
        r.fail();
        return;
    }
    const QByteArrayView raw = r.slice(next, n);
    next += (n + 1) / 2 * 2;
    std::vector<std::int16_t> dx;
    // The advances are optional: if the rest of the record is too short for all of them, the
    // font's own are used and the record is still accepted. With 3 bytes of text at 14, they start
    // at 18 and need a record of 24 bytes.
    if (r.size() - next >= n * 2)
        for (int i = 0; i < n; ++i) dx.push_back(r.i16(next + i * 2));
    if (r.failed()) return;
    std::vector<double> advances;
    const QString s = bytesText(raw, x.c.fontCharset(), dx, advances);
    x.c.text(at, s, advances, options, rect);
}

void dibBitBlt(Record& x) {
    MetafileBytes& r = x.r;
    if (r.size() <= 24) {  // no bitmap: a pattern operation
        // In this form the word at 14 is passed over, so height, width, y and x stand two bytes
        // later than in the form with a bitmap.
        x.c.patBlt(QRectF(r.i16(22), r.i16(20), r.i16(18), r.i16(16)), r.u32(6));
        return;
    }
    const QRectF dest(r.i16(20), r.i16(18), r.i16(16), r.i16(14));
    // The source has the destination's width and height, as this record copies without scaling;
    // its own words are just the corner.
    const QRectF source(r.i16(12), r.i16(10), r.i16(16), r.i16(14));
    blit(x, 22, dest, source, r.u32(6));
}

void dibStretchBlt(Record& x) {
    MetafileBytes& r = x.r;
    // As in dibBitBlt(), the short form has no bitmap and its destination stands two bytes later,
    // at 20 instead of 18.
    if (r.size() <= 28) {
        x.c.patBlt(QRectF(r.i16(26), r.i16(24), r.i16(22), r.i16(20)), r.u32(6));
        return;
    }
    const QRectF dest(r.i16(24), r.i16(22), r.i16(20), r.i16(18));
    const QRectF source(r.i16(16), r.i16(14), r.i16(12), r.i16(10));
    blit(x, 26, dest, source, r.u32(6));
}

void stretchDib(Record& x) {
    MetafileBytes& r = x.r;
    // The word at 10 says how the colour table is meant, which moves the rectangles and the bitmap
    // two bytes on from their places in dibStretchBlt().
    const QRectF dest(r.i16(26), r.i16(24), r.i16(22), r.i16(20));
    const QRectF source(r.i16(18), r.i16(16), r.i16(14), r.i16(12));
    // Though it is not drawn, such a bitmap must still have a valid header and pass checkBitmap(),
    // so it is held to the same limits as a drawn one.
    if (r.u16(10) != U_DIB_RGB_COLORS) {
        QByteArrayView info, bits;
        if (!MetafileCanvas::splitPackedBitmap(r.slice(28, r.size() - 28), info, bits) ||
            !x.c.checkBitmap(info, bits, x.error))
            x.refuse();
        return;  // colours from a palette: not drawn
    }
    blit(x, 28, dest, source, r.u32(6));
}

void createPenIndirect(Record& x) {
    MetafileBytes& r = x.r;
    MetafileCanvas::Object o;
    o.kind = MetafileCanvas::Object::Pen;
    // The width is the x of a point; its y, the word at 10, is not read.
    o.pen = MetafileCanvas::makePen(r.u16(6), r.i16(8), colour(r.u32(12)), false, {});
    if (!r.failed()) create(x, o);
}

void createBrushIndirect(Record& x) {
    MetafileBytes& r = x.r;
    MetafileCanvas::Object o;
    o.kind = MetafileCanvas::Object::Brush;
    o.brush = MetafileCanvas::makeBrush(r.u16(6), colour(r.u32(8)), r.u16(12));
    if (!r.failed()) create(x, o);
}

void dibCreatePatternBrush(Record& x) {
    MetafileBytes& r = x.r;
    QByteArrayView info, bits;
    // The bitmap starts at 10; the two words before it are not read.
    if (!MetafileCanvas::splitPackedBitmap(r.slice(10, r.size() - 10), info, bits) ||
        !x.c.checkBitmap(info, bits, x.error)) {
        // checkBitmap() may have left its own reason, which is kept; splitPackedBitmap() is not
        // given the string.
        if (x.error.isEmpty()) x.error = QStringLiteral("a bitmap without a valid header");
        return x.refuse();
    }
    MetafileCanvas::Object o;
    o.kind = MetafileCanvas::Object::Brush;
    o.brush.kind = MetafileCanvas::BrushStyle::Pattern;
    // Without a painter the pixels would not be used, so decoding is left out. The object is
    // created all the same, so that slot numbers agree between checking and drawing.
    if (x.c.drawing()) o.brush.pattern = MetafileCanvas::decodeBitmap(info, bits);
    create(x, o);
}

void createFontIndirect(Record& x) {
    MetafileBytes& r = x.r;
    MetafileCanvas::Object o;
    o.kind = MetafileCanvas::Object::Font;
    MetafileCanvas::FontStyle& f = o.font;
    // The sign of the height is kept, since FontStyle tells the em from the character cell by it.
    // The words at 8 and 12 are not read.
    f.height = r.i16(6);
    f.escapement = r.i16(10);
    f.weight = r.i16(14);
    f.italic = r.u8(16);
    f.underline = r.u8(17);
    f.strikeout = r.u8(18);
    f.charset = r.u8(19);
    f.pitchAndFamily = r.u8(23);
    if (r.failed()) return;
    // The name has up to 32 bytes but may end with the record: a record of 32 bytes leaves 8 for
    // it.
    QByteArrayView face =
        r.slice(24, std::min<qsizetype>(32, std::max<qsizetype>(r.size() - 24, 0)));
    // A name that fills its whole field has no NUL and is taken as it is.
    if (const qsizetype nul = face.indexOf('\0'); nul >= 0) face = face.first(nul);
    // The same choice of encoding as in bytesText(), so a font's name and its text are read alike.
    f.face =
        f.charset == 128 || f.charset == 1 ? Cp932Codec::decode(face) : QString::fromLatin1(face);
    create(x, o);
}

// Scans of rectangles: top and bottom, then pairs of left and right edges.
void createRegion(Record& x) {
    MetafileBytes& r = x.r;
    MetafileCanvas::Object o;
    o.kind = MetafileCanvas::Object::Region;
    const std::uint16_t scans = r.u16(16);
    std::int64_t at = 28;
    for (std::uint16_t i = 0; i < scans && !r.failed(); ++i) {
        const std::uint16_t count = r.u16(at);
        const double top = r.i16(at + 2), bottom = r.i16(at + 4);
        // Past the count, top and bottom come the edges and one closing word, hence the extra 2. A
        // scan with 4 edges is 8 + 4 * 2 = 16 bytes long and gives two rectangles.
        if (!r.has(at + 6, static_cast<std::int64_t>(count) * 2 + 2)) break;
        // An odd last edge has no partner and is left out.
        for (std::uint16_t k = 0; k + 1 < count; k += 2)
            o.region.push_back(QRectF(QPointF(r.i16(at + 6 + k * 2), top),
                                      QPointF(r.i16(at + 8 + k * 2), bottom)));
        at += 8 + static_cast<std::int64_t>(count) * 2;
    }
    if (!r.failed()) create(x, o);
}

// Palettes and device-dependent pattern brushes take their slot in the table and are not used.
void createOther(Record& x) {
    MetafileCanvas::Object o;
    o.kind = MetafileCanvas::Object::Other;
    create(x, o);
}

struct Entry {
    std::uint16_t function;  // the low byte of the record's function
    Handler handler;
};

// The records that are read, by the low byte of their function. Everything else (viewport
// records: the window maps onto the picture's frame; palettes, escapes, the drawing of regions
// and the device-dependent bitmaps) is skipped.
constexpr Entry kHandlers[] = {
    // Lines and shapes.
    {U_WMR_MOVETO, [](Record& x) { x.c.moveTo(pointYX(x.r, 6)); }},
    {U_WMR_LINETO, [](Record& x) { x.c.lineTo(pointYX(x.r, 6)); }},
    {U_WMR_ARC, arc<MetafileCanvas::Arc::Open>},
    {U_WMR_CHORD, arc<MetafileCanvas::Arc::Chord>},
    {U_WMR_PIE, arc<MetafileCanvas::Arc::Pie>},
    {U_WMR_ELLIPSE, [](Record& x) { x.c.ellipse(rectBRTL(x.r, 6)); }},
    {U_WMR_RECTANGLE, [](Record& x) { x.c.rectangle(rectBRTL(x.r, 6)); }},
    {U_WMR_ROUNDRECT,
     [](Record& x) { x.c.roundRect(rectBRTL(x.r, 10), QSizeF(x.r.i16(8), x.r.i16(6))); }},
    {U_WMR_SETPIXEL, [](Record& x) { x.c.setPixel(pointYX(x.r, 10), colour(x.r.u32(6))); }},
    {U_WMR_POLYGON, [](Record& x) { x.c.polygons({points(x.r, 8, x.r.u16(6))}); }},
    {U_WMR_POLYLINE, [](Record& x) { x.c.polyline(points(x.r, 8, x.r.u16(6)), false); }},
    {U_WMR_POLYPOLYGON, polyPolygon},

    // Mapping.
    {U_WMR_SETMAPMODE, [](Record& x) { x.c.setMapMode(x.r.u16(6)); }},
    {U_WMR_SETWINDOWORG, [](Record& x) { x.c.setWindowOrg(pointYX(x.r, 6)); }},
    {U_WMR_SETWINDOWEXT, setWindowExt},
    {U_WMR_OFFSETWINDOWORG, [](Record& x) { x.c.offsetWindowOrg(pointYX(x.r, 6)); }},
    {U_WMR_SCALEWINDOWEXT,
     [](Record& x) { x.c.scaleWindowExt(x.r.i16(12), x.r.i16(10), x.r.i16(8), x.r.i16(6)); }},

    // The device context's settings and its saved states.
    {U_WMR_SETBKCOLOR, [](Record& x) { x.c.setBkColor(colour(x.r.u32(6))); }},
    {U_WMR_SETBKMODE, [](Record& x) { x.c.setBkMode(x.r.u16(6)); }},
    {U_WMR_SETPOLYFILLMODE, [](Record& x) { x.c.setPolyFillMode(x.r.u16(6)); }},
    {U_WMR_SETTEXTALIGN, [](Record& x) { x.c.setTextAlign(x.r.u16(6)); }},
    {U_WMR_SETTEXTCOLOR, [](Record& x) { x.c.setTextColor(colour(x.r.u32(6))); }},
    {U_WMR_SAVEDC, saveDc},
    {U_WMR_RESTOREDC, [](Record& x) { x.c.restore(x.r.i16(6)); }},

    // Objects.
    {U_WMR_SELECTOBJECT, [](Record& x) { x.c.selectObject(x.r.u16(6)); }},
    {U_WMR_DELETEOBJECT, [](Record& x) { x.c.deleteObject(x.r.u16(6)); }},
    {U_WMR_CREATEPENINDIRECT, createPenIndirect},
    {U_WMR_CREATEBRUSHINDIRECT, createBrushIndirect},
    {U_WMR_DIBCREATEPATTERNBRUSH, dibCreatePatternBrush},
    {U_WMR_CREATEFONTINDIRECT, createFontIndirect},
    {U_WMR_CREATEREGION, createRegion},
    {U_WMR_CREATEPALETTE, createOther},
    {U_WMR_CREATEPATTERNBRUSH, createOther},

    // Clipping.
    {U_WMR_EXCLUDECLIPRECT, [](Record& x) { x.c.excludeClipRect(rectBRTL(x.r, 6)); }},
    {U_WMR_INTERSECTCLIPRECT, [](Record& x) { x.c.intersectClipRect(rectBRTL(x.r, 6)); }},
    {U_WMR_OFFSETCLIPRGN, [](Record& x) { x.c.offsetClip(pointYX(x.r, 6)); }},
    {U_WMR_SELECTCLIPREGION, [](Record& x) { x.c.selectClipRegion(x.r.u16(6)); }},

    // Bitmaps and text.
    {U_WMR_PATBLT,
     [](Record& x) {
         // After the raster operation at 6 come height, width, y and x, the reverse of the order
         // QRectF takes.
         x.c.patBlt(QRectF(x.r.i16(16), x.r.i16(14), x.r.i16(12), x.r.i16(10)), x.r.u32(6));
     }},
    {U_WMR_DIBBITBLT, dibBitBlt},
    {U_WMR_DIBSTRETCHBLT, dibStretchBlt},
    {U_WMR_STRETCHDIB, stretchDib},
    {U_WMR_TEXTOUT, textOut},
    {U_WMR_EXTTEXTOUT, extTextOut},
};

// The handlers by the low byte of the function; none for a record that is skipped.
constexpr auto kHandlerOf = [] {
    // The empty braces set each entry to null, which play() reads as a record to skip.
    std::array<Handler, 256> table{};
    for (const Entry& e : kHandlers) {
        // The table is computed at compile time, where reaching a throw is an error: a function
        // given twice, or one above 255, stops the build.
        if (e.function >= table.size() || table[e.function])
            throw "one handler for each record function";
        table[e.function] = e.handler;
    }
    return table;
}();

}  // namespace

bool WmfPlayer::recognises(QByteArrayView head) {
    MetafileBytes b(head);
    // The key alone is enough here; whether the rest of the header is complete is left to
    // readHeader().
    if (b.u32(0) == kPlaceableKey) return true;
    // A plain header has no key, so several fields are tested together: the type, its length of 9
    // words (18 bytes) and the version. Fewer than 6 bytes are not recognised.
    const std::uint16_t type = b.u16(0), words = b.u16(2), version = b.u16(4);
    return !b.failed() && (type == 1 || type == 2) && words == 9 &&
           (version == 0x0100 || version == 0x0300);
}

std::optional<MetafileHeader> WmfPlayer::readHeader(QByteArrayView file, QString& error) {
    MetafileBytes b(file);
    MetafileHeader h;
    const bool placeable = b.u32(0) == kPlaceableKey;
    const std::int64_t at = placeable ? kPlaceableBytes : 0;
    const std::uint16_t type = b.u16(at), words = b.u16(at + 2);
    h.objects = b.u16(at + 10);
    // The fields read so far end at byte 12 of the header, so the file's size is compared too, to
    // be sure that all 18 bytes are there.
    if (b.failed() || (type != 1 && type != 2) || words != 9 || file.size() < at + kHeaderBytes) {
        error = QStringLiteral("not a complete WMF header");
        return std::nullopt;
    }
    h.firstRecord = at + kHeaderBytes;
    if (placeable) {
        const double left = b.i16(6), top = b.i16(8), right = b.i16(10), bottom = b.i16(12);
        const double inch = b.u16(14);
        // The natural size is divided by this number just below.
        if (inch == 0) {
            error = QStringLiteral("a placeable header without its units per inch");
            return std::nullopt;
        }
        // The size drops the sign of the extents, while the window keeps it. A box 1440 units wide
        // at 1440 per inch is 25.4 mm, and its frame below is 96 pixels wide.
        h.naturalSize =
            QSizeF(std::fabs(right - left) / inch * 25.4, std::fabs(bottom - top) / inch * 25.4);
        h.window = QRectF(QPointF(left, top), QPointF(right, bottom));
        h.mapMode = 8;
    } else {
        // The first window extent, at the mapping mode in force when it is set.
        int mode = 1;
        // This walk plays nothing: it reads record sizes and the two functions it looks for. A
        // record that sets the mapping mode after the first extent has no influence on the size.
        bool found = false;
        for (std::int64_t p = h.firstRecord; p + 6 <= file.size() && !found;) {
            const std::int64_t size = static_cast<std::int64_t>(b.u32(p)) * 2;
            const std::uint16_t function = b.u16(p + 4);
            // The minimum of 6 bytes also makes the walk advance each time. A damaged record
            // merely ends the search; the error is then that no window was found.
            if (size < 6 || size > file.size() - p || function == 0) break;
            if ((function & 0xFF) == U_WMR_SETMAPMODE && size >= 8) mode = b.u16(p + 6);
            if ((function & 0xFF) == U_WMR_SETWINDOWEXT && size >= 10) {
                // The extent is stored y before x, so the width is the later word. The origin
                // stays at 0, 0 until an origin record is played.
                h.window = QRectF(0, 0, b.i16(p + 8), b.i16(p + 6));
                found = true;
            }
            p += size;
        }
        if (!found) {
            error = QStringLiteral("a WMF without a placeable header that sets no window");
            return std::nullopt;
        }
        // 10000 units in mode 3 are 100 mm; in mode 1, 960 units are 254 mm, which is a frame of
        // 960 pixels.
        const double unit = metricUnit(mode) > 0 ? metricUnit(mode) : 25.4 / 96;
        h.naturalSize =
            QSizeF(std::fabs(h.window.width()) * unit, std::fabs(h.window.height()) * unit);
        h.mapMode = mode;
    }
    // The window maps onto the natural size at 96 pixels per inch.
    h.pixelsPerMm = QSizeF(96 / 25.4, 96 / 25.4);
    h.frame = QRectF(0, 0, h.naturalSize.width() * 96 / 25.4, h.naturalSize.height() * 96 / 25.4);
    return h;
}

bool WmfPlayer::play(QByteArrayView file, const MetafileHeader& header, MetafileCanvas& canvas,
                     QString& error) {
    // The header's window has to be set before the first record is played; later mapping records
    // then change it from there.
    canvas.setMapMode(header.mapMode);
    canvas.setWindowOrg(header.window.topLeft());
    canvas.setWindowExt(header.window.size());
    QElapsedTimer clock;
    clock.start();
    int count = 0;
    // A file that ends exactly after a record, without an end record, is accepted as complete.
    for (qsizetype at = header.firstRecord; at < file.size();) {
        MetafileBytes head(file.sliced(at));
        // The size is counted in 16-bit words. It is widened before doubling because twice a large
        // 32-bit value would overflow.
        const std::int64_t size = static_cast<std::int64_t>(head.u32(0)) * 2;
        const std::uint16_t function = head.u16(4);
        // A record holds at least its size and function, 6 bytes. This test also keeps a size of 0
        // from looping for ever and keeps the slice below inside the file.
        if (head.failed() || size < 6 || size > file.size() - at) {
            error = QStringLiteral("record %1 does not fit in the file").arg(count + 1);
            return false;
        }
        // Skipped records count as well, and the number is the one shown in the messages below.
        if (++count > MetafileLimits::kMaxRecords) {
            error = QStringLiteral("more than %1 records").arg(MetafileLimits::kMaxRecords);
            return false;
        }
        // The clock is read at every 1024th record, so a shorter picture is not timed and a slow
        // single record is not interrupted.
        if (count % MetafileLimits::kRecordsBetweenClockChecks == 0 &&
            clock.elapsed() > MetafileLimits::kMaxDrawMilliseconds) {
            error = QStringLiteral("drawing took longer than %1 ms")
                        .arg(MetafileLimits::kMaxDrawMilliseconds);
            return false;
        }
        if (function == U_WMR_EOF) break;
        // The high byte, which tells the number of parameter words, is not relied on: line-to is
        // 0x0213 and is found under 0x13. Handlers are bounded by the record's real size instead.
        const Handler handler = kHandlerOf[function & 0xFF];
        const QByteArrayView bytes = file.sliced(at, size);
        // This must come before the skip below, or a record without a handler would be met again
        // and again.
        at += size;
        if (!handler) continue;
        MetafileBytes r(bytes);
        Record record{r, canvas, error};
        handler(record);
        // A refusal is looked at before a failed read, because its reason says more. The general
        // message is used when `error` is empty.
        if (record.refused) {
            if (error.isEmpty())
                error = QStringLiteral("record %1 (function 0x%2) is damaged")
                            .arg(count)
                            .arg(function, 4, 16, QLatin1Char('0'));
            return false;
        }
        if (r.failed()) {
            error = QStringLiteral("the counts of record %1 (function 0x%2) do not fit in it")
                        .arg(count)
                        .arg(function, 4, 16, QLatin1Char('0'));
            return false;
        }
    }
    return true;
}
