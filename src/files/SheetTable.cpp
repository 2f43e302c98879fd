/*
 * Builds a merge table from a sheet's rows, directly in the MergeData the caller owns. Rows go
 * through addRow in ascending order, the first with a value becoming the header; merged ranges can
 * be noted at any time before finish, which is called once at the end. Readings are held beside
 * the rows until finish has blanked the covered cells and knows which columns need one of their
 * own. A broken limit gives false and a message naming the place in the sheet.
 */
#include "files/SheetTable.h"

#include "document/MessageValue.h"
#include "files/MergeTableReader.h"

#include <algorithm>

// Counts in base 26 without a zero digit, hence the decrement before each division: 28 becomes 27,
// giving B and leaving 1, which becomes 0 and gives A, so AB. Zero or less gives an empty string.
QString ColumnLetters(int column) {
    QString letters;
    while (column > 0) {
        --column;
        letters.prepend(QChar(u'A' + column % 26));
        column /= 26;
    }
    return letters;
}

QString SheetPlace(const QString& file, const QString& sheet, int row, int column) {
    // The strings go into one arg call, so a % in a file or sheet name is not taken for a
    // placeholder.
    QString text = QStringLiteral("%1：シート「%2」、%3行目")
                       .arg(file, MessageValue(sheet), QString::number(row));
    if (column > 0)
        text += QStringLiteral("、%1列目（%2%3）")
                    .arg(QString::number(column), ColumnLetters(column), QString::number(row));
    return text;
}

// Uses up `cells`: empty ones are erased and the texts of a stored row are moved out, so the
// caller must not read them afterwards. A cell with no text is dropped even if it has a reading.
bool SheetTableBuilder::addRow(int row, std::vector<SheetCell>& cells, QString& error) {
    cells.erase(std::remove_if(cells.begin(), cells.end(),
                               [](const SheetCell& c) { return c.text.isEmpty(); }),
                cells.end());
    if (cells.empty()) return true;
    for (const SheetCell& cell : cells) {
        if (cell.text.size() > MergeTableReader::kLongestValue) {
            error = QStringLiteral("差し込みデータの項目が長すぎます（%1文字まで）。\r")
                        .arg(MergeTableReader::kLongestValue) +
                    SheetPlace(m_file, m_sheet, row, cell.column);
            return false;
        }
    }
    if (m_header) {
        // Cells come in column order, so the last one gives the table's width. Columns without a
        // header cell in between keep an empty name: names in A and C make three columns.
        const int columns = cells.back().column;
        if (columns > MergeTableReader::kMostColumns) {
            error = QStringLiteral("差し込みデータの列が多すぎます（%1列まで）。\r")
                        .arg(MergeTableReader::kMostColumns) +
                    SheetPlace(m_file, m_sheet, row, columns);
            return false;
        }
        m_data.Columns = QStringList(columns, QString());
        for (const SheetCell& cell : cells) {
            const QString name = cell.text.trimmed();
            const qsizetype earlier = m_data.Columns.indexOf(name);
            // Columns starts out filled with empty names, so a blank name would match one of them;
            // the test for empty keeps that from counting as a duplicate.
            if (earlier >= 0 && !name.isEmpty()) {
                error = QStringLiteral("差し込みデータの列名「%1」が%2列目と%3列目にあります。\r")
                            .arg(MessageValue(name), QString::number(earlier + 1),
                                 QString::number(cell.column)) +
                        SheetPlace(m_file, m_sheet, row);
                return false;
            }
            m_data.Columns[cell.column - 1] = name;
        }
        m_header = false;
        m_headerRow = row;
        m_data.Sheet = m_sheet;
        m_data.HeaderLine = row;
        return true;
    }
    const qsizetype columns = m_data.Columns.size();
    if (cells.back().column > columns) {
        // The last cell shows that something lies outside; the search finds the leftmost such cell
        // for the message.
        const SheetCell& stray = *std::find_if(
            cells.begin(), cells.end(), [&](const SheetCell& c) { return c.column > columns; });
        error = QStringLiteral("差し込みデータの列名のない列に値があります（%1列目まで）。\r")
                    .arg(columns) +
                SheetPlace(m_file, m_sheet, row, stray.column);
        return false;
    }
    if (m_data.rowCount() >= MergeTableReader::kMostRows) {
        error = QStringLiteral("差し込みデータの行が多すぎます（%1件まで）。\r")
                    .arg(MergeTableReader::kMostRows) +
                SheetPlace(m_file, m_sheet, row);
        return false;
    }
    // The product is taken in 64 bits and includes the row about to be added.
    if (static_cast<qint64>(m_data.Rows.size() + 1) * columns > MergeTableReader::kMostValues) {
        error = QStringLiteral("差し込みデータの項目が多すぎます（列の数×件数で%1項目まで）。\r")
                    .arg(MergeTableReader::kMostValues) +
                SheetPlace(m_file, m_sheet, row);
        return false;
    }
    QStringList values(columns, QString());
    std::vector<std::pair<int, QString>> readings;
    for (SheetCell& cell : cells) {
        if (cell.hasReading) readings.emplace_back(cell.column - 1, std::move(cell.reading));
        values[cell.column - 1] = std::move(cell.text);
    }
    if (!readings.empty()) {
        // The index in m_readings is that of the row, so this must run before the row is added.
        // Rows without readings leave empty entries, and the list can be shorter than Rows: if the
        // third row is the first with a reading, it grows from 0 to 3.
        m_readings.resize(m_data.Rows.size() + 1);
        m_readings.back() = std::move(readings);
    }
    m_data.Rows.push_back(std::move(values));
    // RowLines runs parallel to Rows and stays ascending, which the binary search in finish relies
    // on.
    m_data.RowLines.push_back(row);
    return true;
}

