// The card sheet as it comes out of the PDF printer, read back with poppler and rendered with
// pdftoppm.
#include "document/CardDocument.h"
#include "document/CharLayout.h"
#include "document/SampleCard.h"
#include "drawing/QtSurface.h"
#include "output/ScaledSurface.h"
#include "output/SheetLayout.h"
#include "output/SheetPrinting.h"
#include "pictures/PictureFinder.h"
#include "printing/DevicePrinter.h"
#include "printing/QtPrinter.h"
#include "support/PdfPages.h"
#include "support/ScriptedPrompter.h"
#include "system/AppPaths.h"

#include <QFile>
#include <QPainterPath>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

class PdfOutputTest : public ::testing::Test {
protected:
    CardDocument doc;
    std::unique_ptr<CharLayout> layout = std::make_unique<CharLayout>();
    QtSurface measuring;
    ScriptedPrompter prompter;
    QTemporaryDir dir;

    PdfOutputTest() {
        doc.ResetAllItems();
        BuildSampleCard(doc, *layout, AppDir(), measuring, prompter);
    }

    QString print(int sheetType, PrinterOffset offset = {}) {
        const QString pdf = dir.filePath(QStringLiteral("sheet%1.pdf").arg(sheetType));
        QtPrinter printer(QtPrinter::Destination::PdfFile, pdf);
        EXPECT_TRUE(PrintCardSheet(doc, *layout, SheetLayoutOf(sheetType), offset, printer,
                                   prompter, PictureFinder()))
            << prompter.texts().join(QLatin1Char('\n')).toStdString();
        return pdf;
    }
};

// The sample card's picture on a sheet of ten cards: decoded once for the sheet, so the PDF
// holds one image that every cell shows.
TEST_F(PdfOutputTest, APictureIsEmbeddedOncePerSheet) {
    const QString pdf = print(3);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().count("/Subtype /Image"), 1);
    const QImage page = RenderPdfPage(pdf, 100, dir.filePath(QStringLiteral("page")));
    ASSERT_FALSE(page.isNull());
    const SheetLayout sheet = SheetLayoutOf(3);
    // The middle of the sample picture is coloured on every card.
    for (int row = 0; row < sheet.Rows; ++row)
        for (int col = 0; col < sheet.Columns; ++col)
            EXPECT_TRUE(InkNear(page, CellOriginX(sheet, col, {}) + 17,
                                CellOriginY(sheet, row, {}) + 11, 100, 2, true))
                << row << "," << col;
}

// Numbers far beyond any paper (a font of a billion points, positions and sizes near the
// limits of a double) still give a PDF that renders without an error.
TEST_F(PdfOutputTest, ExtremeNumbersStillGiveAWellFormedPdf) {
    CardDocument extreme;
    extreme.ResetAllItems();
    const QString picture = AppDir() + QStringLiteral("tavrin1.bmp");
    struct Item {
        std::int16_t kind;
        double fontSize, x, y, width, height;
    };
    const Item items[] = {
        {KindText, 1e9, 10, 10, 0, 0},        {KindText, 12, 1e300, -1e300, 0, 0},
        {KindText, 1e300, -1e15, 1e15, 0, 0}, {KindPicture, 0, 1e300, 1e300, 1e300, -1e300},
        {KindPicture, 0, 5, 5, 1e12, 1e12},
    };
    for (const Item& i : items) {
        extreme.AppendItem();
        CardItem& item = extreme.ItemTable[static_cast<std::size_t>(extreme.ItemCount)];
        item.Kind = Cell::integer(i.kind);
        item.Text = i.kind == KindText ? QStringLiteral("名刺") : picture;
        item.FontName = QStringLiteral("ＭＳ 明朝");
        item.FontSize = Cell::real(i.fontSize);
        item.FontUnderline = Cell::boolean(true);
        item.X = Cell::real(i.x);
        item.Y = Cell::real(i.y);
        item.Width() = Cell::real(i.width);
        item.Height = Cell::real(i.height);
    }
    LayoutItems(extreme, *layout, measuring, prompter);
    const QString pdf = dir.filePath(QStringLiteral("extreme.pdf"));
    QtPrinter printer(QtPrinter::Destination::PdfFile, pdf);
    ASSERT_TRUE(
        PrintCardSheet(extreme, *layout, SheetLayoutOf(1), {}, printer, prompter, PictureFinder()));
    const QString errors = PdfRenderingErrors(pdf);
    EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
}

