/*
 * Relays drawing, measuring and state calls one for one to another surface, holding nothing itself
 * but a reference to it. Font, colour, line style, clip and placement therefore live in the
 * target: what is set through the wrapper stays set there after the wrapper is gone, and a getter
 * also sees changes made to the target directly. Control goes one way only. Once a call has been
 * relayed, any further virtual call the target makes on itself runs the target's own method and
 * does not come back to an override in a class derived from this one.
 */
#pragma once

#include "drawing/DrawingSurface.h"

// A surface that passes every call on to `target`. A surface that changes some calls (leaves
// some out, makes ready before drawing) derives from it and overrides only those, so that a
// call the drawing surface gains later still reaches the target.
class ForwardingSurface : public DrawingSurface {
public:
    // Borrows the surface without owning it, so the target must outlive this object.
    explicit ForwardingSurface(DrawingSurface& target) : m_target(target) {}

    // The target's answer has to go back to the caller: a QtSurface returns false for a name it
    // finds no family for and keeps its current font.
    bool setFontName(const QString& name) override { return m_target.setFontName(name); }
    QString fontName() const override { return m_target.fontName(); }
    void setFontSize(double points) override { m_target.setFontSize(points); }
    double fontSize() const override { return m_target.fontSize(); }
    void setFontBold(bool on) override { m_target.setFontBold(on); }
    bool fontBold() const override { return m_target.fontBold(); }
    void setFontItalic(bool on) override { m_target.setFontItalic(on); }
    bool fontItalic() const override { return m_target.fontItalic(); }
    void setFontUnderline(bool on) override { m_target.setFontUnderline(on); }
    bool fontUnderline() const override { return m_target.fontUnderline(); }
    void setFontStrikethru(bool on) override { m_target.setFontStrikethru(on); }
    bool fontStrikethru() const override { return m_target.fontStrikethru(); }
    void setFontStretch(double ratio) override { m_target.setFontStretch(ratio); }
    double fontStretch() const override { return m_target.fontStretch(); }
    void setTextColor(std::uint32_t bgr) override { m_target.setTextColor(bgr); }
    std::uint32_t textColor() const override { return m_target.textColor(); }
    double textWidth(const QString& text) override { return m_target.textWidth(text); }
    double textHeight(const QString& text) override { return m_target.textHeight(text); }
    double emMillimetres() const override { return m_target.emMillimetres(); }
    // The target writes straight into the caller's arrays. A QtSurface fills only as many entries
    // as the shortest span has: 5 characters with 5 widths and 3 heights give 3 results, and the
    // other 2 widths stay untouched.
    void measureCharacters(std::span<const char32_t> characters, std::span<double> widths,
                           std::span<double> heights) override {
        m_target.measureCharacters(characters, widths, heights);
    }
    // The object returned is of the target's own kind, and drawPrepared hands it back to the same
    // target. A QtSurface recognises its own kind by a dynamic_cast and otherwise takes the base
    // class's path, so a derived class that replaces one of the two must keep the pair matched.
    std::unique_ptr<PreparedCharacters> prepareCharacters(
        std::span<const char32_t> characters) override {
        return m_target.prepareCharacters(characters);
    }
    void drawPrepared(double x, double y, PreparedCharacters& line,
                      std::span<const double> offsets) override {
        m_target.drawPrepared(x, y, line, offsets);
    }
    void clear() override { m_target.clear(); }
    // Not a harmless repeat: an ImageSurface wipes its picture even when the size stays the same.
    void resize(double widthTwips, double heightTwips) override {
        m_target.resize(widthTwips, heightTwips);
    }
    void drawText(double x, double y, const QString& text) override {
        m_target.drawText(x, y, text);
    }
    // A derived class that filters text must override this as well as drawText, since a QtSurface
    // draws these characters without going through the wrapper.
    void drawCharacters(double x, double y, const QStringList& characters,
                        std::span<const double> offsets) override {
        m_target.drawCharacters(x, y, characters, offsets);
    }
    void drawColumn(double x, double y, const QStringList& cells,
                    std::span<const double> offsets) override {
        m_target.drawColumn(x, y, cells, offsets);
    }
    void drawLine(double x1, double y1, double x2, double y2, std::uint32_t bgr) override {
        m_target.drawLine(x1, y1, x2, y2, bgr);
    }
    void drawRect(double x1, double y1, double x2, double y2, std::uint32_t bgr) override {
        m_target.drawRect(x1, y1, x2, y2, bgr);
    }
    void setLineMode(LineMode mode) override { m_target.setLineMode(mode); }
    LineMode lineMode() const override { return m_target.lineMode(); }
    void setLineStyle(LineStyle style) override { m_target.setLineStyle(style); }
    LineStyle lineStyle() const override { return m_target.lineStyle(); }
    // Both overloads need overriding to catch every picture: QtSurface turns this one into the
    // sized one on itself, past the wrapper.
    void drawPicture(const Picture& picture, double x, double y) override {
        m_target.drawPicture(picture, x, y);
    }
    void drawPicture(const Picture& picture, double x, double y, double width,
                     double height) override {
        m_target.drawPicture(picture, x, y, width, height);
    }
    // A QtSurface applies the placement in force at this moment to the clip, so the order of
    // setPlacement and clipTo matters.
    void clipTo(double x1, double y1, double x2, double y2) override {
        m_target.clipTo(x1, y1, x2, y2);
    }
    void unclip() override { m_target.unclip(); }
    void fillShape(const QPainterPath& shape, std::uint32_t bgr) override {
        m_target.fillShape(shape, bgr);
    }
    void fillRects(std::span<const QRectF> rects, std::uint32_t bgr) override {
        m_target.fillRects(rects, bgr);
    }
    void setPlacement(const QTransform& placement) override { m_target.setPlacement(placement); }
    QTransform placement() const override { return m_target.placement(); }
    void fillModules(std::span<const std::uint8_t> dark, int modules, const QRectF& square,
                     std::span<const QRectF> rects, std::uint32_t bgr) override {
        m_target.fillModules(dark, modules, square, rects, bgr);
    }

protected:
    // An override reaches the real surface through this; calling its own method of the same name
    // instead would recurse without end.
    DrawingSurface& target() const { return m_target; }

private:
    DrawingSurface& m_target;
};
