/*
 * Checks how window positions are written to and read from a CP932 text file. PositionBytes and
 * WritePositions ask a WindowPlacement for the screen size and the window positions;
 * ApplyPositions and ReadPositions go the other way and move the windows in a fixed order, setting
 * up the item editor's working item partway through. RecordingWindows stands in for the real
 * windows and keeps both the current positions and the list of moves, so the tests can check the
 * result as well as the order.
 */
#include "files/PositionFile.h"

#include "support/Fifo.h"
#include "text/Cp932Codec.h"

#include "support/GTestPrinters.h"
#include "support/ScriptedPrompter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// The order in which the moves are expected, not just a list of the windows: the tests compare the
// k-th recorded move with the k-th entry.
constexpr PlacedWindow kAll[] = {
    PlacedWindow::tavrin,     PlacedWindow::editmoji, PlacedWindow::file,
    PlacedWindow::AscIn,      PlacedWindow::MojKan,   PlacedWindow::PrinterPos,
    PlacedWindow::SeetSelect, PlacedWindow::Sel_File, PlacedWindow::palet};

// Windows that start at their first placements and record every move, with the item editor's
// working font at the time of the move.
class RecordingWindows : public WindowPlacement {
public:
    // Only a reference to the item is kept, so the item must outlive this object. It also lets
    // moveWindow see the font as it stands at that moment.
    explicit RecordingWindows(const CardItem& workItem) : m_workItem(workItem) {
        for (PlacedWindow w : kAll) m_at[w] = FirstPlacement(w);
    }
    struct Move {
        PlacedWindow window;
        TwipsPoint to;
        QString workFont;
    };

    TwipsPoint windowPosition(PlacedWindow w) override { return m_at[w]; }
    void moveWindow(PlacedWindow w, TwipsPoint p) override {
        m_at[w] = p;
        m_moves.push_back({w, p, m_workItem.FontName});
    }
    TwipsPoint screenSize() override { return {15360, 11520}; }

    std::map<PlacedWindow, TwipsPoint> m_at;
    std::vector<Move> m_moves;

private:
    const CardItem& m_workItem;
};

// One zoned line: a blank, `left`, `gap` blanks, `top`, a blank.
QString pair(const char* left, int gap, const char* top) {
    // `left` and `gap` together take 14 characters, as in 864 with 11 blanks or 15360 with 9, so
    // `top` starts in the 16th column of the line.
    return QStringLiteral(" %1%2%3 \r\n").arg(left, QString(gap, ' '), top);
}

// The header, the screen size, ten window lines and a closing pair of zeros. There are nine
// windows for the ten lines: the second window line, here a repeat of the first, belongs to none
// that is moved.
const QString kFirstPlacementsFile =
    QStringLiteral("タヴリンPOS\r\n") + pair("15360", 9, "11520") + pair("864", 11, "1644") +
    pair("864", 11, "1644") + pair("876", 11, "2268") + pair("1008", 10, "2184") +
    pair("900", 11, "2604") + pair("876", 11, "2628") + pair("852", 11, "1992") +
    pair("876", 11, "2016") + pair("852", 11, "2028") + pair("6504", 10, "1368") +
    pair("0", 13, "0");

TEST(PositionFile, WritesThirteenZonedLines) {
    CardItem work;
    RecordingWindows windows(work);
    EXPECT_EQ(Cp932Codec::decode(PositionBytes(windows)), kFirstPlacementsFile);
}

TEST(PositionFile, PlacesEveryWindowInOrderAndPrimesTheEditorBeforeTheSpacingDialog) {
    CardItem work;
    work.FontName = "before";
    RecordingWindows windows(work);
    // Stored on a larger screen, partly off the present one; line 2 is not consulted.
    QString text = QStringLiteral("タヴリンPOS\r\n 1 2 \r\n");
    for (int i = 0; i < 10; ++i)
        text += QStringLiteral(" %1 %2 \r\n").arg(20000 + i * 100).arg(-300 + i);
    text += " 0 0 \r\n";
    ScriptedPrompter prompter;
    ApplyPositions(Cp932Codec::encode(text), windows, work, "IPAexMincho", prompter);
    EXPECT_TRUE(prompter.messages().empty());
    ASSERT_EQ(windows.m_moves.size(), 9u);
    const int lineOf[] = {0, 2, 3, 4, 5, 6, 7, 8, 9};  // line 4 (index 1) is skipped
    // For k = 4 the line index is 5, so MojKan goes to 20500, -295. The positions arrive unclamped
    // although the screen is 15360 wide. The working font changes between the fourth and the fifth
    // move.
    for (std::size_t k = 0; k < 9; ++k) {
        EXPECT_EQ(windows.m_moves[k].window, kAll[k]);
        EXPECT_EQ(windows.m_moves[k].to,
                  (TwipsPoint{20000.0 + lineOf[k] * 100, -300.0 + lineOf[k]}));
        EXPECT_EQ(windows.m_moves[k].workFont, k < 4 ? "before" : "IPAexMincho") << k;
    }
    EXPECT_EQ(work.FontSize, Cell::integer(10));
    EXPECT_EQ(work.X, Cell::integer(0));
    EXPECT_EQ(work.Y, Cell::integer(0));
}

