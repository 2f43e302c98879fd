#pragma once

#include "DrawingSurface.h"

#include <QFont>
#include <QHash>
#include <QRawFont>

#include <memory>

// The drawing surface on Qt's fonts.
//
// Characters are measured from the font's own design advances, scaled to the point size
// (1 pt = 25.4 / 72 mm), never from a rasterised size: the screen, a printer at 1200 dpi and an
// offscreen image all get the same millimetres, and no device rounding creeps into a line.
class QtSurface : public DrawingSurface {
public:
    QtSurface();
    ~QtSurface() override;

    bool setFontName(const QString& name) override;
    QString fontName() const override { return m_fontName; }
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
    void setTextColor(std::uint32_t bgr) override { m_color = bgr; }
    std::uint32_t textColor() const override { return m_color; }

    double textWidth(const QString& text) override;
    double textHeight(const QString& text) override;

    // Distance in mm from the top of the character cell to the baseline, in the current font.
    double fontAscent();
    // The installed family that draws the current font name.
    QString fontFamily() const { return m_family; }
    // The em size in mm of the current font size; 0 for a size no font can have.
    double emMillimetres() const;

private:
    struct Face;
    Face& currentFace();

    QString m_fontName;
    QString m_family;
    double m_fontSize = 9;
    bool m_bold = false;
    bool m_italic = false;
    bool m_underline = false;
    bool m_strikethru = false;
    std::uint32_t m_color = 0;

    QHash<QString, QString> m_familyOfName;  // accepted and refused names, to ask fontconfig once
    QHash<QString, std::shared_ptr<Face>> m_faces;
};
