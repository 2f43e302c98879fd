#pragma once

#include "output/CardPainter.h"

#include <QString>

#include <cstdint>
#include <functional>

class DrawingSurface;
class PictureFinder;
class Printer;
class PictureReports;
class Prompter;
struct CardDocument;
struct CharLayout;
struct PrinterOffset;
struct SheetLayout;

// Sheet printing: every run is one print document with one page, in mm from the top-left
// corner of the printer's printable area. A printer that cannot start or finish the page is
// reported through `prompter` and the function returns false; true when the page was made.
// `processEvents` lets the windows handle pending events while a sheet is built.
//
// Card sheets and templates come out on the sheet's paper (A4 for the seven types). The
// printer's scale correction (the offset's ScaleX and ScaleY) stretches each page about the
// paper's corner before the offset is added; the calibration sheet about the printer's origin.

// The card on every cell of the sheet, shifted by the printer offset: first the decorations of
// all cells, then cell by cell (top row first, left before right) the backgrounds, the placed
// pictures and the text. A picture file that cannot be loaded is reported once for the sheet;
// with `reports` (the print preview's: the run's), not at all when it holds the file, and a file
// reported is added to it. Pictures are found where `pictures` looks for them, and each file is
// decoded once for the sheet.
bool PrintCardSheet(const CardDocument& doc, const CharLayout& layout, const SheetLayout& sheet,
                    const PrinterOffset& offset, Printer& printer, Prompter& prompter,
                    const PictureFinder& pictures, const std::function<void()>& processEvents = {},
                    PictureReports* reports = nullptr);

// Cut marks (CutMarks) and then dashed frames (FrameLines) around every cell, in the sheet's
// mark colour. The line style is solid afterwards.
void DrawCellDecorations(const SheetLayout& sheet, const PrinterOffset& offset,
                         DrawingSurface& page);

// Draws the card into one printed cell whose top-left corner is at (x, y) mm of `painter`'s
// surface, as `job` says: every card of a sheet and of a merge goes into its cell here.
void DrawPrintedCell(CardPainter& painter, const CardPainter::Job& job, double x, double y);

// Whether the sheet has cut marks or frames around its cells.
bool HasCellDecorations(const SheetLayout& sheet);

// Eight solid 3 mm strokes in `color`, two at each corner of the cell (x, y, w, h) running
// outwards along its edges: top left, top right, bottom right, bottom left.
// How a card is drawn into a printed cell of `sheet` (the origin is the caller's, cell by cell):
// the printed order, the card's own size (a portrait card upright, turned into the landscape cell),
// `doc`'s default font for a font the printer refuses.
CardPainter::Job PrintedCellJob(const CardDocument& doc, const SheetLayout& sheet,
                                const std::function<void()>& processEvents);

void DrawCutMarks(DrawingSurface& page, double x, double y, double w, double h,
                  std::uint32_t color);

// The layout of the sheet: the "▲▲▲挿入方向▲▲▲" marker at 84 mm across (not shifted by the
// offset), and the black outline of every cell where card printing puts it, with four
// corner lines per cell on a sheet with TemplateCorners.
bool PrintTemplateSheet(const SheetLayout& sheet, const PrinterOffset& offset, Printer& printer,
                        Prompter& prompter);
// What the template sheet shows, on `page` (the printer's page, corrected).
void DrawTemplatePage(const SheetLayout& sheet, const PrinterOffset& offset, DrawingSurface& page);

// The calibration sheet: lines that meet at P = (100, 100) mm of the printer's own origin, the
// scale marks (DrawScaleMarks) and the texts that tell how to measure them, between the two
// notices. Ignores the sheet and the offset; printed at the scale of `scale` (100 % without
// it), about the printer's origin.
bool PrintCalibrationSheet(Printer& printer, Prompter& prompter);
bool PrintCalibrationSheet(Printer& printer, Prompter& prompter, const PrinterOffset& scale);
// What the calibration sheet shows, on `page` (the printer's page, corrected).
void DrawCalibrationPage(DrawingSurface& page);

// The calibration sheet's marks for the printer's scale, in mm of the printer's page: two
// strokes 10 mm long across the row kScaleMarkRow, kScaleMarkAcross apart, and two across the
// column kScaleMarkColumn, kScaleMarkDown apart, with the blanks Ｓｘ and Ｓｙ for what the user
// measures between them.
inline constexpr double kScaleMarkLeft = 10;
inline constexpr double kScaleMarkAcross = 180;
inline constexpr double kScaleMarkRow = 200;
inline constexpr double kScaleMarkTop = 20;
inline constexpr double kScaleMarkDown = 250;
inline constexpr double kScaleMarkColumn = 180;
void DrawScaleMarks(DrawingSurface& page, std::uint32_t color);
