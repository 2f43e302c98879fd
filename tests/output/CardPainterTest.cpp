#include "document/CardDocument.h"
#include "document/CharLayout.h"
#include "output/CardPainter.h"
#include "output/PictureReports.h"
#include "output/StatusText.h"
#include "pictures/PictureFinder.h"
#include "support/GTestPrinters.h"
#include "support/PictureFiles.h"
#include "support/RecordingSurface.h"
#include "support/ScriptedPrompter.h"

#include "support/TestCards.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using Op = RecordingSurface::Op;

// A card built slot by slot, with hand-made layout rows, on a 92 x 55 mm cell.
class CardPainterTest : public ::testing::Test {
protected:
    CardDocument doc;
    std::unique_ptr<CharLayout> layout = std::make_unique<CharLayout>();
    RecordingSurface surface;
    ScriptedPrompter prompter;
    PictureFiles files;

    CardPainterTest() { doc.ResetAllItems(); }

    CardItem& add(int kind, double x, double y, const QString& text) {
        return AddTestItem(doc, kind, x, y, text);
    }
    CardItem& addPicture(double x, double y, const QString& path, double w = 0, double h = 0) {
        CardItem& item = add(KindPicture, x, y, path);
        item.Width() = Cell::real(w);
        item.Height = Cell::real(h);
        return item;
    }
    // Row `row` for a text whose characters are `widths` mm wide, with `spacing` after each;
    // column 0 holds `overhang`, every height is `height`.
    void row(int row, std::initializer_list<double> widths, double spacing, double overhang = 0,
             double height = 4) {
        auto& off = layout->CharOffset[static_cast<std::size_t>(row)];
        auto& hgt = layout->CharHeight[static_cast<std::size_t>(row)];
        off[0] = overhang;
        double x = 0;
        std::size_t k = 1;
        for (double w : widths) {
            off[k] = x;
            hgt[k] = k == 1 ? 0 : height;
            x += w + spacing;
            ++k;
        }
        off[k] = x;
        hgt[k] = height;
    }

    CardPainter::Job job(CardPainter::Order order, double ox = 0, double oy = 0) {
        CardPainter::Job j;
        j.order = order;
        j.originX = ox;
        j.originY = oy;
        j.cardWidth = 92;
        j.cardHeight = 55;
        j.defaultFontName = doc.ItemDefaults.FontName;
        return j;
    }
    void paint(const CardPainter::Job& j) {
        CardPainter(doc, *layout, surface, prompter, PictureFinder()).paint(j);
    }

    // Each drawn picture named by its natural width in pixels at 96 per inch, and text as "T".
    QStringList order() const {
        QStringList out;
        for (const auto& c : surface.calls) {
            if (c.op == Op::Picture)
                out << QString::number(qRound(c.pictureSize.width() * 96 / 25.4));
            if (c.op == Op::Text) out << QStringLiteral("T");
        }
        out.removeDuplicates();
        return out;
    }
};

TEST_F(CardPainterTest, ThePreviewDrawsBothPictureKindsInOnePassThePrinterLayersThem) {
    addPicture(5, 5, files.png("a.png", 10, 10));           // slot 1
    add(KindText, 1, 1, QStringLiteral("文"));              // slot 2
    add(KindBackground, 0, 0, files.png("b.png", 20, 20));  // slot 3
    addPicture(6, 6, files.png("c.png", 30, 30));           // slot 4
    row(2, {3}, 0);

    paint(job(CardPainter::Order::Preview));
    EXPECT_EQ(order(), (QStringList{"10", "20", "30", "T"}));  // the background covers picture 1

    for (auto o : {CardPainter::Order::PrintedCell, CardPainter::Order::EditorCanvas}) {
        surface.calls.clear();
        paint(job(o));
        EXPECT_EQ(order(), (QStringList{"20", "10", "30", "T"})) << int(o);
    }
    EXPECT_TRUE(prompter.texts().isEmpty());
    EXPECT_EQ(surface.measured, 0) << "drawing measures nothing";
}

