#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class DrawingSurface;
struct CardItem;
struct CharLayout;

// The layout of a vertical line of text (縦書き). Its characters run downwards from the item's
// Y, each upright in a square of one em of the item's font size, Spacing mm after each square;
// the column is one em wide with its left edge at X. Its row of CharLayout holds, for a text of
// n characters:
//   CharOffset[r][k]     k = 1 ... n: distance in mm from Y to the top of the square holding
//                        character k (both digits of a tate-chu-yoko pair share one square)
//   CharOffset[r][n + 1] length of the column, including one Spacing after the last square
//   CharHeight[r][k]     k = 1 ... n + 1: the width of the column, in mm
//   CharOffset[r][0], CharHeight[r][0]   0: a vertical line has no italic overhang along it

// One square of a column: the characters [first, first + count) of the line.
struct ColumnCell {
    qsizetype first = 0;
    qsizetype count = 1;
};

// The squares of the first `count` of `characters`: one per character, except that with
// `tateChuYoko` a number of exactly two ASCII digits (no digit before or after it) shares one.
std::vector<ColumnCell> ColumnCells(const QStringList& characters, qsizetype count,
                                    bool tateChuYoko);

// The texts of `cells`: what each square shows.
QStringList ColumnCellTexts(const QStringList& characters, const std::vector<ColumnCell>& cells);

// Sets the first `count` of `characters` one square after another from offset 0, measuring the
// em on `surface` (the caller has selected the font name and size; the face is turned plain
// and black, as a line is laid out). `each`, when given, hears of every character: its number
// k (1 ... count), the offsets in mm of the top of its square and of the next square. Returns
// the length of the column in mm, one Spacing after the last square (0 for no character).
// The layout of a column and the fit correction both go through here.
double LayoutColumnRun(const QStringList& characters, qsizetype count, bool tateChuYoko,
                       double spacing, DrawingSurface& surface,
                       const std::function<void(int k, double before, double after)>& each = {});

// Lays out the vertical line `text` into `row`, as LayoutRow lays out a line: up to the row's
// end and never beyond it.
void LayoutColumn(CharLayout& layout, int row, const QString& text, double spacing,
                  bool tateChuYoko, DrawingSurface& surface);

// Lays out `item`'s text into `row` in its direction: a vertical line as a column, any other
// item as a line (LayoutRow) at the line's width ratio. The caller has selected the item's font
// name and size; the surface's stretch is as it was afterwards.
void LayoutLine(CharLayout& layout, int row, const CardItem& item, DrawingSurface& surface);
