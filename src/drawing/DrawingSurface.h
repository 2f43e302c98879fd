#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTransform>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class Picture;

// A surface the program measures and draws on, in millimetres: origin at the top-left corner of
// the drawable area (for a printer, of its printable area), x to the right, y downwards.
//
// Fonts are selected by name and size in points. Measurement is resolution independent: a
// character has the same width in millimetres on the screen, on the printer and offscreen,
// which is what lets printed characters stand where the preview put them.
class DrawingSurface {
public:
    // How lines and rectangle outlines meet what is already on the surface. Raster surfaces
    // honour all three; a printer draws every line plainly. Pictures and text ignore the mode.
    enum class LineMode {
        Copy,     // the pen colour replaces the pixel
        MaskPen,  // the pixel becomes pen colour AND pixel (on white: the pen colour)
        Invert,   // the pixel is inverted, so drawing the same outline twice restores it
    };
    // Dashed: about 1 mm drawn, 1 mm left open, on every device.
    enum class LineStyle { Solid, Dashed };

    virtual ~DrawingSurface() = default;

    // Selects the font family by the name a card carries. Returns false, and keeps the current
    // font, when the surface cannot provide that name.
    virtual bool setFontName(const QString& name) = 0;
    // The name last accepted by setFontName (not the stand-in family drawn with it).
    virtual QString fontName() const = 0;
    virtual void setFontSize(double points) = 0;
    virtual double fontSize() const = 0;
    virtual void setFontBold(bool on) = 0;
    virtual bool fontBold() const = 0;
    virtual void setFontItalic(bool on) = 0;
    virtual bool fontItalic() const = 0;
    // The font's own underline and strike-through, drawn with the text by drawText.
    virtual void setFontUnderline(bool on) = 0;
    virtual bool fontUnderline() const = 0;
    virtual void setFontStrikethru(bool on) = 0;
    virtual bool fontStrikethru() const = 0;
    // The width ratio of the text (長体), 0 < ratio <= 1: every character is measured and drawn
    // this much narrower than its font makes it, at its full height. Set with the font for each
    // line; a surface that cannot condense keeps 1.
    virtual void setFontStretch(double ratio) { (void)ratio; }
    virtual double fontStretch() const { return 1; }
    // Text colour as 0x00BBGGRR (red in the lowest byte).
    virtual void setTextColor(std::uint32_t bgr) = 0;
    virtual std::uint32_t textColor() const = 0;

    // Width in mm of `text` set in the current font, bold and italic.
    virtual double textWidth(const QString& text) = 0;
    // Height in mm of `text` in the current font: the font's line height (ascent + descent).
    virtual double textHeight(const QString& text) = 0;
    // The em of the current font size in mm: the side of the square each character of a
    // vertical line stands in. 0 for a size no font can have.
    virtual double emMillimetres() const {
        const double points = fontSize();
        return points > 0 && points < 1e300 ? points * 25.4 / 72.0 : 0;
    }

    // Measures each of `characters` (code points) alone in the current font, as textWidth and
    // textHeight of a text of that one character would: widths[k] and heights[k] in mm, for k
    // below the smallest of the three sizes. A surface may look its font up once for them all.
    virtual void measureCharacters(std::span<const char32_t> characters, std::span<double> widths,
                                   std::span<double> heights) {
        const std::size_t n = std::min({characters.size(), widths.size(), heights.size()});
        for (std::size_t k = 0; k < n; ++k) {
            const QString ch = characterText(characters[k]);
            widths[k] = textWidth(ch);
            heights[k] = textHeight(ch);
        }
    }

    // A line of characters made ready to be drawn by drawPrepared, at any place and as often
    // as needed: what the surface can keep of it (its glyphs) is looked up once. It belongs to
    // the surface that made it.
    class PreparedCharacters {
    public:
        explicit PreparedCharacters(std::span<const char32_t> characters)
            : m_characters(characters.begin(), characters.end()) {}
        virtual ~PreparedCharacters() = default;
        std::span<const char32_t> characters() const { return m_characters; }

    private:
        std::vector<char32_t> m_characters;
    };
    virtual std::unique_ptr<PreparedCharacters> prepareCharacters(
        std::span<const char32_t> characters) {
        return std::make_unique<PreparedCharacters>(characters);
    }
    // Draws a prepared line as drawCharacters would draw its characters, in the font, style
    // and colour in force now (a surface whose font changed since the line was made looks its
    // glyphs up again), the cell of character k at (x + offsets[k], y) mm.
    virtual void drawPrepared(double x, double y, PreparedCharacters& line,
                              std::span<const double> offsets) {
        const std::span<const char32_t> chars = line.characters();
        const std::size_t n = std::min(chars.size(), offsets.size());
        for (std::size_t k = 0; k < n; ++k) drawText(x + offsets[k], y, characterText(chars[k]));
    }

    // The text of one character given as a code point; a lone surrogate stays itself.
    static QString characterText(char32_t codePoint) {
        if (QChar::requiresSurrogates(codePoint)) {
            const QChar pair[2] = {QChar(QChar::highSurrogate(codePoint)),
                                   QChar(QChar::lowSurrogate(codePoint))};
            return QString(pair, 2);
        }
        return QString(QChar(static_cast<char16_t>(codePoint)));
    }

    // Empties the surface to its background colour (white).
    virtual void clear() {}
    // Gives a picture box its outer size in twips (1/1440 inch); surfaces of a fixed size (a
    // printer page) ignore it.
    virtual void resize(double widthTwips, double heightTwips) {
        (void)widthTwips;
        (void)heightTwips;
    }