TEST_F(CardPainterTest, PicturesAtTheCellOriginBackgroundsIgnoreTheirPosition) {
    const QString pic = files.png("p.png", 96, 48);  // 25.4 x 12.7 mm
    CardItem& bg = add(KindBackground, 10, 7, pic);
    bg.Width() = Cell::real(30);
    bg.Height = Cell::real(20);
    addPicture(3, 4, pic, 0, 30);  // one extent 0: natural size
    addPicture(3, 4, pic, 30, 0);
    addPicture(3, 4, pic, -20, 10);  // mirrored, stretched
    paint(job(CardPainter::Order::PrintedCell, 8, 20));

    const auto pics = surface.of(Op::Picture);
    ASSERT_EQ(pics.size(), 4u);
    EXPECT_FALSE(pics[0].natural);
    EXPECT_EQ(std::make_tuple(pics[0].x1, pics[0].y1, pics[0].x2, pics[0].y2),
              std::make_tuple(8.0, 20.0, 92.0, 55.0));
    for (int i : {1, 2}) {
        EXPECT_TRUE(pics[i].natural) << i;
        EXPECT_DOUBLE_EQ(pics[i].x1, 11);
        EXPECT_DOUBLE_EQ(pics[i].y1, 24);
        EXPECT_NEAR(pics[i].pictureSize.width(), 25.4, 1e-9);
        EXPECT_NEAR(pics[i].pictureSize.height(), 12.7, 1e-9);
    }
    EXPECT_FALSE(pics[3].natural);
    EXPECT_EQ(std::make_tuple(pics[3].x1, pics[3].y1, pics[3].x2, pics[3].y2),
              std::make_tuple(11.0, 24.0, -20.0, 10.0));
}

TEST_F(CardPainterTest, EveryOrderFindsAWindowsPathsPictureBesideTheCard) {
    PictureFiles card;  // the card data file's folder
    card.png("logo.bmp", 12, 12);
    files.png("back.bmp", 40, 40);  // the program's folder
    addPicture(1, 1, QStringLiteral("C:\\Users\\hanako\\logo.bmp"));
    add(KindBackground, 0, 0, QStringLiteral("D:\\tavrin\\back.bmp"));
    const PictureFinder finder(card.path(""), files.path(""));
    for (auto o : {CardPainter::Order::Preview, CardPainter::Order::EditorCanvas,
                   CardPainter::Order::PrintedCell}) {
        surface.calls.clear();
        CardPainter(doc, *layout, surface, prompter, finder).paint(job(o));
        EXPECT_EQ(order().size(), 2) << int(o);
        EXPECT_TRUE(order().contains("12") && order().contains("40")) << int(o);
    }
    EXPECT_TRUE(prompter.texts().isEmpty());
    // Found nowhere: reported as before.
    paint(job(CardPainter::Order::Preview));
    EXPECT_EQ(prompter.texts().size(), 2);
}

