// The text of a composed PDF, which the composer sets in font subsets of its own, against the
// same sheet drawn cell by cell through Qt's PDF writer: synthetic bold and italic, condensed
// and coloured lines, an underlined line and a column (which Qt still sets), on a card turned
// into its cell and through the printer's scale; and text keeps its place among what Qt draws.
#include "document/CardDocument.h"
#include "document/CharLayout.h"
#include "drawing/QtSurface.h"
#include "output/SheetLayout.h"
#include "output/SheetPrinting.h"
#include "pictures/PictureFinder.h"
#include "printing/QtPrinter.h"
#include "support/CellByCellPdf.h"
#include "support/PdfPages.h"
#include "support/ScriptedPrompter.h"
#include "support/TestCards.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The largest difference of any colour channel between `window` (mm from the paper's corner)
// of page 1 of `a` and of `b` at `dpi`, averaged over squares of a millimetre; -1 when a page
// cannot be rendered.
int worstColourDifference(const QString& a, const QString& b, const QRectF& window, int dpi,
                          const QString& png) {
    const auto px = [dpi](double mm) { return QString::number(std::lround(mm / 25.4 * dpi)); };
    auto render = [&](const QString& pdf, const QString& base) {
        QProcess p;
        p.start(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-x"),
                 px(window.left()), QStringLiteral("-y"), px(window.top()), QStringLiteral("-W"),
                 px(window.width()), QStringLiteral("-H"), px(window.height()),
                 QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, base});
        p.waitForFinished(60000);
        return QImage(base + QStringLiteral(".png"));
    };
    const QImage pa = render(a, png + QStringLiteral("a"));
    const QImage pb = render(b, png + QStringLiteral("b"));
    if (pa.isNull() || pa.size() != pb.size()) return -1;
    const QSize mm(static_cast<int>(window.width()), static_cast<int>(window.height()));
    const QRect exact(0, 0, static_cast<int>(std::lround(mm.width() * dpi / 25.4)),
                      static_cast<int>(std::lround(mm.height() * dpi / 25.4)));
    const QImage ia = pa.copy(exact).scaled(mm, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage ib = pb.copy(exact).scaled(mm, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    int worst = 0;
    for (int y = 0; y < mm.height(); ++y)
        for (int x = 0; x < mm.width(); ++x) {
            const QRgb p = ia.pixel(x, y), q = ib.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

class ComposedText : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ScriptedPrompter prompter;
    QtSurface measuring;
    CardDocument doc;
    std::unique_ptr<CharLayout> layout = std::make_unique<CharLayout>();

    void SetUp() override { doc.ResetAllItems(); }

    CardItem& line(double x, double y, const QString& text, int points = 11) {
        CardItem& item = AddTestItem(doc, KindText, x, y, text);
        item.FontName = QStringLiteral("ＭＳ 明朝");
        item.FontSize = Cell::integer(static_cast<std::int16_t>(points));
        return item;
    }

    // The sheet composed and drawn cell by cell; false when either could not be printed.
    bool printBoth(const PrinterOffset& offset, QString& composed, QString& drawn) {
        LayoutItems(doc, *layout, measuring, prompter);
        composed = dir.filePath(QStringLiteral("composed.pdf"));
        drawn = dir.filePath(QStringLiteral("drawn.pdf"));
        QtPrinter printer(QtPrinter::Destination::PdfFile, composed);
        CellByCellPdf old(drawn);
        return PrintCardSheet(doc, *layout, SheetLayoutOf(3), offset, printer, prompter,
                              PictureFinder()) &&
               PrintCardSheet(doc, *layout, SheetLayoutOf(3), offset, old, prompter,
                              PictureFinder());
    }
};

// Every character where the cell-by-cell page has it, to a hundredth of a millimetre, with the
// same text and the same colours over every square millimetre.
TEST_F(ComposedText, StyledLinesLookAsTheCellByCellPage) {
    line(4, 3, QStringLiteral("太字の山田Bold")).FontBold = Cell::integer(1);
    line(4, 10, QStringLiteral("斜体の山田Italic")).FontItalic = Cell::integer(1);
    CardItem& both = line(4, 17, QStringLiteral("太字で斜体"), 14);
    both.FontBold = Cell::integer(1);
    both.FontItalic = Cell::integer(1);
    line(4, 25, QStringLiteral("長体の文字ABC")).Height = CardItem::widthPercentCell(70);
    line(4, 32, QStringLiteral("赤い文字Red")).Color = Cell::integer(0x0000C0);
    line(4, 39, QStringLiteral("下線の文字")).FontUnderline = Cell::integer(1);
    AddTestItem(doc, KindVertical, 75, 3, QStringLiteral("縦書き")).FontName =
        QStringLiteral("ＭＳ 明朝");

    struct Case {
        const char* name;
        PrinterOffset offset;
        bool portrait;
    };
    for (const Case& c : {Case{"plain", {}, false}, Case{"scaled", {2, 3, 99.5, 100.4}, false},
                          Case{"portrait", {}, true}}) {
        SCOPED_TRACE(c.name);
        doc.Portrait = c.portrait;
        QString composed, drawn;
        ASSERT_TRUE(printBoth(c.offset, composed, drawn));

        PdfPages a = PdfPages::read(composed);
        PdfPages b = PdfPages::read(drawn);
        ASSERT_EQ(a.characters.size(), b.characters.size());
        ASSERT_GT(a.characters.size(), 400u);
        SortByPlace(a.characters);
        SortByPlace(b.characters);
        for (std::size_t i = 0; i < a.characters.size(); ++i)
            EXPECT_EQ(a.characters[i].text, b.characters[i].text) << i;
        EXPECT_LT(WorstShift(a.characters, b.characters, true), 0.01);
        // In reading order too, but for a turned card: poppler orders turned lines in two fonts
        // (Qt's for the column) otherwise than in one.
        if (!c.portrait) {
            EXPECT_EQ(PdfTextIn(composed, 1, QRectF(0, 0, 210, 297)),
                      PdfTextIn(drawn, 1, QRectF(0, 0, 210, 297)));
        }
        // At 1200 dpi over the first card: at 300 dpi poppler puts a small glyph on a
        // whole pixel or between two by the size of the font's box, which differs between two
        // subsets of the same font.
        const int ink = worstColourDifference(composed, drawn, QRectF(10, 8, 95, 60), 1200,
                                              dir.filePath(QStringLiteral("ink")));
        EXPECT_GE(ink, 0);
        EXPECT_LE(ink, 8);
    }
}

// A line the composer sets, a column Qt sets over it, and a line the composer sets over the
// column: where the three cross, each lies over the one before, as on the cell-by-cell page.
TEST_F(ComposedText, TextKeepsItsPlaceAmongWhatQtDraws) {
    line(10, 10, QStringLiteral("■■■■"), 20).Color = Cell::integer(0x0000FF);  // red
    CardItem& column = AddTestItem(doc, KindVertical, 18, 4, QStringLiteral("■■■"));
    column.FontName = QStringLiteral("ＭＳ 明朝");
    column.FontSize = Cell::integer(20);
    column.Color = Cell::integer(0xFF0000);                                    // blue
    line(10, 16, QStringLiteral("■■■■"), 20).Color = Cell::integer(0x00C000);  // green
    QString composed, drawn;
    ASSERT_TRUE(printBoth({}, composed, drawn));
    const int colours = worstColourDifference(composed, drawn, QRectF(10, 8, 95, 60), 1200,
                                              dir.filePath(QStringLiteral("c")));
    EXPECT_GE(colours, 0);
    EXPECT_LE(colours, 8);
}

}  // namespace
