// The sample card with its name set vertically, printed to a PDF file through the print path
// of the program and read back with poppler: every character stands where the layout put it,
// and the page shows the vertical forms.
#include "document/CardDocument.h"
#include "document/CharLayout.h"
#include "document/ColumnLayout.h"
#include "document/SampleCard.h"
#include "drawing/QtSurface.h"
#include "fonts/FontStandIns.h"
#include "fonts/VerticalShaper.h"
#include "output/SheetLayout.h"
#include "output/SheetPrinting.h"
#include "pictures/PictureFinder.h"
#include "printing/QtPrinter.h"
#include "support/PdfPages.h"
#include "support/ScriptedPrompter.h"
#include "system/AppPaths.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int kSheetType = 4;

struct ColumnPrint : ::testing::Test {
    CardDocument doc;
    std::unique_ptr<CharLayout> layout = std::make_unique<CharLayout>();
    QtSurface measuring;
    ScriptedPrompter prompter;
    QTemporaryDir dir;

    ColumnPrint() {
        doc.ResetAllItems();
        BuildSampleCard(doc, *layout, AppDir(), measuring, prompter);
        // The name in a column at the right and, in place of the sample's ベルノ line, an address
        // beside it; the other lines and the picture stay as the sample has them.
        CardItem& name = doc.ItemTable[1];
        name.Kind = Cell::integer(KindVertical);
        name.X = Cell::integer(72);
        name.Y = Cell::integer(3);
        name.Text = QStringLiteral("山田花子");
        CardItem& address = doc.ItemTable[6];
        address.Kind = Cell::integer(KindVertical);
        address.FontSize = Cell::integer(9);
        address.X = Cell::integer(84);
        address.Y = Cell::integer(3);
        address.Text = QStringLiteral("東京都、千代田区。");
        LayoutItems(doc, *layout, measuring, prompter);
    }

    QString print(const PrinterOffset& offset = {}) {
        const QString pdf = dir.filePath(QStringLiteral("column.pdf"));
        QtPrinter printer(QtPrinter::Destination::PdfFile, pdf);
        EXPECT_TRUE(PrintCardSheet(doc, *layout, SheetLayoutOf(kSheetType), offset, printer,
                                   prompter, PictureFinder()))
            << prompter.texts().join(QLatin1Char('\n')).toStdString();
        return pdf;
    }
};

// The place of every character of the vertical lines in cell (row, col): the square from the
// layout, and the glyph box a PDF reader gives it, one em high from the top of the square, as
// wide as its advance and centred across the column.
struct Placed {
    QString text;
    QRectF square;
    QRectF glyphBox;
};

std::vector<Placed> placesOf(const CardDocument& doc, const CharLayout& layout,
                             QtSurface& measuring, int row, int col) {
    const SheetLayout sheet = SheetLayoutOf(kSheetType);
    std::vector<Placed> placed;
    for (int slot = 1; slot <= doc.ItemCount; ++slot) {
        const CardItem& item = doc.ItemTable[static_cast<std::size_t>(slot)];
        if (!item.isVertical()) continue;
        measuring.setFontName(item.FontName);
        measuring.setFontSize(item.FontSize.value());
        const double em = measuring.emMillimetres();
        const double x = CellOriginX(sheet, col, {}) + item.X.value();
        const double y = CellOriginY(sheet, row, {}) + item.Y.value();
        const QStringList chars = TextCharacters(item.Text);
        for (qsizetype k = 0; k < chars.size(); ++k) {
            const double top =
                y +
                layout.CharOffset[static_cast<std::size_t>(slot)][static_cast<std::size_t>(k + 1)];
            const double advance = measuring.textWidth(chars[k]);
            placed.push_back({chars[k], QRectF(x, top, em, em),
                              QRectF(x + (em - advance) / 2, top, advance, em)});
        }
    }
    return placed;
}

