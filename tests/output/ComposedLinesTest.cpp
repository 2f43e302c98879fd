// The lines and outlines of a composed PDF (frames, cut marks, template outlines, the calibration
// sheet's lines), which the composer writes itself, against the same page drawn on Qt's PDF
// writer: no page of Qt's for them, and the same pixels.
#include "document/CardDocument.h"
#include "drawing/DrawingSurface.h"
#include "output/PageComposer.h"
#include "output/PdfPageComposer.h"
#include "output/SheetLayout.h"
#include "output/SheetPrinting.h"
#include "support/CellByCellPdf.h"
#include "support/PdfPages.h"
#include "support/ScriptedPrompter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// The largest difference of any colour channel of any pixel between page 1 of `a` and of `b` at
// `dpi`, over the size both have (a page of whole points against one of exact A4 may be a pixel
// larger), outside the boxes of `b`'s characters (text the composer sets itself, compared by
// the composed-text tests); and how many pixels are inked on `b`. -1 when a page cannot be
// rendered.
struct PixelDifference {
    int worst = -1;
    long inked = 0;
};
PixelDifference pixelDifference(const QString& a, const QString& b, int dpi, const QString& png) {
    const QImage pa = RenderPdfPage(a, dpi, png + QStringLiteral("a"));
    const QImage pb = RenderPdfPage(b, dpi, png + QStringLiteral("b"));
    PixelDifference d;
    if (pa.isNull() || pb.isNull()) return d;
    d.worst = 0;
    const double pxPerMm = dpi / 25.4;
    QImage text(pb.size(), QImage::Format_Mono);
    text.fill(0);
    for (const PdfCharacter& c : PdfPages::read(b).characters) {
        const QRectF box = c.box.adjusted(-0.3, -0.3, 0.3, 0.3);
        for (int y = std::max(0, int(box.top() * pxPerMm));
             y < std::min(text.height(), int(box.bottom() * pxPerMm) + 1); ++y)
            for (int x = std::max(0, int(box.left() * pxPerMm));
                 x < std::min(text.width(), int(box.right() * pxPerMm) + 1); ++x)
                text.setPixel(x, y, 1);
    }
    const QSize common = pa.size().boundedTo(pb.size());
    for (int y = 0; y < common.height(); ++y)
        for (int x = 0; x < common.width(); ++x) {
            const QRgb p = pa.pixel(x, y), q = pb.pixel(x, y);
            if (qGray(q) < 250) ++d.inked;
            if (p == q || text.pixelIndex(x, y)) continue;
            d.worst = std::max({d.worst, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return d;
}

struct LinesCase {
    const char* name;
    PrinterOffset scale;  // its ScaleX and ScaleY about (Px, Py)
    std::function<void(DrawingSurface&)> draw;
    int qtPages;  // the pages of Qt's the composed document needs
};

// Each A4 page drawn by the composer on its own and drawn straight on Qt's PDF writer, rendered
// at 300 dpi: every pixel of the lines the same up to the smoothing of edges, and only what Qt
// itself fills asks for a page of Qt's.
TEST(ComposedLines, FramesMarksAndOutlinesAreWrittenWithoutAQtPage) {
    QTemporaryDir dir;
    ScriptedPrompter prompter;
    const SheetLayout frames = SheetLayoutOf(3);
    const SheetLayout marks = SheetLayoutOf(5);  // coloured cut marks
    const SheetLayout corners = SheetLayoutOf(1);
    ASSERT_TRUE(frames.SheetFlags & SheetFlagBits::FrameLines);
    ASSERT_TRUE(marks.SheetFlags & SheetFlagBits::CutMarks);
    ASSERT_NE(marks.SheetFlags & SheetFlagBits::MarkColor, 0);
    ASSERT_TRUE(corners.SheetFlags & SheetFlagBits::TemplateCorners);
    const PrinterOffset unscaled;
    const PrinterOffset scaled{1.5, -2, 99.5, 100.4};
    const LinesCase cases[] = {
        {"dashed frames", unscaled,
         [&](DrawingSurface& page) { DrawCellDecorations(frames, unscaled, page); }, 0},
        {"coloured cut marks, offset and scaled", scaled,
         [&](DrawingSurface& page) { DrawCellDecorations(marks, scaled, page); }, 0},
        {"template outlines with corners", unscaled,
         [&](DrawingSurface& page) { DrawTemplatePage(corners, unscaled, page); }, 0},
        {"calibration lines among text", unscaled,
         [](DrawingSurface& page) { DrawCalibrationPage(page); }, 0},
        // A line under what Qt fills, and lines and an outline over it: each keeps its place.
        {"lines around a filled square", unscaled,
         [](DrawingSurface& page) {
             page.drawLine(20, 30, 80, 30, 0x0000FF);
             const QRectF square(40, 20, 20, 20);
             page.fillRects({&square, 1}, 0xC0C0C0);
             page.drawLine(20, 35, 80, 35, 0xFF0000);
             page.setLineStyle(DrawingSurface::LineStyle::Dashed);
             page.drawRect(30, 25, 70, 38, 0x008000);
             page.setLineStyle(DrawingSurface::LineStyle::Solid);
         },
         1},
    };
    for (const LinesCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString composed = dir.filePath(QStringLiteral("composed.pdf"));
        const QString drawn = dir.filePath(QStringLiteral("drawn.pdf"));

        PdfPageComposer composer(c.scale.ScaleX / 100, c.scale.ScaleY / 100, c.scale.Px,
                                 c.scale.Py);
        composer.beginPage(210, 297);
        composer.drawOnPage([&](DrawingSurface& page, double, double) { c.draw(page); });
        QByteArray bytes;
        ASSERT_TRUE(composer.finish(bytes)) << composer.errorText().toStdString();
        EXPECT_EQ(composer.qtPageCount(), c.qtPages);
        QFile file(composed);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();

        CellByCellPdf old(drawn);
        old.setPaperSize(210, 297);
        std::unique_ptr<PageComposer> direct =
            BeginComposedJob(old, prompter, c.scale, c.scale.Px, c.scale.Py);
        ASSERT_TRUE(direct);
        direct->beginPage(210, 297);
        direct->drawOnPage([&](DrawingSurface& page, double, double) { c.draw(page); });
        ASSERT_TRUE(FinishComposedJob(*direct, prompter));

        // Up to the smoothing of an edge: a line a pixel out of place, a dash moved, a corner
        // bevelled instead of mitred or a colour changed differ by far more.
        const PixelDifference d =
            pixelDifference(composed, drawn, 300, dir.filePath(QStringLiteral("p")));
        EXPECT_GT(d.inked, 1000);
        EXPECT_GE(d.worst, 0);
        EXPECT_LE(d.worst, 16);
        EXPECT_EQ(PdfTextIn(composed, 1, QRectF(0, 0, 210, 297)),
                  PdfTextIn(drawn, 1, QRectF(0, 0, 210, 297)));
    }
}

}  // namespace
