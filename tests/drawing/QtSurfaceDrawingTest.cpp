#include "drawing/ImageSurface.h"
#include "drawing/QtSurface.h"
#include "pictures/PictureLoader.h"

#include <QFile>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The bounding box of every pixel that is not white.
QRect inkOf(const QImage& image, QRect within = {}) {
    if (within.isNull()) within = image.rect();
    QRect ink;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) ink |= QRect(x, y, 1, 1);
    return ink;
}

// Runs of non-white pixels along row `y`: (start, length) in pixels.
std::vector<std::pair<int, int>> runsOf(const QImage& image, int y) {
    std::vector<std::pair<int, int>> runs;
    int start = -1;
    for (int x = 0; x <= image.width(); ++x) {
        const bool ink = x < image.width() && image.pixel(x, y) != qRgb(255, 255, 255);
        if (ink && start < 0) start = x;
        if (!ink && start >= 0) {
            runs.emplace_back(start, x - start);
            start = -1;
        }
    }
    return runs;
}

class DrawingTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    Picture solid(QColor color, int w = 4, int h = 4) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(color);
        const QString path = dir.filePath(QStringLiteral("solid.png"));
        image.save(path, "PNG");
        return PictureLoader::load(path);
    }
};

TEST_F(DrawingTest, TextHasTheTopLeftOfItsCharacterCellAtThePoint) {
    for (double dpi : {96.0, 300.0, 1200.0}) {
        ImageSurface s(40, 20, dpi);
        ASSERT_TRUE(s.setFontName(QStringLiteral("ＭＳ 明朝")));
        s.setFontSize(20);
        const QString ch = QStringLiteral("田");
        const double x = 10, y = 5;
        s.drawText(x, y, ch);
        const double dots = dpi / 25.4;

        // Where the glyph's ink must be: its outline box, set on the baseline one ascent below
        // the point, at exactly the em size of 20 pt.
        QFont font(QStringLiteral("IPAMincho"));
        font.setPixelSize(1000);
        QRawFont raw = QRawFont::fromFont(font);
        raw.setPixelSize(20 * 25.4 / 72 * dots);
        const quint32 glyph = raw.glyphIndexesForString(ch).value(0);
        const QRectF box = raw.pathForGlyph(glyph).boundingRect();
        const QRectF expected = box.translated(x * dots, (y + s.fontAscent()) * dots);
        const QRect ink = inkOf(s.image());
        const double slack = 1.5 + dpi / 300;  // antialiased edges
        EXPECT_NEAR(ink.left(), expected.left(), slack) << dpi;
        EXPECT_NEAR(ink.right() + 1, expected.right(), slack) << dpi;
        EXPECT_NEAR(ink.top(), expected.top(), slack) << dpi;
        EXPECT_NEAR(ink.bottom() + 1, expected.bottom(), slack) << dpi;
        // ... and all of it inside the character cell the surface measures.
        EXPECT_GE(ink.left(), x * dots - 1);
        EXPECT_LE(ink.right(), (x + s.textWidth(ch)) * dots + 1);
        EXPECT_GE(ink.top(), y * dots - 1);
        EXPECT_LE(ink.bottom(), (y + s.textHeight(ch)) * dots + 1);
    }
}

TEST_F(DrawingTest, AStringIsDrawnExactlyAsWideAsItMeasuresAtAnyResolution) {
    // 10 pt at 1200 dpi is 166.67 px per em: a size rounded to whole pixels would be 0.3 px
    // off per character, 3 px over ten.
    for (double dpi : {96.0, 1200.0}) {
        ImageSurface s(50, 10, dpi);
        ASSERT_TRUE(s.setFontName(QStringLiteral("ＭＳ 明朝")));
        s.setFontSize(10);
        const double dots = dpi / 25.4;
        const QString one = QStringLiteral("｜");
        s.drawText(2, 2, QString(10, one[0]));
        const QRect ink = inkOf(s.image());
        const auto runs = runsOf(s.image(), ink.center().y());
        ASSERT_EQ(runs.size(), 10u) << dpi;
        const double pitch = (runs[9].first - runs[0].first) / 9.0;
        EXPECT_NEAR(pitch, s.textWidth(one) * dots, 1.0 / 9 + 0.01) << dpi;
    }
}

