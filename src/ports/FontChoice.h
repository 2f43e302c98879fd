#pragma once

#include <QString>

#include <cstdint>

// The seven values the font dialog is preset with and hands back: what a text item and the
// defaults take from it.
struct FontChoice {
    QString FontName;    // as the card names it ("ＭＳ 明朝"), not the stand-in drawn with it
    float FontSize = 0;  // points, single precision
    bool FontBold = false;
    bool FontItalic = false;
    bool FontUnderline = false;
    bool FontStrikethru = false;
    std::uint32_t Color = 0;  // 0x00BBGGRR (red in the lowest byte)

    bool operator==(const FontChoice&) const = default;
};
