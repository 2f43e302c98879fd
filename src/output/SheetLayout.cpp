/*
 * Turns a sheet type number into page geometry, and that geometry into the printer position of a
 * cell. The numbers come from a constant table with one row per type, and no state is kept between
 * calls. A type outside the table becomes the first one, silently in SheetLayoutOf and with a
 * notice in ApplySheetLayout.
 */
#include "output/SheetLayout.h"

#include "drawing/SheetPalette.h"
#include "ports/Prompter.h"

#include <QString>

#include <array>

namespace {

struct SheetRow {
    std::int16_t cellWidth, cellHeight, rows, gap, marginLeft, marginTop, flags;
};

// Types 2, 6 and 7 are pre-cut card papers of three makers (no decoration); 3, 4 and 5 plain A4
// with frames or cut marks; 1 the sheet used with the program's own cutting template.
constexpr std::array<SheetRow, 7> kSheets{{
    {92, 55, 4, 10, 8, 20, SheetFlagBits::TemplateCorners},
    {90, 53, 5, 0, 15, 8, 0},
    {92, 55, 5, 0, 13, 10, SheetFlagBits::FrameLines},
    {92, 55, 4, 10, 8, 20, SheetFlagBits::CutMarks},
    {92, 55, 5, 0, 13, 10, SheetFlagBits::CutMarks | 14},
    {90, 55, 5, 0, 15, 7, 0},
    {91, 55, 5, 0, 14, 12, 0},
}};

}  // namespace

std::uint32_t PaletteColor(int index) { return SheetPalette::color(index); }

SheetLayout SheetLayoutOf(int sheetType) {
    if (sheetType < kFirstSheetType || sheetType > kLastSheetType) sheetType = kFirstSheetType;
    // Types count from 1 and rows from 0; the correction above keeps the index within 0 ... 6.
    const SheetRow& s = kSheets[static_cast<std::size_t>(sheetType - 1)];
    SheetLayout l;
    l.PageWidth = 210;
    l.PageHeight = 297;
    l.SheetFlags = s.flags;
    l.CellWidth = s.cellWidth;
    l.CellHeight = s.cellHeight;
    l.Columns = 2;
    l.Rows = s.rows;
    l.GapX = s.gap;
    l.GapY = s.gap;
    l.MarginLeft = s.marginLeft;
    l.MarginTop = s.marginTop;
    return l;
}

void ApplySheetLayout(std::int16_t& sheetType, SheetLayout& layout, Prompter& prompter) {
    if (sheetType < kFirstSheetType || sheetType > kLastSheetType) {
        prompter.notify(QStringLiteral("このシート（") + QString::number(sheetType) +
                        QStringLiteral("）は登録されていません。\r初期値に再設定します。"));
        sheetType = kFirstSheetType;
    }
    layout = SheetLayoutOf(sheetType);
}

PrinterOffsetLimits PrinterOffsetLimitsOf(const SheetLayout& layout) {
    // P is printed at 100 mm, so an offset is 100 less the measured length: for type 1, with a
    // left margin of 8, the least Px is 100 - 108 = -8.
    return {-double(layout.MarginLeft), 20, -2.0 * layout.MarginTop, 20};
}

double CellOriginX(const SheetLayout& layout, int col, const PrinterOffset& offset) {
    // The pitch is cell plus gap: in type 1, column 1 starts at 1 * (92 + 10) + 8 = 110 mm before
    // the offset.
    return col * (layout.CellWidth + layout.GapX) + layout.MarginLeft + offset.Px;
}

double CellOriginY(const SheetLayout& layout, int row, const PrinterOffset& offset) {
    return row * (layout.CellHeight + layout.GapY) + layout.MarginTop + offset.Py;
}
