// A portrait card printed on a landscape sheet, read back from the PDF as a user would see it:
// every cell holds the card turned a quarter turn anticlockwise, its top at the cell's left.
#include "document/CardDocument.h"
#include "document/CharLayout.h"
#include "drawing/QtSurface.h"
#include "output/CardSize.h"
#include "output/SheetLayout.h"
#include "output/SheetPrinting.h"
#include "pictures/PictureFinder.h"
#include "printing/QtPrinter.h"
#include "support/Ink.h"
#include "support/PdfPages.h"
#include "support/QRCodeReader.h"
#include "support/ScriptedPrompter.h"
#include "support/TestCards.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

constexpr int kDpi = 600;

// A card rectangle from (u1, v1) to (u2, v2) mm, u across and v down the portrait card.
struct CardRect {
    double u1, v1, u2, v2;
};

// Where a place of the card lands on the page: turned into the cell at (ox, oy) of height h,
// then stretched about the paper's corner as the printer's scale correction does.
QPointF onPage(double u, double v, double ox, double oy, double h, const PrinterOffset& offset) {
    const double x = ox + v, y = oy + h - u;
    return {offset.Px + offset.ScaleX / 100 * (x - offset.Px),
            offset.Py + offset.ScaleY / 100 * (y - offset.Py)};
}

// The inked rectangle of `page` in mm within `area` mm.
QRectF inkIn(const QImage& page, const QRectF& area) {
    const double dots = kDpi / 25.4;
    const QRect px(QPoint(int(area.left() * dots), int(area.top() * dots)),
                   QPoint(int(area.right() * dots), int(area.bottom() * dots)));
    const QRect ink = inkBounds(page.copy(px));
    if (ink.isNull()) return {};
    return QRectF((px.left() + ink.left()) / dots, (px.top() + ink.top()) / dots,
                  ink.width() / dots, ink.height() / dots);
}

class PortraitPrint : public ::testing::Test {
protected:
    QTemporaryDir dir;
    CardDocument doc;
    std::unique_ptr<CharLayout> layout = std::make_unique<CharLayout>();
    QtSurface measuring;
    ScriptedPrompter prompter;
    // The card's top-left item, a block that runs off the card's bottom edge, and a line.
    const CardRect corner{2, 3, 12, 9};
    const CardRect offTheBottom{20, 85, 30, 100};
    const double lineU = 5, lineV = 20;
    const QString line = QStringLiteral("山川");

    void SetUp() override {
        QImage black(20, 20, QImage::Format_RGB32);
        black.fill(Qt::black);
        const QString picture = dir.filePath(QStringLiteral("black.png"));
        ASSERT_TRUE(black.save(picture));
        doc.ResetAllItems();
        doc.Portrait = true;
        for (const CardRect& r : {corner, offTheBottom}) {
            CardItem& p = AddTestItem(doc, KindPicture, r.u1, r.v1, picture);
            p.Width() = Cell::real(r.u2 - r.u1);
            p.Height = Cell::real(r.v2 - r.v1);
        }
        CardItem& text = AddTestItem(doc, KindText, lineU, lineV, line);
        text.FontSize = Cell::integer(12);
        LayoutItems(doc, *layout, measuring, prompter);
    }
};