    // Draws `text` in the current font and colour with the top-left corner of its character
    // cell at (x, y) mm: the baseline lies the font's ascent below y. Characters follow each
    // other by their measured widths.
    virtual void drawText(double x, double y, const QString& text) = 0;
    // Draws each of `characters` as drawText would, the cell of character k at
    // (x + offsets[k], y) mm: a line of text whose places were measured beforehand. A surface
    // may draw the whole line in one go; what comes out is the same.
    virtual void drawCharacters(double x, double y, const QStringList& characters,
                                std::span<const double> offsets) {
        const std::size_t n =
            std::min<std::size_t>(static_cast<std::size_t>(characters.size()), offsets.size());
        for (std::size_t k = 0; k < n; ++k)
            drawText(x + offsets[k], y, characters[static_cast<qsizetype>(k)]);
    }
    // Draws a vertical line of text: cell k is the square of one em whose top-left corner is
    // (x, y + offsets[k]) mm, and holds cells[k] upright and centred across the column, in the
    // vertical forms of the font (、。 to the upper right, ー and brackets turned, small kana
    // to the upper right). A cell of two characters (two digits set as tate-chu-yoko) holds
    // them side by side. A surface without vertical forms draws each cell's characters
    // centred in their square as they are.
    virtual void drawColumn(double x, double y, const QStringList& cells,
                            std::span<const double> offsets) {
        const std::size_t n =
            std::min<std::size_t>(static_cast<std::size_t>(cells.size()), offsets.size());
        const double em = emMillimetres();
        for (std::size_t k = 0; k < n; ++k) {
            const QString& cell = cells[static_cast<qsizetype>(k)];
            drawText(x + (em - textWidth(cell)) / 2, y + offsets[k], cell);
        }
    }
    // A straight line from (x1, y1) to (x2, y2) mm in colour `bgr`, in the current line mode
    // and style.
    virtual void drawLine(double x1, double y1, double x2, double y2, std::uint32_t bgr) = 0;
    // The outline of the rectangle between the corners (x1, y1) and (x2, y2) mm.
    virtual void drawRect(double x1, double y1, double x2, double y2, std::uint32_t bgr) = 0;
    virtual void setLineMode(LineMode mode) = 0;
    virtual LineMode lineMode() const = 0;
    virtual void setLineStyle(LineStyle style) = 0;
    virtual LineStyle lineStyle() const = 0;

    // Draws `picture` with its top-left corner at (x, y) mm at its natural size.
    virtual void drawPicture(const Picture& picture, double x, double y) = 0;
    // Draws `picture` stretched into the rectangle from (x, y) to (x + width, y + height) mm;
    // a negative width or height mirrors it on that axis, extending left of or above (x, y).
    virtual void drawPicture(const Picture& picture, double x, double y, double width,
                             double height) = 0;
    // From now until unclip(), only what falls inside the rectangle between the corners
    // (x1, y1) and (x2, y2) mm is drawn: a printed card stays within its own cell. A surface
    // that only measures ignores it.
    virtual void clipTo(double x1, double y1, double x2, double y2) {
        (void)x1;
        (void)y1;
        (void)x2;
        (void)y2;
    }
    // Everything drawn from now on reaches the whole surface again.
    virtual void unclip() {}
    // Fills `shape`, given in mm from the surface's origin, in colour `bgr` as one filled
    // outline (on a PDF page one vector path), replacing what lies beneath whatever the line
    // mode. A surface that only measures draws nothing.
    virtual void fillShape(const QPainterPath& shape, std::uint32_t bgr) {
        (void)shape;
        (void)bgr;
    }
    // Fills every rectangle of `rects`, given in mm from the surface's origin, in colour `bgr`
    // as fillShape fills the shape they make together: rectangles that touch leave no seam.
    // A surface may draw them as rectangles (on a PDF page one path of whole rectangles).
    virtual void fillRects(std::span<const QRectF> rects, std::uint32_t bgr) {
        if (rects.empty()) return;
        QPainterPath shape;
        for (const QRectF& r : rects) shape.addRect(r);
        fillShape(shape, bgr);
    }

    // From now on everything drawn is placed by `placement`, a map of mm to mm on this surface:
    // a place given as (x, y) lands at placement.map(x, y), and text, pictures, lines, shapes
    // and the clip turn and stretch with it, as a card drawn in its own frame is turned into a
    // printed cell. The identity (where every surface starts) draws as given. A surface that
    // only measures ignores it.
    virtual void setPlacement(const QTransform& placement) { (void)placement; }
    virtual QTransform placement() const { return QTransform(); }

    // Fills the dark modules of a square grid in colour `bgr`: `dark` holds `modules` x
    // `modules` values, row by row from the top, non-zero for a dark module, and the grid
    // covers `square` (mm). `rects` are the same dark modules as rectangles, which a surface
    // fills by default with fillRects; a PDF page may hold the grid as a 1-bit image mask.
    virtual void fillModules(std::span<const std::uint8_t> dark, int modules, const QRectF& square,
                             std::span<const QRectF> rects, std::uint32_t bgr) {
        (void)dark;
        (void)modules;
        (void)square;
        fillRects(rects, bgr);
    }
};

// A surface condensed to `ratio` for as long as this lives; then the stretch it had is back.
// A line sets its stretch through one of these, so that no later text on the same surface (the
// next line, a status line) is condensed by it.
class FontStretchScope {
public:
    FontStretchScope(DrawingSurface& surface, double ratio)
        : m_surface(surface), m_kept(surface.fontStretch()) {
        surface.setFontStretch(ratio);
    }
    ~FontStretchScope() { m_surface.setFontStretch(m_kept); }
    FontStretchScope(const FontStretchScope&) = delete;
    FontStretchScope& operator=(const FontStretchScope&) = delete;

private:
    DrawingSurface& m_surface;
    double m_kept;
};
