// Metafile logos printed into a PDF file: the text stays text, the bitmap goes in once at its
// own pixels without lossy compression, and the rest is drawn as vectors.
#include "drawing/DrawingSurface.h"
#include "pictures/PictureLoader.h"
#include "printing/QtPrinter.h"
#include "support/PdfPages.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString fixture(const char* name) {
    return QStringLiteral(TAVRIN_METAFILE_FIXTURES "/") + QLatin1String(name);
}

// The rows of `pdfimages -list`: type, width, height, encoding of each image.
struct PdfImage {
    QString type;
    int width = 0, height = 0;
    QString encoding;
};
std::vector<PdfImage> imagesOf(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    p.waitForFinished(30000);
    std::vector<PdfImage> images;
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& line : lines.mid(2)) {
        const QStringList f = line.simplified().split(QLatin1Char(' '));
        if (f.size() < 9) continue;
        images.push_back({f[2], f[3].toInt(), f[4].toInt(), f[8]});
    }
    return images;
}

TEST(MetafilePdf, LogosPrintWithRealTextOneLosslessBitmapAndVectors) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("logos.pdf"));
    {
        QtPrinter printer(QtPrinter::Destination::PdfFile, pdf);
        ASSERT_TRUE(printer.beginDocument()) << printer.errorText().toStdString();
        printer.page().drawPicture(PictureLoader::load(fixture("logo.emf")), 20, 20);
        printer.page().drawPicture(PictureLoader::load(fixture("logo.wmf")), 20, 60);
        printer.page().drawPicture(PictureLoader::load(fixture("shapes.emf")), 20, 100);
        ASSERT_TRUE(printer.endDocument()) << printer.errorText().toStdString();
    }

    // Every character of both logos, in its box (the page's origin is the paper's edge).
    const PdfPages pages = PdfPages::read(pdf);
    ASSERT_EQ(pages.pages, 1);
    for (double top : {20.0, 60.0}) {
        struct Expected {
            const char* text;
            double left, right;  // mm from the logo's left edge
        };
        for (const Expected& e :
             {Expected{"A", 2, 5}, Expected{"B", 4, 7.5}, Expected{"C", 6.5, 10},
              Expected{"名", 10, 14.5}, Expected{"刺", 13.5, 18.5}}) {
            const auto found = std::find_if(pages.characters.begin(), pages.characters.end(),
                                            [&](const PdfCharacter& c) {
                                                const QPointF m = c.box.center();
                                                return c.text == QString::fromUtf8(e.text) &&
                                                       std::abs(m.y() - (top + 16.5)) < 2.5;
                                            });
            ASSERT_NE(found, pages.characters.end()) << e.text << " of the logo at " << top;
            EXPECT_GE(found->box.center().x(), 20 + e.left) << e.text;
            EXPECT_LE(found->box.center().x(), 20 + e.right) << e.text;
        }
    }

    // One-byte text in code page 932 comes out as the character it encodes.
    EXPECT_TRUE(
        std::any_of(pages.characters.begin(), pages.characters.end(), [](const PdfCharacter& c) {
            return c.text == QStringLiteral("名") && std::abs(c.box.center().x() - 52) < 2.5 &&
                   std::abs(c.box.center().y() - 104) < 2.5;
        }));

    // One image a bitmap record (a logo each, and the shapes' bitmap), each at its own 8 x 8
    // pixels, never JPEG: nothing else was rasterised.
    const std::vector<PdfImage> images = imagesOf(pdf);
    ASSERT_EQ(images.size(), 3u);
    for (const PdfImage& image : images) {
        EXPECT_EQ(image.type.toStdString(), "image");
        EXPECT_EQ(image.width, 8);
        EXPECT_EQ(image.height, 8);
        EXPECT_NE(image.encoding.toStdString(), "jpeg");
    }

    // And the shapes are there on the printed page, at their places.
    const QImage page = RenderPdfPage(pdf, 150, dir.filePath(QStringLiteral("page")));
    ASSERT_FALSE(page.isNull());
    for (double top : {20.0, 60.0}) {
        EXPECT_TRUE(InkNear(page, 20 + 10, top + 6, 150, 1, true)) << "rectangle at " << top;
        EXPECT_TRUE(InkNear(page, 20 + 30, top + 6, 150, 1, true)) << "ellipse at " << top;
        EXPECT_TRUE(InkNear(page, 20 + 10, top + 12.5, 150, 1, true)) << "line at " << top;
        EXPECT_FALSE(InkNear(page, 20 + 10, top + 13.5, 150, 1, true)) << "below the line";
    }
}

}  // namespace
