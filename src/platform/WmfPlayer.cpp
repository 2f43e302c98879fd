/*
 * Recognises Windows metafiles, works out their size and window, and replays their records onto a
 * MetafileCanvas. The header is read first, since its first record offset, window and mapping mode
 * are what playing starts from. Playing then cuts the file into records and gives each one its own
 * bounded reader; the record switch turns its parameters into canvas calls. The canvas holds the
 * drawing state and the object table, while the reader remembers a read past its end, which is
 * checked after the record. Damage, too many records or too much time ends the play with an error
 * text.
 */
#include "WmfPlayer.h"

#include "Cp932Codec.h"
#include "MetafileBytes.h"
#include "MetafileCanvas.h"
#include "MetafileLimits.h"

#include <QElapsedTimer>

#include <uwmf.h>

#include <vector>

namespace {

// The first four bytes of a file with a placeable header. That header takes 22 bytes and stands
// before the 18-byte standard one, so records begin at byte 40 with it and at byte 18 without it.
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr int kPlaceableBytes = 22;
constexpr int kHeaderBytes = 18;

// Red is in the lowest byte: 0x00FF8000 becomes red 0, green 128, blue 255. The top byte is
// ignored.
QColor colour(std::uint32_t ref) {
    return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF);
}

// mm per logical unit of a metric mapping mode; 0 for the others.
double metricUnit(int mode) {
    // The result is also used as a test: 0 tells readHeader that the mode has no fixed physical
    // unit and that it must fall back to 96 units per inch.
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
            return 0;
    }
}

// Parameters are 16-bit words after the record's size and function; points and rectangles
// stand in them y before x, bottom-right before top-left.
QPointF pointYX(MetafileBytes& r, std::int64_t at) { return QPointF(r.i16(at + 2), r.i16(at)); }
// The corners are taken as they stand, so a record with swapped edges gives a rectangle of
// negative width or height.
QRectF rectBRTL(MetafileBytes& r, std::int64_t at) {
    return QRectF(QPointF(r.i16(at + 6), r.i16(at + 4)), QPointF(r.i16(at + 2), r.i16(at)));
}
// Unlike single points, the points of an array stand x before y, four bytes each. The room is
// checked before reserve, so a count larger than the record can hold claims no memory and gives an
// empty polygon.
QPolygonF points(MetafileBytes& r, std::int64_t at, std::uint32_t count) {
    if (!r.has(at, static_cast<std::int64_t>(count) * 4)) return {};
    QPolygonF p;
    p.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i)
        p << QPointF(r.i16(at + i * 4), r.i16(at + i * 4 + 2));
    return p;
}

// Decodes record text one character at a time so that the spacing stays aligned with the result.
// The record gives one dx per byte, the canvas gets one advance per QChar, so dx must be empty or
// as long as raw. With Japanese text, one single-byte and one double-byte character with dx 10, 8,
// 8 give the advances 10, 16.
QString bytesText(QByteArrayView raw, int charset, std::span<const std::int16_t> dx,
                  std::vector<double>& advances) {
    const bool japanese = charset == 128 || charset == 1;
    QString s;
    for (qsizetype i = 0; i < raw.size();) {
        const auto b = static_cast<std::uint8_t>(raw[i]);
        const bool lead = japanese && ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC));
        // A lead byte at the very end has no partner and is taken alone, which keeps the slice
        // inside raw.
        const qsizetype n = lead && i + 1 < raw.size() ? 2 : 1;
        const QString c =
            japanese ? Cp932Codec::decode(raw.sliced(i, n)) : QString::fromLatin1(raw.sliced(i, n));
        s += c;
        if (!dx.empty()) {
            double step = 0;
            for (qsizetype k = 0; k < n; ++k) step += dx[static_cast<std::size_t>(i + k)];
            // A character that decodes to several QChars puts its whole step on the first one and
            // 0 on the others, so the total width is unchanged.
            for (qsizetype k = 0; k < c.size(); ++k) advances.push_back(k == 0 ? step : 0);
        }
        i += n;
    }
    return s;
}

