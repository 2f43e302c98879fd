// The glyphs of vertical lines: their forms read back from the font file's own vert lookup
// with fontTools, and their places seen in a drawn column.
#include "drawing/ImageSurface.h"
#include "fonts/FontStandIns.h"
#include "fonts/VerticalShaper.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// For each character of `text`: its glyph in the font's character map and the glyph the font's
// vert lookup puts in its place (-1: none), as fontTools reads them from the file.
QJsonObject vertLookupOf(const QString& fontFile, const QString& text) {
    const QString script = QStringLiteral(R"(
import json, sys
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1])
order = font.getGlyphOrder()
cmap = font.getBestCmap()
gsub = font['GSUB'].table
vert = {}
for record in gsub.FeatureList.FeatureRecord:
    if record.FeatureTag == 'vert':
        for index in record.Feature.LookupListIndex:
            for sub in gsub.LookupList.Lookup[index].SubTable:
                vert.update(getattr(sub, 'mapping', {}))
out = {}
for ch in sys.argv[2]:
    name = cmap[ord(ch)]
    out[ch] = [order.index(name), order.index(vert[name]) if name in vert else -1]
print(json.dumps(out))
)");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), script, fontFile, text});
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString()
                                    << " (fontTools: Debian's python3-fonttools)";
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// Each character of a column takes the font's vertical form where its vert lookup has one and
// keeps its own glyph where it has none (kanji, kana, Latin letters, digits); a two-digit cell
// keeps the digits' own glyphs. Every glyph stands upright, centred across the square on the
// font's em box.
TEST(VerticalShaper, GlyphFormsAreThoseOfTheFontsVertLookup) {
    const QString family = FontStandIns::familyFor(QStringLiteral("ＭＳ 明朝"));
    const VerticalShaper::FontFile file = VerticalShaper::FontFileOf(family, false, false);
    ASSERT_FALSE(file.path.isEmpty()) << family.toStdString();
    VerticalShaper shaper(file.path, file.index);
    ASSERT_TRUE(shaper.isValid());

    const QString text = QStringLiteral("山田、花子。ーきゃっ「（」）ATel1");
    const QJsonObject lookup = vertLookupOf(file.path, text);
    QStringList cells;
    for (const QChar c : text) cells << QString(c);
    cells << QStringLiteral("12");
    const std::vector<VerticalShaper::Cell>& shaped = shaper.shape(cells);
    ASSERT_EQ(shaped.size(), static_cast<std::size_t>(cells.size()));

    int vertical = 0;
    for (qsizetype k = 0; k < text.size(); ++k) {
        const QString ch = cells[k];
        SCOPED_TRACE(ch.toStdString());
        const QJsonArray expected = lookup.value(ch).toArray();
        ASSERT_EQ(expected.size(), 2);
        const unsigned want = expected[1].toInt() >= 0 ? static_cast<unsigned>(expected[1].toInt())
                                                       : static_cast<unsigned>(expected[0].toInt());
        ASSERT_EQ(shaped[static_cast<std::size_t>(k)].size(), 1u);
        const VerticalShaper::Glyph& g = shaped[static_cast<std::size_t>(k)][0];
        EXPECT_EQ(g.id, want);
        EXPECT_NEAR(g.x, (1 - shaper.advance(g.id)) / 2, 1e-9);
        EXPECT_NEAR(g.y, 1802.0 / 2048, 1e-9);  // IPA Mincho's ascent
        if (expected[1].toInt() >= 0) ++vertical;
    }
    // 、。ー ゃっ and the four brackets have vertical forms; the kanji, kana and Latin none.
    EXPECT_EQ(vertical, 9);
    for (const QString& ch : {QStringLiteral("、"), QStringLiteral("。")})
        EXPECT_GE(lookup.value(ch).toArray()[1].toInt(), 0) << ch.toStdString();

    const VerticalShaper::Cell& pair = shaped.back();
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(pair[0].id, shaper.nominalGlyph(U'1'));
    EXPECT_EQ(pair[1].id, shaper.nominalGlyph(U'2'));
    const double a = shaper.advance(pair[0].id);
    const double b = shaper.advance(pair[1].id);
    EXPECT_NEAR(pair[0].x, (1 - a - b) / 2, 1e-9);
    EXPECT_NEAR(pair[1].x, pair[0].x + a, 1e-9);
}

// The box of the ink of a cell drawn alone, in em of its square from its top-left corner.
struct Ink {
    double left = 1, top = 1, right = 0, bottom = 0;
    double width() const { return right - left; }
    double height() const { return bottom - top; }
};

Ink inkOfCell(const QString& cell, bool column) {
    constexpr double kPoints = 72;  // an em of 25.4 mm: 96 pixels at 96 dpi
    const double em = kPoints * 25.4 / 72;
    ImageSurface surface(em, em, 96);
    EXPECT_TRUE(surface.setFontName(QStringLiteral("ＭＳ 明朝")));
    surface.setFontSize(kPoints);
    const double top = 0;
    if (column)
        surface.drawColumn(0, 0, {cell}, std::span<const double>(&top, 1));
    else
        surface.drawText(0, 0, cell);
    const QImage& image = surface.image();
    Ink ink;
    const double px = image.width();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                ink.left = std::min(ink.left, x / px);
                ink.right = std::max(ink.right, (x + 1) / px);
                ink.top = std::min(ink.top, y / px);
                ink.bottom = std::max(ink.bottom, (y + 1) / px);
            }
    return ink;
}

// What a reader sees in the square: 、。 in its upper right, ー and the brackets turned, small
// kana moved up and to the right, Latin letters upright, two digits side by side.
TEST(VerticalShaper, DrawnColumnsSetTheFormsWhereAReaderExpectsThem) {
    for (const QString& ch : {QStringLiteral("、"), QStringLiteral("。")}) {
        SCOPED_TRACE(ch.toStdString());
        const Ink v = inkOfCell(ch, true);
        EXPECT_GT(v.left, 0.5);
        EXPECT_LT(v.bottom, 0.5);
        const Ink h = inkOfCell(ch, false);  // a line sets it in the lower left
        EXPECT_LT(h.right, 0.5);
        EXPECT_GT(h.top, 0.5);
    }
    const Ink bar = inkOfCell(QStringLiteral("ー"), true);
    EXPECT_GT(bar.height(), 3 * bar.width());
    for (const QString& ch : {QStringLiteral("「"), QStringLiteral("（"), QStringLiteral("」")}) {
        SCOPED_TRACE(ch.toStdString());
        const Ink v = inkOfCell(ch, true);
        const Ink h = inkOfCell(ch, false);
        EXPECT_GT(v.width(), v.height());
        EXPECT_LT(h.width(), h.height());
    }
    for (const QString& ch : {QStringLiteral("ゃ"), QStringLiteral("っ")}) {
        SCOPED_TRACE(ch.toStdString());
        const Ink v = inkOfCell(ch, true);
        const Ink h = inkOfCell(ch, false);
        EXPECT_GT(v.left + v.right, h.left + h.right + 0.1);
        EXPECT_LT(v.top + v.bottom, h.top + h.bottom - 0.1);
    }
    const Ink latin = inkOfCell(QStringLiteral("T"), true);
    EXPECT_GT(latin.height(), latin.width());
    EXPECT_NEAR(latin.left + latin.right, 1, 0.05);  // centred across the column
    const Ink pair = inkOfCell(QStringLiteral("12"), true);
    EXPECT_GT(pair.width(), pair.height());
    // Centred by the digits' advances: the ink of "1" sits off the middle of its own.
    EXPECT_NEAR(pair.left + pair.right, 1, 0.1);
}

}  // namespace