TEST_F(DrawingTest, LineModesOnARasterSurface) {
    // 254 dpi: 10 pixels to the millimetre, so the background picture covers whole pixels.
    ImageSurface s(20, 10, 254);
    const QColor beneath(200, 100, 50);
    s.drawPicture(solid(beneath), 0, 0, 20, 10);
    const QImage before = s.image().copy();
    const std::uint32_t cyan = 0x00ffff00;  // 0, 255, 255
    // The pixels of column 100 (x = 10 mm) that a drawing changed.
    auto changed = [&] {
        std::vector<QRgb> out;
        for (int y = 0; y < s.image().height(); ++y)
            if (s.image().pixel(100, y) != before.pixel(100, y))
                out.push_back(s.image().pixel(100, y));
        return out;
    };

    s.setLineMode(DrawingSurface::LineMode::MaskPen);
    s.drawLine(2, 5, 18, 5, cyan);
    EXPECT_EQ(changed(), std::vector<QRgb>{qRgb(0, 100, 50)}) << "pen AND pixel, one pixel wide";

    s.drawPicture(solid(beneath), 0, 0, 20, 10);
    s.setLineMode(DrawingSurface::LineMode::Copy);
    s.drawLine(2, 5, 18, 5, cyan);
    EXPECT_EQ(changed(), std::vector<QRgb>{qRgb(0, 255, 255)});

    s.drawPicture(solid(beneath), 0, 0, 20, 10);
    ASSERT_EQ(s.image(), before);
    s.setLineMode(DrawingSurface::LineMode::Invert);
    s.drawRect(2, 2, 18, 8, 0);
    // An outline, not filled: the top and the bottom edge change, inverted.
    EXPECT_EQ(changed(), (std::vector<QRgb>{qRgb(55, 155, 205), qRgb(55, 155, 205)}));
    s.drawRect(2, 2, 18, 8, 0);
    EXPECT_EQ(s.image(), before) << "the same outline twice restores the surface";

    // Pictures are drawn in copy mode whatever the line mode.
    s.drawPicture(solid(Qt::blue), 0, 0, 20, 10);
    EXPECT_EQ(s.image().pixel(100, 50), qRgb(0, 0, 255));
}

TEST_F(DrawingTest, DashesAreAMillimetreOnAndOffAtEveryResolution) {
    for (double dpi : {96.0, 1200.0}) {
        ImageSurface s(24, 6, dpi);
        s.setLineStyle(DrawingSurface::LineStyle::Dashed);
        s.drawLine(2, 3, 22, 3, 0);
        const double dots = dpi / 25.4;
        const auto runs = runsOf(s.image(), static_cast<int>(3 * dots));
        ASSERT_EQ(runs.size(), 10u) << dpi;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_NEAR(runs[i].first, (2 + 2.0 * i) * dots, 1.5) << dpi << " dash " << i;
            EXPECT_NEAR(runs[i].second, dots, 2.0) << dpi << " dash " << i;
        }
        // A dashed rectangle is dashed on all four sides.
        ImageSurface r(24, 24, dpi);
        r.setLineStyle(DrawingSurface::LineStyle::Dashed);
        r.drawRect(2, 2, 22, 22, 0);
        // Each edge starts with a dash at its corner; look at the top edge and the left edge
        // short of the corners where the next edge begins.
        const int inner = static_cast<int>(21.5 * dots);
        const QImage top = r.image().copy(0, static_cast<int>(2 * dots), inner, 1);
        EXPECT_EQ(runsOf(top, 0).size(), 10u) << dpi;
        const QImage left = r.image().copy(static_cast<int>(2 * dots), static_cast<int>(2.5 * dots),
                                           1, inner - static_cast<int>(2.5 * dots));
        EXPECT_EQ(runsOf(left.transformed(QTransform().rotate(90)), 0).size(), 10u) << dpi;

        // Two frames that touch (sheets without gaps) keep their shared edge dashed.
        ImageSurface pair(24, 40, dpi);
        pair.setLineStyle(DrawingSurface::LineStyle::Dashed);
        pair.drawRect(2, 2, 22, 20, 0);
        pair.drawRect(2, 20, 22, 38, 0);
        const QImage shared = pair.image().copy(0, static_cast<int>(20 * dots), inner, 1);
        EXPECT_EQ(runsOf(shared, 0).size(), 10u) << dpi;
    }
}