// Only notes the range, since its rows may not have been added yet. Reversed ranges and those with
// a zero are ignored.
void SheetTableBuilder::coverRange(int top, int left, int bottom, int right) {
    if (top > 0 && left > 0 && bottom >= top && right >= left)
        m_covered.push_back({top, left, bottom, right});
}

bool SheetTableBuilder::finish(QString& error) {
    if (m_header) {
        error = QStringLiteral("差し込みデータが空です。\r") + SheetPlace(m_file, m_sheet, 1);
        return false;
    }
    if (m_data.Rows.empty()) {
        error = QStringLiteral("差し込みデータに列名の行のほかの行がありません。\r") +
                SheetPlace(m_file, m_sheet, m_headerRow);
        return false;
    }
    const int columns = static_cast<int>(m_data.Columns.size());
    for (const Range& range : m_covered) {
        // Ranges may reach past the table, so the right edge is cut to its width; one wholly to
        // the right clears nothing.
        const int right = std::min(range.right, columns);
        if (range.top <= m_headerRow && range.bottom >= m_headerRow)
            for (int c = range.left + (range.top == m_headerRow ? 1 : 0); c <= right; ++c)
                m_data.Columns[c - 1].clear();
        // Rows are in order of their line: the first row the range reaches and on.
        const auto first =
            std::lower_bound(m_data.RowLines.begin(), m_data.RowLines.end(), range.top);
        for (auto it = first; it != m_data.RowLines.end() && *it <= range.bottom; ++it) {
            const std::size_t r = static_cast<std::size_t>(it - m_data.RowLines.begin());
            for (int c = range.left; c <= right; ++c) {
                if (*it == range.top && c == range.left) continue;
                m_data.Rows[r][c - 1].clear();
                // The reading goes with the text, or a covered cell could still bring about a
                // reading column.
                if (r < m_readings.size())
                    std::erase_if(m_readings[r], [&](const auto& x) { return x.first == c - 1; });
            }
        }
    }

    // The columns that have a reading, each followed by one for it.
    std::vector<bool> read(static_cast<std::size_t>(columns), false);
    for (const auto& row : m_readings)
        for (const auto& [column, text] : row) read[static_cast<std::size_t>(column)] = true;
    std::vector<int> readColumns;
    // Unnamed columns get no reading column, nor do those whose :よみ name the sheet already uses,
    // which would make a duplicate.
    for (int c = 0; c < columns; ++c)
        if (read[static_cast<std::size_t>(c)] && !m_data.Columns[c].isEmpty() &&
            !m_data.Columns.contains(m_data.Columns[c] + QStringLiteral(":よみ")))
            readColumns.push_back(c);
    if (readColumns.empty()) return true;
    const qsizetype wide = columns + static_cast<qsizetype>(readColumns.size());
    // The limits are checked again because the added columns widen each row.
    if (wide > MergeTableReader::kMostColumns ||
        static_cast<qint64>(m_data.Rows.size()) * wide > MergeTableReader::kMostValues) {
        error =
            QStringLiteral("差し込みデータの列が多すぎます（よみの列を加えて%1列、%2項目まで）。\r")
                .arg(QString::number(MergeTableReader::kMostColumns),
                     QString::number(MergeTableReader::kMostValues)) +
            SheetPlace(m_file, m_sheet, m_headerRow);
        return false;
    }
    // `readColumns` is ascending, so one index walks along with the columns. With readings in the
    // first of A and B the result is A, A:よみ, B.
    auto widen = [&](const QStringList& values, auto readingOf) {
        QStringList out;
        out.reserve(wide);
        std::size_t next = 0;
        for (int c = 0; c < columns; ++c) {
            out.append(values[c]);
            if (next < readColumns.size() && readColumns[next] == c) {
                out.append(readingOf(c));
                ++next;
            }
        }
        return out;
    };
    // The new list is complete before it is assigned, so the names read inside are still the old
    // ones at the old indexes.
    m_data.Columns =
        widen(m_data.Columns, [&](int c) { return m_data.Columns[c] + QStringLiteral(":よみ"); });
    for (std::size_t r = 0; r < m_data.Rows.size(); ++r) {
        const QStringList& values = m_data.Rows[r];
        m_data.Rows[r] = widen(values, [&](int c) {
            if (r < m_readings.size())
                for (const auto& [column, text] : m_readings[r])
                    if (column == c) return text;
            return values[c];
        });
    }
    return true;
}