TEST_F(PdfOutputTest, EveryCharacterStandsAtItsCellOriginPlusXPlusItsOffset) {
    const SheetLayout sheet = SheetLayoutOf(4);
    const PdfPages pdf = PdfPages::read(print(4));
    ASSERT_EQ(pdf.pages, 1);
    EXPECT_NEAR(pdf.firstPageSize.width(), 210, 0.5);
    EXPECT_NEAR(pdf.firstPageSize.height(), 297, 0.5);
    EXPECT_TRUE(prompter.texts().isEmpty())
        << prompter.texts().join(QLatin1Char('\n')).toStdString();

    std::vector<bool> used(pdf.characters.size(), false);
    int expected = 0;
    for (int row = 0; row < sheet.Rows; ++row) {
        for (int col = 0; col < sheet.Columns; ++col) {
            const double ox = CellOriginX(sheet, col, {}), oy = CellOriginY(sheet, row, {});
            for (int i = 1; i <= doc.ItemCount; ++i) {
                const CardItem& item = doc.ItemTable[static_cast<std::size_t>(i)];
                if (!item.isText()) continue;
                measuring.setFontName(item.FontName);
                measuring.setFontSize(item.FontSize.value());
                const double em = measuring.emMillimetres();
                const QStringList chars = TextCharacters(item.Text);
                for (int k = 1; k <= chars.size(); ++k) {
                    if (chars[k - 1].trimmed().isEmpty() || chars[k - 1] == QStringLiteral("　"))
                        continue;
                    ++expected;
                    const double x = ox + item.X.value() + layout->CharOffset[i][k];
                    const double y = oy + item.Y.value();
                    // The nearest unused box of the same character on this line.
                    int best = -1;
                    for (std::size_t c = 0; c < pdf.characters.size(); ++c) {
                        const PdfCharacter& pc = pdf.characters[c];
                        if (used[c] || pc.text != chars[k - 1] || std::fabs(pc.box.top() - y) > 1)
                            continue;
                        if (best < 0 || std::fabs(pc.box.left() - x) <
                                            std::fabs(pdf.characters[best].box.left() - x))
                            best = static_cast<int>(c);
                    }
                    ASSERT_GE(best, 0)
                        << "item " << i << " character " << k << " cell " << row << "," << col;
                    used[best] = true;
                    const QRectF& box = pdf.characters[best].box;
                    EXPECT_NEAR(box.left(), x, 0.1) << "item " << i << " character " << k;
                    EXPECT_NEAR(box.top(), y, 0.1) << "item " << i << " character " << k;
                    // The glyphs are set at exactly the size they were measured at (poppler's
                    // box is one em high): no rounding to whole device pixels at 1200 dpi.
                    EXPECT_NEAR(box.height(), em, 0.005) << "item " << i;
                }
            }
        }
    }
    EXPECT_EQ(expected, static_cast<int>(pdf.characters.size()))
        << "no character more or less than the card's";
}

TEST_F(PdfOutputTest, TheRenderedPageShowsTheMarksThePictureAndTheTextWhereTheyBelong) {
    constexpr int dpi = 100;
    struct Case {
        int sheetType;
        bool yellow;
    };
    for (const Case c : {Case{4, false}, Case{5, true}}) {
        const SheetLayout sheet = SheetLayoutOf(c.sheetType);
        const QImage page = RenderPdfPage(print(c.sheetType), dpi,
                                          dir.filePath(QStringLiteral("page%1").arg(c.sheetType)));
        ASSERT_FALSE(page.isNull()) << "pdftoppm";
        EXPECT_EQ(page.size(), QSize(827, 1170));
        for (int row = 0; row < sheet.Rows; ++row) {
            for (int col = 0; col < sheet.Columns; ++col) {
                const double x = CellOriginX(sheet, col, {}), y = CellOriginY(sheet, row, {});
                const double w = sheet.CellWidth, h = sheet.CellHeight;
                // Halfway along each of the eight 3 mm strokes.
                const double marks[8][2] = {
                    {x - 1.5, y},         {x, y - 1.5},         {x + w + 1.5, y}, {x + w, y - 1.5},
                    {x + w + 1.5, y + h}, {x + w, y + h + 1.5}, {x - 1.5, y + h}, {x, y + h + 1.5}};
                for (const auto& m : marks) {
                    EXPECT_TRUE(InkNear(page, m[0], m[1], dpi, 1, c.yellow))
                        << c.sheetType << " cell " << row << "," << col << " at " << m[0] << ","
                        << m[1];
                    if (c.yellow) {
                        const QColor ink = page.pixelColor(static_cast<int>(m[0] / 25.4 * dpi),
                                                           static_cast<int>(m[1] / 25.4 * dpi));
                        EXPECT_GT(ink.red(), 200);
                        EXPECT_GT(ink.green(), 200);
                    }
                }
                // Inside the cell, 5 mm in from its corner: paper, not a mark.
                EXPECT_FALSE(InkNear(page, x + 5, y + 5, dpi, 2, true));
                // The sample picture's middle at (15, 9) + 2 mm is coloured.
                EXPECT_TRUE(InkNear(page, x + 17, y + 11, dpi, 2, true));
                // The stroke of "山" of the name line: ink in the top half of its cell.
                EXPECT_TRUE(InkNear(page, x + 30 + 3.5, y + 20 + 3, dpi, 4));
            }
        }
    }
}

