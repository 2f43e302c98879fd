#pragma once

#include <QByteArrayView>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QTransform>

#include <optional>
#include <span>
#include <vector>

class QPainter;

// The device context a metafile draws with, and its drawing on a QPainter: the mapping from
// the metafile's logical units to the picture's target rectangle, the selected pen, brush and
// font, the text and background settings, the clipping, the path bracket and the object
// table. The EMF and WMF players decode records and call it in logical units.
//
// Without a painter it keeps all its state and draws nothing: that is how a picture is checked
// when it is loaded, with the same code that later draws it.
class MetafileCanvas {
public:
    struct PenStyle {
        int style = 0;         // PS_SOLID ... PS_NULL (low four bits of the pen style)
        double width = 0;      // logical units; 0 for a cosmetic pen
        bool cosmetic = true;  // one device pixel wide, not less than 0.1 mm
        QColor color = Qt::black;
        Qt::PenCapStyle cap = Qt::RoundCap;
        Qt::PenJoinStyle join = Qt::RoundJoin;
        QList<qreal> dashes;  // user style, in pen widths
    };
    struct BrushStyle {
        enum Kind { Solid, Null, Hatched, Pattern } kind = Solid;
        QColor color = Qt::white;
        int hatch = 0;  // HS_HORIZONTAL ... HS_DIAGCROSS
        QImage pattern;
    };
    struct FontStyle {
        double height = 0;      // logical units: < 0 the em, > 0 the character cell, 0 default
        double escapement = 0;  // tenths of a degree, counter-clockwise
        int weight = 400;
        bool italic = false, underline = false, strikeout = false;
        int charset = 1;  // DEFAULT_CHARSET
        int pitchAndFamily = 0;
        QString face;
    };
    struct Object {
        enum Kind { Empty, Pen, Brush, Font, Region, Other } kind = Empty;
        PenStyle pen;
        BrushStyle brush;
        FontStyle font;
        std::vector<QRectF> region;  // logical units
    };
    enum class Kind { Emf, Wmf };
    enum class Arc { Open, Chord, Pie };

    // Whatever a picture may use, counted over the whole picture.
    struct Budget {
        std::int64_t decodedBytes = 0;  // 4 bytes a pixel for every bitmap
    };

    // An EMF draws on its reference device: `frame` in device pixels is the part of it that
    // maps onto the target; `pixelsPerMm` is the device's resolution, for the metric mapping
    // modes. A WMF's window maps onto `frame` (its natural size at 96 dpi), and `yUp` says the
    // mapping mode of the picture counts y upwards.
    MetafileCanvas(Kind kind, QRectF frame, QSizeF pixelsPerMm, int objects);

    // Draws from now on into `target` (painter coordinates); null to draw nothing.
    void begin(QPainter* painter, const QRectF& target);
    void end();
    bool drawing() const { return m_painter != nullptr; }

    // Mapping.
    void setMapMode(int mode);
    void setWindowOrg(QPointF p);
    void setWindowExt(QSizeF s);
    void setViewportOrg(QPointF p);
    void setViewportExt(QSizeF s);
    void offsetWindowOrg(QPointF d);
    void scaleWindowExt(double xNum, double xDen, double yNum, double yDen);
    void scaleViewportExt(double xNum, double xDen, double yNum, double yDen);
    void setWorldTransform(const QTransform& t);
    void modifyWorldTransform(const QTransform& t, int mode);

    // Device context. save() fails past `maxDepth` saved states.
    bool save(int maxDepth);
    void restore(int which);  // < 0: relative to the current depth; > 0: that saved state
    int depth() const { return static_cast<int>(m_saved.size()); }

    void setTextColor(QColor c) { m_dc.textColor = c; }
    void setBkColor(QColor c) { m_dc.bkColor = c; }
    void setBkMode(int mode) { m_dc.bkMode = mode; }
    void setTextAlign(unsigned align) { m_dc.textAlign = align; }
    void setPolyFillMode(int mode) {
        m_dc.fillRule = mode == 2 ? Qt::WindingFill : Qt::OddEvenFill;
    }
    void setArcDirection(int direction) { m_dc.arcClockwise = direction == 2; }
    void setMiterLimit(double limit) { m_dc.miterLimit = limit; }
    QPointF position() const { return m_dc.position; }
    int fontCharset() const { return m_dc.font.charset; }

    // Objects: a table slot, or a stock object (0x80000000 | n) when `index` has that bit.
    bool setObject(std::uint32_t index, const Object& object);  // false: out of the table
    int freeSlot();  // the lowest empty slot (WMF), -1 when the table is full
    void selectObject(std::uint32_t index);
    void deleteObject(std::uint32_t index);
    static PenStyle makePen(std::uint32_t style, double width, QColor color, bool extended,
                            std::span<const std::uint32_t> dashes);
    static BrushStyle makeBrush(std::uint32_t style, QColor color, std::uint32_t hatch);