TEST_F(DrawingTest, PicturesAtNaturalSizeAndMirroredByANegativeExtent) {
    QImage halves(20, 10, QImage::Format_RGB32);
    halves.fill(Qt::red);
    for (int y = 0; y < 10; ++y)
        for (int x = 10; x < 20; ++x) halves.setPixel(x, y, qRgb(0, 0, 255));
    const QString path = dir.filePath(QStringLiteral("halves.bmp"));
    ASSERT_TRUE(halves.save(path, "BMP"));
    const Picture picture = PictureLoader::load(path);
    ASSERT_FALSE(picture.isNull());

    // 20 x 10 px at 96 per inch is 5.29 x 2.65 mm: 40 x 20 px on a 192 dpi surface.
    ImageSurface natural(20, 10, 192);
    natural.drawPicture(picture, 2, 3);
    const QRect ink = inkOf(natural.image());
    EXPECT_NEAR(ink.left(), 2 * 192 / 25.4, 1);
    EXPECT_NEAR(ink.top(), 3 * 192 / 25.4, 1);
    EXPECT_NEAR(ink.width(), 40, 1);
    EXPECT_NEAR(ink.height(), 20, 1);

    ImageSurface mirrored(40, 20, 96);
    mirrored.drawPicture(picture, 30, 15, -20, -10);  // reaches left and up from (30, 15)
    const double d = 96 / 25.4;
    const QRect m = inkOf(mirrored.image());
    EXPECT_NEAR(m.left(), 10 * d, 1);
    EXPECT_NEAR(m.right() + 1, 30 * d, 1);
    EXPECT_NEAR(m.top(), 5 * d, 1);
    EXPECT_EQ(mirrored.image().pixel(qRound(13 * d), qRound(10 * d)), qRgb(0, 0, 255));
    EXPECT_EQ(mirrored.image().pixel(qRound(27 * d), qRound(10 * d)), qRgb(255, 0, 0));
}

TEST_F(DrawingTest, TheImageIsSizedInTwipsClearedAndSavedAsABitmap) {
    ImageSurface s(0, 0, 96);
    s.resize(92 * 56.7, 55 * 56.7);  // 5216.4 x 3118.5 twips
    EXPECT_EQ(s.image().size(), QSize(348, 208));
    s.setFontName(QStringLiteral("ＭＳ ゴシック"));
    s.setFontSize(12);
    s.setTextColor(0x000000ff);
    s.drawText(5, 5, QStringLiteral("名刺"));
    ASSERT_FALSE(inkOf(s.image()).isNull());
    const QString path = dir.filePath(QStringLiteral("card.BMP"));
    ASSERT_TRUE(s.saveBmp(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(2), QByteArray("BM"));
    const QImage back(path);
    EXPECT_EQ(back.size(), s.image().size());
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), s.image());

    // A PNG holds the same pixels, compressed at zlib's fast levels (2 ... 5: level bits 1 in
    // the header of the stream that the first IDAT chunk begins), whatever case the format
    // is named in.
    for (const char* format : {"PNG", "png"}) {
        const QString png = dir.filePath(QStringLiteral("card.png"));
        ASSERT_TRUE(s.save(png, format));
        const QImage pixels(png);
        EXPECT_EQ(pixels.convertToFormat(QImage::Format_RGB32), s.image()) << format;
        QFile pngFile(png);
        ASSERT_TRUE(pngFile.open(QIODevice::ReadOnly));
        const QByteArray bytes = pngFile.readAll();
        const qsizetype idat = bytes.indexOf("IDAT");
        ASSERT_GT(idat, 0) << format;
        EXPECT_EQ((static_cast<unsigned char>(bytes[idat + 5]) >> 6) & 3, 1) << format;
    }

    s.clear();
    EXPECT_TRUE(inkOf(s.image()).isNull());
}