TEST_F(CardPainterTest, CharactersStandAtXPlusTheirOffsetLinesRunOverTheWholeRun) {
    CardItem& upright = add(KindText, 10, 5, QStringLiteral("名刺a"));
    upright.FontUnderline = Cell::boolean(true);
    upright.FontStrikethru = Cell::boolean(true);
    upright.Color = Cell::longInteger(0x00ff8000);
    CardItem& italic = add(KindText, 10, 15, QStringLiteral("名刺a"));
    italic.FontUnderline = Cell::boolean(true);
    italic.FontItalic = Cell::boolean(true);
    row(1, {3, 3, 1.8}, 1.5, 0.9, 4.2);
    row(2, {3, 3, 1.8}, 1.5, 0.9, 4.2);

    paint(job(CardPainter::Order::PrintedCell, 13, 10));

    std::vector<RecordingSurface::Call> chars;
    for (const auto& c : surface.of(Op::Text))
        if (c.text != QLatin1String(" ")) chars.push_back(c);
    ASSERT_EQ(chars.size(), 6u);
    const double xs[] = {0, 4.5, 9};
    for (int k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(chars[k].x1, 13 + 10 + xs[k]) << k;
        EXPECT_DOUBLE_EQ(chars[k].y1, 10 + 5);
        EXPECT_EQ(chars[k].color, 0x00ff8000u);
        EXPECT_FALSE(chars[k].underline) << "the lines are drawn, not the font's own";
        EXPECT_FALSE(chars[k].italic);
        EXPECT_TRUE(chars[k + 3].italic);
    }

    const auto lines = surface.of(Op::Line);
    ASSERT_EQ(lines.size(), 3u);
    // Upright: underline first, then the strike-through at half the line height; both 12.3 mm.
    EXPECT_DOUBLE_EQ(lines[0].x1, 23);
    EXPECT_DOUBLE_EQ(lines[0].x2, 23 + 12.3);
    EXPECT_DOUBLE_EQ(lines[0].y1, 15 + 4.2);
    EXPECT_DOUBLE_EQ(lines[0].y2, 15 + 4.2);
    EXPECT_EQ(lines[0].color, 0x00ff8000u);
    EXPECT_DOUBLE_EQ(lines[1].y1, 15 + 2.1);
    EXPECT_DOUBLE_EQ(lines[1].x2, 23 + 12.3);
    // Italic: longer by the overhang of column 0.
    EXPECT_DOUBLE_EQ(lines[2].x2, 23 + 12.3 + 0.9);
    EXPECT_DOUBLE_EQ(lines[2].y1, 25 + 4.2);
}

TEST_F(CardPainterTest, AnEmptyUnderlinedTextDrawsNothing) {
    CardItem& empty = add(KindText, 10, 5, QString());
    empty.FontUnderline = Cell::boolean(true);
    paint(job(CardPainter::Order::Preview));
    EXPECT_TRUE(surface.of(Op::Line).empty());
    EXPECT_TRUE(surface.of(Op::Text).empty());
}

TEST_F(CardPainterTest, ThePrinterTriesEachFontAndFallsBackToTheDefaultWithAMessage) {
    CardItem& item = add(KindText, 2, 3, QStringLiteral("字"));
    item.FontName = QStringLiteral("Printer Lacks");
    item.FontSize = Cell::integer(14);
    item.FontBold = Cell::boolean(true);
    row(1, {4}, 0);
    surface.refused.insert(QStringLiteral("Printer Lacks"));

    paint(job(CardPainter::Order::PrintedCell, 8, 20));
    ASSERT_EQ(prompter.texts(),
              QStringList{QStringLiteral("このフォント(Printer Lacks)では印字できません。(1)\r"
                                         "デフォルトフォント(ＭＳ 明朝)で印字します。")});
    // A blank at the page origin, then the character in the default font, size and style.
    ASSERT_EQ(surface.texts(), (QStringList{" ", "字"}));
    const auto texts = surface.of(Op::Text);
    EXPECT_EQ(std::make_pair(texts[0].x1, texts[0].y1), std::make_pair(0.0, 0.0));
    EXPECT_EQ(texts[1].fontName, QStringLiteral("ＭＳ 明朝"));
    EXPECT_EQ(texts[1].fontSize, 14);
    EXPECT_TRUE(texts[1].bold);
    EXPECT_EQ(item.FontName, QStringLiteral("Printer Lacks")) << "the card is not changed";

    // The preview does not test the name: no message, no blank at the origin.
    prompter.clear();
    surface.calls.clear();
    paint(job(CardPainter::Order::Preview));
    EXPECT_TRUE(prompter.texts().isEmpty());
    EXPECT_EQ(surface.texts(), QStringList{"字"});
}

