#pragma once

#include "drawing/DrawingSurface.h"

#include <QFont>
#include <QHash>
#include <QLineF>
#include <QPainterPath>
#include <QRawFont>

#include <array>
#include <memory>
#include <span>

class FontFaceCache;
class GlyphSink;
class QPainter;

// The drawing surface on Qt's fonts and painter.
//
// Characters are measured from the font's own design advances, scaled to the point size
// (1 pt = 25.4 / 72 mm), never from a rasterised size: the screen, a printer at 1200 dpi and an
// offscreen image all get the same millimetres, and no device rounding creeps into a line.
//
// A surface measures without a device. It draws once a painter is attached (an image surface,
// a printer page): all mapping of millimetres and points to the device's units happens here,
// and text is drawn at exactly the size it was measured at, each glyph where the measurement
// put it. Condensed text (a stretch below 1) is measured with every advance times the ratio
// and drawn with the painter scaled across by the ratio: on a PDF page the glyphs stay text,
// set under a matrix that narrows them.
struct FontFace;

class QtSurface : public DrawingSurface {
public:
    // What the attached device is: line modes exist on raster devices only; a printer draws
    // every line plainly, with lines of its own width.
    enum class Device { Raster, Printer };

    QtSurface();
    ~QtSurface() override;

    bool setFontName(const QString& name) override;
    QString fontName() const override {
        resolveInitialFont();
        return m_fontName;
    }
    void setFontSize(double points) override { m_fontSize = points; }
    double fontSize() const override { return m_fontSize; }
    void setFontBold(bool on) override { m_bold = on; }
    bool fontBold() const override { return m_bold; }
    void setFontItalic(bool on) override { m_italic = on; }
    bool fontItalic() const override { return m_italic; }
    void setFontUnderline(bool on) override { m_underline = on; }
    bool fontUnderline() const override { return m_underline; }
    void setFontStrikethru(bool on) override { m_strikethru = on; }
    bool fontStrikethru() const override { return m_strikethru; }
    // A ratio that is no number or lies outside (0, 1] is taken as 1.
    void setFontStretch(double ratio) override { m_stretch = ratio > 0 && ratio < 1 ? ratio : 1; }
    double fontStretch() const override { return m_stretch; }
    void setTextColor(std::uint32_t bgr) override { m_color = bgr; }
    std::uint32_t textColor() const override { return m_color; }

    double textWidth(const QString& text) override;
    double textHeight(const QString& text) override;
    // The face is looked up once for the whole run.
    void measureCharacters(std::span<const char32_t> characters, std::span<double> widths,
                           std::span<double> heights) override;

    void drawText(double x, double y, const QString& text) override;
    // One glyph run for the whole line, so that a line costs one text object on a PDF page
    // instead of one per character; glyph for glyph the same places and the same order.
    void drawCharacters(double x, double y, const QStringList& characters,
                        std::span<const double> offsets) override;
    // Shaped with HarfBuzz on the font file of the current family, the whole column as one
    // glyph run (a synthetic italic draws each cell by itself, slanted about its own baseline).
    void drawColumn(double x, double y, const QStringList& cells,
                    std::span<const double> offsets) override;
    // Keeps the glyph of every character, so that a line drawn in every cell of a page is
    // looked up once; each drawing is glyph for glyph what drawCharacters draws.
    std::unique_ptr<PreparedCharacters> prepareCharacters(
        std::span<const char32_t> characters) override;
    void drawPrepared(double x, double y, PreparedCharacters& line,
                      std::span<const double> offsets) override;
    void drawLine(double x1, double y1, double x2, double y2, std::uint32_t bgr) override;
    void drawRect(double x1, double y1, double x2, double y2, std::uint32_t bgr) override;
    void setLineMode(LineMode mode) override { m_lineMode = mode; }
    LineMode lineMode() const override { return m_lineMode; }
    void setLineStyle(LineStyle style) override { m_lineStyle = style; }
    LineStyle lineStyle() const override { return m_lineStyle; }
    void drawPicture(const Picture& picture, double x, double y) override;
    void drawPicture(const Picture& picture, double x, double y, double width,
                     double height) override;
    void fillShape(const QPainterPath& shape, std::uint32_t bgr) override;
    // Each corner on the device's grid of dots, as fillShape puts them.
    void fillRects(std::span<const QRectF> rects, std::uint32_t bgr) override;
    void clipTo(double x1, double y1, double x2, double y2) override;
    void unclip() override;
    // Kept as the painter's transform, under the slant of a synthetic italic.
    void setPlacement(const QTransform& placement) override;
    QTransform placement() const override { return m_placement; }

