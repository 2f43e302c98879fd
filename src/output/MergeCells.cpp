/*
 * Maps the rows of a merge run to pages and cells through one running sum. The constructor adds up
 * what each row takes, in cards or whole sheets, and the lookups read that sum both ways: by
 * binary search from a page and cell to a row, by index from a row to its card numbers.
 * ReadMergeCopies checks and stores the copies the sum is built from, so it has to run before a
 * MergeCells is made, which works on its own copy of the run.
 */
#include "output/MergeCells.h"

#include "document/MergeData.h"
#include "document/MessageValue.h"
#include "output/SheetLayout.h"

#include <algorithm>

namespace {

int cellsOf(const SheetLayout& sheet) { return std::max<int>(1, sheet.Rows * sheet.Columns); }

// Rounds up: 25 cards on ten cells give 34 / 10 = 3 sheets, and 0 cards give none. cellsOf keeps
// the divisor at 1 or more.
qint64 sheetsFor(qint64 cards, int cells) { return (cards + cells - 1) / cells; }

// Where in the table a message points: the file and, in a workbook, the sheet.
QString placeOf(const MergeData& data) {
    if (data.Sheet.isEmpty()) return data.FileName + QStringLiteral("：");
    return data.FileName + QStringLiteral("：シート「%1」、").arg(MessageValue(data.Sheet));
}

QString tooManyPages(const MergeData& data, int row, const QString& value) {
    QString text = QStringLiteral("印刷するページが多すぎます（1回の印刷は%1ページまで）。\r")
                       .arg(kMaxMergePages);
    const QString line = QString::number(data.RowLines[static_cast<std::size_t>(row)]);
    // Null means that no copies column was read, so the message has no value to quote.
    if (value.isNull())
        return text + QStringLiteral("%1%2行目で%3ページを超えます。")
                          .arg(placeOf(data), line, QString::number(kMaxMergePages));
    return text +
           QStringLiteral("%1%2行目の枚数「%3」で%4ページを超えます。")
               .arg(placeOf(data), line, MessageValue(value), QString::number(kMaxMergePages));
}

// A whole number of ASCII or full-width digits; -1 for anything else, -2 for one of more digits
// than any run can print.
qint64 wholeNumber(const QString& text) {
    if (text.isEmpty()) return -1;
    qint64 n = 0;
    for (const QChar c : text) {
        int digit = -1;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digit = c.unicode() - '0';
        else if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19)
            digit = c.unicode() - 0xFF10;
        if (digit < 0) return -1;
        n = n * 10 + digit;
        // Tested after each digit, so n stays far below overflow and an accepted number fits an
        // int.
        if (n > 999'999'999) return -2;
    }
    return n;
}

}  // namespace

// With ten cells and a sheet per person, rows of 12 and 3 copies take 2 and 1 sheets, so m_starts
// becomes 0, 2, 3.
MergeCells::MergeCells(const MergeRun& run, const SheetLayout& sheet)
    : m_run(run), m_cells(cellsOf(sheet)), m_perSheet(run.perPerson == MergeRun::PerPerson::Sheet) {
    const int rows = std::max(0, run.rowCount());
    m_starts.reserve(static_cast<std::size_t>(rows) + 1);
    qint64 units = 0;
    for (int i = 0; i < rows; ++i) {
        m_starts.push_back(units);
        const qint64 cards = cardsOf(run.firstRow + i);
        units += m_perSheet ? sheetsFor(cards, m_cells) : cards;
    }
    m_starts.push_back(units);
    const qint64 pages = m_perSheet ? units : sheetsFor(units, m_cells);
    // A negative pageLimit means no limit. The limit shortens only m_pages; m_starts still covers
    // the whole run.
    m_pages = static_cast<int>(std::min<qint64>(pages, run.pageLimit >= 0 ? run.pageLimit : pages));
}

// Copies are indexed by table row, not by position in the run; a row without an entry gets one
// card.
qint64 MergeCells::cardsOf(int row) const {
    const std::vector<int>& copies = m_run.copies;
    qint64 cards = row >= 0 && static_cast<std::size_t>(row) < copies.size()
                       ? copies[static_cast<std::size_t>(row)]
                       : 1;
    if (row == m_run.firstRow) cards -= m_run.firstRowSkipped;
    return std::max<qint64>(0, cards);
}

// Takes the last row starting at or before the unit. A row without units shares its start with the
// next and is passed over: with starts 0, 0, 3, unit 0 belongs to the second row.
int MergeCells::rowOfUnit(qint64 unit) const {
    const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), unit);
    return static_cast<int>(after - m_starts.begin()) - 1;
}

qint64 MergeCells::cardCount() const {
    const qint64 cells = static_cast<qint64>(m_pages) * m_cells;
    // A sheet per person fills every cell, so 12 copies on ten cells print 20 cards.
    return m_perSheet ? cells : std::min(m_starts.back(), cells);
}