TEST_F(PortraitPrint, EveryCellHoldsTheCardTurnedWithItsTopAtTheCellsLeft) {
    const SheetLayout sheet = SheetLayoutOf(7);
    const CardSize card = CardSizeOf(doc, sheet);
    ASSERT_EQ(card.Width, sheet.CellHeight);
    ASSERT_EQ(card.Height, sheet.CellWidth);
    const double h = sheet.CellHeight;

    struct Case {
        const char* name;
        PrinterOffset offset;
    };
    const Case cases[] = {
        {"AsDrawn", {}},
        {"Shifted", {1.5, -2, 100, 100}},
        {"Scaled", {1.5, -2, 101, 99.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString pdf = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
        {
            QtPrinter printer(QtPrinter::Destination::PdfFile, pdf);
            ASSERT_TRUE(
                PrintCardSheet(doc, *layout, sheet, c.offset, printer, prompter, PictureFinder()));
        }
        EXPECT_TRUE(prompter.texts().isEmpty())
            << prompter.texts().join(QLatin1Char('\n')).toStdString();
        const QImage page = RenderPdfPage(pdf, kDpi, dir.filePath(QString::fromLatin1(c.name)));
        ASSERT_FALSE(page.isNull());
        const PdfPages text = PdfPages::read(pdf);

        measuring.setFontName(doc.ItemTable[3].FontName);
        measuring.setFontSize(12);
        const double em = measuring.emMillimetres();
        for (int row = 0; row < sheet.Rows; ++row) {
            for (int col = 0; col < sheet.Columns; ++col) {
                SCOPED_TRACE(testing::Message() << "cell " << row << "," << col);
                const double ox = CellOriginX(sheet, col, c.offset);
                const double oy = CellOriginY(sheet, row, c.offset);
                // The card's top-left corner item stands at the cell's bottom-left corner, its
                // width up the cell.
                const QRectF expected(onPage(corner.u2, corner.v1, ox, oy, h, c.offset),
                                      onPage(corner.u1, corner.v2, ox, oy, h, c.offset));
                const QRectF found = inkIn(page, expected.adjusted(-2, -2, 2, 2));
                ASSERT_FALSE(found.isNull());
                EXPECT_NEAR(found.left(), expected.left(), 0.1);
                EXPECT_NEAR(found.top(), expected.top(), 0.1);
                EXPECT_NEAR(found.right(), expected.right(), 0.1);
                EXPECT_NEAR(found.bottom(), expected.bottom(), 0.1);

                // What runs off the card's bottom is cut at the cell's right edge.
                const QPointF a = onPage(offTheBottom.u2, offTheBottom.v1, ox, oy, h, c.offset);
                const QPointF b = onPage(offTheBottom.u1, offTheBottom.v2, ox, oy, h, c.offset);
                const QRectF cut = inkIn(page, QRectF(a, b).adjusted(-2, -2, 0, 2));
                ASSERT_FALSE(cut.isNull());
                const double cellRight =
                    onPage(0, card.Height, ox, oy, h, c.offset).x();  // the card's bottom edge
                EXPECT_NEAR(cut.left(), a.x(), 0.1);
                EXPECT_NEAR(cut.right(), cellRight, 0.1);

                // The line's characters run up the cell, each centred where its square turned
                // lands.
                const QStringList chars = TextCharacters(line);
                for (int k = 1; k <= chars.size(); ++k) {
                    const double w = measuring.textWidth(chars[k - 1]);
                    const double u = lineU + layout->CharOffset[3][k] + w / 2;
                    const QPointF centre = onPage(u, lineV + em / 2, ox, oy, h, c.offset);
                    const PdfCharacter* nearest = nullptr;
                    for (const PdfCharacter& pc : text.characters)
                        if (pc.text == chars[k - 1] &&
                            (!nearest || QLineF(pc.box.center(), centre).length() <
                                             QLineF(nearest->box.center(), centre).length()))
                            nearest = &pc;
                    ASSERT_NE(nearest, nullptr) << "character " << k;
                    EXPECT_NEAR(nearest->box.center().x(), centre.x(), 0.1) << "character " << k;
                    EXPECT_NEAR(nearest->box.center().y(), centre.y(), 0.1) << "character " << k;
                }
            }
        }
    }
}

// A QR code on a portrait card turns with the card into every cell and still reads back.
TEST_F(PortraitPrint, AQRCodeTurnsWithTheCardAndReadsBackInEveryCell) {
    if (!HaveQRCodeReader()) GTEST_SKIP() << "zbarimg is not installed";
    const QString content = QStringLiteral("https://example.jp/portrait");
    CardItem& code = AddTestItem(doc, KindQRCode, 30, 40, content);
    code.Spacing = Cell::integer(20);
    LayoutItems(doc, *layout, measuring, prompter);
    const SheetLayout sheet = SheetLayoutOf(7);
    const QString pdf = dir.filePath(QStringLiteral("qr.pdf"));
    {
        QtPrinter printer(QtPrinter::Destination::PdfFile, pdf);
        ASSERT_TRUE(PrintCardSheet(doc, *layout, sheet, {}, printer, prompter, PictureFinder()));
    }
    const QImage page = RenderPdfPage(pdf, kDpi, dir.filePath(QStringLiteral("qr")));
    ASSERT_FALSE(page.isNull());
    const std::optional<QStringList> read =
        ReadQRCodes(page, dir.filePath(QStringLiteral("qr-page.png")));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->size(), sheet.Columns * sheet.Rows);
    for (const QString& found : *read) EXPECT_EQ(found, content);
}

}  // namespace
