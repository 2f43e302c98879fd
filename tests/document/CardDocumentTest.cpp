/*
 * Exercises the card's item table through CardDocument's own operations: reset, append, remove,
 * clear and the building of the sample card. Items in use fill slots 1 to ItemCount without gaps,
 * while slot 0 lies outside the count and slots above it may still hold old contents. The tests
 * therefore look past the count as well as within it, and follow EditPointer, which moves with
 * appends and removals. The last test ties an item's numbered columns to its named ones.
 */
#include "document/CardDocument.h"

#include "document/CharLayout.h"
#include "document/SampleCard.h"
#include "support/ScriptedPrompter.h"
#include "support/TableSurface.h"

#include "support/GTestPrinters.h"

#include <gtest/gtest.h>

namespace {

CardItem& slot(CardDocument& d, int s) { return d.ItemTable[static_cast<std::size_t>(s)]; }

// A document with `n` items whose Text is "1", "2", ...
CardDocument numbered(int n) {
    // The table is reset before the first append, so item i lands in slot i and its text tells
    // later where it came from. The appends are checked with EXPECT because ASSERT cannot be used
    // in a function that returns a value.
    CardDocument d;
    d.ResetAllItems();
    for (int i = 1; i <= n; ++i) {
        EXPECT_TRUE(d.AppendItem());
        slot(d, i).Text = QString::number(i);
    }
    return d;
}

// Stops at ItemCount, so a copy left in a slot above the count does not show up here.
QStringList texts(CardDocument& d) {
    QStringList t;
    for (int s = 1; s <= d.ItemCount; ++s) t << slot(d, s).Text;
    return t;
}

TEST(CardDocument, ANewCardIsUnnamedInNoFolderAndUnchanged) {
    CardDocument doc;
    EXPECT_EQ(doc.DataFileName, QStringLiteral("noname.tvr"));
    EXPECT_TRUE(doc.DataDir.isEmpty());
    EXPECT_EQ(doc.Modified, 0);
}

// ResetItem copies the defaults except for three fields with fixed values: Kind 16, Y 0 and not
// bold. The defaults here are set to 32, 25 and bold so that a plain copy would fail, while X,
// Spacing, italic and the font name must come through. The old text is emptied.
TEST(CardDocument, ResetItemNeverMakesABoldItemOffTheTop) {
    CardDocument doc;
    doc.ItemDefaults.Kind = Cell::integer(32);
    doc.ItemDefaults.Y = Cell::integer(25);
    doc.ItemDefaults.FontBold = Cell::boolean(true);
    doc.ItemDefaults.FontItalic = Cell::boolean(true);
    doc.ItemDefaults.X = Cell::integer(7);
    doc.ItemDefaults.Spacing = Cell::real(1.5);
    doc.ItemDefaults.FontName = QStringLiteral("ＭＳ ゴシック");
    slot(doc, 4).Text = QStringLiteral("old");

    doc.ResetItem(4);
    const CardItem& item = slot(doc, 4);
    EXPECT_EQ(item.Kind, Cell::integer(16));
    EXPECT_EQ(item.Y, Cell::integer(0));
    EXPECT_FALSE(item.FontBold.isTrue());
    EXPECT_TRUE(item.FontItalic.isTrue());
    EXPECT_EQ(item.X, Cell::integer(7));
    EXPECT_EQ(item.Spacing, Cell::real(1.5));
    EXPECT_EQ(item.FontName, QStringLiteral("ＭＳ ゴシック"));
    EXPECT_TRUE(item.Text.isEmpty());
}

TEST(CardDocument, SampleCardTakesEveryDefaultNumberIncludingBold) {
    CardDocument doc;
    CharLayout layout;
    TableSurface surface;
    ScriptedPrompter prompter;
    // Set before the sample is built, since the sample takes its numbers from the defaults.
    // ResetAllItems alone would not show this, as a reset item is never bold.
    doc.ItemDefaults.FontBold = Cell::boolean(true);
    doc.ResetAllItems();
    doc.DataFileName = QStringLiteral("other.tvr");

    BuildSampleCard(doc, layout, QStringLiteral("/opt/tavrin/"), surface, prompter);

    EXPECT_TRUE(prompter.messages().empty());
    EXPECT_EQ(doc.DataFileName, QStringLiteral("noname.tvr"));
    ASSERT_EQ(doc.ItemCount, 7);
    EXPECT_TRUE(doc.invariantHolds());
    // Slot 0, the sample and the slots above it are bold; a line added later is not.
    for (int s : {0, 1, 6, 7, 8, 100}) EXPECT_TRUE(slot(doc, s).FontBold.isTrue()) << s;
    // Slot 8 was bold just above; AppendItem clears the flag as it takes the slot, so the new line
    // does not inherit it from the sample.
    ASSERT_TRUE(doc.AppendItem());
    EXPECT_FALSE(slot(doc, 8).FontBold.isTrue());

    struct Expect {
        int kind, size, x, y;
    };
    // Row i - 1 belongs to item i, because slot 0 is not part of the sample. The last row, of kind
    // 32, is the item whose text is the bitmap's path.
    const Expect expected[] = {{16, 20, 30, 20}, {16, 10, 20, 33}, {16, 10, 30, 37},
                               {16, 10, 30, 41}, {16, 10, 30, 45}, {16, 18, 22, 10},
                               {32, 10, 15, 9}};
    for (int i = 1; i <= 7; ++i) {
        const CardItem& item = slot(doc, i);
        const Expect& e = expected[i - 1];
        EXPECT_EQ(item.Kind.value(), e.kind) << i;
        EXPECT_EQ(item.FontSize.value(), e.size) << i;
        EXPECT_EQ(item.X.value(), e.x) << i;
        EXPECT_EQ(item.Y.value(), e.y) << i;
        EXPECT_EQ(item.FontName, QStringLiteral("ＭＳ 明朝")) << i;
        if (i < 7) {
            EXPECT_EQ(item.Spacing, Cell::real(0.2)) << i;
        }
    }
    EXPECT_EQ(slot(doc, 2).Text, QStringLiteral("〒123-45  東京都　千代田区　0-1-2"));
    EXPECT_EQ(slot(doc, 3).Text, QStringLiteral("電話 (050)-000-0000"));
    EXPECT_EQ(slot(doc, 6).Text, QStringLiteral("ベルノ"));
    EXPECT_EQ(slot(doc, 7).Text, QStringLiteral("/opt/tavrin/tavrin1.bmp"));
    EXPECT_EQ(slot(doc, 7).Width().value(), 0);
    EXPECT_EQ(slot(doc, 7).Height.value(), 0);

    // The characters were laid out: "電話 (050)-000-0000" has 17 characters of width 2 + 0.2.
    EXPECT_NEAR(layout.CharOffset[3][18], 17 * 2.2, 1e-9);
}

TEST(CardDocument, RemoveItemMovesLaterItemsDown) {
    struct Case {
        const char* name;
        int count, pointer, removed;
        QStringList left;
        int pointerAfter;
    };
    // EditPointer keeps its number, and so comes to stand on the item that moved into the gap,
    // unless that number is now past the end. Removing 3 of 7 moves items 4 to 7 into slots 3 to 6
    // and leaves the pointer at 3; removing 5 of 5 pulls it back to 4, and removing the only item
    // takes it to 0.
    const Case cases[] = {
        {"Middle", 7, 3, 3, {"1", "2", "4", "5", "6", "7"}, 3},
        {"SecondOfFive", 5, 2, 2, {"1", "3", "4", "5"}, 2},
        {"Last", 5, 5, 5, {"1", "2", "3", "4"}, 4},
        {"Only", 1, 1, 1, {}, 0},
    };
    for (const Case& c : cases) {
        CardDocument doc = numbered(c.count);
        doc.EditPointer = static_cast<std::int16_t>(c.pointer);
        ASSERT_TRUE(doc.RemoveItem(c.removed)) << c.name;
        EXPECT_EQ(texts(doc), c.left) << c.name;
        EXPECT_EQ(doc.ItemCount, c.count - 1) << c.name;
        EXPECT_EQ(doc.EditPointer, c.pointerAfter) << c.name;
        EXPECT_TRUE(doc.invariantHolds()) << c.name;
        // The old last slot keeps a copy of the last item.
        EXPECT_EQ(slot(doc, c.count).Text, QString::number(c.count)) << c.name;
    }

    // With three items, 0 and 4 lie just outside the valid range 1 to 3. Both are refused and the
    // items stay as they were.
    CardDocument doc = numbered(3);
    EXPECT_FALSE(doc.RemoveItem(0));
    EXPECT_FALSE(doc.RemoveItem(4));
    EXPECT_EQ(texts(doc), (QStringList{"1", "2", "3"}));
}

TEST(CardDocument, AppendStopsAtTheLastSlot) {
    CardDocument doc = numbered(99);
    // Slot 100 is still above the count of 99, so this text stands for old contents that the
    // append must wipe when it takes the slot. The next append finds no slot left, returns false
    // and leaves the count at 100.
    slot(doc, 100).Text = QStringLiteral("left-over");
    ASSERT_TRUE(doc.AppendItem());
    EXPECT_EQ(doc.ItemCount, 100);
    EXPECT_EQ(doc.EditPointer, 100);
    EXPECT_TRUE(slot(doc, 100).Text.isEmpty());
    EXPECT_FALSE(doc.AppendItem());
    EXPECT_EQ(doc.ItemCount, 100);
    EXPECT_TRUE(doc.invariantHolds());
}

TEST(CardDocument, ClearForNewKeepsSlotZeroAndTheFileName) {
    CardDocument doc = numbered(4);
    // Marks slot 0 to show that the clearing starts at slot 1. The file name and folder stay too,
    // so a caller that wants an unnamed card has to set them itself.
    slot(doc, 0).Text = QStringLiteral("slot zero");
    doc.DataFileName = QStringLiteral("card.tvr");
    doc.DataDir = QStringLiteral("/home/user/");
    doc.Modified = 1;
    doc.EditPointer = 2;

    doc.ClearForNew();

    EXPECT_EQ(doc.ItemCount, 0);
    EXPECT_EQ(doc.EditPointer, 0);
    EXPECT_EQ(doc.Modified, 0);
    EXPECT_EQ(slot(doc, 0).Text, QStringLiteral("slot zero"));
    EXPECT_EQ(doc.DataFileName, QStringLiteral("card.tvr"));
    EXPECT_EQ(doc.DataDir, QStringLiteral("/home/user/"));
    for (int s = 1; s <= 4; ++s) EXPECT_TRUE(slot(doc, s).Text.isEmpty()) << s;
}

TEST(CardItem, ColumnsByNumberAreTheNamedColumns) {
    CardItem item;
    // Each column gets 100 plus its number, so a value read back by name tells which column it
    // sits in: X gives 102 and is column 2. Reordering the columns would show up here as a wrong
    // number.
    for (int c = 0; c < CardItem::kNumberColumns; ++c)
        item.number(c) = Cell::integer(static_cast<std::int16_t>(100 + c));
    EXPECT_EQ(item.Kind.value(), 100);
    EXPECT_EQ(item.X.value(), 102);
    EXPECT_EQ(item.FontStrikethru.value(), 107);
    EXPECT_EQ(item.Color.value(), 108);
    EXPECT_EQ(item.Width().value(), 109);
    EXPECT_EQ(item.Height.value(), 110);
    item.string(0) = QStringLiteral("font");
    item.string(1) = QStringLiteral("text");
    EXPECT_EQ(item.FontName, QStringLiteral("font"));
    EXPECT_EQ(item.Text, QStringLiteral("text"));
}

}  // namespace
