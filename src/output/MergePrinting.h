#pragma once

#include <QString>

#include <functional>
#include <vector>

class DrawingSurface;
class PictureFinder;
class Printer;
class PictureReports;
class Prompter;
struct CardDocument;
struct DuplexPrint;
struct PrintableSides;
struct CharLayout;
struct MergeData;
struct PrinterOffset;
struct SheetLayout;

// Printing a card merged with a table: every row of the table one card, as MergedCard fills it.

// Which rows go to paper and how many cells each fills.
struct MergeRun {
    enum class PerPerson {
        Cell,   // one cell per row: the rows follow each other across the sheet, in the cell
                // order of card printing, as many sheets as they need
        Sheet,  // a whole sheet per row
    };
    MergeRun() = default;
    MergeRun(PerPerson per, int first, int last) : perPerson(per), firstRow(first), lastRow(last) {}

    PerPerson perPerson = PerPerson::Cell;
    int firstRow = 0;  // rows of the table, counted from 0, both included
    int lastRow = 0;
    // 長体: a merged line that would stick out of the card on the right is condensed just
    // enough to end inside it, down to this fraction of its own ratio (0.7 for 70 %); one that
    // would need less stays as it is. 0: no line is condensed.
    double condenseMinimum = 0;
    // The cards each row of the table asks for (index: the row), as ReadMergeCopies reads them
    // from a column; empty: one card per row. One cell per person fills that many cells; a sheet
    // per person prints as many whole sheets as hold that many cards (one at least).
    std::vector<int> copies;
    // A run that prints a part of a longer one (see MergePageRun): the cards of its first row
    // that went before it, the number of its first card in the whole job (what a serial number
    // counts, from 0), and the most pages it prints (-1: as many as it needs).
    int firstRowSkipped = 0;
    qint64 firstCard = 0;
    int pageLimit = -1;

    int rowCount() const { return lastRow >= firstRow ? lastRow - firstRow + 1 : 0; }
};

// The number of pages `run` prints on `sheet`.
int MergePageCount(const MergeRun& run, const SheetLayout& sheet);

// The rows of `run` that page `page` (from 0) of it holds on `sheet`, as a run of its own that
// prints just that page as `run` prints it, its cards numbered as in `run`; no rows for a page
// `run` does not have.
MergeRun MergePageRun(const MergeRun& run, const SheetLayout& sheet, int page);

// A merged line that leaves the card on the right (its right edge measured as the fit
// correction measures it, compared strictly with the card's width), or that has more characters
// than the card can show; or a merged QR code whose content no code holds.
struct StickingOutLine {
    int row = 0;  // of the table, from 0
    int slot = 0;
    double rightEdge = 0;  // mm from the card's left edge
    bool tooLong = false;
    bool vertical = false;  // a column, which sticks out at the bottom
    double bottomEdge = 0;  // of a column, mm from the card's top edge
    QString text;           // the merged line
    int excessBytes = 0;    // a QR code: bytes of content beyond what the largest code holds
    QString barcodeFault = QString();  // a barcode: what is wrong with its merged text
};

// Every line of `run`'s rows that sticks out of a card `cardWidth` x `cardHeight` mm, by row and
// then slot: a line past the right edge, a column (vertical line) past the bottom edge, a QR code
// too full to be drawn, a barcode whose text cannot be carried. A row is filled as its last card
// (the serial number with the most digits) on `sheet`. `layout`
// is `doc`'s; lines are measured on `measuring` (the preview's surface).
std::vector<StickingOutLine> FindStickingOutLines(const CardDocument& doc, const CharLayout& layout,
                                                  const MergeData& data, const MergeRun& run,
                                                  int cardWidth, int cardHeight,
                                                  DrawingSurface& measuring,
                                                  const SheetLayout* sheet = nullptr);

// One line of the list shown before printing: the row (as the table's row number and the file's
// line), the item, how far the line reaches, the merged line and every value of the row.
QString StickingOutDescription(const StickingOutLine& line, const MergeData& data, int cardWidth,
                               int cardHeight);

// Prints `run`: one print document of MergePageCount pages, each page the sheet's decorations
// and then, cell by cell, the card filled for the cell's row and card (MergeCells), drawn as
// card printing draws it (a cell without a card stays empty). Pictures are decoded once for the
// whole document. False, after a message, when the printer cannot start, go on to a next page or
// finish. With `reports` (the print preview's: the run's), a picture file it holds is not reported
// again.
bool PrintMergedSheets(const CardDocument& doc, const CharLayout& layout, const MergeData& data,
                       const MergeRun& run, const SheetLayout& sheet, const PrinterOffset& offset,
                       Printer& printer, Prompter& prompter, const PictureFinder& pictures,
                       DrawingSurface& measuring, const std::function<void()>& processEvents = {},
                       PictureReports* reports = nullptr);

// PrintMergedSheets for a card of two sides, as PrintTwoSidedCardSheet prints a card's sheet:
// each page of fronts followed by the page of the same cells' backs, each back filled for its
// cell's row and card (a field may stand on either side); on a printer that prints one side,
// the fronts, TurnTheStackMessage, then the backs as a second job. Either side alone as
// `duplex` says.
bool PrintTwoSidedMergedSheets(const PrintableSides& card, const DuplexPrint& duplex,
                               const MergeData& data, const MergeRun& run, const SheetLayout& sheet,
                               const PrinterOffset& offset, Printer& printer, Prompter& prompter,
                               const PictureFinder& pictures, DrawingSurface& measuring,
                               const std::function<void()>& processEvents = {},
                               PictureReports* reports = nullptr);

// FindStickingOutLines of every side `duplex` prints: the front's lines, then the back's.
std::vector<StickingOutLine> FindStickingOutLinesOfSides(const PrintableSides& card,
                                                         const DuplexPrint& duplex,
                                                         const MergeData& data, const MergeRun& run,
                                                         int cardWidth, int cardHeight,
                                                         DrawingSurface& measuring,
                                                         const SheetLayout* sheet = nullptr);