// One message per file for the run's redraws, naming it, and on the screen an empty frame
// where the picture would stand; a print reports each file once and leaves its place empty.
TEST_F(CardPainterTest, AnUnloadablePictureIsReportedOncePerFileAndFramedOnTheScreen) {
    const QString gone = files.missing("gone.bmp");
    const QString notes = files.text("notes.bmp");
    addPicture(0, 0, gone);
    add(KindBackground, 7, 7, notes);
    addPicture(0, 0, files.png("ok.png", 4, 4));
    addPicture(5, 6, gone, 20, -10);
    const QString m1 = QStringLiteral("画像ファイルが不正です。(1)\rスキップします。\r") + gone;
    const QString m2 = QStringLiteral("画像ファイルが不正です。(2)\rスキップします。\r") + notes;

    // Slot 1 at its natural size: a square of the frame's side; slot 2 the whole card; slot 4
    // its stretched extent, upwards. The editor draws backgrounds first.
    using Frame = std::vector<double>;
    const Frame natural{0, 0, 10, 10}, card{0, 0, 92, 55}, stretched{5, 6, 25, -4};
    struct Case {
        CardPainter::Order order;
        std::vector<Frame> frames;
    };
    PictureReports reports;
    for (const Case& c : {Case{CardPainter::Order::Preview, {natural, card, stretched}},
                          Case{CardPainter::Order::EditorCanvas, {card, natural, stretched}}}) {
        const std::vector<Frame>& frames = c.frames;
        surface.calls.clear();
        surface.setLineMode(DrawingSurface::LineMode::MaskPen);
        CardPainter::Job j = job(c.order);
        j.pictureReports = &reports;
        paint(j);
        const auto rects = surface.of(Op::Rect);
        ASSERT_EQ(rects.size(), frames.size());
        for (std::size_t k = 0; k < frames.size(); ++k) {
            EXPECT_EQ((Frame{rects[k].x1, rects[k].y1, rects[k].x2, rects[k].y2}), frames[k]) << k;
            EXPECT_EQ(rects[k].color, CardPainter::kUnloadableFrameColor);
            EXPECT_EQ(rects[k].mode, DrawingSurface::LineMode::Copy);
        }
        EXPECT_EQ(surface.lineMode(), DrawingSurface::LineMode::MaskPen);
        EXPECT_EQ(surface.of(Op::Picture).size(), 1u);
    }
    EXPECT_EQ(prompter.texts(), (QStringList{m1, m2}));
    EXPECT_TRUE(reports.reported(gone));

    // A print of two cells, backgrounds first: its own memory, nothing drawn in the pictures'
    // places.
    prompter.clear();
    surface.calls.clear();
    CardPainter printing(doc, *layout, surface, prompter, PictureFinder());
    CardPainter::Job cell = job(CardPainter::Order::PrintedCell);
    for (const double x : {0.0, 100.0}) {
        cell.originX = x;
        printing.paint(cell);
    }
    EXPECT_EQ(prompter.texts(), (QStringList{m2, m1}));
    EXPECT_TRUE(surface.of(Op::Rect).empty());
    EXPECT_EQ(surface.of(Op::Picture).size(), 2u);
}

TEST_F(CardPainterTest, TheEditorDrawsTheWorkItemInItsSlotFromRowZero) {
    add(KindText, 1, 1, QStringLiteral("旧"));
    add(KindText, 2, 2, QStringLiteral("他"));
    row(1, {3}, 0);
    row(2, {3}, 0);
    row(0, {2, 2}, 0.5);
    CardItem work = doc.ItemTable[1];
    work.Text = QStringLiteral("新字");
    work.X = Cell::real(30);

    CardPainter::Job j = job(CardPainter::Order::EditorCanvas);
    j.workSlot = 1;
    j.workItem = &work;
    paint(j);
    const auto texts = surface.of(Op::Text);
    ASSERT_EQ(surface.texts(), (QStringList{"新", "字", "他"}));
    EXPECT_DOUBLE_EQ(texts[0].x1, 30);
    EXPECT_DOUBLE_EQ(texts[1].x1, 32.5);
    EXPECT_DOUBLE_EQ(texts[2].x1, 2);
}