class Wmf {
public:
    Wmf(MetafileCanvas& canvas, QString& error) : m_canvas(canvas), m_error(error) {}
    bool record(std::uint16_t function, MetafileBytes& r);

private:
    // A create record does not say which slot it fills; later records refer to the object by its
    // index. Every kind of object therefore has to go through here, even one that is not drawn, or
    // the indexes after it would shift. With no free slot the object is dropped.
    void create(const MetafileCanvas::Object& o) {
        const int slot = m_canvas.freeSlot();
        if (slot >= 0) m_canvas.setObject(static_cast<std::uint32_t>(slot), o);
    }
    bool blit(MetafileBytes& r, std::int64_t dib, QRectF dest, QRectF source, std::uint32_t rop);

    MetafileCanvas& m_canvas;
    QString& m_error;
};

// Draws the packed bitmap that runs from offset dib to the end of the record. The canvas checks
// the header and bits before drawing, and a refusal leaves its reason in m_error. A failed read of
// the coordinates, made by the caller beforehand, is caught here as well.
bool Wmf::blit(MetafileBytes& r, std::int64_t dib, QRectF dest, QRectF source, std::uint32_t rop) {
    QByteArrayView info, bits;
    const QByteArrayView packed = r.slice(dib, r.size() - dib);
    if (r.failed() || !MetafileCanvas::splitPackedBitmap(packed, info, bits)) {
        m_error = QStringLiteral("a bitmap without a valid header");
        return false;
    }
    if (!m_canvas.checkBitmap(info, bits, m_error)) return false;
    m_canvas.drawBitmap(dest, info, bits, source, rop);
    return true;
}

