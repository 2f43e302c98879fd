// Condensed lines (長体) on a PDF page, read back with poppler: each advance shrinks by the
// line's ratio, the spacing and the height stay, and the characters are still text.
#include "document/CardDocument.h"
#include "document/CharLayout.h"
#include "drawing/QtSurface.h"
#include "output/SheetLayout.h"
#include "output/SheetPrinting.h"
#include "pictures/PictureFinder.h"
#include "printing/QtPrinter.h"
#include "support/PdfPages.h"
#include "support/ScriptedPrompter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// The boxes poppler finds on the line whose top is `top` mm from the paper's top, left to
// right, within the first card of the sheet.
std::vector<PdfCharacter> lineAt(const PdfPages& pdf, double top, double cardRight) {
    std::vector<PdfCharacter> line;
    for (const PdfCharacter& c : pdf.characters)
        if (std::fabs(c.box.top() - top) < 0.5 && c.box.left() < cardRight) line.push_back(c);
    std::sort(line.begin(), line.end(), [](const PdfCharacter& a, const PdfCharacter& b) {
        return a.box.left() < b.box.left();
    });
    return line;
}

TEST(CondensedPdfTest, EachAdvanceShrinksByTheRatioAndTheSpacingStays) {
    CardDocument doc;
    doc.ResetAllItems();
    const QString text = QStringLiteral("山田太郎ABCxyz長体");
    constexpr double spacing = 0.5;
    // The same line at full width and at 80 %.
    for (int i : {1, 2}) {
        CardItem& item = doc.ItemTable[static_cast<std::size_t>(i)];
        item = doc.ItemDefaults;
        item.Kind = Cell::integer(KindText);
        item.FontName = QStringLiteral("ＭＳ 明朝");
        item.FontSize = Cell::integer(12);
        item.X = Cell::integer(5);
        item.Y = Cell::integer(i == 1 ? 10 : 30);
        item.Spacing = Cell::real(spacing);
        item.Text = text;
    }
    doc.ItemTable[2].Height = CardItem::widthPercentCell(80);
    doc.ItemCount = 2;
    auto layout = std::make_unique<CharLayout>();
    QtSurface measuring;
    ScriptedPrompter prompter;
    LayoutItems(doc, *layout, measuring, prompter);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("condensed.pdf"));
    const SheetLayout sheet = SheetLayoutOf(4);
    {
        QtPrinter printer(QtPrinter::Destination::PdfFile, file);
        ASSERT_TRUE(PrintCardSheet(doc, *layout, sheet, {}, printer, prompter, PictureFinder()));
    }
    const PdfPages pdf = PdfPages::read(file);
    ASSERT_EQ(pdf.pages, 1);
    const double ox = CellOriginX(sheet, 0, {}), oy = CellOriginY(sheet, 0, {});
    const double cardRight = ox + sheet.CellWidth;
    const std::vector<PdfCharacter> full = lineAt(pdf, oy + 10, cardRight);
    const std::vector<PdfCharacter> narrow = lineAt(pdf, oy + 30, cardRight);
    const QStringList chars = TextCharacters(text);
    ASSERT_EQ(full.size(), static_cast<std::size_t>(chars.size()));
    ASSERT_EQ(narrow.size(), full.size());

    for (std::size_t k = 0; k < full.size(); ++k) {
        // Still text, character for character.
        EXPECT_EQ(narrow[k].text, chars[static_cast<qsizetype>(k)]) << k;
        // Where the layout put it, on paper.
        EXPECT_NEAR(narrow[k].box.left(), ox + 5 + layout->CharOffset[2][k + 1], 0.01) << k;
        // Full height.
        EXPECT_NEAR(narrow[k].box.height(), full[k].box.height(), 0.01) << k;
        if (k + 1 == full.size()) continue;
        // The advance of the character without the spacing after it: 0.8 of the full one.
        const double fullAdvance = full[k + 1].box.left() - full[k].box.left() - spacing;
        const double narrowAdvance = narrow[k + 1].box.left() - narrow[k].box.left() - spacing;
        EXPECT_GT(fullAdvance, 1.0) << k;
        EXPECT_NEAR(narrowAdvance, 0.8 * fullAdvance, 0.01) << k;
    }
}

}  // namespace