TEST_F(DrawingTest, TheFontsOwnUnderlineRunsUnderTheWholeString) {
    ImageSurface s(40, 10, 300);
    ASSERT_TRUE(s.setFontName(QStringLiteral("ＭＳ 明朝")));
    s.setFontSize(12);
    s.setFontUnderline(true);
    const QString text = QStringLiteral("一 一");
    s.drawText(5, 2, text);
    const double dots = 300 / 25.4;
    // Below the baseline the only ink is the underline, from the start to the end of the run.
    const int below = static_cast<int>((2 + s.fontAscent()) * dots) + 1;
    const QRect ink =
        inkOf(s.image(), QRect(0, below, s.image().width(), s.image().height() - below));
    ASSERT_FALSE(ink.isNull());
    EXPECT_NEAR(ink.left(), 5 * dots, 1.5);
    EXPECT_NEAR(ink.right() + 1, (5 + s.textWidth(text)) * dots, 1.5);
}

}  // namespace

// A line drawn in one go comes out pixel for pixel as its characters drawn one by one, in every
// style the card's text takes, with glyphs the face lacks among them.
TEST(DrawCharacters, SameAsEachCharacterByItself) {
    struct Case {
        const char* name;
        const char* font;
        double size;
        bool bold, italic, underline;
        double spacing;  // mm
    };
    const Case cases[] = {
        {"plain", "ＭＳ 明朝", 10, false, false, false, 0.2},
        {"large bold, tight", "ＭＳ 明朝", 40, true, false, false, -1},
        {"bold italic", "ＭＳ ゴシック", 14, true, true, false, 0.5},
        {"the font's own underline", "ＭＳ Ｐ明朝", 12, false, true, true, 1},
    };
    const QStringList chars = {"山", "田",     "B",  "o", "ｄ",
                               "①",  "\u0E01", "〒", "x", QString::fromUcs4(U"\U00020BB7")};
    std::vector<char32_t> codePoints;
    for (const QString& ch : chars) codePoints.push_back(ch.toUcs4().first());
    for (const Case& c : cases) {
        for (double dpi : {96.0, 600.0}) {
            ImageSurface single(120, 30, dpi), line(120, 30, dpi), prepared(120, 30, dpi);
            // A line made ready in another face, drawn there once: drawn in the case's face,
            // it takes that face's glyphs.
            ASSERT_TRUE(prepared.setFontName(QStringLiteral("ＭＳ Ｐゴシック")));
            const auto kept = prepared.prepareCharacters(codePoints);
            std::vector<double> offsets;
            double x = 0;
            prepared.drawPrepared(3, 4, *kept, std::vector<double>(chars.size(), 0.0));
            prepared.clear();
            for (ImageSurface* s : {&single, &line, &prepared}) {
                ASSERT_TRUE(s->setFontName(QString::fromUtf8(c.font)));
                s->setFontSize(c.size);
                s->setFontBold(c.bold);
                s->setFontItalic(c.italic);
                s->setFontUnderline(c.underline);
                s->setTextColor(0x0000ff);
            }
            for (const QString& ch : chars) {
                offsets.push_back(x);
                single.drawText(3 + x, 4, ch);
                x += single.textWidth(ch) + c.spacing;
            }
            line.drawCharacters(3, 4, chars, offsets);
            EXPECT_NE(inkOf(line.image()), QRect()) << c.name;
            EXPECT_EQ(line.image(), single.image()) << c.name << " at " << dpi << " dpi";
            // Twice from the same prepared line: the first cell and the next.
            for (int cell = 0; cell < 2; ++cell) {
                prepared.clear();
                prepared.drawPrepared(3, 4, *kept, offsets);
                EXPECT_EQ(prepared.image(), single.image())
                    << c.name << " prepared, cell " << cell << " at " << dpi << " dpi";
            }
        }
    }
}