TEST(PositionFile, AWrongHeaderPlacesNothing) {
    for (const char* header : {"タヴリンPOS2", "Tavrin POS", ""}) {
        CardItem work;
        RecordingWindows windows(work);
        ScriptedPrompter prompter;
        ApplyPositions(Cp932Codec::encode(QString::fromUtf8(header) + "\r\n 1 2 \r\n 3 4 \r\n"),
                       windows, work, "font", prompter);
        EXPECT_EQ(prompter.texts(), QStringList({"Tavrin.Posが不正です。"})) << header;
        EXPECT_TRUE(windows.m_moves.empty());
        // The header is checked before anything is touched, so the working item is not set up
        // either.
        EXPECT_TRUE(work.FontName.isEmpty());
    }
}

TEST(PositionFile, LinesThatFailToReadRepeatTheLineBefore) {
    CardItem work;
    RecordingWindows windows(work);
    ScriptedPrompter prompter;
    // Ends after editmoji's left edge; a text where a number belongs counts 0.
    ApplyPositions(Cp932Codec::encode(u"タヴリンPOS\r\n 100 200 \r\n abc, 300 \r\n 7 8 \r\n 500"),
                   windows, work, "font", prompter);
    EXPECT_TRUE(prompter.messages().empty());
    ASSERT_EQ(windows.m_moves.size(), 9u);
    EXPECT_EQ(windows.m_moves[0].to, (TwipsPoint{0, 300}));
    // The skipped line still counts as the line before: its 7 8 is read, 500 then replaces the
    // left edge, and the missing top edge stays 8. The windows after editmoji find nothing more
    // and repeat 500, 8.
    for (std::size_t k = 1; k < 9; ++k) EXPECT_EQ(windows.m_moves[k].to, (TwipsPoint{500, 8})) << k;
}

TEST(PositionFile, MissingFileIsSilentAndAWrittenFileReadsBack) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Tavrin.Pos");
    CardItem work;
    RecordingWindows windows(work);
    ScriptedPrompter prompter;
    ReadPositions(path, windows, work, "font", prompter);
    EXPECT_TRUE(windows.m_moves.empty());
    EXPECT_TRUE(prompter.messages().empty());

    // Set directly, without a recorded move. A fraction and a negative edge must both survive the
    // way through the file.
    windows.m_at[PlacedWindow::palet] = {12.5, -40};
    ASSERT_TRUE(WritePositions(path, windows));
    RecordingWindows fresh(work);
    ReadPositions(path, fresh, work, "font", prompter);
    EXPECT_TRUE(prompter.messages().empty());
    EXPECT_EQ(fresh.m_at, windows.m_at);

    EXPECT_FALSE(WritePositions(dir.filePath("no/folder/Tavrin.Pos"), windows));
}

TEST(PositionFile, AFifoIsReadAsNoFileWithoutWaiting) {
    QTemporaryDir dir;
    const Fifo fifo(dir.filePath("Tavrin.Pos"));
    ASSERT_TRUE(fifo.made());
    CardItem work;
    RecordingWindows windows(work);
    ScriptedPrompter prompter;
    // Opening a FIFO to read normally waits for a writer, which would hang the start of the
    // program here.
    EXPECT_FALSE(
        fifo.blocksOn([&] { ReadPositions(fifo.path(), windows, work, "font", prompter); }));
    EXPECT_TRUE(windows.m_moves.empty());
    EXPECT_TRUE(prompter.messages().empty());
}

}  // namespace
