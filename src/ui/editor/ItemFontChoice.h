#pragma once

#include "document/CardItem.h"
#include "ports/FontChoice.h"

// The seven font values of an item, as the font dialog is preset with them.
inline FontChoice ItemFontChoice(const CardItem& item) {
    FontChoice font;
    font.FontName = item.FontName;
    font.FontSize = static_cast<float>(item.FontSize.value());
    font.FontBold = item.FontBold.isTrue();
    font.FontItalic = item.FontItalic.isTrue();
    font.FontUnderline = item.FontUnderline.isTrue();
    font.FontStrikethru = item.FontStrikethru.isTrue();
    font.Color = item.Color.colorValue();
    return font;
}

// Takes what the font dialog handed back into `item`, typed as the dialog gives it: the size in
// single precision, the flags as booleans, the colour as a 32-bit integer.
inline void TakeFontChoice(CardItem& item, const FontChoice& font) {
    item.FontName = font.FontName;
    item.FontSize = Cell::single(font.FontSize);
    item.FontBold = Cell::boolean(font.FontBold);
    item.FontItalic = Cell::boolean(font.FontItalic);
    item.FontUnderline = Cell::boolean(font.FontUnderline);
    item.FontStrikethru = Cell::boolean(font.FontStrikethru);
    item.Color = Cell::longInteger(static_cast<std::int32_t>(font.Color));
}
