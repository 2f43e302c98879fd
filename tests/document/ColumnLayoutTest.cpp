// Vertical lines: their squares along the column, measured on the real fonts, and the fit
// correction that pulls a column back onto the card.
#include "document/ColumnLayout.h"

#include "document/CardDocument.h"
#include "document/CharLayout.h"
#include "document/TextFit.h"
#include "drawing/QtSurface.h"
#include "support/ScriptedPrompter.h"

#include "support/GTestPrinters.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

const QString kXMessage = QStringLiteral("Ｘ方向にはみだしたので位置を修正します。");
const QString kCutMessage = QStringLiteral("１行に収まりません\rはみ出した文字を削除します。");
const QString kYMessage = QStringLiteral("Ｙ方向にはみだしたので位置を修正します。");

// One em of a point size, in mm.
double em(double points) { return points * 25.4 / 72; }

CardItem columnItem(const QString& text, double points, double spacing, bool tateChuYoko) {
    CardItem item = CardDocument::InitialItemDefaults();
    item.Kind = Cell::integer(tateChuYoko ? KindVerticalTateChuYoko : KindVertical);
    item.FontSize = Cell::real(points);
    item.Spacing = Cell::real(spacing);
    item.X = Cell::integer(40);
    item.Y = Cell::integer(5);
    item.Text = text;
    return item;
}

// Every character's square: its offset from Y counted in squares of (em + Spacing), the
// digits of a tate-chu-yoko pair in one square; the column's length and width.
TEST(ColumnLayout, SquaresAlongTheColumn) {
    struct Case {
        const char* name;
        QString text;
        bool tateChuYoko;
        std::vector<int> square;  // the square of each character, from 0
    };
    const Case cases[] = {
        {"kana and kanji", QStringLiteral("やまだ花子"), false, {0, 1, 2, 3, 4}},
        {"punctuation, long vowel, brackets",
         QStringLiteral("「ルー」、。"),
         false,
         {0, 1, 2, 3, 4, 5}},
        {"small kana", QStringLiteral("きゃっと"), false, {0, 1, 2, 3}},
        {"Latin and digits upright one by one",
         QStringLiteral("Tel 12"),
         false,
         {0, 1, 2, 3, 4, 5}},
        {"two digits without the option", QStringLiteral("第12回"), false, {0, 1, 2, 3}},
        {"a tate-chu-yoko pair", QStringLiteral("第12回"), true, {0, 1, 1, 2}},
        {"pairs at both ends", QStringLiteral("12月31"), true, {0, 0, 1, 2, 2}},
        {"one or three digits stay one by one",
         QStringLiteral("1日123番"),
         true,
         {0, 1, 2, 3, 4, 5}},
        {"full-width digits stay one by one", QStringLiteral("１２"), true, {0, 1}},
        {"a character outside the BMP is one", QStringLiteral("𠮷田"), false, {0, 1}},
    };
    const double points = 12;
    const double spacing = 0.5;
    const double step = em(points) + spacing;
    QtSurface surface;
    ScriptedPrompter prompter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Through the whole card's layout, in slot 2 behind a line.
        CardDocument doc;
        doc.ResetAllItems();
        doc.AppendItem();
        doc.ItemTable[1].Text = QStringLiteral("横");
        doc.AppendItem();
        doc.ItemTable[2] = columnItem(c.text, points, spacing, c.tateChuYoko);
        auto layout = std::make_unique<CharLayout>();
        LayoutItems(doc, *layout, surface, prompter);
        const CharLayout::Row& offset = layout->CharOffset[2];
        const CharLayout::Row& width = layout->CharHeight[2];
        const std::size_t n = c.square.size();
        for (std::size_t k = 1; k <= n; ++k)
            EXPECT_NEAR(offset[k], c.square[k - 1] * step, 0.01) << "character " << k;
        EXPECT_NEAR(offset[n + 1], (c.square.back() + 1) * step, 0.01) << "column length";
        EXPECT_NEAR(width[n + 1], em(points), 0.01) << "column width";
        EXPECT_EQ(offset[0], 0);
        // The bottom edge the fit correction sees ends the last square, less one Spacing.
        EXPECT_NEAR(MeasureBottomEdge(doc.ItemTable[2], surface),
                    5 + (c.square.back() + 1) * step - spacing, 0.01);
    }
    EXPECT_TRUE(prompter.texts().isEmpty())
        << prompter.texts().join(QLatin1Char('|')).toStdString();
}

// A column of a refused font name is reported and laid out in the default font, as a line is.
TEST(ColumnLayout, ARefusedFontIsReplacedAsForALine) {
    CardDocument doc;
    doc.ResetAllItems();
    doc.AppendItem();
    doc.ItemTable[1] = columnItem(QStringLiteral("縦"), 10, 0, false);
    doc.ItemTable[1].FontName = QStringLiteral("No Such Font");
    auto layout = std::make_unique<CharLayout>();
    QtSurface surface;
    ScriptedPrompter prompter;
    LayoutItems(doc, *layout, surface, prompter);
    EXPECT_EQ(
        prompter.texts(),
        QStringList{QStringLiteral("フォント名が不正です。(1)\rデフォルトフォントに置換します。")});
    EXPECT_EQ(doc.ItemTable[1].FontName, doc.ItemDefaults.FontName);
    EXPECT_NEAR(layout->CharOffset[1][2], em(10), 0.01);
}

