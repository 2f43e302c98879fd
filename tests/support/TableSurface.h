/*
 * Gives layout code text metrics that are plain arithmetic, so a test can work out the expected
 * positions by hand. The test fills the public fields first and then hands the object over as a
 * DrawingSurface. The font, colour and line setters store values that their getters return, but of
 * these only italic and stretch change a measurement. Measuring also adds to a running character
 * count, which lets a test check how much measuring was done.
 */
#pragma once

#include "drawing/DrawingSurface.h"

#include <QHash>
#include <QSet>
#include <QString>

// A deterministic measuring surface for tests: each character has the width the test gives it
// (or `defaultWidth`), every text is `lineHeight` high, italic adds `italicExtra` to a width,
// and the names in `refused` cannot be selected. It draws nothing (RecordingSurface records).
class TableSurface : public DrawingSurface {
public:
    QHash<QString, double> widths;
    double defaultWidth = 2.0;
    double lineHeight = 4.0;
    double italicExtra = 0.0;
    QSet<QString> refused;
    int measured = 0;  // how many characters were measured

    // A rejected name leaves the font selected before in place, so fontName() still returns the
    // last accepted name.
    bool setFontName(const QString& name) override {
        if (name.isEmpty() || refused.contains(name)) return false;
        m_name = name;
        return true;
    }
    QString fontName() const override { return m_name; }
    void setFontSize(double points) override { m_size = points; }
    double fontSize() const override { return m_size; }
    void setFontBold(bool on) override { m_bold = on; }
    bool fontBold() const override { return m_bold; }
    void setFontItalic(bool on) override { m_italic = on; }
    bool fontItalic() const override { return m_italic; }
    void setFontUnderline(bool on) override { m_underline = on; }
    bool fontUnderline() const override { return m_underline; }
    void setFontStrikethru(bool on) override { m_strike = on; }
    bool fontStrikethru() const override { return m_strike; }
    void setFontStretch(double ratio) override { m_stretch = ratio; }
    double fontStretch() const override { return m_stretch; }
    void setTextColor(std::uint32_t bgr) override { m_color = bgr; }
    std::uint32_t textColor() const override { return m_color; }

    // The italic extra is added once per text, not per character, and is then stretched with the
    // rest. With the default widths, "abc" is 6 wide; in italic with italicExtra 1 and stretch 0.5
    // it is (6 + 1) * 0.5 = 3.5.
    double textWidth(const QString& text) override {
        double w = 0;
        // Counts UTF-16 units, so a character outside the basic plane is measured as two.
        for (const QChar c : text) {
            ++measured;
            w += widths.value(QString(c), defaultWidth);
        }
        return (w + (m_italic ? italicExtra : 0.0)) * m_stretch;
    }
    // Italic adds a fixed 0.5 that depends on neither italicExtra nor the stretch.
    double textHeight(const QString&) override { return lineHeight + (m_italic ? 0.5 : 0.0); }

    void drawText(double, double, const QString&) override {}
    void drawLine(double, double, double, double, std::uint32_t) override {}
    void drawRect(double, double, double, double, std::uint32_t) override {}
    void setLineMode(LineMode mode) override { m_mode = mode; }
    LineMode lineMode() const override { return m_mode; }
    void setLineStyle(LineStyle style) override { m_style = style; }
    LineStyle lineStyle() const override { return m_style; }
    void drawPicture(const Picture&, double, double) override {}
    void drawPicture(const Picture&, double, double, double, double) override {}

private:
    double m_stretch = 1;
    // The name reported until setFontName() first accepts another.
    QString m_name = QStringLiteral("Start");
    double m_size = 9;
    bool m_bold = false, m_italic = false, m_underline = false, m_strike = false;
    std::uint32_t m_color = 0;
    LineMode m_mode = LineMode::Copy;
    LineStyle m_style = LineStyle::Solid;
};
