#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <span>

class DrawingSurface;
class Prompter;
struct CardDocument;
struct CardItem;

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
// full-width and one-byte alike (a character outside the BMP is one entry, not two). With
// `limit`, only the first `limit` characters: what a layout row can hold, taken from a text of
// any length without going through the rest of it.
QStringList TextCharacters(const QString& text, qsizetype limit = -1);

// How many characters TextCharacters(text) would give, counted without making them; with
// `stopAfter`, counting stops once it has passed that many (the answer is then stopAfter + 1),
// so that checking a text of millions of characters against a limit costs the limit.
qsizetype TextCharacterCount(const QString& text, qsizetype stopAfter = -1);

// The first characters of `text` as code points, as many as `out` holds, counted as
// TextCharacters counts them (a surrogate pair is one character, a lone surrogate one of its
// own). Returns how many were written. Nothing is allocated.
qsizetype TextCodePoints(const QString& text, std::span<char32_t> out);

// Sets the first `count` of `characters` one after another from offset 0, as a line of text
// is laid out: turns bold, italic, underline and strike-through off and the colour black on
// `surface` (the caller has selected the font name and size), then for each character measures
// its width w and height h and advances x = x + w + spacing. `each`, when given, hears of every
// character: its number k (1 ... count), the offset in mm before and after it, and its height.
// Returns the end of the run in mm, one spacing after the last character (0 for no character).
// The layout of a row and the measurement of a line's right edge both go through here, so
// that they add the same numbers in the same order and agree to the last bit.
double LayoutRun(
    const QStringList& characters, qsizetype count, double spacing, DrawingSurface& surface,
    const std::function<void(int k, double before, double after, double height)>& each = {});

// LayoutRun over characters given as code points: the same numbers in the same order, each
// character measured alone as before, but the surface measures the whole run in its font at
// once and no string is made per character.
double LayoutRun(
    std::span<const char32_t> characters, double spacing, DrawingSurface& surface,
    const std::function<void(int k, double before, double after, double height)>& each = {});

// Lays out `text` with `spacing` mm after each character into `row`, measuring on `surface`,
// on which the caller has selected the item's font name and size. Leaves the surface with that
// font upright, not bold, without underline or strike-through, in black. A text longer than
// the row can hold is laid out up to the row's end and never beyond it.
void LayoutRow(CharLayout& layout, int row, const QString& text, double spacing,
               DrawingSurface& surface);

// Lays out rows 1 ... ItemCount from the table, measuring on `surface` (the preview's). Every
// row is laid out; a line of more than kMaxCharacters characters gets what its row holds, and
// "文字列が長すぎます！" is said once for the run. A text item whose font the surface refuses is
// reported and given the default font name in the table itself; Modified is not touched. The
// steps below, one after the other.
void LayoutItems(CardDocument& doc, CharLayout& layout, DrawingSurface& surface,
                 Prompter& prompter);

// Whether `item` is a line of text (either direction) of more characters than a line may have
// (kMaxCharacters); counting stops past that. Such a line is laid out as far as its row holds and
// drawn so. A picture path or a QR code's content is never laid out for drawing.
bool TooLongForARow(const CardItem& item);

// The font check of a layout: every text item whose font name the surface refuses is reported,
// "フォント名が不正です。(n)" with its slot, and given the default font name in the table.
// Returns whether a name was replaced. Measures nothing.
bool ReplaceUnknownFonts(CardDocument& doc, DrawingSurface& surface, Prompter& prompter);

// The layout proper, of a table whose font names were checked: changes nothing in the table and
// says nothing. A font the surface still refuses leaves the surface's current font.
void LayoutCheckedItems(const CardDocument& doc, CharLayout& layout, DrawingSurface& surface);

// LayoutCheckedItems, then "文字列が長すぎます！" once when a line of `doc` is too long for a row.
void LayoutCheckedItems(const CardDocument& doc, CharLayout& layout, DrawingSurface& surface,
                        Prompter& prompter);