namespace {

// On a screen of high density the surface draws with more pixels in the same logical size;
// what it measures and what it saves stay as at one pixel to a logical pixel.
TEST(ImageSurfacePixelRatio, DrawsSharperAtTheSameSizeAndSavesTheLogicalSize) {
    auto draw = [](ImageSurface& s) {
        s.resize(40 * 56.7, 20 * 56.7);
        EXPECT_TRUE(s.setFontName(QStringLiteral("ＭＳ 明朝")));
        s.setFontSize(20);
        s.drawText(10, 5, QStringLiteral("田"));
    };
    ImageSurface plain, dense;
    dense.setDevicePixelRatio(2);
    draw(plain);
    draw(dense);

    EXPECT_EQ(dense.logicalSize(), plain.logicalSize());
    EXPECT_EQ(dense.image().size(), plain.image().size() * 2);
    EXPECT_EQ(dense.image().deviceIndependentSize().toSize(), plain.logicalSize());
    EXPECT_EQ(dense.textWidth(QStringLiteral("田名刺")), plain.textWidth(QStringLiteral("田名刺")));
    // The same glyph at twice the pixels: its ink twice as far from the corner and as wide.
    const QRect a = inkOf(plain.image());
    const QRect b = inkOf(dense.image());
    EXPECT_NEAR(b.left(), 2 * a.left(), 2);
    EXPECT_NEAR(b.width(), 2 * a.width(), 3);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("card.BMP"));
    ASSERT_TRUE(dense.saveBmp(path));
    const QImage saved(path);
    EXPECT_EQ(saved.size(), plain.logicalSize());
    EXPECT_EQ(saved.dotsPerMeterX(), plain.image().dotsPerMeterX());
    EXPECT_NEAR(inkOf(saved).left(), a.left(), 1);
}

}  // namespace

// A prepared line drawn under a clip on a bitmap is, inside the clip, exactly the line drawn
// without one, and nothing outside it: a glyph left out because it cannot reach the clip never
// is one that would have left ink there, whatever the style, size, stretch or placement, and
// wherever the line crosses the clip's edges.
TEST(DrawPrepared, ClippedOnABitmapIsTheUnclippedLineCutToTheClip) {
    struct Case {
        const char* name;
        double size;
        bool bold, italic;
        double stretch;
        bool turned;  // placed turned a quarter, as a portrait card in its cell
        double x, y;  // where the line starts, mm
    };
    const Case cases[] = {
        {"plain, across both sides", 12, false, false, 1, false, -7.3, 8.15},
        {"over the top edge", 11, false, false, 1, false, 1.05, 2.2},
        {"over the bottom edge", 13, false, false, 1, false, 4.4, 19.6},
        {"synthetic bold italic", 10, true, true, 1, false, -3.7, 9.9},
        {"condensed", 14, false, false, 0.6, false, -11.35, 12.3},
        {"large, drawn as outlines", 40, false, false, 1, false, -9.1, 6.7},
        {"turned", 12, false, true, 0.8, true, -4.2, 5.5},
    };
    const QString text =
        QStringLiteral("株式会社サンプル ABCDEFG xyz 0123 〒100-0001 東京都千代田区ＷＷ");
    std::vector<char32_t> chars;
    for (const char32_t c : text.toUcs4()) chars.push_back(c);
    constexpr double kDots = 10;  // per mm: the clip's edges fall on whole pixels
    for (const Case& c : cases) {
        auto draw = [&](QImage& image, bool clipped) {
            image = QImage(600, 400, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            QtSurface s;
            s.attachPainter(&painter, kDots, QtSurface::Device::Printer);
            if (c.turned) s.setPlacement(QTransform(0, 1, -1, 0, 40, 0));
            EXPECT_TRUE(s.setFontName(QStringLiteral("ＭＳ Ｐ明朝")));
            s.setFontSize(c.size);
            s.setFontBold(c.bold);
            s.setFontItalic(c.italic);
            s.setFontStretch(c.stretch);
            s.setTextColor(0x203040);
            if (clipped) s.clipTo(2, 3, 30.5, 21.7);
            const auto line = s.prepareCharacters(chars);
            std::vector<double> offsets;
            double x = 0;
            for (const char32_t ch : chars) {
                offsets.push_back(x);
                x += s.textWidth(QString::fromUcs4(&ch, 1));
            }
            s.drawPrepared(c.x, c.y, *line, offsets);
            const QRect clip =
                clipped ? painter.transform().mapRect(painter.clipBoundingRect()).toRect()
                        : QRect();
            s.detachPainter();
            return clip;
        };
        QImage clipped, whole;
        const QRect clip = draw(clipped, true);
        draw(whole, false);
        QImage expected(whole.size(), QImage::Format_RGB32);
        expected.fill(Qt::white);
        {
            QPainter cut(&expected);
            cut.drawImage(clip.topLeft(), whole, clip);
        }
        ASSERT_NE(inkOf(clipped), QRect()) << c.name;
        EXPECT_NE(inkOf(whole), inkOf(clipped)) << c.name << ": the line crosses the clip";
        EXPECT_EQ(clipped, expected) << c.name;
    }
}
