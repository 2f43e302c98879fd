#pragma once

#include <QString>

#include <cstdint>

// A surface the program measures and draws on, in millimetres: origin at the top-left corner of
// the drawable area (for a printer, of its printable area), x to the right, y downwards.
//
// Fonts are selected by name and size in points. Measurement is resolution independent: a
// character has the same width in millimetres on the screen, on the printer and offscreen,
// which is what lets printed characters stand where the preview put them.
class DrawingSurface {
public:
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
    virtual void setFontUnderline(bool on) = 0;
    virtual bool fontUnderline() const = 0;
    virtual void setFontStrikethru(bool on) = 0;
    virtual bool fontStrikethru() const = 0;
    // Text colour as 0x00BBGGRR (red in the lowest byte).
    virtual void setTextColor(std::uint32_t bgr) = 0;
    virtual std::uint32_t textColor() const = 0;

    // Width in mm of `text` set in the current font, bold and italic.
    virtual double textWidth(const QString& text) = 0;
    // Height in mm of `text` in the current font: the font's line height (ascent + descent).
    virtual double textHeight(const QString& text) = 0;
};