// A line longer than its card (a merged name printed anyway) stops at the card's right edge
// instead of running on over the next card, on the printed page and on the print preview's
// bitmap of it alike.
TEST_F(PdfOutputTest, ALineTooLongForItsCardStopsAtTheCardsEdge) {
    constexpr int dpi = 100;
    doc.ResetAllItems();
    CardItem& item = doc.ItemTable[1];
    item = doc.ItemDefaults;
    item.Kind = Cell::integer(KindText);
    item.X = Cell::integer(60);
    item.Y = Cell::integer(20);
    item.FontSize = Cell::integer(20);
    item.Text = QStringLiteral("■■■■■■■■■■■■");
    doc.ItemCount = 1;
    LayoutItems(doc, *layout, measuring, prompter);
    const SheetLayout sheet = SheetLayoutOf(4);
    ASSERT_GT(60 + layout->CharOffset[1][13], sheet.CellWidth + sheet.GapX + 20);

    struct Case {
        const char* name;
        double rasterDpi;  // 0: the printer's own page
    };
    for (const Case c : {Case{"printed", 0}, Case{"preview", 300}}) {
        const QString pdf = dir.filePath(QStringLiteral("%1.pdf").arg(c.name));
        {
            QPrinter device(QPrinter::HighResolution);
            device.setOutputFormat(QPrinter::PdfFormat);
            device.setOutputFileName(pdf);
            device.setFullPage(true);
            device.setPageSize(QPageSize(QPageSize::A4));
            DevicePrinter page(device, c.rasterDpi);
            ASSERT_TRUE(PrintCardSheet(doc, *layout, sheet, {}, page, prompter, PictureFinder()));
        }
        const QImage page = RenderPdfPage(pdf, dpi, dir.filePath(QString::fromLatin1(c.name)));
        ASSERT_FALSE(page.isNull()) << "pdftoppm";
        const double left = CellOriginX(sheet, 0, {}), right = CellOriginX(sheet, 1, {});
        const double y = CellOriginY(sheet, 0, {}) + 20 + 3;
        // The left card's own line, up to its edge.
        EXPECT_TRUE(InkNear(page, left + 62, y, dpi, 2)) << c.name;
        EXPECT_TRUE(InkNear(page, left + sheet.CellWidth - 1, y, dpi, 2)) << c.name;
        // Past it, the gap and the right card up to where its own line begins: paper.
        for (double x = left + sheet.CellWidth + 1; x < right + 58; x += 1)
            EXPECT_FALSE(InkNear(page, x, y, dpi, 1)) << c.name << " at " << x << " mm";
        EXPECT_TRUE(InkNear(page, right + 62, y, dpi, 2)) << c.name;
    }
}

