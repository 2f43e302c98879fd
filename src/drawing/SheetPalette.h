#pragma once

#include <array>
#include <cstdint>

// The program's sixteen colours, as 0x00BBGGRR (red in the lowest byte). A sheet names the
// colour of its marks by index into them, and the font dialog offers them as its colours.
class SheetPalette {
public:
    static constexpr int kCount = 16;

    // Colour `index` (0 ... 15); other indices use index & 15.
    static constexpr std::uint32_t color(int index) {
        return kColors[static_cast<std::size_t>(index & 15)];
    }

private:
    static constexpr std::array<std::uint32_t, kCount> kColors{
        0x000000,  // black
        0x800000,  // navy
        0x008000,  // green
        0x808000,  // teal
        0x000080,  // maroon
        0x800080,  // purple
        0x008080,  // olive
        0xC0C0C0,  // silver
        0x808080,  // grey
        0xFF0000,  // blue
        0x00FF00,  // lime
        0xFFFF00,  // aqua
        0x0000FF,  // red
        0xFF00FF,  // fuchsia
        0x00FFFF,  // yellow
        0xFFFFFF,  // white
    };
};
