#pragma once

#include "drawing/DrawingSurface.h"

// A printer page seen through the printer's scale correction: every place drawn at (x, y) mm
// lands at (originX + scaleX * (x - originX), originY + scaleY * (y - originY)) on `page`.
// Distances from the origin are stretched or shrunk, so a printer that stretches the paper by
// a fraction of a percent prints the sheet at its true size. Characters and pictures keep their
// own size (a few hundredths of a millimetre on a card); their places follow the scale, and so
// do the ends of lines and the corners of outlines and stretched pictures. Fonts, colours and
// measurement are the page's own.
class ScaledSurface : public DrawingSurface {
public:
    ScaledSurface(DrawingSurface& page, double originX, double originY, double scaleX,
                  double scaleY);

    bool setFontName(const QString& name) override { return m_page.setFontName(name); }
    QString fontName() const override { return m_page.fontName(); }
    void setFontSize(double points) override { m_page.setFontSize(points); }
    double fontSize() const override { return m_page.fontSize(); }
    void setFontBold(bool on) override { m_page.setFontBold(on); }
    bool fontBold() const override { return m_page.fontBold(); }
    void setFontItalic(bool on) override { m_page.setFontItalic(on); }
    bool fontItalic() const override { return m_page.fontItalic(); }
    void setFontUnderline(bool on) override { m_page.setFontUnderline(on); }
    bool fontUnderline() const override { return m_page.fontUnderline(); }
    void setFontStrikethru(bool on) override { m_page.setFontStrikethru(on); }
    bool fontStrikethru() const override { return m_page.fontStrikethru(); }
    void setFontStretch(double ratio) override { m_page.setFontStretch(ratio); }
    double fontStretch() const override { return m_page.fontStretch(); }
    void setTextColor(std::uint32_t bgr) override { m_page.setTextColor(bgr); }
    std::uint32_t textColor() const override { return m_page.textColor(); }
    double textWidth(const QString& text) override { return m_page.textWidth(text); }
    double textHeight(const QString& text) override { return m_page.textHeight(text); }
    double emMillimetres() const override { return m_page.emMillimetres(); }
    void setLineMode(LineMode mode) override { m_page.setLineMode(mode); }
    LineMode lineMode() const override { return m_page.lineMode(); }
    void setLineStyle(LineStyle style) override { m_page.setLineStyle(style); }
    LineStyle lineStyle() const override { return m_page.lineStyle(); }

    void drawText(double x, double y, const QString& text) override;
    void drawCharacters(double x, double y, const QStringList& characters,
                        std::span<const double> offsets) override;
    // The squares of a column follow the scale along it, each drawn by the page itself.
    void drawColumn(double x, double y, const QStringList& cells,
                    std::span<const double> offsets) override;
    void drawLine(double x1, double y1, double x2, double y2, std::uint32_t bgr) override;
    void drawRect(double x1, double y1, double x2, double y2, std::uint32_t bgr) override;
    void drawPicture(const Picture& picture, double x, double y) override;
    void drawPicture(const Picture& picture, double x, double y, double width,
                     double height) override;
    void fillShape(const QPainterPath& shape, std::uint32_t bgr) override;
    // The corners follow the scale.
    void fillRects(std::span<const QRectF> rects, std::uint32_t bgr) override;
    // The corners follow the scale, as those of an outline do.
    void clipTo(double x1, double y1, double x2, double y2) override;
    void unclip() override { m_page.unclip(); }
    // Placed first, then scaled: a place (x, y) lands at the scaled placement.map(x, y), so a
    // card turned into a cell is corrected with the page around it.
    void setPlacement(const QTransform& placement) override;
    QTransform placement() const override { return m_placement; }

private:
    double x(double v) const { return m_originX + m_scaleX * (v - m_originX); }
    double y(double v) const { return m_originY + m_scaleY * (v - m_originY); }

    DrawingSurface& m_page;
    double m_originX, m_originY, m_scaleX, m_scaleY;
    QTransform m_placement;
};