// Offsets count from the start of the record, so parameters begin at 6, after the 4-byte size and
// the 2-byte function. The parameters mostly stand in the reverse order of the matching GDI call,
// which is why they are read from high offsets to low. False stops the play at once; a case may
// also just break after a failed read, because play checks the reader afterwards.
bool Wmf::record(std::uint16_t function, MetafileBytes& r) {
    MetafileCanvas& c = m_canvas;
    // The low byte identifies the operation. The high byte gives a parameter count in the format,
    // and it is ignored here so that variants with another count reach the same case.
    switch (function & 0xFF) {
        case U_WMR_SETBKCOLOR & 0xFF:
            c.setBkColor(colour(r.u32(6)));
            break;
        case U_WMR_SETBKMODE & 0xFF:
            c.setBkMode(r.u16(6));
            break;
        case U_WMR_SETMAPMODE & 0xFF:
            c.setMapMode(r.u16(6));
            break;
        case U_WMR_SETPOLYFILLMODE & 0xFF:
            c.setPolyFillMode(r.u16(6));
            break;
        case U_WMR_SETTEXTALIGN & 0xFF:
            c.setTextAlign(r.u16(6));
            break;
        case U_WMR_SETTEXTCOLOR & 0xFF:
            c.setTextColor(colour(r.u32(6)));
            break;
        case U_WMR_SETWINDOWORG & 0xFF:
            c.setWindowOrg(pointYX(r, 6));
            break;
        case U_WMR_SETWINDOWEXT & 0xFF: {
            const QPointF e = pointYX(r, 6);
            c.setWindowExt(QSizeF(e.x(), e.y()));
            break;
        }
        case U_WMR_OFFSETWINDOWORG & 0xFF:
            c.offsetWindowOrg(pointYX(r, 6));
            break;
        case U_WMR_SCALEWINDOWEXT & 0xFF:
            c.scaleWindowExt(r.i16(12), r.i16(10), r.i16(8), r.i16(6));
            break;
        case U_WMR_LINETO & 0xFF:
            c.lineTo(pointYX(r, 6));
            break;
        case U_WMR_MOVETO & 0xFF:
            c.moveTo(pointYX(r, 6));
            break;
        case U_WMR_EXCLUDECLIPRECT & 0xFF:
            c.excludeClipRect(rectBRTL(r, 6));
            break;
        case U_WMR_INTERSECTCLIPRECT & 0xFF:
            c.intersectClipRect(rectBRTL(r, 6));
            break;
        case U_WMR_OFFSETCLIPRGN & 0xFF:
            c.offsetClip(pointYX(r, 6));
            break;
        case U_WMR_ARC & 0xFF:
        case U_WMR_CHORD & 0xFF:
        case U_WMR_PIE & 0xFF: {
            // The end point is stored before the start point, and the bounding rectangle follows
            // both.
            const QPointF end = pointYX(r, 6), start = pointYX(r, 10);
            const auto kind = (function & 0xFF) == (U_WMR_ARC & 0xFF) ? MetafileCanvas::Arc::Open
                              : (function & 0xFF) == (U_WMR_PIE & 0xFF)
                                  ? MetafileCanvas::Arc::Pie
                                  : MetafileCanvas::Arc::Chord;
            c.arc(rectBRTL(r, 14), start, end, kind, false);
            break;
        }
        case U_WMR_ELLIPSE & 0xFF:
            c.ellipse(rectBRTL(r, 6));
            break;
        case U_WMR_RECTANGLE & 0xFF:
            c.rectangle(rectBRTL(r, 6));
            break;
        case U_WMR_ROUNDRECT & 0xFF:
            c.roundRect(rectBRTL(r, 10), QSizeF(r.i16(8), r.i16(6)));
            break;
        case U_WMR_SETPIXEL & 0xFF:
            c.setPixel(pointYX(r, 10), colour(r.u32(6)));
            break;
        case U_WMR_SAVEDC & 0xFF:
            if (!c.save(MetafileLimits::kMaxSaveDepth)) {
                m_error =
                    QStringLiteral("more than %1 saved states").arg(MetafileLimits::kMaxSaveDepth);
                return false;
            }
            break;
        case U_WMR_RESTOREDC & 0xFF:
            c.restore(r.i16(6));
            break;
        case U_WMR_POLYGON & 0xFF:
            c.polygons({points(r, 8, r.u16(6))});
            break;
        case U_WMR_POLYLINE & 0xFF:
            c.polyline(points(r, 8, r.u16(6)), false);
            break;
        case U_WMR_POLYPOLYGON & 0xFF: {
            const std::uint16_t n = r.u16(6);
            if (!r.has(8, n * 2)) break;
            // All the counts come first, then the points of all polygons in one run. With counts 3
            // and 4 the points start at byte 12 and the second polygon at byte 24.
            std::int64_t at = 8 + n * 2;
            std::vector<QPolygonF> polys;
            for (std::uint16_t i = 0; i < n && !r.failed(); ++i) {
                const std::uint16_t count = r.u16(8 + i * 2);
                polys.push_back(points(r, at, count));
                at += static_cast<std::int64_t>(count) * 4;
            }
            // The polygons are drawn together in one call, and not at all if one of them did not
            // fit.
            if (!r.failed()) c.polygons(polys);
            break;
        }
        case U_WMR_TEXTOUT & 0xFF: {
            const std::uint16_t n = r.u16(6);
            const QByteArrayView raw = r.slice(8, n);
            // Text is padded to a whole number of words: 5 bytes take 6, so the position stands at
            // byte 14.
            const std::int64_t after = 8 + (n + 1) / 2 * 2;
            const QPointF at = pointYX(r, after);
            if (r.failed()) break;
            std::vector<double> none;
            c.text(at, bytesText(raw, c.fontCharset(), {}, none), {}, 0, std::nullopt);
            break;
        }
        case U_WMR_EXTTEXTOUT & 0xFF: {
            const QPointF at = pointYX(r, 6);
            const std::int16_t n = r.i16(10);
            const std::uint16_t options = r.u16(12);
            std::int64_t next = 14;
            std::optional<QRectF> rect;
            // The rectangle is in the record just when one of these two options is set, and it
            // moves the text from byte 14 to byte 22. Its edges stand left, top, right, bottom,
            // unlike the rectangles of the other records.
            if (options & (U_ETO_OPAQUE | U_ETO_CLIPPED)) {
                rect = QRectF(QPointF(r.i16(14), r.i16(16)), QPointF(r.i16(18), r.i16(20)));
                next = 22;
            }
            // Marking the reader as failed makes play report this record; a negative length must
            // not reach the slice below.
            if (n < 0) {
                r.fail();
                break;
            }
            const QByteArrayView raw = r.slice(next, n);
            next += (n + 1) / 2 * 2;
            std::vector<std::int16_t> dx;
            // The spacing array is optional. It is read when there is room for all n values;
            // otherwise advances stays empty and the text goes to the canvas without spacing of
            // its own.
            if (r.size() - next >= n * 2)
                for (int i = 0; i < n; ++i) dx.push_back(r.i16(next + i * 2));
            if (r.failed()) break;
            std::vector<double> advances;
            const QString s = bytesText(raw, c.fontCharset(), dx, advances);
            c.text(at, s, advances, options, rect);
            break;
        }
        case U_WMR_PATBLT & 0xFF:
            c.patBlt(QRectF(r.i16(16), r.i16(14), r.i16(12), r.i16(10)), r.u32(6));
            break;
        case U_WMR_DIBBITBLT & 0xFF: {
            // Without a bitmap the record has one unused word before the height, so the
            // destination fields lie two bytes further on than in the form below.
            if (r.size() <= 24) {  // no bitmap: a pattern operation
                c.patBlt(QRectF(r.i16(22), r.i16(20), r.i16(18), r.i16(16)), r.u32(6));
                break;
            }
            const QRectF dest(r.i16(20), r.i16(18), r.i16(16), r.i16(14));
            // This record has no source size: the source shares the destination's width and
            // height, so nothing is scaled.
            const QRectF source(r.i16(12), r.i16(10), r.i16(16), r.i16(14));
            if (!blit(r, 22, dest, source, r.u32(6))) return false;
            break;
        }
        case U_WMR_DIBSTRETCHBLT & 0xFF: {
            if (r.size() <= 28) {
                c.patBlt(QRectF(r.i16(26), r.i16(24), r.i16(22), r.i16(20)), r.u32(6));
                break;
            }
            const QRectF dest(r.i16(24), r.i16(22), r.i16(20), r.i16(18));
            const QRectF source(r.i16(16), r.i16(14), r.i16(12), r.i16(10));
            if (!blit(r, 26, dest, source, r.u32(6))) return false;
            break;
        }
        case U_WMR_STRETCHDIB & 0xFF: {
            const QRectF dest(r.i16(26), r.i16(24), r.i16(22), r.i16(20));
            const QRectF source(r.i16(18), r.i16(16), r.i16(14), r.i16(12));
            if (r.u16(10) != U_DIB_RGB_COLORS) {
                QByteArrayView info, bits;
                // The bitmap is checked even though it is not drawn, so a damaged one still ends
                // the play. When no reason was set, play supplies a general message.
                if (!MetafileCanvas::splitPackedBitmap(r.slice(28, r.size() - 28), info, bits) ||
                    !c.checkBitmap(info, bits, m_error))
                    return false;
                break;  // colours from a palette: not drawn
            }
            if (!blit(r, 28, dest, source, r.u32(6))) return false;
            break;
        }
        case U_WMR_SELECTOBJECT & 0xFF:
            c.selectObject(r.u16(6));
            break;
        case U_WMR_DELETEOBJECT & 0xFF:
            c.deleteObject(r.u16(6));
            break;
        case U_WMR_CREATEPENINDIRECT & 0xFF: {
            MetafileCanvas::Object o;
            o.kind = MetafileCanvas::Object::Pen;
            // The pen width is stored as a point; its x at byte 8 is the width, and its y at byte
            // 10 is skipped.
            o.pen = MetafileCanvas::makePen(r.u16(6), r.i16(8), colour(r.u32(12)), false, {});
            if (!r.failed()) create(o);
            break;
        }
        case U_WMR_CREATEBRUSHINDIRECT & 0xFF: {
            MetafileCanvas::Object o;
            o.kind = MetafileCanvas::Object::Brush;
            o.brush = MetafileCanvas::makeBrush(r.u16(6), colour(r.u32(8)), r.u16(12));
            if (!r.failed()) create(o);
            break;
        }
        case U_WMR_DIBCREATEPATTERNBRUSH & 0xFF: {
            QByteArrayView info, bits;
            if (!MetafileCanvas::splitPackedBitmap(r.slice(10, r.size() - 10), info, bits) ||
                !c.checkBitmap(info, bits, m_error)) {
                if (m_error.isEmpty()) m_error = QStringLiteral("a bitmap without a valid header");
                return false;
            }
            MetafileCanvas::Object o;
            o.kind = MetafileCanvas::Object::Brush;
            o.brush.kind = MetafileCanvas::BrushStyle::Pattern;
            // Decoding is left out when the canvas is not drawing, but the brush is still created
            // below, so the object indexes are the same in both cases.
            if (c.drawing()) o.brush.pattern = MetafileCanvas::decodeBitmap(info, bits);
            create(o);
            break;
        }
        case U_WMR_CREATEFONTINDIRECT & 0xFF: {
            MetafileCanvas::Object o;
            o.kind = MetafileCanvas::Object::Font;
            MetafileCanvas::FontStyle& f = o.font;
            f.height = r.i16(6);
            f.escapement = r.i16(10);
            f.weight = r.i16(14);
            f.italic = r.u8(16);
            f.underline = r.u8(17);
            f.strikeout = r.u8(18);
            f.charset = r.u8(19);
            f.pitchAndFamily = r.u8(23);
            if (r.failed()) break;
            // The face name takes what is left of the record, up to 32 bytes, and ends at the
            // first NUL if there is one. A record of 34 bytes has 10 bytes of name.
            QByteArrayView face =
                r.slice(24, std::min<qsizetype>(32, std::max<qsizetype>(r.size() - 24, 0)));
            if (const qsizetype nul = face.indexOf('\0'); nul >= 0) face = face.first(nul);
            f.face = f.charset == 128 || f.charset == 1 ? Cp932Codec::decode(face)
                                                        : QString::fromLatin1(face);
            create(o);
            break;
        }
        case U_WMR_CREATEREGION & 0xFF: {
            // Scans of rectangles: top and bottom, then pairs of left and right edges.
            MetafileCanvas::Object o;
            o.kind = MetafileCanvas::Object::Region;
            const std::uint16_t scans = r.u16(16);
            std::int64_t at = 28;
            for (std::uint16_t i = 0; i < scans && !r.failed(); ++i) {
                const std::uint16_t count = r.u16(at);
                const double top = r.i16(at + 2), bottom = r.i16(at + 4);
                // A scan is its edge count, top, bottom, the edges and one closing word, 8 + 2 *
                // count bytes in all. A first scan at byte 28 with two edges has them at 34 and
                // 36, and the next scan starts at 40.
                if (!r.has(at + 6, static_cast<std::int64_t>(count) * 2 + 2)) break;
                for (std::uint16_t k = 0; k + 1 < count; k += 2)
                    o.region.push_back(QRectF(QPointF(r.i16(at + 6 + k * 2), top),
                                              QPointF(r.i16(at + 8 + k * 2), bottom)));
                at += 8 + static_cast<std::int64_t>(count) * 2;
            }
            if (!r.failed()) create(o);
            break;
        }
        case U_WMR_SELECTCLIPREGION & 0xFF:
            c.selectClipRegion(r.u16(6));
            break;
        case U_WMR_CREATEPALETTE & 0xFF:
        case U_WMR_CREATEPATTERNBRUSH & 0xFF: {
            // These objects are not drawn, but a placeholder takes their slot so that later select
            // and delete records still hit the right object.
            MetafileCanvas::Object o;
            o.kind = MetafileCanvas::Object::Other;
            create(o);
            break;
        }
        default:
            // Viewport records (the window maps onto the picture's frame), palettes, escapes,
            // the drawing of regions and the device-dependent bitmaps are skipped.
            break;
    }
    return true;
}

}  // namespace

