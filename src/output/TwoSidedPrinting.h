#pragma once

#include "document/CardDocument.h"
#include "document/CharLayout.h"
#include "files/UserSheetFile.h"
#include "output/DuplexGeometry.h"

#include <QString>

#include <functional>
#include <memory>

class DrawingSurface;
class PictureFinder;
class PictureReports;
class Printer;
class Prompter;
struct PrinterOffset;
struct SheetLayout;

// Printing both sides of a card: a front page and then a back page per sheet, each back cell
// behind its front cell for the edge the sheet turns over, the back page moved by the back
// offset.

enum class PrintedSides { Front, Back, Both };

struct DuplexPrint {
    PrintedSides sides = PrintedSides::Both;
    DuplexEdge edge = DuplexEdge::Long;
    BackOffset back;
};

// Each side of a card in a copy of its own that shows it, laid out: printing always prints the
// front as the front and the back as the back, whichever side the window shows.
struct PrintableSides {
    CardDocument front;
    std::unique_ptr<CharLayout> frontLayout;
    CardDocument back;
    std::unique_ptr<CharLayout> backLayout;  // null when the card has no back
    bool hasBack = false;
};

// The sides of `doc`, each laid out on `measuring` (fonts as the card's own were checked); the
// back only when the card has one (a layout is large and its memory new to the process).
// `frontLayout`, when given, is the caller's layout of this very card's front on `measuring`,
// which it no longer needs: the front is laid out again into it instead of into new memory.
PrintableSides PrintableSidesOf(const CardDocument& doc, DrawingSurface& measuring,
                                std::unique_ptr<CharLayout> frontLayout = nullptr);

// Replaces the back of `doc` by the front of `other` (a company's common back).
void TakeFrontAsBack(CardDocument& doc, const CardDocument& other);

// The edge and the back offset kept in the user sheet file, printing both sides.
DuplexPrint KeptDuplexPrint(const KeptDuplex& kept);

// Where the back of cell (col, row) is printed on the back page: behind its front, moved by the
// printer offset and the back offset.
PagePoint PrintedBackCell(const SheetLayout& sheet, int col, int row, const PrinterOffset& offset,
                          const DuplexPrint& duplex);

// The sheet's cut marks and frames around every back cell where PrintedBackCell puts it.
void DrawBackCellDecorations(const SheetLayout& sheet, const PrinterOffset& offset,
                             const DuplexPrint& duplex, DrawingSurface& page);

// What the user is asked to do between the fronts and the backs on a printer that prints one
// side: put the printed stack back in the tray turned over the chosen edge.
QString TurnTheStackMessage(DuplexEdge edge);

// The card sheet of `card` as `duplex` says: its front page, its back page, or both (the back
// only when the card has one). A printer that prints both sides (Printer::printBothSides), and a
// PDF file, get one document of two pages; another gets the fronts as one job, then
// TurnTheStackMessage (a "No" ends the run there, false), then the backs as a second job.
// False after a message when a job cannot be printed, or when only the back is asked for and
// the card has none.
bool PrintTwoSidedCardSheet(const PrintableSides& card, const DuplexPrint& duplex,
                            const SheetLayout& sheet, const PrinterOffset& offset, Printer& printer,
                            Prompter& prompter, const PictureFinder& pictures,
                            const std::function<void()>& processEvents = {},
                            PictureReports* reports = nullptr);

// The duplex calibration sheet (DuplexCalibrationMarks for A4 turned over `edge`): its front
// page, then its back page, as a card sheet's are printed (one job on a printer that prints
// both sides, two with TurnTheStackMessage between them otherwise), at the printer's scale
// `scale` about the printer's origin, without the printer offset.
bool PrintDuplexCalibrationSheet(DuplexEdge edge, const PrinterOffset& scale, Printer& printer,
                                 Prompter& prompter);
// What one page of it shows: `marks` and their figures, and on the front how to read them.
void DrawDuplexCalibrationPage(const QList<CalibrationMark>& marks, bool front,
                               DrawingSurface& page);