TEST_F(CardPainterTest, PrintingLetsTheWindowsRunBeforeEverySlotAndTwicePerTextItem) {
    add(KindText, 1, 1, QStringLiteral("a"));
    addPicture(0, 0, files.png("p.png", 2, 2));
    add(KindText, 1, 1, QStringLiteral("b"));
    int calls = 0;
    CardPainter::Job j = job(CardPainter::Order::PrintedCell);
    j.processEvents = [&] { ++calls; };
    paint(j);
    EXPECT_EQ(calls, 3 * 3 + 2 * 2);

    calls = 0;
    j.order = CardPainter::Order::Preview;
    paint(j);
    EXPECT_EQ(calls, 0);
}

TEST_F(CardPainterTest, ThePreviewSkipsUnknownKindsAndSaysSoInTheStatusArea) {
    add(17, 0, 0, QStringLiteral("x"));
    add(KindText, 0, 0, QStringLiteral("y"));
    add(0, 0, 0, QStringLiteral("z"));
    StatusText status;
    status.printLine(QStringLiteral("first"));
    CardPainter::Job j = job(CardPainter::Order::Preview);
    j.status = &status;
    paint(j);
    paint(j);
    EXPECT_EQ(surface.texts(), (QStringList{"y", "y"}));
    ASSERT_EQ(status.lines().size(), 5);
    EXPECT_EQ(status.lineText(0), QStringLiteral("first"));
    for (int i = 1; i < 5; ++i) EXPECT_EQ(status.lineText(i), QStringLiteral("attribute error!"));
}

// A QR code is one filled outline in the item's colour, drawn with the placed pictures beneath
// the text, its modules inside the side with four modules of quiet zone on every edge.
TEST_F(CardPainterTest, AQRCodeIsOneFilledShapeInThePicturePassInsideItsSide) {
    CardItem& qr = add(KindQRCode, 40, 10, QStringLiteral("https://example.jp/名刺"));
    qr.Width() = Cell::real(20);
    qr.Color = Cell::longInteger(0x00112233);
    add(KindText, 1, 1, QStringLiteral("文"));
    row(2, {3}, 0);
    add(KindQRCode, 5, 30, QStringLiteral("15 mm")).Width() = Cell::integer(0);
    add(KindQRCode, 60, 30, QString()).Width() = Cell::integer(10);  // no content: nothing

    struct Case {
        CardPainter::Order order;
        double ox, oy;
    };
    for (const Case c :
         {Case{CardPainter::Order::Preview, 0, 0}, Case{CardPainter::Order::EditorCanvas, 0, 0},
          Case{CardPainter::Order::PrintedCell, 8, 20}}) {
        surface.calls.clear();
        StatusText status;
        CardPainter::Job j = job(c.order, c.ox, c.oy);
        j.status = &status;
        paint(j);
        SCOPED_TRACE(int(c.order));
        EXPECT_EQ(status.lines().size(), 0) << "a known kind";
        ASSERT_GE(surface.calls.size(), 3u);
        EXPECT_EQ(surface.calls[0].op, Op::Shape);
        EXPECT_EQ(surface.calls[1].op, Op::Shape);
        EXPECT_EQ(surface.calls.back().op, Op::Text);  // the text lies above the codes
        const auto shapes = surface.of(Op::Shape);
        ASSERT_EQ(shapes.size(), 2u);
        EXPECT_EQ(shapes[0].color, 0x00112233u);
        // The outlines of the dark regions, all in the one shape: each finder pattern alone is
        // three (its ring's outer and inner edges and its centre).
        EXPECT_GE(shapes[0].shapeParts, 9) << "every dark module in the one shape";

        const double sides[] = {20, 15};
        const double corners[][2] = {{40, 10}, {5, 30}};
        for (int k = 0; k < 2; ++k) {
            const auto& s = shapes[static_cast<std::size_t>(k)];
            const double left = s.x1 - c.ox - corners[k][0], top = s.y1 - c.oy - corners[k][1];
            const double width = s.x2 - s.x1;
            // Modules at the corners (the finder patterns): the margin is the same on every edge
            // and is the quiet zone of four modules of a symbol n modules wide, n = 21 + 4 v.
            EXPECT_NEAR(top, left, 1e-9);
            EXPECT_NEAR(s.y2 - s.y1, width, 1e-9);
            EXPECT_NEAR(2 * left + width, sides[k], 1e-9);
            const double n = 4 * width / left;
            EXPECT_NEAR(n, std::round(n), 1e-6);
            EXPECT_GE(std::lround(n), 21);
            EXPECT_EQ(std::lround(n) % 4, 1);
        }
    }
    EXPECT_TRUE(prompter.texts().isEmpty());
}

