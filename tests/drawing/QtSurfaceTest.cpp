/*
 * Checks which font names a drawing surface accepts and that the widths and heights it reports in
 * millimetres follow the font's design metrics, with no rounding to pixels. The measuring tests
 * build a QtSurface, choose a font by name, set size and style, and then measure. Expected values
 * come from the point size converted to millimetres, from the same surface asked another way, or
 * from a QRawFont built beside it. The IPA fonts must be installed, since the tests name their
 * families.
 */
#include "drawing/QtSurface.h"
#include "fonts/FontStandIns.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QRawFont>

#include <utility>
#include <vector>

namespace {

// An inch is 25.4 mm and also 72 points, so the em of a font in millimetres is its point size
// times this.
constexpr double kMmPerPoint = 25.4 / 72.0;

// familyFor turns a name from a card into an installed family and answers with an empty string
// when it has none to offer.
TEST(FontStandIns, AcceptsInstalledFamiliesWindowsNamesAndSystem) {
    struct Case {
        const char* name;
        const char* family;
    };
    // Latin letters match in either case ("ipagothic", "ms pgothic"), and a face answers to its
    // Japanese name as well as its English one.
    const Case accepted[] = {
        {"IPAMincho", "IPAMincho"},     {"ipagothic", "IPAGothic"},
        {"IPA明朝", "IPAMincho"},       {"IPA Pゴシック", "IPAPGothic"},
        {"ＭＳ 明朝", "IPAMincho"},     {"ＭＳ Ｐ明朝", "IPAPMincho"},
        {"ＭＳ ゴシック", "IPAGothic"}, {"ＭＳ Ｐゴシック", "IPAPGothic"},
        {"MS Mincho", "IPAMincho"},     {"ms pgothic", "IPAPGothic"},
        {"System", "IPAGothic"},
    };
    for (const Case& c : accepted)
        EXPECT_EQ(FontStandIns::familyFor(QString::fromUtf8(c.name)), QString::fromUtf8(c.family))
            << c.name;

    // Blank names count as unknown, and "ＭＳ" shows that the mere beginning of a known name is no
    // match.
    for (const char* name : {"", "   ", "存在しない書体", "Wingdings", "ＭＳ"})
        EXPECT_TRUE(FontStandIns::familyFor(QString::fromUtf8(name)).isEmpty()) << name;
}

TEST(QtSurface, RefusedNameKeepsTheCurrentFont) {
    QtSurface s;
    ASSERT_TRUE(s.setFontName(QStringLiteral("ＭＳ 明朝")));
    EXPECT_FALSE(s.setFontName(QStringLiteral("存在しない書体")));
    EXPECT_FALSE(s.setFontName(QString()));
    // fontName gives back the name that was asked for, while fontFamily gives the family it stands
    // for. Both must survive the two refusals, the second of which passes a null string.
    EXPECT_EQ(s.fontName(), QStringLiteral("ＭＳ 明朝"));
    EXPECT_EQ(s.fontFamily(), QStringLiteral("IPAMincho"));
}

TEST(QtSurface, WidthsAreTheFontsAdvancesScaledToThePointSize) {
    QtSurface s;
    ASSERT_TRUE(s.setFontName(QStringLiteral("ＭＳ 明朝")));
    s.setFontSize(10);
    const double em = 10 * kMmPerPoint;  // 3.5278 mm
    EXPECT_NEAR(s.textWidth(QStringLiteral("あ")), em, 0.001);
    EXPECT_NEAR(s.textWidth(QStringLiteral("　")), em, 0.001);
    // In this face a one-byte character takes half an em, 1.7639 mm at 10 pt.
    EXPECT_NEAR(s.textWidth(QStringLiteral("1")), em / 2, 0.001);
    EXPECT_NEAR(s.textWidth(QStringLiteral("W")), em / 2, 0.001);  // fixed pitch
    // A whole line is the sum of its characters, with no rounding to device pixels: 127
    // full-width characters at 10 pt are 127 em long to within a thousandth of a millimetre.
    EXPECT_NEAR(s.textWidth(QString(127, QChar(0x3042))), 127 * em, 0.001);

    // Half points count: 10.5 pt is 3.7042 mm. A size rounded to 10 or 11 would be off by 0.176
    // mm, far beyond the tolerance.
    s.setFontSize(10.5);
    EXPECT_NEAR(s.textWidth(QStringLiteral("あ")), 10.5 * kMmPerPoint, 0.001);

    // The proportional face measures each character by its own advance.
    ASSERT_TRUE(s.setFontName(QStringLiteral("ＭＳ Ｐ明朝")));
    s.setFontSize(10);
    EXPECT_LT(s.textWidth(QStringLiteral("i")), s.textWidth(QStringLiteral("W")));
}

TEST(QtSurface, HeightIsTheLineHeightOfTheFont) {
    QtSurface s;
    ASSERT_TRUE(s.setFontName(QStringLiteral("IPAMincho")));
    s.setFontSize(10);
    const double h = s.textHeight(QStringLiteral("あ"));
    // The full stop is as high as the kana, because the height belongs to the font and not to the
    // ink of the text.
    EXPECT_EQ(h, s.textHeight(QStringLiteral(".")));
    // The two bounds are 3.175 mm and 5.292 mm, around an em of 3.528 mm.
    EXPECT_GT(h, 10 * kMmPerPoint * 0.9);
    EXPECT_LT(h, 10 * kMmPerPoint * 1.5);
    s.setFontSize(20);
    // Twice the size must give twice the height almost to the last digit, which a height rounded
    // to pixels would miss.
    EXPECT_NEAR(s.textHeight(QStringLiteral("あ")), 2 * h, 1e-9);
    EXPECT_GT(s.fontAscent(), 0);
    EXPECT_LT(s.fontAscent(), s.textHeight(QStringLiteral("あ")));
}

TEST(QtSurface, SizesNoFontCanHaveMeasureNothing) {
    QtSurface s;
    ASSERT_TRUE(s.setFontName(QStringLiteral("ＭＳ 明朝")));
    // NaN needs its own case: comparisons such as size <= 0 are false for it, so a plain range
    // check would let it through.
    for (double size : {0.0, -4.0, std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity()}) {
        s.setFontSize(size);
        EXPECT_EQ(s.textWidth(QStringLiteral("あ")), 0) << size;
        EXPECT_EQ(s.textHeight(QStringLiteral("あ")), 0) << size;
    }
}

// A run measured at once has, bit for bit, the width and height of each character measured
// alone: in every style, for characters the face lacks, outside the BMP, and at a size no font
// can have.
TEST(QtSurface, ARunMeasuresEachCharacterAsItselfAlone) {
    struct Case {
        const char* font;
        double size;
        bool bold, italic;
    };
    const Case cases[] = {{"ＭＳ 明朝", 10.5, false, false},
                          {"ＭＳ Ｐゴシック", 7, true, true},
                          {"ＭＳ ゴシック", 0, false, false}};
    const QString text = QStringLiteral("株式Ａa 1\u0E01") + QString::fromUcs4(U"\U00020BB7");
    // toUcs4 gives one entry per character, so the last one, two UTF-16 units in the string,
    // counts once: 9 units become 8 characters.
    const QList<uint> codePoints = text.toUcs4();
    const std::vector<char32_t> chars(codePoints.begin(), codePoints.end());
    for (const Case& c : cases) {
        QtSurface s;
        ASSERT_TRUE(s.setFontName(QString::fromUtf8(c.font)));
        s.setFontSize(c.size);
        s.setFontBold(c.bold);
        s.setFontItalic(c.italic);
        // The -1 marks slots that measureCharacters did not write. With 0 as the filler, a skipped
        // slot would pass unnoticed in the case of size 0.
        std::vector<double> widths(chars.size(), -1), heights(chars.size(), -1);
        s.measureCharacters(chars, widths, heights);
        for (std::size_t k = 0; k < chars.size(); ++k) {
            const QString alone = QString::fromUcs4(&chars[k], 1);
            EXPECT_EQ(widths[k], s.textWidth(alone)) << c.font << " " << k;
            EXPECT_EQ(heights[k], s.textHeight(alone)) << c.font << " " << k;
        }
        // Without this, two measurements that both gave 0 would agree and pass.
        if (c.size > 0) {
            EXPECT_GT(widths[0], 0) << c.font;
        }
    }
}

// Each character's width is the design advance the font engine gives its glyph, to the last
// bit, whichever way the surface reads it: for every family that card names stand for, in
// every style, over one-byte, kana, kanji and full-width characters.
TEST(QtSurface, WidthsAreTheEnginesDesignAdvancesExactly) {
    QList<char32_t> codePoints;
    for (const auto& [from, to] : {std::pair<char32_t, char32_t>{0x20, 0x7E},
                                   {0xA0, 0x17F},
                                   {0x3000, 0x30FF},
                                   {0x4E00, 0x5FFF},
                                   {0xFF00, 0xFFEF}})
        for (char32_t cp = from; cp <= to; ++cp) codePoints.append(cp);
    for (const char* name : {"ＭＳ 明朝", "ＭＳ Ｐ明朝", "ＭＳ ゴシック", "ＭＳ Ｐゴシック"}) {
        // Bit 0 of the style is bold and bit 1 is italic, so 0 to 3 cover the four combinations.
        for (const int style : {0, 1, 2, 3}) {
            QtSurface s;
            ASSERT_TRUE(s.setFontName(QString::fromUtf8(name)));
            s.setFontSize(10);
            s.setFontBold(style & 1);
            s.setFontItalic(style & 2);
            QFont font(s.fontFamily());
            font.setBold(style & 1);
            font.setItalic(style & 2);
            // Hinting would fit the advances to the pixel grid, so it is turned off before the raw
            // font is made.
            font.setHintingPreference(QFont::PreferNoHinting);
            font.setStyleStrategy(QFont::PreferOutline);
            font.setPixelSize(2048);
            QRawFont raw = QRawFont::fromFont(font);
            ASSERT_TRUE(raw.isValid());
            const double unitsPerEm = raw.unitsPerEm();
            // At a pixel size equal to the units per em, one pixel is one font unit, so the
            // advances below come out in design units.
            raw.setPixelSize(unitsPerEm);
            int compared = 0;
            for (const char32_t cp : codePoints) {
                const QList<quint32> glyphs = raw.glyphIndexesForString(QString::fromUcs4(&cp, 1));
                // Glyph 0 means the face lacks the character. Its width would come from elsewhere,
                // so it is not compared.
                if (glyphs.size() != 1 || glyphs[0] == 0) continue;
                const double design =
                    raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics)[0].x();
                // The order of these operations matters, as the comparison is exact: another
                // grouping could differ in the last bit.
                const double expected = design / unitsPerEm * (10 * kMmPerPoint);
                ASSERT_EQ(s.textWidth(QString::fromUcs4(&cp, 1)), expected)
                    << name << " style " << style << " U+" << std::hex << unsigned(cp);
                ++compared;
            }
            // The ranges hold 5423 characters. This floor keeps the skip above from quietly
            // emptying the test.
            EXPECT_GT(compared, 2000) << name;
        }
    }
}

TEST(QtSurface, UprightAndRegularWidthsDoNotDependOnTheStyle) {
    QtSurface s;
    ASSERT_TRUE(s.setFontName(QStringLiteral("ＭＳ 明朝")));
    s.setFontSize(12);
    const double upright = s.textWidth(QStringLiteral("名刺"));
    s.setFontUnderline(true);
    s.setFontStrikethru(true);
    // Underline and strikeout add lines to the text but must leave its advance alone, so the
    // widths are compared exactly.
    EXPECT_EQ(s.textWidth(QStringLiteral("名刺")), upright);
}

}  // namespace
