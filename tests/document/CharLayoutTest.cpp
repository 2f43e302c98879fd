#include "document/CharLayout.h"

#include "document/CardDocument.h"
#include "support/ScriptedPrompter.h"
#include "support/TableSurface.h"

#include "support/GTestPrinters.h"

#include <gtest/gtest.h>

#include <span>
#include <vector>

namespace {

CardItem& slot(CardDocument& d, int s) { return d.ItemTable[static_cast<std::size_t>(s)]; }

CardDocument withTexts(const QStringList& textsOfItems) {
    CardDocument doc;
    doc.ResetAllItems();
    for (const QString& t : textsOfItems) {
        doc.AppendItem();
        slot(doc, doc.ItemCount).Text = t;
    }
    return doc;
}

TEST(LayoutRow, PlacesEachCharacterAfterTheWidthsAndGapsBeforeIt) {
    TableSurface surface;
    surface.widths = {{"a", 3.0}, {"b", 3.0}, {"c", 1.8}};
    surface.lineHeight = 4.2;
    surface.italicExtra = 0.35;
    surface.setFontBold(true);
    surface.setFontItalic(true);
    surface.setFontUnderline(true);
    surface.setTextColor(0xff);
    CharLayout layout;

    LayoutRow(layout, 5, QStringLiteral("abc"), 1.5, surface);

    const auto& off = layout.CharOffset[5];
    const auto& h = layout.CharHeight[5];
    EXPECT_DOUBLE_EQ(off[1], 0);
    EXPECT_DOUBLE_EQ(off[2], 4.5);
    EXPECT_DOUBLE_EQ(off[3], 9);
    EXPECT_DOUBLE_EQ(off[4], 12.3);  // the run includes one gap after the last character
    EXPECT_DOUBLE_EQ(h[1], 0);
    EXPECT_DOUBLE_EQ(h[2], 4.2);
    EXPECT_DOUBLE_EQ(h[4], 4.2);
    EXPECT_DOUBLE_EQ(off[0], 0.35);  // italic overhang of the full-width blank
    EXPECT_DOUBLE_EQ(h[0], 0.5);
    // Measured in the regular face; left upright, not bold, black.
    EXPECT_FALSE(surface.fontBold());
    EXPECT_FALSE(surface.fontItalic());
    EXPECT_FALSE(surface.fontUnderline());
    EXPECT_EQ(surface.textColor(), 0u);
}

TEST(LayoutRow, ZeroSpacingAbutsAndEachCharacterCountsOnce) {
    TableSurface surface;
    surface.widths = {{"あ", 3.5}, {"A", 1.75}};
    CharLayout layout;
    // A full-width and a one-byte character are one character each; a character outside the
    // BMP (two UTF-16 units) is one character too.
    const QString text = QStringLiteral("あA") + QString::fromUcs4(U"\U0001F600") + "A";
    ASSERT_EQ(TextCharacters(text).size(), 4);

    LayoutRow(layout, 1, text, 0.0, surface);
    const auto& off = layout.CharOffset[1];
    EXPECT_DOUBLE_EQ(off[2] - off[1], 3.5);
    EXPECT_DOUBLE_EQ(off[3] - off[2], 1.75);
    EXPECT_DOUBLE_EQ(off[5] - off[4], 1.75);
}

TEST(LayoutRow, EmptyTextWritesOnlyTheOverhang) {
    TableSurface surface;
    surface.italicExtra = 0.7;
    CharLayout layout;
    layout.CharOffset[2][1] = 11;
    layout.CharOffset[2][2] = 22;
    layout.CharHeight[2][1] = 33;
    LayoutRow(layout, 2, QString(), 0.2, surface);
    EXPECT_DOUBLE_EQ(layout.CharOffset[2][0], 0.7);
    EXPECT_DOUBLE_EQ(layout.CharOffset[2][1], 11);
    EXPECT_DOUBLE_EQ(layout.CharOffset[2][2], 22);
    EXPECT_DOUBLE_EQ(layout.CharHeight[2][1], 33);
}

TEST(LayoutRow, NeverWritesPastTheRow) {
    TableSurface surface;
    surface.defaultWidth = 1;
    CharLayout layout;
    layout.CharOffset[4][0] = -1;  // row 4 must stay untouched
    LayoutRow(layout, 3, QString(200, QLatin1Char('x')), 0.0, surface);
    EXPECT_DOUBLE_EQ(layout.CharOffset[3][129], 128);
    EXPECT_DOUBLE_EQ(layout.CharOffset[4][0], -1);
}

// Counting and taking the first characters agree with the whole list, a character outside the
// BMP being one, and a count that stops early says only "more than the limit".
TEST(TextCharacters, CountAndLimitAgreeWithTheWholeList) {
    const QString face = QString::fromUcs4(U"\U0001F600");
    const QString loneHigh(QChar(0xD800));
    struct Case {
        QString text;
        qsizetype count;
    };
    const Case cases[] = {
        {QString(), 0},       {QStringLiteral("ab"), 2}, {face + "x" + face, 3},
        {"x" + loneHigh, 2},  // a lone surrogate is a character of its own
        {loneHigh + face, 2}, {face.repeated(127), 127}, {face.repeated(128), 128},
    };
    for (const Case& c : cases) {
        const QStringList all = TextCharacters(c.text);
        EXPECT_EQ(all.size(), c.count) << c.count;
        EXPECT_EQ(TextCharacterCount(c.text), c.count);
        EXPECT_EQ(TextCharacterCount(c.text, 127), std::min<qsizetype>(c.count, 128));
        for (qsizetype limit : {0, 1, 2, 127}) {
            EXPECT_EQ(TextCharacters(c.text, limit), all.mid(0, limit)) << c.count << "/" << limit;
            // The same characters as code points, into room for `limit` of them.
            std::vector<char32_t> points(static_cast<std::size_t>(limit) + 1, U'#');
            const qsizetype n =
                TextCodePoints(c.text, std::span(points.data(), static_cast<std::size_t>(limit)));
            ASSERT_EQ(n, std::min(limit, c.count)) << c.count << "/" << limit;
            for (qsizetype k = 0; k < n; ++k)
                EXPECT_EQ(DrawingSurface::characterText(points[static_cast<std::size_t>(k)]),
                          all[k])
                    << c.count << "/" << limit << " #" << k;
            EXPECT_EQ(points[static_cast<std::size_t>(limit)], U'#');  // nothing past the room
        }
    }
}

TEST(LayoutItems, LaysOutTextOfAtMost127Characters) {
    TableSurface surface;
    surface.defaultWidth = 1;
    ScriptedPrompter prompter;
    CardDocument doc = withTexts({QString(127, QLatin1Char('x'))});
    slot(doc, 1).Spacing = Cell::real(0);
    CharLayout layout;

    LayoutItems(doc, layout, surface, prompter);

    EXPECT_TRUE(prompter.messages().empty());
    EXPECT_DOUBLE_EQ(layout.CharOffset[1][127], 126);
    EXPECT_DOUBLE_EQ(layout.CharOffset[1][128], 127);
}

// A line too long for its row gets what the row holds and stops nothing: every later line has
// its own places. The run says so once; a long picture path is no line and says nothing.
TEST(LayoutItems, LaysOutEveryLineAndSaysOnceThatOneIsTooLong) {
    TableSurface surface;
    surface.defaultWidth = 1;
    ScriptedPrompter prompter;
    CardDocument doc =
        withTexts({"ab", QString(130, QLatin1Char('l')), "cd", QString(130, QLatin1Char('p')), "ef",
                   QString(200, QLatin1Char('m'))});
    slot(doc, 4).Kind = Cell::integer(KindPicture);
    CharLayout layout;
    layout.CharOffset[3][2] = 77;  // stale values of an earlier card
    layout.CharOffset[5][2] = 88;

    LayoutItems(doc, layout, surface, prompter);

    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("文字列が長すぎます！")});
    EXPECT_EQ(prompter.messages()[0].title, QStringLiteral("タヴリン32"));
    for (const int s : {1, 3, 5}) EXPECT_DOUBLE_EQ(layout.CharOffset[s][2], 1.2) << s;
    // The long line's row holds its first 128 characters, one after the other.
    EXPECT_NEAR(layout.CharOffset[2][128], 127 * 1.2, 1e-9);
    EXPECT_NEAR(layout.CharOffset[2][129], 128 * 1.2, 1e-9);
    EXPECT_EQ(slot(doc, 2).Text.size(), 130);  // the long text stays

    prompter.clear();
    CardDocument path = withTexts({QString(130, QLatin1Char('p'))});
    slot(path, 1).Kind = Cell::integer(KindPicture);
    LayoutItems(path, layout, surface, prompter);
    EXPECT_TRUE(prompter.messages().empty());

    // A 128-character text item is refused the same way.
    prompter.clear();
    CardDocument doc128 = withTexts({QString(128, QLatin1Char('y'))});
    LayoutItems(doc128, layout, surface, prompter);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("文字列が長すぎます！")});

    // So is one of ten million, and 127 characters outside the BMP are 127, not 254.
    prompter.clear();
    CardDocument huge = withTexts({QString(10'000'000, QLatin1Char('z'))});
    LayoutItems(huge, layout, surface, prompter);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("文字列が長すぎます！")});
    prompter.clear();
    CardDocument wide = withTexts({QString::fromUcs4(U"\U0001F600").repeated(127)});
    LayoutItems(wide, layout, surface, prompter);
    EXPECT_TRUE(prompter.messages().empty());
}