// A vertical line in the text pass of every order: each square's characters centred across the
// column at Y + its offset, a tate-chu-yoko pair as one cell; its underline a vertical line
// along the column's right edge and its strike-through through its middle, over the whole
// column (the Spacing after the last square included).
TEST_F(CardPainterTest, AVerticalLineStandsInItsColumnWithItsLinesAlongIt) {
    addPicture(5, 5, files.png("a.png", 10, 10));  // slot 1
    CardItem& column = add(KindVerticalTateChuYoko, 60, 4, QStringLiteral("第12回"));
    column.FontSize = Cell::integer(12);  // an em of 4.2333 mm
    column.FontUnderline = Cell::boolean(true);
    column.FontStrikethru = Cell::boolean(true);
    column.Color = Cell::longInteger(0x000000ff);
    // Squares of 5 mm along the column (4.2333 + spacing), the pair in the second; 4.2333 wide.
    auto& off = layout->CharOffset[2];
    auto& wid = layout->CharHeight[2];
    const double offsets[] = {0, 5, 5, 10, 15};
    for (int k = 0; k < 5; ++k) {
        off[static_cast<std::size_t>(k + 1)] = offsets[k];
        wid[static_cast<std::size_t>(k + 1)] = 4.2333;
    }
    surface.defaultWidth = 2.0;

    for (const auto order : {CardPainter::Order::Preview, CardPainter::Order::EditorCanvas,
                             CardPainter::Order::PrintedCell}) {
        surface.calls.clear();
        paint(job(order, 3, 2));
        EXPECT_EQ(this->order(), (QStringList{QStringLiteral("10"), QStringLiteral("T")}));
        std::vector<RecordingSurface::Call> cells;
        for (const auto& c : surface.of(Op::Text))
            if (c.text != QLatin1String(" ")) cells.push_back(c);
        ASSERT_EQ(cells.size(), 3u);
        const double em = 12 * 25.4 / 72;
        EXPECT_EQ(cells[0].text, QStringLiteral("第"));
        EXPECT_EQ(cells[1].text, QStringLiteral("12"));
        EXPECT_EQ(cells[2].text, QStringLiteral("回"));
        EXPECT_NEAR(cells[0].x1, 63 + (em - 2) / 2, 1e-9);
        EXPECT_NEAR(cells[1].x1, 63 + (em - 4) / 2, 1e-9);  // the pair as wide as two digits
        EXPECT_DOUBLE_EQ(cells[0].y1, 6);
        EXPECT_DOUBLE_EQ(cells[1].y1, 6 + 5);
        EXPECT_DOUBLE_EQ(cells[2].y1, 6 + 10);
        EXPECT_EQ(cells[2].color, 0x000000ffu);
        EXPECT_FALSE(cells[2].underline);

        const auto lines = surface.of(Op::Line);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_DOUBLE_EQ(lines[0].x1, 63 + 4.2333);
        EXPECT_DOUBLE_EQ(lines[0].x2, 63 + 4.2333);
        EXPECT_DOUBLE_EQ(lines[0].y1, 6);
        EXPECT_DOUBLE_EQ(lines[0].y2, 6 + 15);
        EXPECT_DOUBLE_EQ(lines[1].x1, 63 + 4.2333 / 2);
        EXPECT_DOUBLE_EQ(lines[1].y2, 6 + 15);
        EXPECT_EQ(lines[1].color, 0x000000ffu);
    }
}

}  // namespace
