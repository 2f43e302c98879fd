#pragma once

#include "output/MergePrinting.h"

#include <QString>

#include <optional>
#include <vector>

struct MergeData;
struct SheetLayout;

// The most pages one merge prints: a table's most rows (99,999) at one cell per person on a
// sheet of ten cells. Beyond it a run is refused with ReadMergeCopies's message, so that a value
// mistyped in a copies column (100000 for 100) does not send a truck of paper to the printer.
inline constexpr int kMaxMergePages = 10'000;

// Where the cards of a merge run go: page by page and cell by cell (in the cell order of card
// printing), the row of the table each cell shows and the number of its card in the job.
//
// With one cell per person the cards follow each other across the cells, a row's copies one
// after the other, the next row in the next cell. With a sheet per person every row begins a
// sheet and fills whole sheets. Either way the cards of a page are numbered on from the page
// before, cell by cell: the card of cell c of page p is card firstCard + p * cells + c, so no
// two printed cards share a serial number.
class MergeCells {
public:
    struct Cell {
        int row = -1;     // of the table; -1: the cell stays empty
        qint64 card = 0;  // the card's number in the job, from 0
    };

    MergeCells(const MergeRun& run, const SheetLayout& sheet);

    int pageCount() const { return m_pages; }
    // The cards the run prints: one per cell that shows a card.
    qint64 cardCount() const;
    // The cell `cell` (from 0) of page `page` (from 0).
    Cell at(int page, int cell) const;
    // The number of row `row`'s first and last card in the job. A row before the run's first is
    // numbered as its first card, a row after its last as the card after its last one.
    qint64 firstCardOf(int row) const;
    qint64 lastCardOf(int row) const;
    // Page `page` alone, as MergePageRun describes it.
    MergeRun pageRun(int page) const;

private:
    // The cards a row of the run asks for, those of its first row that went before left out.
    qint64 cardsOf(int row) const;
    // The row whose units (cards with a cell per person, sheets with a sheet per person)
    // include `unit`.
    int rowOfUnit(qint64 unit) const;

    MergeRun m_run;
    int m_cells = 1;
    bool m_perSheet = false;
    int m_pages = 0;
    // m_starts[i]: the first unit of row firstRow + i, counted from the run's start; one entry
    // more for the run's end.
    std::vector<qint64> m_starts;
};

// Sets `run`'s copies from the column `column` of `data` (empty: one card per row) and checks
// that the run's pages on `sheet` stay within kMaxMergePages. Every row of the run must ask for
// a whole number of at least 1 (ASCII or full-width digits, blanks around it allowed). On the
// first row that does not, or that takes the run beyond the limit, returns the message naming
// the file, the row's line and the column, and leaves `run` as it was.
std::optional<QString> ReadMergeCopies(MergeRun& run, const MergeData& data, const QString& column,
                                       const SheetLayout& sheet);