// Along the column on a 92 x 55 card: off the bottom moves up in whole millimetres, taller
// than the card is cut from its end, off the right moves left; and the messages in order.
TEST(ColumnFit, PullsTheColumnBackOntoTheCard) {
    struct Case {
        const char* name;
        QString text;
        double points, spacing, x, y;
        bool tateChuYoko;
        double xAfter, yAfter;
        QStringList messages;
        QString textAfter;  // empty: unchanged
    };
    // 10 pt: an em of 3.5278 mm.
    const Case cases[] = {
        {"inside stays", QStringLiteral("山田花子"), 10, 0.2, 40, 5, false, 40, 5, {}, {}},
        // 10 squares of 3.5278: bottom 65.28 at Y 30; 11 steps up leave 54.28.
        {"off the bottom",
         QStringLiteral("あいうえおかきくけこ"),
         10,
         0,
         40,
         30,
         false,
         40,
         19,
         {kYMessage},
         {}},
        // The same ten characters as pairs: 1 + 4 pairs ... squares: あ,12,い,34,う,56,え,78,お,90
        // hold 15 characters in 10 squares, and end where the ten kana did.
        {"pairs count as one square",
         QStringLiteral("あ12い34う56え78お90"),
         10,
         0,
         40,
         30,
         true,
         40,
         19,
         {kYMessage},
         {}},
        // 20 squares of 3.7278 less 0.2: 74.36 mm, taller than the card; Y ends at -20, the
        // cut leaves 14 squares (52.0 mm) from Y 0.
        {"taller than the card",
         QStringLiteral("一二三四五六七八九十一二三四五六七八九十"),
         10,
         0.2,
         40,
         0,
         false,
         40,
         0,
         {kYMessage, kCutMessage, QStringLiteral("一二三四五六七八九十一二三四")},
         QStringLiteral("一二三四五六七八九十一二三四")},
        // Right edge 90 + 3.53 = 93.53; two steps leave 91.53.
        {"off the right", QStringLiteral("縦"), 10, 0.2, 90, 5, false, 88, 5, {kXMessage}, {}},
        // 36 pt: a 12.7 mm column, 0.7 mm beyond the edge at X 80, moves one whole millimetre.
        {"a little beyond the right",
         QStringLiteral("縦"),
         36,
         0,
         80,
         5,
         false,
         79,
         5,
         {kXMessage},
         {}},
        // A serial number counts the squares of the number it prints: 番号001 is five squares
        // (17.64 mm), where the field written out would take thirteen and leave the card.
        {"a serial number as it prints",
         QStringLiteral("番号{連番:1:1:3}"),
         10,
         0,
         40,
         30,
         false,
         40,
         30,
         {},
         {}},
        // Printed, 001 and fourteen kanji: 17 squares, 59.97 mm. The cut takes kanji off the
        // end while the printed column is taller than the card and keeps the field whole: 15
        // squares, 52.92 mm.
        {"a serial number cut as it prints",
         QStringLiteral("{連番:1:1:3}一二三四五六七八九十一二三四"),
         10,
         0,
         40,
         0,
         false,
         40,
         0,
         {kYMessage, kCutMessage, QStringLiteral("{連番:1:1:3}一二三四五六七八九十一二")},
         QStringLiteral("{連番:1:1:3}一二三四五六七八九十一二")},
        {"both ways",
         QStringLiteral("あいうえおかきくけこ"),
         10,
         0,
         91,
         30,
         false,
         88,
         19,
         {kYMessage, kXMessage},
         {}},
    };
    QtSurface surface;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CardItem item = columnItem(c.text, c.points, c.spacing, c.tateChuYoko);
        item.X = Cell::real(c.x);
        item.Y = Cell::real(c.y);
        ScriptedPrompter prompter;
        FitTextItem(item, 92, 55, surface, prompter);
        EXPECT_EQ(prompter.texts(), c.messages);
        EXPECT_DOUBLE_EQ(item.X.value(), c.xAfter);
        EXPECT_DOUBLE_EQ(item.Y.value(), c.yAfter);
        EXPECT_EQ(item.Text, c.textAfter.isEmpty() ? c.text : c.textAfter);
        EXPECT_TRUE(item.isVertical());
    }
}

// After a file command the walk goes on over vertical lines as over lines, and stops at the
// first picture.
TEST(ColumnFit, TheWalkCorrectsColumnsAndLinesUpToTheFirstPicture) {
    CardDocument doc;
    doc.ResetAllItems();
    for (int i = 0; i < 4; ++i) doc.AppendItem();
    doc.ItemTable[1] = columnItem(QStringLiteral("あいうえおかきくけこ"), 10, 0, false);
    doc.ItemTable[1].Y = Cell::integer(30);
    doc.ItemTable[2].X = Cell::integer(91);
    doc.ItemTable[2].Text = QStringLiteral("横書き");
    doc.ItemTable[3].Kind = Cell::integer(KindPicture);
    doc.ItemTable[4] = columnItem(QStringLiteral("あいうえおかきくけこ"), 10, 0, false);
    doc.ItemTable[4].Y = Cell::integer(30);
    QtSurface surface;
    ScriptedPrompter prompter;
    int shown = 0;
    FitItemsToCard(doc, 92, 55, surface, prompter, [&] { ++shown; });
    EXPECT_EQ(prompter.texts(), (QStringList{kYMessage, kXMessage}));
    EXPECT_EQ(doc.ItemTable[1].Y.value(), 19);
    EXPECT_LT(doc.ItemTable[2].X.value(), 91);
    EXPECT_EQ(doc.ItemTable[4].Y.value(), 30);
    EXPECT_EQ(doc.EditPointer, 4);  // where it was before the walk
    EXPECT_EQ(shown, 2);
}

}  // namespace
