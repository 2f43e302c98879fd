// A card with a QR code printed to a PDF file through the print path of the program, rendered at
// 300 dpi and read back with a real QR reader.
#include "document/CardDocument.h"
#include "document/CharLayout.h"
#include "document/SampleCard.h"
#include "drawing/ImageSurface.h"
#include "drawing/QtSurface.h"
#include "output/PictureReports.h"
#include "output/Preview.h"
#include "output/SheetLayout.h"
#include "output/SheetPrinting.h"
#include "output/StatusText.h"
#include "pictures/PictureFinder.h"
#include "printing/QtPrinter.h"
#include "support/PdfPages.h"
#include "support/PictureFiles.h"
#include "support/QRCodeReader.h"
#include "support/ScriptedPrompter.h"
#include "system/AppPaths.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kDpi = 300;

int px(double mm) { return static_cast<int>(mm / 25.4 * kDpi + 0.5); }

TEST(QRCodePrint, EveryCellOfThePrintedSheetReadsAsTheContent) {
    if (!HaveQRCodeReader()) GTEST_SKIP() << "zbarimg (Debian's zbar-tools) is not installed";
    struct Case {
        int sheetType;
        double side;  // mm
        std::uint32_t color;
        QString content;
    };
    const Case cases[] = {
        {4, 15, 0x000000, QStringLiteral("https://example.jp/card?n=山田花子&tel=050-000-0000")},
        // Dark blue modules, the smallest code of the card, on the sheet with yellow cut marks;
        // a short Japanese text, which a reader left to guess takes for Shift_JIS.
        {5, 12, 0x800000, QStringLiteral("名刺 山田花子")},
        {5, 12, 0x000000, QStringLiteral("MECARD:N:山田,花子;TEL:0500000000;;")},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content.toStdString());
        CardDocument doc;
        auto layout = std::make_unique<CharLayout>();
        QtSurface measuring;
        ScriptedPrompter prompter;
        doc.ResetAllItems();
        BuildSampleCard(doc, *layout, AppDir(), measuring, prompter);
        doc.ItemCount = 1;  // the name line, and the code beside it
        doc.AppendItem();
        CardItem& qr = doc.ItemTable[2];
        qr.Kind = Cell::integer(KindQRCode);
        qr.X = Cell::integer(70);
        qr.Y = Cell::integer(35);
        qr.Width() = Cell::real(c.side);
        qr.Color = Cell::longInteger(static_cast<std::int32_t>(c.color));
        qr.Text = c.content;

        const QString pdf = dir.filePath(QStringLiteral("qr%1.pdf").arg(&c - cases));
        {
            QtPrinter printer(QtPrinter::Destination::PdfFile, pdf);
            const SheetLayout sheet = SheetLayoutOf(c.sheetType);
            ASSERT_TRUE(
                PrintCardSheet(doc, *layout, sheet, {}, printer, prompter, PictureFinder()));
        }
        EXPECT_TRUE(prompter.texts().isEmpty())
            << prompter.texts().join(QLatin1Char('\n')).toStdString();
        const QImage page =
            RenderPdfPage(pdf, kDpi, dir.filePath(QStringLiteral("page%1").arg(&c - cases)));
        ASSERT_FALSE(page.isNull()) << "pdftoppm";

        const SheetLayout sheet = SheetLayoutOf(c.sheetType);
        for (int row = 0; row < sheet.Rows; ++row) {
            for (int col = 0; col < sheet.Columns; ++col) {
                const double x = CellOriginX(sheet, col, {}), y = CellOriginY(sheet, row, {});
                const QImage cell =
                    page.copy(px(x), px(y), px(sheet.CellWidth), px(sheet.CellHeight));
                const auto read = ReadQRCodes(
                    cell,
                    dir.filePath(
                        QStringLiteral("cell%1_%2_%3.png").arg(c.sheetType).arg(row).arg(col)));
                ASSERT_TRUE(read.has_value()) << "zbarimg did not run";
                EXPECT_EQ(*read, QStringList{c.content}) << "cell " << row << "," << col;

                // The quiet zone (four modules, at least side / 29 each for the smallest code)
                // lies inside the side and stays paper; the modules are in the item's colour.
                const double qx = x + 70, qy = y + 35, quiet = c.side * 4 / 29;
                for (double t = 0.2; t < c.side; t += 0.5) {
                    EXPECT_FALSE(InkNear(page, qx + t, qy + quiet / 2, kDpi, 2, true));
                    EXPECT_FALSE(InkNear(page, qx + quiet / 2, qy + t, kDpi, 2, true));
                    EXPECT_FALSE(InkNear(page, qx + t, qy + c.side - quiet / 2, kDpi, 2, true));
                    EXPECT_FALSE(InkNear(page, qx + c.side - quiet / 2, qy + t, kDpi, 2, true));
                }
                // Along the diagonal from the corner, the first ink is the finder pattern's
                // corner module, in the item's colour.
                QColor ink;
                for (double t = quiet; t < c.side / 2 && !ink.isValid(); t += 0.02) {
                    const QColor p = page.pixelColor(px(qx + t), px(qy + t));
                    if (p.red() >= 128 && p.green() >= 128 && p.blue() >= 128) continue;
                    // The module's inside, away from the edge the renderer smooths.
                    ink = p;
                    for (double u = t; u < t + 0.3; u += 0.02) {
                        const QColor q = page.pixelColor(px(qx + u), px(qy + u));
                        if (q.red() + q.green() < ink.red() + ink.green()) ink = q;
                    }
                }
                ASSERT_TRUE(ink.isValid()) << "cell " << row << "," << col;
                EXPECT_LT(ink.red(), 40);
                EXPECT_LT(ink.green(), 40);
                EXPECT_NEAR(ink.blue(), (c.color >> 16) & 0xFF, 40);
            }
        }
    }
}