// The glyphs of `pdf` that name no character, each as the form of one of `characters` whose
// bounding box it has in `fontFile` ("、 vertical", "、 horizontal"; "other" for none): the
// glyph read back from the font program the PDF embeds, compared with the font file's glyph
// for the character and with the one the file's vert lookup puts in its place, by fontTools
// and pdfminer (Debian's python3-fonttools and python3-pdfminer).
QStringList unnamedGlyphForms(const QString& pdf, const QString& fontFile,
                              const QString& characters) {
    const QString script = QStringLiteral(R"(
import io, json, sys
from fontTools.ttLib import TTFont
from pdfminer.high_level import extract_pages
from pdfminer.layout import LTChar
from pdfminer.pdfdocument import PDFDocument
from pdfminer.pdfparser import PDFParser
from pdfminer.pdftypes import resolve1

pdf, fontfile, characters = sys.argv[1:4]
programs = {}
with open(pdf, 'rb') as f:
    doc = PDFDocument(PDFParser(f))
    for xref in doc.xrefs:
        for objid in xref.get_objids():
            try:
                obj = resolve1(doc.getobj(objid))
            except Exception:
                continue
            if isinstance(obj, dict) and 'FontFile2' in obj and 'FontName' in obj:
                data = resolve1(obj['FontFile2']).get_data()
                programs[resolve1(obj['FontName']).name] = TTFont(io.BytesIO(data))

def box(font, name):
    glyf = font['glyf']
    g = glyf[name]
    if g.numberOfContours == 0:
        return (0, 0, 0, 0)
    g.recalcBounds(glyf)
    scale = 2048 / font['head'].unitsPerEm
    return tuple(v * scale for v in (g.xMin, g.yMin, g.xMax, g.yMax))

ipa = TTFont(fontfile)
cmap = ipa.getBestCmap()
gsub = ipa['GSUB'].table
vert = {}
for record in gsub.FeatureList.FeatureRecord:
    if record.FeatureTag == 'vert':
        for index in record.Feature.LookupListIndex:
            for sub in gsub.LookupList.Lookup[index].SubTable:
                vert.update(getattr(sub, 'mapping', {}))
forms = []
for ch in characters:
    nominal = cmap[ord(ch)]
    forms.append((box(ipa, vert[nominal]), ch + ' vertical'))
    forms.append((box(ipa, nominal), ch + ' horizontal'))

seen = []
def walk(o):
    if isinstance(o, LTChar):
        text = o.get_text()
        if text.startswith('(cid:') and o.fontname in programs:
            font = programs[o.fontname]
            b = box(font, font.getGlyphOrder()[int(text[5:-1])])
            # The embedded outline is rounded anew: a unit or two off the file's.
            near = [name for f, name in forms if max(abs(x - y) for x, y in zip(b, f)) <= 4]
            seen.append(near[0] if near else 'other')
    elif hasattr(o, '__iter__'):
        for c in o:
            walk(c)
for page in extract_pages(pdf, maxpages=1):
    walk(page)
print(json.dumps(seen, ensure_ascii=False))
)");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), script, pdf, fontFile, characters});
    EXPECT_TRUE(python.waitForFinished(120000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    QStringList forms;
    for (const auto& v : QJsonDocument::fromJson(python.readAllStandardOutput()).array())
        forms << v.toString();
    return forms;
}

// In every cell of the sheet, each character of the vertical lines is one glyph box within
// 0.1 mm of where the layout put it, and the name reads back in its order (searchable). The
// vertical forms of 、。 have no character in the font's map, so the PDF cannot name them: the
// rendered page shows them in the upper right of their squares.
TEST_F(ColumnPrint, EveryGlyphStandsWhereTheLayoutPutIt) {
    const QString pdf = print();
    const PdfPages pages = PdfPages::read(pdf);
    ASSERT_EQ(pages.pages, 1);
    const SheetLayout sheet = SheetLayoutOf(kSheetType);
    const QStringList unnamed = {QStringLiteral("、"), QStringLiteral("。")};

    for (int row = 0; row < sheet.Rows; ++row) {
        for (int col = 0; col < sheet.Columns; ++col) {
            SCOPED_TRACE(testing::Message() << "cell " << row << "," << col);
            QString nameRead;
            for (const Placed& p : placesOf(doc, *layout, measuring, row, col)) {
                if (unnamed.contains(p.text)) continue;
                SCOPED_TRACE(p.text.toStdString());
                const PdfCharacter* found = nullptr;
                for (const PdfCharacter& c : pages.characters)
                    if (c.text == p.text &&
                        (c.box.center() - p.glyphBox.center()).manhattanLength() < 2)
                        found = &c;
                ASSERT_NE(found, nullptr);
                EXPECT_NEAR(found->box.left(), p.glyphBox.left(), 0.1);
                EXPECT_NEAR(found->box.right(), p.glyphBox.right(), 0.1);
                EXPECT_NEAR(found->box.top(), p.glyphBox.top(), 0.1);
                EXPECT_NEAR(found->box.bottom(), p.glyphBox.bottom(), 0.1);
            }
            // The name's column, 4 squares of 7.06 mm and 0.2 mm from Y 3 at X 72.
            const QRectF nameColumn(CellOriginX(sheet, col, {}) + 71.5,
                                    CellOriginY(sheet, row, {}) + 3, 8, 29);
            for (const PdfCharacter& c : pages.characters)
                if (nameColumn.contains(c.box.center())) nameRead += c.text;
            EXPECT_EQ(nameRead, QStringLiteral("山田花子"));
        }
    }

    constexpr int kDpi = 300;
    const QImage page = RenderPdfPage(pdf, kDpi, dir.filePath(QStringLiteral("page")));
    ASSERT_FALSE(page.isNull());
    const double pxPerMm = kDpi / 25.4;
    for (const Placed& p : placesOf(doc, *layout, measuring, 0, 0)) {
        if (!unnamed.contains(p.text)) continue;
        SCOPED_TRACE(p.text.toStdString());
        // The dark pixels of the square, seen from its middle.
        int upperRight = 0, elsewhere = 0;
        const QRect square(QPoint(static_cast<int>(p.square.left() * pxPerMm),
                                  static_cast<int>(p.square.top() * pxPerMm)),
                           QPoint(static_cast<int>(p.square.right() * pxPerMm),
                                  static_cast<int>(p.square.bottom() * pxPerMm)));
        for (int y = square.top(); y <= square.bottom(); ++y)
            for (int x = square.left(); x <= square.right(); ++x)
                if (qGray(page.pixel(x, y)) < 128)
                    ++(x > square.center().x() && y < square.center().y() ? upperRight : elsewhere);
        EXPECT_GT(upperRight, 20);
        EXPECT_EQ(elsewhere, 0);
    }
}

// How many glyphs each text object (BT ... ET) of `pdf`'s content streams shows, in order.
std::vector<int> glyphsPerTextObject(const QString& pdf) {
    const QString script = QStringLiteral(R"(
import re, sys, zlib
data = open(sys.argv[1], 'rb').read()
for m in re.finditer(rb'stream\r?\n(.*?)endstream', data, re.S):
    try:
        content = zlib.decompress(m.group(1))
    except zlib.error:
        continue
    for block in re.findall(rb'\bBT\b(.*?)\bET\b', content, re.S):
        print(len(re.findall(rb'\bTj\b', block)))
)");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, pdf});
    EXPECT_TRUE(python.waitForFinished(60000));
    std::vector<int> counts;
    for (const QByteArray& line : python.readAllStandardOutput().split('\n'))
        if (!line.isEmpty()) counts.push_back(line.toInt());
    return counts;
}

// The glyphs of 、 and 。 in the PDF are the font's vertical forms, the ones its vert lookup
// gives, in every cell, also on a printer whose scale is corrected.
TEST_F(ColumnPrint, PunctuationIsPrintedInTheFontsVerticalForms) {
    const VerticalShaper::FontFile file = VerticalShaper::FontFileOf(
        FontStandIns::familyFor(doc.ItemTable[6].FontName), false, false);
    const SheetLayout sheet = SheetLayoutOf(kSheetType);
    QStringList expected;
    for (int cell = 0; cell < sheet.Rows * sheet.Columns; ++cell)
        expected << QStringLiteral("、 vertical") << QStringLiteral("。 vertical");
    PrinterOffset scaled;
    scaled.ScaleX = 99.5;
    scaled.ScaleY = 100.4;
    for (const PrinterOffset& offset : {PrinterOffset{}, scaled}) {
        SCOPED_TRACE(offset.ScaleY);
        EXPECT_EQ(unnamedGlyphForms(print(offset), file.path, QStringLiteral("、。")), expected);
    }
}

// A column is one run of glyphs: one text object holds the four characters of the name and
// one the nine of the address, in the card's drawing, which the PDF holds once for every cell.
TEST_F(ColumnPrint, EachColumnIsOneRunOfGlyphs) {
    const std::vector<int> counts = glyphsPerTextObject(print());
    EXPECT_EQ(std::count(counts.begin(), counts.end(), 4), 1);
    EXPECT_EQ(std::count(counts.begin(), counts.end(), 9), 1);
}

}  // namespace