// Accepts the placeable key, or a standard header: type 1 or 2, a header length of 9 words (18
// bytes) and one of two version numbers.
bool WmfPlayer::recognises(QByteArrayView head) {
    MetafileBytes b(head);
    if (b.u32(0) == kPlaceableKey) return true;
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
    if (b.failed() || (type != 1 && type != 2) || words != 9 || file.size() < at + kHeaderBytes) {
        error = QStringLiteral("not a complete WMF header");
        return std::nullopt;
    }
    h.firstRecord = at + kHeaderBytes;
    if (placeable) {
        // The box is in logical units, and inch says how many of them make an inch. A box of 1440
        // x 720 at 1440 per inch gives 25.4 x 12.7 mm and a frame of 96 x 48 pixels. Zero is
        // refused because it is the divisor.
        const double left = b.i16(6), top = b.i16(8), right = b.i16(10), bottom = b.i16(12);
        const double inch = b.u16(14);
        if (inch == 0) {
            error = QStringLiteral("a placeable header without its units per inch");
            return std::nullopt;
        }
        h.naturalSize =
            QSizeF(std::fabs(right - left) / inch * 25.4, std::fabs(bottom - top) / inch * 25.4);
        h.window = QRectF(QPointF(left, top), QPointF(right, bottom));
        h.mapMode = 8;
    } else {
        // The first window extent, at the mapping mode in force when it is set.
        int mode = 1;
        bool found = false;
        for (std::int64_t p = h.firstRecord; p + 6 <= file.size() && !found;) {
            const std::int64_t size = static_cast<std::int64_t>(b.u32(p)) * 2;
            const std::uint16_t function = b.u16(p + 4);
            // A size below 6 could not hold the record's own head, and a size of 0 would keep the
            // scan on the spot for ever. Damage just ends the search here; the file is refused if
            // no window was found before it.
            if (size < 6 || size > file.size() - p || function == 0) break;
            if ((function & 0xFF) == U_WMR_SETMAPMODE && size >= 8) mode = b.u16(p + 6);
            if ((function & 0xFF) == U_WMR_SETWINDOWEXT && size >= 10) {
                h.window = QRectF(0, 0, b.i16(p + 8), b.i16(p + 6));
                found = true;
            }
            p += size;
        }
        if (!found) {
            error = QStringLiteral("a WMF without a placeable header that sets no window");
            return std::nullopt;
        }
        // In mode 3 an extent of 5000 x 2000 gives 50 x 20 mm; in a mode without a metric unit 960
        // x 480 gives 254 x 127 mm. An extent may be negative to flip an axis, so its absolute
        // value is the size.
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
    // The header's window is set before the first record because a placeable file need not set one
    // itself. Records that do set one replace it.
    canvas.setMapMode(header.mapMode);
    canvas.setWindowOrg(header.window.topLeft());
    canvas.setWindowExt(header.window.size());
    // The error text must be empty on entry: further down, an empty text is the sign that a
    // refused record gave no reason of its own.
    Wmf wmf(canvas, error);
    QElapsedTimer clock;
    clock.start();
    int count = 0;
    // The play ends well at an end record or exactly at the end of the data. On false nothing is
    // undone, so the canvas keeps whatever the earlier records did to it.
    for (qsizetype at = header.firstRecord; at < file.size();) {
        MetafileBytes head(file.sliced(at));
        // The size is stored in 16-bit words; it is widened before doubling so that a huge value
        // cannot wrap round to a small one and pass the check.
        const std::int64_t size = static_cast<std::int64_t>(head.u32(0)) * 2;
        const std::uint16_t function = head.u16(4);
        if (head.failed() || size < 6 || size > file.size() - at) {
            error = QStringLiteral("record %1 does not fit in the file").arg(count + 1);
            return false;
        }
        if (++count > MetafileLimits::kMaxRecords) {
            error = QStringLiteral("more than %1 records").arg(MetafileLimits::kMaxRecords);
            return false;
        }
        // The clock is read once per batch of records, so the time limit can be overrun by the
        // length of one batch.
        if (count % MetafileLimits::kRecordsBetweenClockChecks == 0 &&
            clock.elapsed() > MetafileLimits::kMaxDrawMilliseconds) {
            error = QStringLiteral("drawing took longer than %1 ms")
                        .arg(MetafileLimits::kMaxDrawMilliseconds);
            return false;
        }
        if (function == U_WMR_EOF) break;
        // The reader sees this record alone, so a false count inside it fails instead of reading
        // into the next record.
        MetafileBytes r(file.sliced(at, size));
        if (!wmf.record(function, r)) {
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
        at += size;
    }
    return true;
}