MergeCells::Cell MergeCells::at(int page, int cell) const {
    if (page < 0 || page >= m_pages || cell < 0 || cell >= m_cells) return {};
    const qint64 card = static_cast<qint64>(page) * m_cells + cell;
    const qint64 unit = m_perSheet ? page : card;
    // Only the cells after the run's last card stay empty, which lets a caller stop at the first
    // empty one.
    if (unit >= m_starts.back()) return {};
    return {m_run.firstRow + rowOfUnit(unit), m_run.firstCard + card};
}

qint64 MergeCells::firstCardOf(int row) const {
    if (row <= m_run.firstRow) return m_run.firstCard;
    if (row > m_run.lastRow) return m_run.firstCard + cardCount();
    const qint64 unit = m_starts[static_cast<std::size_t>(row - m_run.firstRow)];
    return m_run.firstCard + (m_perSheet ? unit * m_cells : unit);
}

qint64 MergeCells::lastCardOf(int row) const {
    if (row < m_run.firstRow || row > m_run.lastRow) return firstCardOf(row);
    const std::size_t i = static_cast<std::size_t>(row - m_run.firstRow);
    // A row without cards has no last card, so it gets the number its first would have.
    if (m_starts[i + 1] == m_starts[i]) return firstCardOf(row);
    const qint64 end = m_perSheet ? m_starts[i + 1] * m_cells : m_starts[i + 1];
    return m_run.firstCard + end - 1;
}

MergeRun MergeCells::pageRun(int page) const {
    MergeRun one = m_run;
    if (page < 0 || page >= m_pages) {
        one.lastRow = one.firstRow - 1;
        return one;
    }
    const qint64 first = m_perSheet ? page : static_cast<qint64>(page) * m_cells;
    const qint64 last = m_perSheet ? page : std::min(m_starts.back(), first + m_cells) - 1;
    const int i = rowOfUnit(first);
    // What the page's first row already printed on earlier pages: 25 copies on ten cells leave 20
    // skipped and 5 to print on page 2.
    const qint64 skippedUnits = first - m_starts[static_cast<std::size_t>(i)];
    one.firstRow = m_run.firstRow + i;
    one.lastRow = m_run.firstRow + rowOfUnit(last);
    one.firstRowSkipped = static_cast<int>((i == 0 ? m_run.firstRowSkipped : 0) +
                                           (m_perSheet ? skippedUnits * m_cells : skippedUnits));
    one.firstCard = m_run.firstCard + static_cast<qint64>(page) * m_cells;
    // The last row may have copies left for later pages; the limit keeps them off this one.
    one.pageLimit = 1;
    return one;
}

std::optional<QString> ReadMergeCopies(MergeRun& run, const MergeData& data, const QString& column,
                                       const SheetLayout& sheet) {
    const int cells = cellsOf(sheet);
    const bool perSheet = run.perPerson == MergeRun::PerPerson::Sheet;
    int index = -1;
    if (!column.isEmpty()) {
        index = data.columnIndex(column);
        if (index < 0)
            return QStringLiteral("差し込みデータに枚数の列「%1」がありません。\r%2%3行目")
                .arg(MessageValue(column), placeOf(data), QString::number(data.HeaderLine));
    }
    std::vector<int> copies;
    // Sized for the whole table because cardsOf looks up by table row; rows outside the run stay
    // at 1 unchecked.
    if (index >= 0) copies.assign(static_cast<std::size_t>(data.rowCount()), 1);
    // Counted in cards with a cell per person, in sheets with a sheet per person.
    const qint64 most = perSheet ? kMaxMergePages : static_cast<qint64>(kMaxMergePages) * cells;
    qint64 units = 0;
    const int last = std::min(run.lastRow, data.rowCount() - 1);
    for (int row = std::max(0, run.firstRow); row <= last; ++row) {
        qint64 cards = 1;
        QString value;
        if (index >= 0) {
            value = data.Rows[static_cast<std::size_t>(row)].value(index).trimmed();
            cards = wholeNumber(value);
            const QString where =
                QStringLiteral("\r%1%2行目、%3列目「%4」")
                    .arg(placeOf(data),
                         QString::number(data.RowLines[static_cast<std::size_t>(row)]),
                         QString::number(index + 1), MessageValue(column));
            // Tested first, since wholeNumber also gives -1 for an empty text.
            if (value.isEmpty())
                return QStringLiteral("枚数が空です（1以上の整数を書きます）。") + where;
            if (cards == -1 || cards == 0)
                return QStringLiteral("枚数「%1」は1以上の整数ではありません。")
                           .arg(MessageValue(value)) +
                       where;
            if (cards == -2) return tooManyPages(data, row, value);
            copies[static_cast<std::size_t>(row)] = static_cast<int>(cards);
        }
        units += perSheet ? sheetsFor(cards, cells) : cards;
        // Checked row by row, so the message names the row that crosses the limit.
        if (units > most) return tooManyPages(data, row, value);
    }
    run.copies = std::move(copies);
    return std::nullopt;
}
