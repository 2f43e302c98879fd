/*
 * Feeds real files to PictureLoader::load and checks what comes back: a picture with a natural
 * size in millimetres, or a null picture with a reason in the error string. The inputs are written
 * into a temporary folder for each test, from ordinary bitmaps and SVGs to pipes, oversized files
 * and damaged ones. Most checks read only the natural size; the test of SVG references paints the
 * picture and reads pixels, since a left-out image does not make the load fail.
 */
#include "pictures/PictureLoader.h"
#include "support/TestFiles.h"

#include "pictures/PictureFinder.h"
#include "support/Fifo.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An inch is 25.4 mm and holds 96 pixels, so 30 pixels measure 7.9375 mm.
constexpr double kMmPerPx = 25.4 / 96;

TEST(PictureLoader, ReadsEveryBitmapFormatAtNinetySixPixelsPerInch) {
    QTemporaryDir dir;
    QImage image(30, 20, QImage::Format_ARGB32);
    image.fill(Qt::darkGreen);
    // A recorded resolution changes nothing: the natural size is always 96 pixels per inch.
    image.setDotsPerMeterX(11811);
    // 11811 dots a metre is about 300 an inch; if it counted, the 30 pixels would measure 2.54 mm
    // instead of 7.9375.
    image.setDotsPerMeterY(11811);
    for (const char* format : {"BMP", "PNG", "JPG", "ICO"}) {
        const QString path = dir.filePath(QStringLiteral("pic.") + QLatin1String(format));
        ASSERT_TRUE(image.save(path, format)) << format;
        // Starts non-empty so that the check below proves a successful load clears an old message.
        QString error = QStringLiteral("stale");
        const Picture picture = PictureLoader::load(path, &error);
        ASSERT_FALSE(picture.isNull()) << format << ": " << error.toStdString();
        EXPECT_TRUE(error.isEmpty());
        EXPECT_NEAR(picture.naturalSize().width(), 30 * kMmPerPx, 1e-9) << format;
        EXPECT_NEAR(picture.naturalSize().height(), 20 * kMmPerPx, 1e-9) << format;
    }
    // Qt writes no GIF: a 1 x 1 one by hand.
    const QString gif = dir.filePath(QStringLiteral("dot.gif"));
    WriteTestFile(
        gif, QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7"));
    const Picture dot = PictureLoader::load(gif);
    ASSERT_FALSE(dot.isNull());
    EXPECT_NEAR(dot.naturalSize().width(), kMmPerPx, 1e-9);

    // The format is told by the contents, not by the name.
    const QString misnamed = dir.filePath(QStringLiteral("really-a-png.bmp"));
    ASSERT_TRUE(image.save(misnamed, "PNG"));
    EXPECT_FALSE(PictureLoader::load(misnamed).isNull());
}

TEST(PictureLoader, AnSvgHasTheSizeItDeclares) {
    QTemporaryDir dir;
    struct Case {
        const char* attributes;
        double width, height;
    };
    // The expected sizes cover units, a missing size and a missing height. 72pt is one inch, so
    // 25.4 mm; a viewBox alone counts as pixels, 96 giving 25.4 mm; with only width="40mm" the
    // height follows the viewBox's ratio, 40 * 48 / 96 = 20 mm.
    const Case cases[] = {
        {R"(width="30mm" height="20mm" viewBox="0 0 3 2")", 30, 20},
        {R"(width="2in" height="1in" viewBox="0 0 2 1")", 50.8, 25.4},
        {R"(width="72pt" height="2cm")", 25.4, 20},
        {R"(viewBox="0 0 96 48")", 25.4, 12.7},
        {R"(width="40mm" viewBox="0 0 96 48")", 40, 20},
        {R"(width="96" height="48")", 25.4, 12.7},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("p.svg"));
        WriteTestFile(
            path,
            QByteArray("<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" ") +
                c.attributes + "><rect width=\"100%\" height=\"100%\" fill=\"blue\"/></svg>");
        QString error;
        const Picture picture = PictureLoader::load(path, &error);
        ASSERT_FALSE(picture.isNull()) << c.attributes << ": " << error.toStdString();
        EXPECT_NEAR(picture.naturalSize().width(), c.width, 1e-6) << c.attributes;
        EXPECT_NEAR(picture.naturalSize().height(), c.height, 1e-6) << c.attributes;
    }
}

// A FIFO named as a picture, directly, by its file name beside the card, or by an SVG's image
// element, is refused (or left out of the SVG) at once instead of waiting for a writer.
TEST(PictureLoader, AFifoIsNoPictureAndNothingWaitsOnIt) {
    QTemporaryDir dir;
    const Fifo fifo(dir.filePath(QStringLiteral("pipe.png")));
    ASSERT_TRUE(fifo.made());
    Picture picture;
    EXPECT_FALSE(fifo.blocksOn([&] { picture = PictureLoader::load(fifo.path()); }));
    EXPECT_TRUE(picture.isNull());

    // With no program folder, the name pipe.png taken from the Windows path can only be met in the
    // card's folder, where the FIFO lies.
    const PictureFinder finder(dir.path(), QString());
    EXPECT_FALSE(fifo.blocksOn([&] { picture = finder.load(QStringLiteral("C:\\x\\pipe.png")); }));
    EXPECT_TRUE(picture.isNull());

    const QString svg = dir.filePath(QStringLiteral("framed.svg"));
    WriteTestFile(svg,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                  "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"20mm\" height=\"10mm\">"
                  "<rect width=\"100%\" height=\"100%\" fill=\"blue\"/><image xlink:href=\"" +
                      fifo.path().toUtf8() + "\" width=\"10\" height=\"10\"/></svg>");
    EXPECT_FALSE(fifo.blocksOn([&] { picture = PictureLoader::load(svg); }));
    // The SVG itself is an ordinary file, so it still loads at its declared 20 mm; only the image
    // that points at the FIFO is dropped.
    ASSERT_FALSE(picture.isNull());
    EXPECT_NEAR(picture.naturalSize().width(), 20, 1e-6);
}

// Pictures that would cost too much are refused like damaged files, before they are decoded;
// one just within the budget still loads.
TEST(PictureLoader, PicturesOverTheBudgetAreRefused) {
    QTemporaryDir dir;
    // Writes a square white picture and returns its path. One byte a pixel keeps the 7000-pixel
    // one at about 49 MB in memory. The save is checked with EXPECT because gtest's ASSERT returns
    // without a value, which a lambda returning a path cannot do.
    const auto grey = [&](const char* name, int side) {
        QImage image(side, side, QImage::Format_Grayscale8);
        image.fill(Qt::white);
        const QString path = dir.filePath(QString::fromUtf8(name));
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    };
    const QByteArray svgHead =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10mm\" height=\"10mm\">";
    QByteArray manyElements = svgHead;
    // These elements take only about 800 KB, so this file tests the number of elements, while
    // long.svg has a single comment of 16 MiB and tests the length in bytes.
    for (int i = 0; i < 200'001; ++i) manyElements += "<g/>";
    WriteTestFile(dir.filePath(QStringLiteral("many.svg")), manyElements + "</svg>");
    WriteTestFile(dir.filePath(QStringLiteral("long.svg")),
                  svgHead + "<!--" + QByteArray(16 * 1024 * 1024, 'x') + "--></svg>");
    struct Case {
        QString path;
        bool loads;
    };
    const Case cases[] = {
        {grey("within.png", 7000), true},  // 49 million pixels
        {grey("over.png", 7072), false},   // 50.01 million pixels
        {dir.filePath(QStringLiteral("many.svg")), false},
        {dir.filePath(QStringLiteral("long.svg")), false},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_EQ(PictureLoader::load(c.path, &error).isNull(), !c.loads) << c.path.toStdString();
        // The message and the picture must agree: a refused file gives a reason, a loaded one
        // leaves the string empty.
        EXPECT_EQ(error.isEmpty(), c.loads) << c.path.toStdString() << error.toStdString();
    }
}

// An SVG shows the bitmaps embedded in it and the files of its own folder and below, a relative
// name taken from that folder; files elsewhere (by a path, by "..", by a link) are left out.
TEST(PictureLoader, AnSvgShowsOnlyEmbeddedImagesAndFilesOfItsOwnFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("art/deeper")));
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    for (const char* name : {"art/inside.png", "art/deeper/below.png", "outside.png"})
        ASSERT_TRUE(red.save(dir.filePath(QString::fromUtf8(name)), "PNG"));
    // The link's own path lies inside art, so only following it to its target shows that the file
    // is outside.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("outside.png")),
                            dir.filePath(QStringLiteral("art/link.png"))));
    // The same red picture is encoded in memory for the data: reference, so a shown image is red
    // whichever way it was referred to.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    const QByteArray outside = dir.filePath(QStringLiteral("outside.png")).toUtf8();
    struct Case {
        QByteArray reference;
        bool shown;
    };
    const Case cases[] = {
        {"inside.png", true},
        {"deeper/below.png", true},
        {dir.filePath(QStringLiteral("art/inside.png")).toUtf8(), true},
        {"file://" + dir.filePath(QStringLiteral("art/inside.png")).toUtf8(), true},
        {"data:image/png;base64," + png.toBase64(), true},
        {"../outside.png", false},
        {outside, false},
        {"file://" + outside, false},
        {"link.png", false},
        {"http://example.com/x.png", false},
    };
    // One image element per case, 10 px apart on a white ground.
    QByteArray svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "width=\"" +
        QByteArray::number(10 * std::size(cases)) +
        "\" height=\"10\">"
        "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>";
    // Case i covers x from 10 * i to 10 * i + 10, and its middle, 10 * i + 5, is the pixel probed
    // below. The order of the table therefore ties each result to its reference.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        svg += "<image x=\"" + QByteArray::number(10 * i) +
               "\" y=\"0\" width=\"10\" "
               "height=\"10\" xlink:href=\"" +
               cases[i].reference + "\"/>";
    WriteTestFile(dir.filePath(QStringLiteral("art/card.svg")), svg + "</svg>");

    const Picture picture = PictureLoader::load(dir.filePath(QStringLiteral("art/card.svg")));
    ASSERT_FALSE(picture.isNull());
    // The same size in pixels as the SVG declares, so one SVG unit falls on one pixel and the
    // probes need no scaling.
    QImage drawn(10 * static_cast<int>(std::size(cases)), 10, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&drawn);
        picture.paint(painter, QRectF(drawn.rect()));
    }
    // An image that was left out shows the white ground. The reference is cut to 60 bytes in the
    // message because the data: one carries a whole file.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(drawn.pixelColor(10 * static_cast<int>(i) + 5, 5) == QColor(Qt::red),
                  cases[i].shown)
            << cases[i].reference.left(60).toStdString();
}