// A document of several pages on a device, drawn directly or as one bitmap a page: every page
// shows what was drawn on it and nothing of the others.
TEST_F(PdfOutputTest, EveryPageOnADeviceShowsWhatWasDrawnOnIt) {
    QTemporaryDir dir;
    for (const double rasterDpi : {0.0, 150.0}) {
        SCOPED_TRACE(rasterDpi);
        const QString pdf = dir.filePath(QStringLiteral("pages-%1.pdf").arg(rasterDpi));
        {
            QPrinter device(QPrinter::HighResolution);
            device.setOutputFormat(QPrinter::PdfFormat);
            device.setOutputFileName(pdf);
            device.setFullPage(true);
            device.setPageSize(QPageSize(QPageSize::A4));
            DevicePrinter pages(device, rasterDpi);
            ASSERT_TRUE(pages.beginDocument());
            // A black square 5 mm wide on each page.
            QPainterPath square;
            square.addRect(38, 38, 5, 5);
            pages.page().fillShape(square, 0);
            ASSERT_TRUE(pages.newPage());
            pages.page().fillShape(square.translated(100, 100), 0);
            ASSERT_TRUE(pages.endDocument());
        }
        const int dpi = 100;
        const QImage first = RenderPdfPage(pdf, dpi, dir.filePath(QStringLiteral("first")), 1);
        const QImage second = RenderPdfPage(pdf, dpi, dir.filePath(QStringLiteral("second")), 2);
        ASSERT_FALSE(first.isNull() || second.isNull()) << "pdftoppm";
        EXPECT_TRUE(InkNear(first, 40, 40, dpi, 1));
        EXPECT_FALSE(InkNear(first, 140, 140, dpi, 2));
        EXPECT_TRUE(InkNear(second, 140, 140, dpi, 1));
        EXPECT_FALSE(InkNear(second, 40, 40, dpi, 2));
    }
}

// A dashed line and a dashed outline on a PDF page: a millimetre of line, a millimetre of paper,
// starting at the left or top end of every edge; rectangles filled through the printer's scale
// correction land where the scale puts their corners.
TEST_F(PdfOutputTest, DashesAndFilledRectanglesStandWhereTheyWereDrawn) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("dashes.pdf"));
    {
        QPrinter device(QPrinter::HighResolution);
        device.setOutputFormat(QPrinter::PdfFormat);
        device.setOutputFileName(pdf);
        device.setFullPage(true);
        device.setPageSize(QPageSize(QPageSize::A4));
        DevicePrinter pages(device, 0);
        ASSERT_TRUE(pages.beginDocument());
        DrawingSurface& page = pages.page();
        page.setLineStyle(DrawingSurface::LineStyle::Dashed);
        page.drawLine(20, 30, 80, 30, 0);
        page.drawRect(60, 80, 20, 50, 0);
        page.setLineStyle(DrawingSurface::LineStyle::Solid);
        ScaledSurface scaled(page, 0, 0, 1.02, 1.02);
        const QRectF squares[] = {{100, 100, 4, 4}, {110, 100, 4, 4}};
        scaled.fillRects(squares, 0);
        ASSERT_TRUE(pages.endDocument());
    }
    const int dpi = 300;
    const QImage image = RenderPdfPage(pdf, dpi, dir.filePath(QStringLiteral("page")));
    ASSERT_FALSE(image.isNull()) << "pdftoppm";

    struct Edge {
        const char* name;
        double x, y;    // where the edge begins
        double dx, dy;  // its direction
        int dashes;
    };
    const Edge edges[] = {
        {"line", 20, 30, 1, 0, 30}, {"top", 20, 50, 1, 0, 20},   {"bottom", 20, 80, 1, 0, 20},
        {"left", 20, 50, 0, 1, 15}, {"right", 60, 50, 0, 1, 15},
    };
    for (const Edge& e : edges) {
        for (int i = 0; i < e.dashes; ++i) {
            const double on = 2 * i + 0.5, off = 2 * i + 1.5;
            EXPECT_TRUE(InkNear(image, e.x + e.dx * on, e.y + e.dy * on, dpi, 1))
                << e.name << " dash " << i;
            EXPECT_FALSE(InkNear(image, e.x + e.dx * off, e.y + e.dy * off, dpi, 1))
                << e.name << " gap " << i;
        }
    }
    // 100..104 mm scaled by 1.02 from the origin: 102..106.08 mm; 110..114: 112.2..116.28.
    for (const double x : {102.3, 105.8, 112.5, 116.0}) {
        EXPECT_TRUE(InkNear(image, x, 104, dpi, 1)) << x;
    }
    for (const double x : {101.0, 107.0, 111.0, 117.0}) {
        EXPECT_FALSE(InkNear(image, x, 104, dpi, 1)) << x;
    }
    EXPECT_FALSE(InkNear(image, 109, 104, dpi, 2)) << "the gap between the squares";
}

}  // namespace
