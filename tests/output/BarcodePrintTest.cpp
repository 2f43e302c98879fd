// Cards with JAN codes and Code 128 printed to a PDF file through the print path, rendered at
// 600 dpi and read back with a real barcode reader; the bars stand where their modules are.
#include "document/BarcodeText.h"
#include "document/CardDocument.h"
#include "document/CharLayout.h"
#include "drawing/QtSurface.h"
#include "files/MergeTableReader.h"
#include "output/BarcodeDrawing.h"
#include "output/MergePrinting.h"
#include "output/SheetLayout.h"
#include "output/SheetPrinting.h"
#include "pictures/PictureFinder.h"
#include "printing/QtPrinter.h"
#include "support/BarcodeReader.h"
#include "support/PdfPages.h"
#include "support/ScriptedPrompter.h"
#include "support/TestCards.h"

#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kDpi = 600;

// A whole A4 page at 600 dpi is more than Qt reads by default.
QImage renderPage(const QString& pdf, const QString& pngBase) {
    QImageReader::setAllocationLimit(1024);
    return RenderPdfPage(pdf, kDpi, pngBase);
}

int px(double mm) { return static_cast<int>(mm / 25.4 * kDpi + 0.5); }

bool dark(const QImage& page, int x, int y) {
    const QColor c = page.pixelColor(x, y);
    return c.red() < 128 && c.green() < 128 && c.blue() < 128;
}

// The first and last dark pixel along the row at `yMm` between `fromMm` and `toMm`, in mm; -1
// when there is none.
std::pair<double, double> inkSpan(const QImage& page, double yMm, double fromMm, double toMm) {
    int first = -1, last = -1;
    for (int x = px(fromMm); x <= px(toMm); ++x) {
        if (!dark(page, x, px(yMm))) continue;
        if (first < 0) first = x;
        last = x + 1;
    }
    if (first < 0) return {-1, -1};
    return {first * 25.4 / kDpi, last * 25.4 / kDpi};
}

TEST(BarcodePrint, EachKindReadsBackAtItsSmallestAndLargestSizeWithItsMarginsClear) {
    if (!HaveQRCodeReader()) GTEST_SKIP() << "zbarimg (Debian's zbar-tools) is not installed";
    struct Case {
        const char* name;
        int kind;
        double module;  // mm; 0 for the kind's default
        QString text;
        QString read;  // as zbarimg names it
        int margin;    // left light margin, modules
        int bars;      // modules from the first bar's left edge to the last bar's right edge
    };
    const Case cases[] = {
        {"JAN, 12 digits, 80 %", KindJANCode, 0.264, QStringLiteral("490123456789"),
         QStringLiteral("EAN-13:4901234567894"), 11, 95},
        {"JAN, 13 digits typed full-width, 200 %", KindJANCode, 0.66,
         QStringLiteral("４５６９９５１１１６１７９"), QStringLiteral("EAN-13:4569951116179"), 11,
         95},
        {"Code 128 at the default 0.25 mm", KindCode128, 0, QStringLiteral("TAV-0042 \"B\""),
         QStringLiteral("CODE-128:TAV-0042 \"B\""), 10, 0},
        {"Code 128 at 0.5 mm", KindCode128, 0.5, QStringLiteral("No.123456"),
         QStringLiteral("CODE-128:No.123456"), 10, 0},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CardDocument doc;
        auto layout = std::make_unique<CharLayout>();
        QtSurface measuring;
        ScriptedPrompter prompter;
        doc.ResetAllItems();
        CardItem& code = AddTestItem(doc, c.kind, 4, 2, c.text);
        code.Width() = Cell::real(c.module);
        LayoutItems(doc, *layout, measuring, prompter);
        const QSizeF box = BarcodeBoxSize(code);
        const double m = BarcodeModuleMm(code);
        ASSERT_LT(4 + box.width(), 91);
        ASSERT_LT(2 + box.height(), 55);

        const QString pdf = dir.filePath(QStringLiteral("code%1.pdf").arg(&c - cases));
        const SheetLayout sheet = SheetLayoutOf(4);
        {
            QtPrinter printer(QtPrinter::Destination::PdfFile, pdf);
            ASSERT_TRUE(
                PrintCardSheet(doc, *layout, sheet, {}, printer, prompter, PictureFinder()));
        }
        EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('\n').toStdString();
        const QImage page = renderPage(pdf, dir.filePath(QStringLiteral("page%1").arg(&c - cases)));
        ASSERT_FALSE(page.isNull()) << "pdftoppm";

        const double x = CellOriginX(sheet, 0, {}) + 4, y = CellOriginY(sheet, 0, {}) + 2;
        const QImage cell =
            page.copy(px(x - 4), px(y - 2), px(sheet.CellWidth), px(sheet.CellHeight));
        if (qEnvironmentVariableIsSet("TAVRIN_SHOTS"))
            cell.save(qEnvironmentVariable("TAVRIN_SHOTS") +
                      QStringLiteral("/barcode%1.png").arg(&c - cases));
        const auto read =
            ReadBarcodes(cell, dir.filePath(QStringLiteral("cell%1.png").arg(&c - cases)));
        ASSERT_TRUE(read.has_value()) << "zbarimg did not run";
        EXPECT_EQ(*read, QStringList{c.read});

        // Across the bars, the ink begins after the left light margin and ends before the right
        // one, each within a pixel of its module's edge: the box holds both margins.
        const int bars = c.bars > 0 ? c.bars : BarcodeModules(code) - 2 * c.margin;
        const auto [first, last] = inkSpan(page, y + 3, x - 1, x + box.width() + 1);
        const double pixel = 25.4 / kDpi;
        EXPECT_NEAR(first, x + c.margin * m, 1.01 * pixel);
        EXPECT_NEAR(last, x + (c.margin + bars) * m, 1.01 * pixel);
        EXPECT_NEAR(x + box.width() - last, (BarcodeModules(code) - c.margin - bars) * m,
                    1.01 * pixel);
        // Nothing of it, text included, below its box.
        EXPECT_EQ(inkSpan(page, y + box.height() + 0.3, x - 1, x + box.width() + 1).first, -1);
        // And the text is there below the bars, left of the middle of the box (where a JAN
        // code's centre guard does not reach down).
        EXPECT_NE(
            inkSpan(page, y + box.height() - 6 * m, x + 0.42 * box.width(), x + 0.49 * box.width())
                .first,
            -1);
    }
}

