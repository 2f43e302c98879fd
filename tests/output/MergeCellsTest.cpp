// Where the cards of a merge go: the rows of each page's cells with the copies each row asks for,
// the numbers of the cards, the pages one by one, and the copies read from a column.
#include "document/MergeData.h"
#include "output/MergeCells.h"
#include "output/SheetLayout.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using PerPerson = MergeRun::PerPerson;

// The rows of a page's cells, "-" for an empty cell: "0 0 0 1 1 1 1 1 1 1".
QString rowsOn(const MergeCells& cells, int page, int count) {
    // Joins the row numbers of the first count cells of a page into one string, so a whole page is
    // compared at once and a failure shows the full sequence.
    QStringList rows;
    for (int cell = 0; cell < count; ++cell) {
        const int row = cells.at(page, cell).row;
        // Row 0 is a real row, so only a negative number marks an empty cell.
        rows.append(row < 0 ? QStringLiteral("-") : QString::number(row));
    }
    return rows.join(' ');
}

// Each case is checked through four views that must agree: the table of cells, the page count
// taken from the run, the run cut down to a single page, and the first and last card of a row.
TEST(MergeCells, CopiesFillCellsOrWholeSheetsAndTheCardsAreNumberedOnFromPageToPage) {
    // The literal 10 in the loops below is this sheet's cell count, so another layout would need
    // other numbers there and in the expected pages.
    const SheetLayout sheet = SheetLayoutOf(3);  // 2 x 5 cells
    // Indexed by the row of the table, not by the position within the run: in the range case,
    // which starts at row 1, that row still gets 12 cards.
    const std::vector<int> copies = {3, 12, 1};
    const struct {
        const char* name;
        MergeRun run;
        QStringList pages;
        // Counts printed cards, not cells: 3 + 12 + 1 = 16 fill two pages with four cells left
        // empty. With a sheet per person, 3, 12 and 1 copies round up to 1, 2 and 1 sheets, which
        // makes 40 cards.
        qint64 cards;
        std::vector<std::pair<qint64, qint64>> firstAndLast;  // card of rows 0, 1, 2
    } cases[] = {
        {"a cell per person",
         {PerPerson::Cell, 0, 2},
         {"0 0 0 1 1 1 1 1 1 1", "1 1 1 1 1 2 - - - -"},
         16,
         {{0, 2}, {3, 14}, {15, 15}}},
        {"a sheet per person: as many whole sheets as hold the cards",
         {PerPerson::Sheet, 0, 2},
         {"0 0 0 0 0 0 0 0 0 0", "1 1 1 1 1 1 1 1 1 1", "1 1 1 1 1 1 1 1 1 1",
          "2 2 2 2 2 2 2 2 2 2"},
         40,
         {{0, 9}, {10, 29}, {30, 39}}},
        {"a range",
         {PerPerson::Cell, 1, 2},
         {"1 1 1 1 1 1 1 1 1 1", "1 1 2 - - - - - - -"},
         13,
         // before the range: as its first card; after it: the card after its last
         {{0, 0}, {0, 11}, {12, 12}}},
        {"without copies", {PerPerson::Cell, 0, 2}, {"0 1 2 - - - - - - -"}, 3, {}},
        {"without copies, a sheet per person",
         {PerPerson::Sheet, 1, 2},
         {"1 1 1 1 1 1 1 1 1 1", "2 2 2 2 2 2 2 2 2 2"},
         20,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MergeRun run = c.run;
        // The start of the case's name decides whether it gets copies, so renaming a case can
        // change what it tests.
        if (QByteArray(c.name).startsWith("without"))
            run.copies.clear();
        else
            run.copies = copies;
        const MergeCells cells(run, sheet);
        // Stops here on a mismatch, because the loop below uses the expected page count to index
        // both the pages and the cells.
        ASSERT_EQ(cells.pageCount(), c.pages.size());
        EXPECT_EQ(MergePageCount(run, sheet), c.pages.size());
        EXPECT_EQ(cells.cardCount(), c.cards);
        for (int page = 0; page < c.pages.size(); ++page) {
            EXPECT_EQ(rowsOn(cells, page, 10), c.pages[page]) << page;
            // Every card printed has the number of its place in the job.
            for (int cell = 0; cell < 10; ++cell) {
                if (cells.at(page, cell).row >= 0) {
                    // This holds because empty cells come only after the last card: cell 3 of page
                    // 1 is card 13, whoever's card it is.
                    EXPECT_EQ(cells.at(page, cell).card, page * 10 + cell);
                }
            }
            // The page alone, as the print preview draws it: the same rows and numbers.
            const MergeRun one = MergePageRun(run, sheet, page);
            // The single page is page 0 of its own run, yet its cards keep their numbers in the
            // whole job. Page 1 of the first case therefore still starts at card 10.
            const MergeCells alone(one, sheet);
            ASSERT_EQ(alone.pageCount(), 1) << page;
            for (int cell = 0; cell < 10; ++cell) {
                EXPECT_EQ(alone.at(0, cell).row, cells.at(page, cell).row) << page << ' ' << cell;
                EXPECT_EQ(alone.at(0, cell).card, cells.at(page, cell).card) << page << ' ' << cell;
            }
            // It holds the rows its cells show.
            std::set<int> shown;
            // The set collapses repeated rows: the page "1 1 1 1 1 2 - - - -" gives rows 1 and 2.
            for (int cell = 0; cell < 10; ++cell)
                if (cells.at(page, cell).row >= 0) shown.insert(cells.at(page, cell).row);
            // For that page the count must be 2. A run still starting at row 0 would count 3 even
            // if its cells looked right.
            EXPECT_EQ(one.rowCount(), static_cast<int>(shown.size())) << page;
        }
        // Asking for the page after the last one gives empty cells, and cutting out a page on
        // either side of the job gives a run without rows.
        EXPECT_EQ(rowsOn(cells, static_cast<int>(c.pages.size()), 10), "- - - - - - - - - -");
        EXPECT_EQ(MergePageRun(run, sheet, static_cast<int>(c.pages.size())).rowCount(), 0);
        EXPECT_EQ(MergePageRun(run, sheet, -1).rowCount(), 0);
        // Cases with an empty list skip this check.
        for (std::size_t row = 0; row < c.firstAndLast.size(); ++row) {
            EXPECT_EQ(cells.firstCardOf(static_cast<int>(row)), c.firstAndLast[row].first) << row;
            EXPECT_EQ(cells.lastCardOf(static_cast<int>(row)), c.firstAndLast[row].second) << row;
        }
    }
}

// A table whose column 枚数 holds good and bad values, each row tried alone.
MergeData copiesTable() {
    MergeData data;
    data.FileName = QStringLiteral("people.csv");
    data.Columns = QStringList{QStringLiteral("氏名"), QStringLiteral("枚数")};
    // The cases below refer to these values by index, so a value inserted in the middle would
    // shift their rows and the line numbers in their messages.
    const char* values[] = {"3",   "",       "0", "-2",          "abc",    "１２", " 7 ",
                            "2.5", "100000", "1", "99999999999", "100001", "10000"};
    for (const char* v : values) {
        data.Rows.push_back({QStringLiteral("名前"), QString::fromUtf8(v)});
        data.RowLines.push_back(static_cast<int>(data.Rows.size()) + 1);
    }
    return data;
}

TEST(MergeCells, CopiesFromAColumnOrTheMessageNamingTheRow) {
    const MergeData data = copiesTable();
    const SheetLayout sheet = SheetLayoutOf(3);
    // First part of the messages about the page limit; what follows the line break names the row
    // that passes it.
    const QString limit =
        QStringLiteral("印刷するページが多すぎます（1回の印刷は10000ページまで）。\r");
    const struct {
        const char* name;
        MergeRun run;
        const char* column;
        int pages;  // when the copies are read
        QString message;
    } cases[] = {
        {"three", {PerPerson::Cell, 0, 0}, "枚数", 1, {}},
        {"full-width digits", {PerPerson::Cell, 5, 5}, "枚数", 2, {}},
        {"blanks around", {PerPerson::Sheet, 6, 6}, "枚数", 1, {}},
        {"no column: one card each", {PerPerson::Cell, 0, 12}, "", 2, {}},
        {"empty",
         {PerPerson::Cell, 0, 1},
         "枚数",
         0,
         QStringLiteral(
             "枚数が空です（1以上の整数を書きます）。\rpeople.csv：3行目、2列目「枚数」")},
        {"zero",
         {PerPerson::Cell, 2, 2},
         "枚数",
         0,
         QStringLiteral(
             "枚数「0」は1以上の整数ではありません。\rpeople.csv：4行目、2列目「枚数」")},
        {"negative",
         {PerPerson::Sheet, 3, 3},
         "枚数",
         0,
         QStringLiteral(
             "枚数「-2」は1以上の整数ではありません。\rpeople.csv：5行目、2列目「枚数」")},
        {"not a number",
         {PerPerson::Cell, 4, 4},
         "枚数",
         0,
         QStringLiteral(
             "枚数「abc」は1以上の整数ではありません。\rpeople.csv：6行目、2列目「枚数」")},
        {"a fraction",
         {PerPerson::Cell, 7, 7},
         "枚数",
         0,
         QStringLiteral(
             "枚数「2.5」は1以上の整数ではありません。\rpeople.csv：9行目、2列目「枚数」")},
        {"exactly the most pages", {PerPerson::Cell, 8, 8}, "枚数", 10000, {}},
        {"one card beyond them",
         {PerPerson::Cell, 11, 11},
         "枚数",
         0,
         limit + QStringLiteral("people.csv：13行目の枚数「100001」で10000ページを超えます。")},
        {"the row that passes the limit is named",
         {PerPerson::Cell, 8, 9},
         "枚数",
         0,
         limit + QStringLiteral("people.csv：11行目の枚数「1」で10000ページを超えます。")},
        {"more digits than any run",
         {PerPerson::Cell, 10, 10},
         "枚数",
         0,
         limit +
             QStringLiteral("people.csv：12行目の枚数「99999999999」で10000ページを超えます。")},
        {"a sheet per person: sheets count", {PerPerson::Sheet, 12, 12}, "枚数", 1000, {}},
        {"a sheet per person beyond the most pages", {PerPerson::Sheet, 8, 8}, "枚数", 10000, {}},
        {"a sheet per person beyond the most pages",
         {PerPerson::Sheet, 8, 9},
         "枚数",
         0,
         limit + QStringLiteral("people.csv：11行目の枚数「1」で10000ページを超えます。")},
        {"a column the table lacks",
         {PerPerson::Cell, 0, 0},
         "部数",
         0,
         QStringLiteral("差し込みデータに枚数の列「部数」がありません。\rpeople.csv：1行目")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case starts without copies, which the check after a failed read
        // relies on.
        MergeRun run = c.run;
        const std::optional<QString> message =
            ReadMergeCopies(run, data, QString::fromUtf8(c.column), sheet);
        // Success becomes an empty string, so one comparison covers both outcomes: an unexpected
        // message fails a good case, and a missing one fails a bad case.
        EXPECT_EQ(message.value_or(QString()), c.message);
        if (message) {
            EXPECT_TRUE(run.copies.empty());  // left as it was
            continue;
        }
        // Twelve copies take 2 pages of 10 cells. 100000 copies take exactly 10000 pages, so a
        // single further card would need page 10001.
        EXPECT_EQ(MergePageCount(run, sheet), c.pages);
    }

    // A workbook's sheet is named, and a missing column points at the row of the column names.
    MergeData book = data;
    book.FileName = QStringLiteral("people.xlsx");
    book.Sheet = QStringLiteral("社員");
    book.HeaderLine = 3;
    MergeRun empty(PerPerson::Cell, 1, 1);
    EXPECT_EQ(ReadMergeCopies(empty, book, QStringLiteral("枚数"), sheet),
              QStringLiteral(
                  "枚数が空です（1以上の整数を書きます）。\rpeople.xlsx：シート「社員」、3行目、"
                  "2列目「枚数」"));
    MergeRun missing(PerPerson::Cell, 0, 0);
    EXPECT_EQ(
        ReadMergeCopies(missing, book, QStringLiteral("部数"), sheet),
        QStringLiteral(
            "差し込みデータに枚数の列「部数」がありません。\rpeople.xlsx：シート「社員」、3行目"));

    // Without a column, a sheet per row also stops at the most pages, naming the row.
    MergeData many;
    many.FileName = QStringLiteral("all.csv");
    many.Columns = QStringList{QStringLiteral("氏名")};
    for (int i = 0; i < kMaxMergePages + 1; ++i) {
        many.Rows.push_back({QStringLiteral("名前")});
        many.RowLines.push_back(i + 2);
    }
    MergeRun run(PerPerson::Sheet, 0, many.rowCount() - 1);
    EXPECT_EQ(ReadMergeCopies(run, many, QString(), sheet),
              limit + QStringLiteral("all.csv：10002行目で10000ページを超えます。"));
    // The same rows fit when they share sheets: 10001 cards at 10 to a page make 1001 pages.
    run.perPerson = PerPerson::Cell;
    EXPECT_EQ(ReadMergeCopies(run, many, QString(), sheet), std::nullopt);
    EXPECT_EQ(MergePageCount(run, sheet), 1001);
}

}  // namespace