    // Drawing, in logical units. Inside a path bracket the outlines join the path instead.
    void moveTo(QPointF p);
    void lineTo(QPointF p);
    void polyline(const QPolygonF& points, bool fromPosition);
    void polyBezier(const QPolygonF& points, bool fromPosition);
    void polygons(const std::vector<QPolygonF>& polygons);
    void polylines(const std::vector<QPolygonF>& lines);
    void rectangle(const QRectF& r);
    void roundRect(const QRectF& r, QSizeF corner);
    void ellipse(const QRectF& r);
    void arc(const QRectF& box, QPointF start, QPointF end, Arc kind, bool fromPosition);
    void angleArc(QPointF centre, double radius, double startDegrees, double sweepDegrees);
    void setPixel(QPointF p, QColor c);

    // Text: `advances` are logical units per character, or empty for the font's own.
    void text(QPointF reference, const QString& text, std::span<const double> advances,
              std::uint32_t options, std::optional<QRectF> rect);

    // Bitmaps. checkBitmap() applies the limits to a device-independent bitmap and counts it
    // against the budget; drawBitmap() draws one into a logical rectangle.
    bool checkBitmap(QByteArrayView info, QByteArrayView bits, QString& error);
    // With `deviceSize`, only the corner of `dest` is logical and its size is in device
    // pixels (a bitmap set onto the device pixel for pixel).
    void drawBitmap(const QRectF& dest, QByteArrayView info, QByteArrayView bits,
                    const QRectF& source, std::uint32_t rop, bool deviceSize = false);
    void patBlt(const QRectF& dest, std::uint32_t rop);
    static QImage decodeBitmap(QByteArrayView info, QByteArrayView bits);
    // A packed bitmap (header, colour table, pixels in one block) cut into its header with the
    // colour table and its pixels; false when the header is none or the table does not fit.
    static bool splitPackedBitmap(QByteArrayView dib, QByteArrayView& info, QByteArrayView& bits);

    // Paths.
    void beginPath();
    void endPath() { m_inPath = false; }
    void closeFigure();
    void abortPath();
    void fillPath(bool fill, bool stroke);
    void selectClipPath(int mode);

    // Clipping: rectangles in logical units, regions in device units.
    void intersectClipRect(const QRectF& r);
    void excludeClipRect(const QRectF& r);
    void offsetClip(QPointF d);
    void selectClipRects(const std::vector<QRectF>& deviceRects, int mode);
    // A region object of the table as the clip (WMF); a slot that holds no region resets it.
    void selectClipRegion(std::uint32_t index);
    void resetClip();

    static constexpr int kMaxBitmapSide = 10000;
    static constexpr std::int64_t kMaxDecodedBytes = 256LL * 1024 * 1024;

private:
    struct Dc {
        int mapMode = 1;
        QPointF windowOrg, viewportOrg;
        QSizeF windowExt{1, 1}, viewportExt{1, 1};
        QTransform world;
        PenStyle pen;
        BrushStyle brush;
        FontStyle font;
        QColor textColor = Qt::black, bkColor = Qt::white;
        int bkMode = 2;  // OPAQUE
        unsigned textAlign = 0;
        Qt::FillRule fillRule = Qt::OddEvenFill;
        QPointF position;
        bool arcClockwise = false;
        double miterLimit = 10;
        std::optional<QPainterPath> clip;  // painter device coordinates
    };

    const QTransform& transform();
    QTransform pageTransform() const;
    void changed() { m_transformValid = false; }
    QPen qtPen();
    QBrush qtBrush() const;
    void shape(const QPainterPath& path, bool fill, bool stroke);
    void hatch(const QPainterPath& logical);
    void applyClip();
    void combineClip(const QPainterPath& devicePath, int mode);
    QString fontFamily(const FontStyle& font);

    Kind m_kind;
    QRectF m_frame;
    QSizeF m_pixelsPerMm;
    Dc m_dc;
    std::vector<Dc> m_saved;
    std::size_t m_tableSize;
    std::vector<Object> m_objects;
    std::size_t m_freeHint = 0;  // no empty slot below it
    QPainterPath m_path;
    bool m_inPath = false;
    Budget m_budget;

    QPainter* m_painter = nullptr;
    QTransform m_base;       // device frame to the painter's device
    QTransform m_transform;  // logical units to the painter's device
    bool m_transformValid = false;
    std::optional<QPainterPath> m_outerClip;  // the caller's clip, painter device coordinates
    double m_cosmeticWidth = 1;               // device pixels
    QHash<QString, QString> m_families;
};
