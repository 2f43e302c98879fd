#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// A table to merge into the card: the names of its columns and its rows, each row one person.
// Every row holds exactly one value per column, in the order of Columns.
struct MergeData {
    QString FileName;  // the file as the user named it, for messages
    QStringList Columns;
    std::vector<QStringList> Rows;
    // The line of the file each row begins on (1 is the line of the column names).
    std::vector<int> RowLines;
    // A workbook's sheet the table was read from (empty for another table), and the line (the
    // sheet's row) of the column names.
    QString Sheet;
    int HeaderLine = 1;

    int rowCount() const { return static_cast<int>(Rows.size()); }
    // The index of the column `name`, or -1.
    int columnIndex(const QString& name) const { return static_cast<int>(Columns.indexOf(name)); }
};