// A QR code's content is no row of characters: a vCard of any length neither stops the layout
// nor keeps the later lines from theirs.
TEST(LayoutItems, AQRCodeOfAnyLengthDoesNotStopTheRun) {
    TableSurface surface;
    surface.defaultWidth = 1;
    ScriptedPrompter prompter;
    CardDocument doc = withTexts({"ab", QString(300, QLatin1Char('q')), "cd"});
    slot(doc, 2).Kind = Cell::integer(KindQRCode);
    CharLayout layout;
    LayoutItems(doc, layout, surface, prompter);
    EXPECT_TRUE(prompter.messages().empty());
    EXPECT_DOUBLE_EQ(layout.CharOffset[3][2], 1.2);
}

TEST(LayoutItems, ReplacesARefusedFontNameInTheTableOnce) {
    TableSurface surface;
    surface.refused = {QStringLiteral("存在しない書体")};
    ScriptedPrompter prompter;
    CardDocument doc = withTexts({"1", "2", "3", "4", "5", "6", "7"});
    slot(doc, 5).FontName = QStringLiteral("存在しない書体");
    slot(doc, 6).FontSize = Cell::integer(14);
    slot(doc, 6).FontName = QStringLiteral("ＭＳ ゴシック");
    slot(doc, 7).Text = QStringLiteral("seven");
    doc.Modified = 0;
    CharLayout layout;

    LayoutItems(doc, layout, surface, prompter);

    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.messages()[0].text,
              QStringLiteral("フォント名が不正です。(5)\rデフォルトフォントに置換します。"));
    EXPECT_EQ(slot(doc, 5).FontName, QStringLiteral("ＭＳ 明朝"));
    EXPECT_EQ(doc.Modified, 0);
    // The items after it are laid out normally, each in its own font.
    EXPECT_DOUBLE_EQ(layout.CharOffset[7][6], 5 * 2.2);
    EXPECT_EQ(surface.fontName(), QStringLiteral("ＭＳ 明朝"));

    prompter.clear();
    LayoutItems(doc, layout, surface, prompter);
    EXPECT_TRUE(prompter.messages().empty());
}

TEST(LayoutItems, OtherKindsKeepThePreviousFont) {
    TableSurface surface;
    ScriptedPrompter prompter;
    CardDocument doc = withTexts({"text", "/pictures/logo.bmp"});
    slot(doc, 1).FontName = QStringLiteral("ＭＳ ゴシック");
    slot(doc, 1).FontSize = Cell::integer(12);
    slot(doc, 2).Kind = Cell::integer(KindPicture);
    slot(doc, 2).FontName = QString();  // would be refused if it were selected
    slot(doc, 2).FontSize = Cell::integer(0);
    CharLayout layout;

    LayoutItems(doc, layout, surface, prompter);

    EXPECT_TRUE(prompter.messages().empty());
    EXPECT_EQ(surface.fontName(), QStringLiteral("ＭＳ ゴシック"));
    EXPECT_EQ(surface.fontSize(), 12);
}

}  // namespace
