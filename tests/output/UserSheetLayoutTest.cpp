// A user's sheet as the sheet layout every part of the program reads, and the checks that keep
// a sheet printable.
#include "output/SheetLayout.h"
#include "output/UserSheetLayout.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

namespace {

// Checks how a user-defined label sheet becomes a SheetLayout and which sheets are refused. The
// helper here builds a UserSheet from bare numbers, and the tests pass it to SheetLayoutOf, to
// CheckUserSheet or to both. Cell positions are then read through CellOriginX and CellOriginY,
// either against hand-worked millimetres or against a built-in type. A refused sheet yields a
// problem holding the fields concerned and the message for the user, while an accepted one yields
// an empty result.
UserSheet sheetOf(int cardWidth, int cardHeight, int columns, int rows, int marginLeft,
                  int marginTop, int pitchX, int pitchY,
                  UserSheet::Marks marks = UserSheet::Marks::None,
                  UserSheet::Paper paper = UserSheet::Paper::A4) {
    UserSheet s;
    // A blank name is itself refused, so every sheet gets one here and a test of the measurements
    // cannot fail over the name.
    s.Name = QStringLiteral("用紙");
    s.PaperSize = paper;
    s.CardWidth = cardWidth;
    s.CardHeight = cardHeight;
    s.Columns = columns;
    s.Rows = rows;
    s.MarginLeft = marginLeft;
    s.MarginTop = marginTop;
    // A pitch runs from one card's edge to the same edge of the next card, so it includes the gap:
    // cards 86 wide at a pitch of 94 stand 8 mm apart.
    s.PitchX = pitchX;
    s.PitchY = pitchY;
    s.PrintedMarks = marks;
    return s;
}

// An origin is margin + index × pitch + printer offset. For the eight-card sheet, the last column
// is 11 + 1 × 97 + 2.5 = 110.5 and the last row is 20 + 3 × 67 − 1.5 = 219.5. The letter sheet has
// a single column, so its horizontal pitch of 0 is never used.
TEST(UserSheetLayout, CellOriginsFollowMarginsAndPitches) {
    struct Case {
        const char* name;
        UserSheet sheet;
        PrinterOffset offset;
        // Origins of the first and the last cell, and the page, in mm.
        std::array<double, 2> first, last;
        std::array<int, 2> page;
    };
    const Case cases[] = {
        {"91 x 55, ten to an A4 sheet",
         sheetOf(91, 55, 2, 5, 14, 11, 91, 55),
         {},
         {14, 11},
         {105, 231},
         {210, 297}},
        {"86 x 54 with gaps",
         sheetOf(86, 54, 2, 5, 15, 13, 94, 54),
         {},
         {15, 13},
         {109, 229},
         {210, 297}},
        // The offset's halves stay on every cell.
        {"eight with gaps, the offset added",
         sheetOf(91, 55, 2, 4, 11, 20, 97, 67),
         {2.5, -1.5},
         {13.5, 18.5},
         {110.5, 219.5},
         {210, 297}},
        {"three columns on B5",
         sheetOf(55, 50, 3, 4, 6, 30, 57, 52, UserSheet::Marks::None, UserSheet::Paper::B5),
         {},
         {6, 30},
         {120, 186},
         {182, 257}},
        {"one column on letter",
         sheetOf(90, 50, 1, 5, 60, 10, 0, 52, UserSheet::Marks::None, UserSheet::Paper::Letter),
         {},
         {60, 10},
         {60, 218},
         {216, 279}},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(CheckUserSheet(c.sheet)) << c.name;
        const SheetLayout l = SheetLayoutOf(c.sheet);
        EXPECT_EQ(l.CellWidth, c.sheet.CardWidth) << c.name;
        EXPECT_EQ(l.CellHeight, c.sheet.CardHeight) << c.name;
        EXPECT_EQ(l.Columns, c.sheet.Columns) << c.name;
        EXPECT_EQ(l.Rows, c.sheet.Rows) << c.name;
        EXPECT_EQ((std::array<int, 2>{l.PageWidth, l.PageHeight}), c.page) << c.name;
        // The doubles are compared exactly, which holds because whole and half millimetres have
        // exact binary forms; an offset such as 0.1 might need a tolerance. The extra parentheses
        // keep the commas inside the braces from splitting the macro's arguments.
        EXPECT_EQ((std::array<double, 2>{CellOriginX(l, 0, c.offset), CellOriginY(l, 0, c.offset)}),
                  c.first)
            << c.name;
        EXPECT_EQ((std::array<double, 2>{CellOriginX(l, l.Columns - 1, c.offset),
                                         CellOriginY(l, l.Rows - 1, c.offset)}),
                  c.last)
            << c.name;
    }
}

TEST(UserSheetLayout, TheMarksBecomeTheSheetFlagsOfTheBuiltInTypes) {
    struct Case {
        UserSheet::Marks marks;
        int sameAsType;  // the built-in type with those decorations
    };
    for (const Case c :
         {Case{UserSheet::Marks::None, 6}, Case{UserSheet::Marks::FrameLines, 3},
          Case{UserSheet::Marks::CutMarksBlack, 4}, Case{UserSheet::Marks::CutMarksYellow, 5}}) {
        // Only the marks differ between the cases, and only SheetFlags is compared, so the
        // measurements of the built-in types do not matter here.
        const UserSheet s = sheetOf(91, 55, 2, 5, 14, 11, 91, 55, c.marks);
        EXPECT_EQ(SheetLayoutOf(s).SheetFlags, SheetLayoutOf(c.sameAsType).SheetFlags)
            << c.sameAsType;
    }
}

// A user's sheet with the numbers of type 6 is type 6: the same layout, so every cell comes
// out where type 6 puts it, whatever the offset.
TEST(UserSheetLayout, ASheetLikeTypeSixIsTypeSix) {
    // The pitches equal the card size, 90 and 55, so the resulting layout has no gaps.
    const SheetLayout user = SheetLayoutOf(sheetOf(90, 55, 2, 5, 15, 7, 90, 55));
    const SheetLayout six = SheetLayoutOf(6);
    EXPECT_EQ(user, six);
    for (const PrinterOffset offset : {PrinterOffset{}, PrinterOffset{-4.5, 1.5}}) {
        for (int col = 0; col < six.Columns; ++col)
            EXPECT_EQ(CellOriginX(user, col, offset), CellOriginX(six, col, offset));
        for (int row = 0; row < six.Rows; ++row)
            EXPECT_EQ(CellOriginY(user, row, offset), CellOriginY(six, row, offset));
    }
}

// Every built-in type, written as a user's sheet, passes the checks: they are no stricter than
// the papers the program always printed on.
TEST(UserSheetLayout, EveryBuiltInTypePassesTheChecks) {
    for (int type = kFirstSheetType; type <= kLastSheetType; ++type) {
        const SheetLayout l = SheetLayoutOf(type);
        // A layout stores gaps where a user's sheet stores pitches, so each pitch is rebuilt as
        // cell size plus gap.
        const UserSheet s = sheetOf(l.CellWidth, l.CellHeight, l.Columns, l.Rows, l.MarginLeft,
                                    l.MarginTop, l.CellWidth + l.GapX, l.CellHeight + l.GapY);
        const auto problem = CheckUserSheet(s);
        // The streamed message is evaluated only when the expectation fails, that is when a
        // problem exists, so an empty result is never dereferenced.
        EXPECT_FALSE(problem) << type << " " << problem->message.toStdString();
    }
}

TEST(UserSheetLayout, ChecksSayWhichValueIsWrongAndWhy) {
    struct Case {
        const char* name;
        void (*change)(UserSheet&);
        QStringList fields;
        const char* message;
    };
    // Some changes break several rules at once, and the expected message fixes which is reported.
    // A width of 94 also exceeds the pitch of 91, yet the size limit is named; a vertical pitch of
    // 0 is reported as below 1 rather than as an overlap.
    const Case cases[] = {
        {"no name",
         [](UserSheet& s) { s.Name = QStringLiteral("　 "); },
         {"Name"},
         "シートの名前を入れてください。"},
        {"card width 0",
         [](UserSheet& s) { s.CardWidth = 0; },
         {"CardWidth"},
         "カードの幅（0）は1以上にしてください。"},
        {"no rows",
         [](UserSheet& s) { s.Rows = -2; },
         {"Rows"},
         "縦の枚数（-2）は1以上にしてください。"},
        {"pitch 0",
         [](UserSheet& s) { s.PitchY = 0; },
         {"PitchY"},
         "縦のピッチ（0）は1以上にしてください。"},
        {"a card wider than the windows show",
         [](UserSheet& s) { s.CardWidth = 94; },
         {"CardWidth"},
         "カードの幅（94 mm）は93 mm以下にしてください。画面に表示できる大きさです。"},
        {"a portrait card",
         [](UserSheet& s) { std::swap(s.CardWidth, s.CardHeight); },
         {"CardHeight"},
         "カードの高さ（91 mm）は56 mm以下にしてください。画面に表示できる大きさです。"},
        {"overlapping columns",
         [](UserSheet& s) { s.PitchX = 90; },
         {"PitchX", "CardWidth"},
         "横のピッチ（90 mm）がカードの幅（91 mm）より小さいので、となりのカードと重なります。"},
        {"overlapping rows",
         [](UserSheet& s) { s.CardHeight = 56; },
         {"PitchY", "CardHeight"},
         "縦のピッチ（55 mm）がカードの高さ（56 mm）より小さいので、上下のカードと重なります。"},
        {"negative margin",
         [](UserSheet& s) { s.MarginTop = -1; },
         {"MarginTop"},
         "上の余白（-1 mm）が0より小さいので、カードが用紙の上にはみ出します。"},
        {"off the right edge",
         [](UserSheet& s) { s.MarginLeft = 29; },
         {"MarginLeft", "Columns", "PitchX", "CardWidth"},
         "右端のカードが用紙からはみ出します：左の余白 29 ＋ 横のピッチ 91 × 1 ＋ カードの幅 91 ＝ "
         "211 mm、用紙の幅は 210 mmです。"},
        {"off the bottom of B5",
         [](UserSheet& s) {
             s.PaperSize = UserSheet::Paper::B5;
             // Two columns of 91 fill B5's 182 mm exactly from a margin of 0, which leaves the
             // bottom edge as the only fault: 11 + 55 × 4 + 55 = 286 against 257.
             s.MarginLeft = 0;
         },
         {"MarginTop", "Rows", "PitchY", "CardHeight"},
         "下端のカードが用紙からはみ出します：上の余白 11 ＋ 縦のピッチ 55 × 4 ＋ カードの高さ 55 "
         "＝ "
         "286 mm、用紙の高さは 257 mmです。"},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh valid sheet, so no change carries over into the next.
        UserSheet s = sheetOf(91, 55, 2, 5, 14, 11, 91, 55);
        c.change(s);
        const auto problem = CheckUserSheet(s);
        // This must stop the test on failure, since the next lines dereference the problem.
        ASSERT_TRUE(problem) << c.name;
        // The list comparison is sensitive to order, so the sequence of the field names is part of
        // what is checked.
        EXPECT_EQ(problem->fields, c.fields) << c.name;
        EXPECT_EQ(problem->message, QString::fromUtf8(c.message)) << c.name;
    }
    // Exactly at the paper's edge, and a single column or row whose pitch means nothing.
    EXPECT_FALSE(CheckUserSheet(sheetOf(91, 55, 2, 5, 28, 22, 91, 55)));
    // 93 × 56 is the largest card accepted, and pitches of 0 pass here although the same value is
    // refused with five rows.
    EXPECT_FALSE(CheckUserSheet(sheetOf(93, 56, 1, 1, 0, 0, 0, 0)));
}

}  // namespace
