#include "drawing/QtSurface.h"
#include "fonts/FontFace.h"
#include "fonts/FontFaceCache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kMmPerPoint = 25.4 / 72.0;

// Characters in the IPA faces, absent from them (Thai, Hebrew, an emoji), and beyond the BMP
// (one in the IPA faces' range of CJK extension B, one mathematical letter).
const std::vector<char32_t> kCharacters = {U'A',          U'g',          U'あ',     U'株',
                                           U'\u3000',     U'\u0E01',     U'\u05D0', U'\U00020BB7',
                                           U'\U0001D400', U'\U0001F600', U'\u00E9', U'\u2460'};

struct Family {
    const char* name;
    // Whether its bold and italic are measured from its only face's file (a family with one
    // face in an outline font); otherwise from Qt's face of each style, as every family was.
    bool measuredFromItsOnlyFace;
};
const Family kFamilies[] = {
    {"IPAMincho", true},
    {"IPAPGothic", true},
    {"DejaVu Math TeX Gyre", true},  // one face, Latin only: most characters from the fallback
    {"DejaVu Serif", false},         // faces of its own for bold and italic
    {"DejaVu Sans", false},          // its own bold, an oblique the database does not call italic
    {"D050000L", false},             // one face, but a Type 1 font with no advance table
};

std::string label(const Family& f, int style, char32_t cp = 0) {
    std::string s = std::string(f.name) + " style " + std::to_string(style);
    if (cp) s += " U+" + QString::number(cp, 16).toStdString();
    return s;
}

// Every number a face gives the surface is the number of the face built as each surface built
// it before the faces were shared: the family's own faces and the styles measured from its only
// face alike, for characters it has, lacks and holds beyond the BMP. The surface measures with
// those numbers.
TEST(SharedFaces, MeasureAsTheFaceOfTheAskedStyleBuiltAlone) {
    const std::shared_ptr<FontFaceCache> cache = FontFaceCache::shared();
    bool metAbsent = false;
    for (const Family& f : kFamilies) {
        const QString family = QString::fromUtf8(f.name);
        ASSERT_EQ(cache->familyOf(family), family) << "not installed: " << f.name;
        for (int style = 0; style < 4; ++style) {
            const bool bold = style & 1, italic = style & 2;
            FontFace alone(family, bold, italic);
            FontFace& shared = cache->face(family, bold, italic);
            EXPECT_EQ(shared.sameFile != nullptr, style != 0 && f.measuredFromItsOnlyFace)
                << label(f, style);
            EXPECT_EQ(shared.unitsPerEm, alone.unitsPerEm) << label(f, style);
            EXPECT_EQ(shared.ascentEm, alone.ascentEm) << label(f, style);
            EXPECT_EQ(shared.descentEm, alone.descentEm) << label(f, style);
            EXPECT_EQ(shared.underlineEm, alone.underlineEm) << label(f, style);
            EXPECT_EQ(shared.strikeOutEm, alone.strikeOutEm) << label(f, style);
            EXPECT_EQ(shared.lineThicknessEm, alone.lineThicknessEm) << label(f, style);

            QtSurface s;
            ASSERT_TRUE(s.setFontName(family));
            s.setFontSize(9.5);
            s.setFontBold(bold);
            s.setFontItalic(italic);
            const double em = 9.5 * kMmPerPoint;
            EXPECT_EQ(s.fontAscent(), alone.ascentEm * em) << label(f, style);
            std::vector<double> widths(kCharacters.size()), heights(kCharacters.size());
            s.measureCharacters(kCharacters, widths, heights);
            for (std::size_t k = 0; k < kCharacters.size(); ++k) {
                const char32_t cp = kCharacters[k];
                metAbsent = metAbsent || alone.glyph(cp) == 0;
                EXPECT_EQ(shared.glyph(cp), alone.glyph(cp)) << label(f, style, cp);
                const double advance = alone.advanceOf(cp);
                EXPECT_EQ(shared.advanceOf(cp), advance) << label(f, style, cp);
                EXPECT_EQ(widths[k], advance * em) << label(f, style, cp);
                EXPECT_EQ(s.textWidth(QString::fromUcs4(&cp, 1)), advance * em)
                    << label(f, style, cp);
                EXPECT_EQ(heights[k], (alone.ascentEm + alone.descentEm) * em)
                    << label(f, style, cp);
            }
        }
    }
    EXPECT_TRUE(metAbsent);
}