TEST(BarcodePrint, AMergedJANCodeCarriesEachRowsNumberAndARowItCannotCarryIsListed) {
    if (!HaveQRCodeReader()) GTEST_SKIP() << "zbarimg (Debian's zbar-tools) is not installed";
    const QByteArray table =
        "氏名,JAN\r\n山田花子,490123456789\r\n鈴木一郎,4569951116179\r\n佐藤美咲,4569951116170\r\n";
    const auto read = MergeTableReader::readBytes(table, QStringLiteral("goods.csv"));
    ASSERT_TRUE(read.data) << read.error.toStdString();

    CardDocument doc;
    auto layout = std::make_unique<CharLayout>();
    QtSurface measuring;
    ScriptedPrompter prompter;
    doc.ResetAllItems();
    AddTestItem(doc, KindText, 5, 5, QStringLiteral("{氏名}"));
    AddTestItem(doc, KindJANCode, 45, 20, QStringLiteral("{JAN}")).Width() = Cell::real(0.264);
    LayoutItems(doc, *layout, measuring, prompter);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('\n').toStdString();

    const SheetLayout sheet = SheetLayoutOf(3);
    const std::vector<StickingOutLine> listed =
        FindStickingOutLines(doc, *layout, *read.data, {MergeRun::PerPerson::Cell, 0, 2},
                             sheet.CellWidth, sheet.CellHeight, measuring);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].row, 2);
    EXPECT_EQ(
        StickingOutDescription(listed[0], *read.data, sheet.CellWidth, sheet.CellHeight)
            .toStdString(),
        QStringLiteral("3件目（4行目）[2]：バーコードを作れません（JANコードのチェックデジット"
                       "が違います（末尾の0は9のはずです））「4569951116170」 "
                       "氏名=佐藤美咲、JAN=4569951116170")
            .toStdString());

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("merged.pdf"));
    {
        QtPrinter printer(QtPrinter::Destination::PdfFile, pdf);
        ASSERT_TRUE(PrintMergedSheets(doc, *layout, *read.data, {MergeRun::PerPerson::Cell, 0, 2},
                                      sheet, {}, printer, prompter, PictureFinder(), measuring));
    }
    const QImage page = renderPage(pdf, dir.filePath(QStringLiteral("page")));
    ASSERT_FALSE(page.isNull()) << "pdftoppm";
    const QStringList expected = {QStringLiteral("EAN-13:4901234567894"),
                                  QStringLiteral("EAN-13:4569951116179"), QString()};
    for (int cell = 0; cell < 3; ++cell) {
        SCOPED_TRACE(cell);
        const double x = CellOriginX(sheet, cell % sheet.Columns, {});
        const double y = CellOriginY(sheet, cell / sheet.Columns, {});
        const auto codes =
            ReadBarcodes(page.copy(px(x), px(y), px(sheet.CellWidth), px(sheet.CellHeight)),
                         dir.filePath(QStringLiteral("cell%1.png").arg(cell)));
        ASSERT_TRUE(codes.has_value()) << "zbarimg did not run";
        // The row whose number cannot be carried prints no bars at all.
        EXPECT_EQ(*codes, expected[cell].isEmpty() ? QStringList() : QStringList{expected[cell]});
    }
}

}  // namespace
