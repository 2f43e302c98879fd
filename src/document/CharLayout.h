#pragma once

#include <QString>
#include <QStringList>

#include <array>

class DrawingSurface;
class Prompter;
struct CardDocument;

// Where every character of every text item stands, measured once when the table changes and
// only read when drawing or printing. Row r (1 ... 100) belongs to slot r of the item table;
// row 0 to the item editor's working copy. For a text of n characters:
//   CharOffset[r][0]     italic overhang: width of "　" in italic minus upright, in mm
//   CharOffset[r][k]     k = 1 ... n: distance in mm from X to the left edge of character k
//   CharOffset[r][n + 1] length of the run, including one Spacing after the last character
//   CharHeight[r][0]     height of "　" in italic minus upright
//   CharHeight[r][k]     k = 2 ... n + 1: height of character k - 1 (column n + 1 is the line
//                        height used for underline and strike-through); column 1 is 0
// Columns above n + 1 keep whatever a longer text left there; nobody reads them.
struct CharLayout {
    static constexpr int kRows = 101;
    static constexpr int kColumns = 130;
    // The longest text a row can hold.
    static constexpr int kMaxCharacters = 127;

    using Row = std::array<double, kColumns>;
    std::array<Row, kRows> CharOffset{};
    std::array<Row, kRows> CharHeight{};
};

// The characters of a text one by one, as the layout counts them: one entry per character,
// full-width and one-byte alike (a character outside the BMP is one entry, not two).
QStringList TextCharacters(const QString& text);

// Lays out `text` with `spacing` mm after each character into `row`, measuring on `surface`,
// on which the caller has selected the item's font name and size. Leaves the surface with that
// font upright, not bold, without underline or strike-through, in black. A text longer than
// the row can hold is laid out up to the row's end and never beyond it.
void LayoutRow(CharLayout& layout, int row, const QString& text, double spacing,
               DrawingSurface& surface);

// Lays out rows 1 ... ItemCount from the table, measuring on `surface` (the preview's).
// Stops with "文字列が長すぎます！" at the first item of 128 or more characters, leaving its row
// and the later rows as they were. A text item whose font the surface refuses is reported and
// given the default font name in the table itself; Modified is not touched.
void LayoutItems(CardDocument& doc, CharLayout& layout, DrawingSurface& surface,
                 Prompter& prompter);