// A name one surface looked up is the same family on every other, a refused one stays refused
// without hiding the accepted ones, and each surface measures in its own family however the
// others switch theirs.
TEST(SharedFaces, SurfacesShareNamesAndKeepTheirOwnFamily) {
    QtSurface a, b;
    ASSERT_TRUE(a.setFontName(QStringLiteral("ＭＳ 明朝")));
    EXPECT_FALSE(a.setFontName(QStringLiteral("存在しない書体")));
    EXPECT_FALSE(b.setFontName(QStringLiteral("存在しない書体")));
    ASSERT_TRUE(b.setFontName(QStringLiteral("ＭＳ 明朝")));
    EXPECT_EQ(b.fontFamily(), QStringLiteral("IPAMincho"));
    ASSERT_TRUE(b.setFontName(QStringLiteral("IPA明朝")));
    EXPECT_EQ(b.fontFamily(), QStringLiteral("IPAMincho"));

    // Proportional widths tell the families apart: "i" in IPA P Gothic, DejaVu Serif, IPA Mincho.
    const QString i = QStringLiteral("i");
    auto alone = [&](const char* family, bool italic) {
        const double em = 10 * kMmPerPoint;
        return FontFace(QString::fromUtf8(family), false, italic).advanceOf(U'i') * em;
    };
    a.setFontSize(10);
    b.setFontSize(10);
    for (const bool italic : {false, true}) {
        a.setFontItalic(italic);
        b.setFontItalic(italic);
        ASSERT_TRUE(a.setFontName(QStringLiteral("ＭＳ Ｐゴシック")));
        ASSERT_TRUE(b.setFontName(QStringLiteral("DejaVu Serif")));
        EXPECT_EQ(a.textWidth(i), alone("IPAPGothic", italic)) << italic;
        EXPECT_EQ(b.textWidth(i), alone("DejaVu Serif", italic)) << italic;
        ASSERT_TRUE(a.setFontName(QStringLiteral("DejaVu Serif")));
        ASSERT_TRUE(b.setFontName(QStringLiteral("ＭＳ 明朝")));
        EXPECT_EQ(a.textWidth(i), alone("DejaVu Serif", italic)) << italic;
        EXPECT_EQ(b.textWidth(i), alone("IPAMincho", italic)) << italic;
        ASSERT_TRUE(a.setFontName(QStringLiteral("ＭＳ Ｐゴシック")));
        EXPECT_EQ(a.textWidth(i), alone("IPAPGothic", italic)) << italic;
    }
    EXPECT_NE(alone("IPAPGothic", false), alone("DejaVu Serif", false));
    EXPECT_NE(alone("DejaVu Serif", false), alone("IPAMincho", false));
}

// A face stays the same object while any surface is left, whichever made it; the cache goes
// with the last surface (and so, at the end of a program, with its windows, before the
// application its fonts need).
TEST(SharedFaces, AFaceOutlivesTheSurfaceThatMadeItAndGoesWithTheLast) {
    std::weak_ptr<FontFaceCache> gone;
    {
        auto maker = std::make_unique<QtSurface>();
        QtSurface keeper;
        ASSERT_TRUE(maker->setFontName(QStringLiteral("ＭＳ ゴシック")));
        maker->setFontSize(12);
        maker->setFontBold(true);
        const double width = maker->textWidth(QStringLiteral("名刺 Card"));
        const FontFace* made =
            &FontFaceCache::shared()->face(QStringLiteral("IPAGothic"), true, false);
        maker.reset();

        ASSERT_TRUE(keeper.setFontName(QStringLiteral("ＭＳ ゴシック")));
        keeper.setFontSize(12);
        keeper.setFontBold(true);
        EXPECT_EQ(keeper.textWidth(QStringLiteral("名刺 Card")), width);
        EXPECT_EQ(&FontFaceCache::shared()->face(QStringLiteral("IPAGothic"), true, false), made);
        gone = FontFaceCache::shared();
    }
    EXPECT_TRUE(gone.expired());
}

}  // namespace
