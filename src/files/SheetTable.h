#pragma once

#include "document/MergeData.h"

#include <QString>

#include <vector>

// What the workbook readers share: the place a message names, and the table built row by row
// from a sheet's cells with the limits of MergeTableReader checked as each row comes.

// "file：シート「sheet」、row行目、column列目（C5）"; no column for 0.
QString SheetPlace(const QString& file, const QString& sheet, int row, int column = 0);
// "A" for 1, "Z" for 26, "AA" for 27.
QString ColumnLetters(int column);

// One cell as the spreadsheet shows it. `reading` is the reading of the text (ふりがな), where
// the cell has one.
struct SheetCell {
    int column = 0;  // from 1
    QString text;
    QString reading;
    bool hasReading = false;
};

// Builds the table of one sheet: the first row with a value names the columns, every later row
// with a value is one person (rows without any value are passed over). A cell right of the last
// named column must be empty. A column of which any cell has a reading gets a column of its
// own after it, "<name>:よみ", holding the reading of each cell (a cell without one gives its
// text, as the spreadsheet's own reading function does).
class SheetTableBuilder {
public:
    SheetTableBuilder(const QString& file, const QString& sheet, MergeData& data)
        : m_file(file), m_sheet(sheet), m_data(data) {}

    // Row `row` of the sheet (from 1, each after the one before), its cells in column order.
    bool addRow(int row, std::vector<SheetCell>& cells, QString& error);
    // Empties the cells of the rectangle (rows and columns from 1) but its top left one: what a
    // merged range covers.
    void coverRange(int top, int left, int bottom, int right);
    // The table, after the last row.
    bool finish(QString& error);

private:
    const QString& m_file;
    const QString& m_sheet;
    MergeData& m_data;
    bool m_header = true;
    int m_headerRow = 0;
    // The readings of each row that has one, the column's index to its reading; kept apart
    // until the last row says which columns have any.
    std::vector<std::vector<std::pair<int, QString>>> m_readings;
    struct Range {
        int top, left, bottom, right;
    };
    std::vector<Range> m_covered;
};