    // Draws from now on with `painter`, whose device has `dotsPerMillimetre` units per mm and
    // whose (0, 0) is this surface's origin. The painter stays the caller's.
    void attachPainter(QPainter* painter, double dotsPerMillimetre, Device device);
    void detachPainter() { m_painter = nullptr; }
    // Hands the glyph runs of text to `sink` instead of painting them, where the sink takes
    // them (null: paints everything, as without a sink).
    void setGlyphSink(GlyphSink* sink) { m_glyphSink = sink; }
    QPainter* painter() const { return m_painter; }
    double dotsPerMillimetre() const { return m_dotsPerMm; }

    // Distance in mm from the top of the character cell to the baseline, in the current font.
    double fontAscent();
    // The installed family that draws the current font name.
    QString fontFamily() const {
        resolveInitialFont();
        return m_family;
    }
    // The em size in mm of the current font size, as measured (text is drawn at no more than
    // kLargestFontPoints); 0 for a size no font can have.
    double emMillimetres() const override;

    // What reaches a device: fonts up to 10,000 pt, positions and picture sizes within 10 m of
    // the origin. Larger numbers are taken as these, so that every page a device makes (a PDF
    // among them) holds numbers it can write.
    static constexpr double kLargestFontPoints = 10'000;
    static constexpr double kFarthestMm = 10'000;

    // The length of a dash and of the gap after it, in mm.
    static constexpr double kDashMillimetres = 1.0;
    // The width of a printer's lines, in mm; raster lines are one pixel wide.
    static constexpr double kPrinterLineMillimetres = 0.1;

private:
    using Face = FontFace;
    void resolveInitialFont() const;
    Face& currentFace();
    Face& face(bool bold, bool italic);
    // `face` at `pixelSize` device units per em, fractions kept.
    const QRawFont& rawAt(Face& face, double pixelSize);
    static double withinReach(double mm);
    QPointF toDevice(double x, double y) const;
    QTransform devicePlacement() const;
    void prepareLinePen(std::uint32_t bgr, bool useMode);
    // Strokes `lines` (device units) with the pen prepareLinePen set, in the line style.
    void strokeLines(std::span<const QLineF> lines);
    bool sendsLines(std::span<const QLineF> lines, const QRectF* outline, std::uint32_t bgr);
    struct TextSetup;
    struct GlyphBatch;
    class GlyphLine;
    Face& drawingFace();
    bool capturesText(const Face& drawFace, bool allFound);
    TextSetup beginText(double y, bool toSink = false);
    void endText(const TextSetup& setup);
    void addGlyphs(const TextSetup& setup, GlyphBatch& batch, const QString& text, double x,
                   double shift);
    void drawBatch(const TextSetup& setup, GlyphBatch& batch);
    // On a bitmap with a clip: the device x, as toDevice gives it, between which a glyph's
    // origin on the baseline must lie for any of its ink to reach the clip (an empty span when
    // the line lies above or below it). False when every glyph may reach it.
    bool originsReachingClip(const TextSetup& setup, double& from, double& to) const;
    void sendRun(const TextSetup& setup, const QRawFont& font, const QList<quint32>& glyphs,
                 const QList<QPointF>& positions, std::span<const char32_t> characters);

    // A new surface is in the font "System", found in the font system only once the surface
    // measures, draws or is asked for its font: a page that holds no text never starts the
    // font system. Until then these three are still to be set, hence mutable.
    mutable bool m_initialFontPending = true;
    mutable QString m_fontName;
    mutable QString m_family;
    double m_fontSize = 9;
    bool m_bold = false;
    bool m_italic = false;
    bool m_underline = false;
    bool m_strikethru = false;
    double m_stretch = 1;
    std::uint32_t m_color = 0;
    LineMode m_lineMode = LineMode::Copy;
    LineStyle m_lineStyle = LineStyle::Solid;

    QPainter* m_painter = nullptr;
    double m_dotsPerMm = 96 / 25.4;
    QTransform m_placement;
    Device m_device = Device::Raster;
    GlyphSink* m_glyphSink = nullptr;
    bool m_clipped = false;   // kept for the sink only
    QPainterPath m_clipPath;  // device units, placed

    struct ColumnFont;
    ColumnFont* columnFont();
    QHash<QString, std::shared_ptr<ColumnFont>> m_columnFonts;  // by family and style

    // Names and faces, shared with the thread's other surfaces.
    std::shared_ptr<FontFaceCache> m_fonts;
    QString m_cachedFamily;                // the family m_cachedFaces belong to
    std::array<Face*, 4> m_cachedFaces{};  // by bold | italic << 1, owned by m_fonts
    // The faces at the sizes this surface draws them, its own and not shared: Qt keeps state of
    // its own with each sized font (the glyph images it has drawn), and a sized font another
    // surface has drawn with draws the preview's pages a little differently (in millions of
    // pixels over its hundred pages) from one this surface made itself.
    QHash<const Face*, QHash<qint64, QRawFont>> m_rawAtSize;  // by face, by 1/1024 px
    const Face* m_lastSizedFace = nullptr;
    qint64 m_lastSizeKey = -1;
    QRawFont m_lastSized;
};