// Only the dark modules are drawn: a code over a blue background leaves the background
// showing through its quiet zone and between its modules, in the preview and on paper.
TEST(QRCodePrint, TheQuietZoneLeavesWhatLiesBeneath) {
    CardDocument doc;
    auto layout = std::make_unique<CharLayout>();
    ScriptedPrompter prompter;
    PictureFiles files;
    doc.ResetAllItems();
    doc.AppendItem();
    doc.ItemTable[1].Kind = Cell::integer(KindBackground);
    doc.ItemTable[1].Text = files.png(QStringLiteral("blue.png"), 8, 8, Qt::blue);
    doc.AppendItem();
    CardItem& qr = doc.ItemTable[2];
    qr.Kind = Cell::integer(KindQRCode);
    qr.X = Cell::integer(20);
    qr.Y = Cell::integer(10);
    qr.Width() = Cell::real(29);  // one module a mm for the smallest code
    qr.Text = QStringLiteral("A");
    const SheetLayout sheet = SheetLayoutOf(4);

    ImageSurface preview(0, 0, 300);
    StatusText status;
    PictureReports reports;
    RedrawPreview(doc, *layout, sheet, preview, prompter, status, PictureFinder(), reports);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("qr.pdf"));
    {
        QtPrinter printer(QtPrinter::Destination::PdfFile, pdf);
        ASSERT_TRUE(PrintCardSheet(doc, *layout, sheet, {}, printer, prompter, PictureFinder()));
    }
    const QImage page = RenderPdfPage(pdf, kDpi, dir.filePath(QStringLiteral("page")));
    ASSERT_FALSE(page.isNull()) << "pdftoppm";
    EXPECT_TRUE(prompter.texts().isEmpty());

    struct Case {
        const char* surface;
        QImage image;
        double x, y;  // the card's corner on it, mm
    };
    const Case cases[] = {
        {"preview", preview.image(), 0, 0},
        {"paper", page, CellOriginX(sheet, 0, {}), CellOriginY(sheet, 0, {})},
    };
    for (const Case& c : cases) {
        // Half a module in from the code's corner (quiet zone), and the light module in the
        // middle of the top left finder pattern, 4 + 1.5 modules in.
        for (const double in : {0.5, 2.5, 5.5}) {
            const QColor p = c.image.pixelColor(px(c.x + 20 + in), px(c.y + 10 + in));
            EXPECT_LT(p.red(), 60) << c.surface << " at " << in;
            EXPECT_GT(p.blue(), 180) << c.surface << " at " << in;
        }
        // A dark module of the finder pattern's ring is drawn.
        const QColor ring = c.image.pixelColor(px(c.x + 20 + 4.5), px(c.y + 10 + 4.5));
        EXPECT_LT(ring.blue(), 60) << c.surface;
    }
}

}  // namespace