TEST(PictureLoader, WhatIsNoPictureFailsWithAReason) {
    QTemporaryDir dir;
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString png = dir.filePath(QStringLiteral("ok.png"));
    ASSERT_TRUE(image.save(png, "PNG"));
    QFile f(png);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pngBytes = f.readAll();

    WriteTestFile(dir.filePath(QStringLiteral("text.bmp")), "just some words\r\n");
    WriteTestFile(dir.filePath(QStringLiteral("empty.png")), "");
    // 24 bytes hold the PNG signature and the header chunk as far as the width and height, so the
    // size can be read but no pixels follow.
    WriteTestFile(dir.filePath(QStringLiteral("cut.png")), pngBytes.left(24));
    WriteTestFile(dir.filePath(QStringLiteral("bad.bmp")),
                  QByteArray("BM") + QByteArray(60, '\x7f'));
    WriteTestFile(dir.filePath(QStringLiteral("bad.svg")),
                  "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect");
    WriteTestFile(dir.filePath(QStringLiteral("metafile.wmf")),
                  QByteArray("\xd7\xcd\xc6\x9a", 4) + QByteArray(40, '\0'));
    for (const QString& name :
         {QStringLiteral("missing.png"), QStringLiteral("text.bmp"), QStringLiteral("empty.png"),
          QStringLiteral("cut.png"), QStringLiteral("bad.bmp"), QStringLiteral("bad.svg"),
          QStringLiteral("metafile.wmf"), QString()}) {
        QString error;
        // An empty name must stay an empty path: joined to the folder it would name the folder
        // itself, which is the separate case after the loop.
        const QString path = name.isEmpty() ? QString() : dir.filePath(name);
        EXPECT_TRUE(PictureLoader::load(path, &error).isNull()) << name.toStdString();
        EXPECT_FALSE(error.isEmpty()) << name.toStdString();
    }
    // Opening a directory must fail like any other non-picture, here also without an error string
    // to write to.
    EXPECT_TRUE(PictureLoader::load(dir.path()).isNull()) << "a folder";
}

}  // namespace
