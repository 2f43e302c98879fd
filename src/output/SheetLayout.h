#pragma once

#include <cstdint>

class Prompter;

// The geometry of the selected sheet, in whole millimetres. The cell size is the card's own
// size everywhere: the preview, the editor, the checks that keep items on the card, the pick.
struct SheetLayout {
    std::int16_t PageWidth = 0;
    std::int16_t PageHeight = 0;
    std::int16_t SheetFlags = 0;
    std::int16_t CellWidth = 0;
    std::int16_t CellHeight = 0;
    std::int16_t Columns = 0;
    std::int16_t Rows = 0;
    std::int16_t GapX = 0;
    std::int16_t GapY = 0;
    std::int16_t MarginLeft = 0;
    std::int16_t MarginTop = 0;

    bool operator==(const SheetLayout&) const = default;
};

// Bits of SheetLayout::SheetFlags.
namespace SheetFlagBits {
inline constexpr std::int16_t MarkColor = 15;        // index into the 16-colour palette
inline constexpr std::int16_t TemplateCorners = 16;  // template print: corner lines per cell
inline constexpr std::int16_t FrameLines = 64;       // card print: dashed frame per cell
inline constexpr std::int16_t CutMarks = 128;        // card print: cut marks at the corners
}  // namespace SheetFlagBits

inline constexpr int kFirstSheetType = 1;
inline constexpr int kLastSheetType = 7;

// Where the printer's own origin lies relative to the paper edge, in mm (steps of 0.5), as
// measured with the calibration sheet; and how much printing stretches the page across and
// down, in percent (100: as drawn), to undo a printer that prints a sheet a little too large
// or too small. The offset is kept in the settings file, the scale beside the user sheets.
struct PrinterOffset {
    double Px = 0;
    double Py = 0;
    double ScaleX = 100;
    double ScaleY = 100;
};

// The offsets the printer position dialog can set for `layout`, in mm: the point P measured
// from 80 mm up to the left margin + 100 mm across and twice the top margin + 100 mm down.
struct PrinterOffsetLimits {
    double LeastPx, GreatestPx;
    double LeastPy, GreatestPy;

    bool contains(double px, double py) const {
        return px >= LeastPx && px <= GreatestPx && py >= LeastPy && py <= GreatestPy;
    }
};
PrinterOffsetLimits PrinterOffsetLimitsOf(const SheetLayout& layout);

// Colour `index` (0 ... 15) of the sheet palette as 0x00BBGGRR; other indices use index & 15.
std::uint32_t PaletteColor(int index);

// The layout of a sheet type 1 ... 7; type 1 for any other value.
SheetLayout SheetLayoutOf(int sheetType);

// Fills `layout` from `sheetType`. A type outside 1 ... 7 (a stored value) is reported, then
// corrected to 1.
void ApplySheetLayout(std::int16_t& sheetType, SheetLayout& layout, Prompter& prompter);

// The top-left corner of cell (row, col) on the printer page, in mm: the cell's place on the
// page plus the printer offset, exactly. Every cell moves by the same offset, so a half
// millimetre moves both columns alike and the pitch stays the sheet's.
double CellOriginX(const SheetLayout& layout, int col, const PrinterOffset& offset);
double CellOriginY(const SheetLayout& layout, int row, const PrinterOffset& offset);
