/*
 * Prints card sheets, templates and the calibration sheet onto a recording surface and compares
 * the recorded calls with places worked out by hand in millimetres. The fixture joins a document,
 * its character layout, a printer whose surface is page, and a prompter that collects the
 * messages. A test fills the document, prints, and then picks the calls of one kind with page.of,
 * often relying on the order in which they were drawn. Calls and messages pile up from print to
 * print, so tests that print repeatedly clear them in between.
 */
#include "document/CardDocument.h"
#include "document/CharLayout.h"
#include "output/SheetLayout.h"
#include "output/SheetPrinting.h"
#include "pictures/PictureFinder.h"
#include "support/GTestPrinters.h"
#include "support/PictureFiles.h"
#include "support/RecordingSurface.h"
#include "support/ScriptedPrompter.h"

#include "support/TestCards.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <set>

namespace {

using Op = RecordingSurface::Op;
using Style = DrawingSurface::LineStyle;
constexpr std::uint32_t kYellow = 0x0000ffff;  // 255, 255, 0 as 0x00BBGGRR

// The members are initialised in the order they are declared: page refers to the surface inside
// printer, so printer has to stay above it. The constructor resets the document's items, so that
// each test adds its own to the same starting state.
class SheetPrintingTest : public ::testing::Test {
protected:
    CardDocument doc;
    std::unique_ptr<CharLayout> layout = std::make_unique<CharLayout>();
    RecordingPrinter printer;
    RecordingSurface& page = printer.surface;
    ScriptedPrompter prompter;
    PictureFiles files;

    SheetPrintingTest() { doc.ResetAllItems(); }
    CardItem& add(int kind, double x, double y, const QString& text) {
        return AddTestItem(doc, kind, x, y, text);
    }
    // Each call passes a new PictureFinder, so no finder is shared between two prints of a test.
    // The result is that of PrintCardSheet, false when the printer fails.
    bool printCard(int sheetType, PrinterOffset offset = {}) {
        return PrintCardSheet(doc, *layout, SheetLayoutOf(sheetType), offset, printer, prompter,
                              PictureFinder());
    }
};

// Eight segments belong to each cell, two at each corner, and the first eight recorded are those
// of the first cell. Sheet 4 with 8 cells therefore gives 64 lines and sheet 5 with 10 cells gives
// 80.
TEST_F(SheetPrintingTest, CutMarksRunOutwardsFromEveryCornerInTheSheetsColour) {
    struct Case {
        int sheetType;
        std::uint32_t color;
        std::size_t cells;
        double x, y;  // the first cell's corner
    };
    for (const Case c : {Case{4, 0, 8, 8, 20}, Case{5, kYellow, 10, 13, 10}}) {
        page.calls.clear();
        ASSERT_TRUE(printCard(c.sheetType));
        const auto lines = page.of(Op::Line);
        ASSERT_EQ(lines.size(), 8 * c.cells) << c.sheetType;
        const double x = c.x, y = c.y, w = 92, h = 55;
        // Clockwise from the top left corner, the horizontal segment before the vertical one, each
        // 3 mm long and starting at the corner. On sheet 4 the lower right corner is (8 + 92, 20 +
        // 55) = (100, 75), so its marks end at (103, 75) and (100, 78).
        const double expected[8][4] = {{x, y, x - 3, y},
                                       {x, y, x, y - 3},
                                       {x + w, y, x + w + 3, y},
                                       {x + w, y, x + w, y - 3},
                                       {x + w, y + h, x + w + 3, y + h},
                                       {x + w, y + h, x + w, y + h + 3},
                                       {x, y + h, x - 3, y + h},
                                       {x, y + h, x, y + h + 3}};
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ((std::array{lines[i].x1, lines[i].y1, lines[i].x2, lines[i].y2}),
                      (std::array{expected[i][0], expected[i][1], expected[i][2], expected[i][3]}))
                << "sheet " << c.sheetType << " segment " << i + 1;
        }
        // Places are compared for the first cell only, but colour and style for the lines of the
        // whole sheet.
        for (const auto& l : lines) {
            EXPECT_EQ(l.color, c.color);
            EXPECT_EQ(l.style, Style::Solid);
        }
        // The second cell of the first row starts one cell width and gap further right.
        EXPECT_DOUBLE_EQ(lines[8].x1, x + 92 + (c.sheetType == 4 ? 10 : 0));
        EXPECT_TRUE(page.of(Op::Rect).empty());
    }
}

TEST_F(SheetPrintingTest, TypeThreeFramesEveryCellWithADashedOutline) {
    ASSERT_TRUE(printCard(3));
    const auto rects = page.of(Op::Rect);
    ASSERT_EQ(rects.size(), 10u);
    EXPECT_EQ((std::array{rects[0].x1, rects[0].y1, rects[0].x2, rects[0].y2}),
              (std::array{13.0, 10.0, 105.0, 65.0}));
    // The last outline is the right cell of the fifth row: 13 + 92 = 105 across and 10 + 4 * 55 =
    // 230 down, with no gap between cells.
    EXPECT_EQ((std::array{rects[9].x1, rects[9].y1}), (std::array{105.0, 230.0}));
    for (const auto& r : rects) {
        EXPECT_EQ(r.style, Style::Dashed);
        EXPECT_EQ(r.color, 0u);
    }
    EXPECT_TRUE(page.of(Op::Line).empty());
    // The dashed style has to be put back after the outlines, or later drawing on the same surface
    // would be dashed too.
    EXPECT_EQ(page.lineStyle(), Style::Solid);
}

TEST_F(SheetPrintingTest, DecorationsLieUnderTheCardAndPlainSheetsGetNone) {
    add(KindText, 5, 5, QStringLiteral("名"));
    ASSERT_TRUE(printCard(4));
    // The order of the recorded calls is the order of drawing, so the last mark needs a lower
    // index than the first text. Starting firstText at the number of calls lets std::min find the
    // earliest one.
    std::size_t lastLine = 0, firstText = page.calls.size();
    for (std::size_t i = 0; i < page.calls.size(); ++i) {
        if (page.calls[i].op == Op::Line) lastLine = i;
        if (page.calls[i].op == Op::Text) firstText = std::min(firstText, i);
    }
    EXPECT_LT(lastLine, firstText);

    // With the text gone, anything still recorded could only come from the sheet itself, so an
    // empty list of calls shows that these types draw no decoration.
    doc.ClearForNew();
    for (int type : {1, 2, 6, 7}) {
        page.calls.clear();
        ASSERT_TRUE(printCard(type));
        EXPECT_TRUE(page.calls.empty()) << type;
    }
    // Compared after the print with text and the four empty ones, so a print that draws nothing
    // has to be closed as well.
    EXPECT_EQ(printer.begun, printer.ended);
}

TEST_F(SheetPrintingTest, TheCellOriginTakesTheOffsetExactly) {
    add(KindText, 2.5, 3.25, QStringLiteral("字"));
    struct Case {
        double px, py;
        double cellX, cellY;
        double secondRowY;
    };
    // Sheet 4 starts at (8, 20) and its rows are 55 + 10 = 65 apart. With the offset (1.5, -1.5)
    // the first cell is at (9.5, 18.5) and the second row at 18.5 + 65 = 83.5.
    for (const Case c : {Case{0.5, 0.5, 8.5, 20.5, 85.5}, Case{1.5, -1.5, 9.5, 18.5, 83.5},
                         Case{-0.5, 0, 7.5, 20, 85}}) {
        page.calls.clear();
        ASSERT_TRUE(printCard(4, PrinterOffset{c.px, c.py}));
        // The first cut mark starts at the first cell's corner, so its start shows the cell origin
        // directly.
        const auto lines = page.of(Op::Line);
        EXPECT_DOUBLE_EQ(lines[0].x1, c.cellX) << c.px;
        EXPECT_DOUBLE_EQ(lines[0].y1, c.cellY) << c.py;
        // Single spaces are recorded as texts too; without them one character per cell remains, in
        // row order, so index 1 is the right cell of the first row and index 2 the left cell of
        // the second.
        QList<RecordingSurface::Call> chars;
        for (const auto& t : page.of(Op::Text))
            if (t.text != QLatin1String(" ")) chars.append(t);
        ASSERT_EQ(chars.size(), 8);
        EXPECT_DOUBLE_EQ(chars[0].x1, c.cellX + 2.5);
        EXPECT_DOUBLE_EQ(chars[0].y1, c.cellY + 3.25);
        EXPECT_DOUBLE_EQ(chars[1].x1, c.cellX + 102 + 2.5);  // right cell of the first row
        EXPECT_DOUBLE_EQ(chars[2].y1, c.secondRowY + 3.25);
    }
}

// A picture file that cannot be loaded is reported once per print, by the first slot that
// names it (backgrounds come first); a refused font in every cell.
TEST_F(SheetPrintingTest, APictureIsReportedOncePerPrintAFontInEveryCell) {
    // The picture and the background name the same missing file, so a report for each item or each
    // cell would show up as extra messages.
    const QString gone = files.missing("gone.png");
    add(KindPicture, 0, 0, gone);
    CardItem& text = add(KindText, 0, 0, QStringLiteral("字"));
    text.FontName = QStringLiteral("No Such Printer Font");
    // Makes the recording surface turn this font down, which leads to the message about the
    // default font.
    page.refused.insert(text.FontName);
    add(KindBackground, 0, 0, gone);
    const QString picture =
        QStringLiteral("画像ファイルが不正です。(3)\rスキップします。\r") + gone;
    const QString font = QStringLiteral(
        "このフォント(No Such Printer Font)では印字できません。(2)\r"
        "デフォルトフォント(ＭＳ 明朝)で印字します。");
    QStringList expected{picture};
    // Sheet 3 has ten cells, which gives one picture message followed by ten font messages. The
    // second pass expects the same list, so what was reported in one print must not silence the
    // next.
    for (int cell = 0; cell < 10; ++cell) expected << font;
    for (int print = 0; print < 2; ++print) {
        prompter.clear();
        ASSERT_TRUE(printCard(3));
        EXPECT_EQ(prompter.texts(), expected) << "print " << print;
    }
}

// Everything of a cell is drawn within its card, so that a line too long for it stops at the
// card's edge; the sheet's marks around the cells are drawn unclipped.
TEST_F(SheetPrintingTest, EveryCellIsClippedToItsCardAndTheMarksAreNot) {
    // The text starts 80 mm into a card 92 mm wide, close to its right edge.
    add(KindText, 80, 10, QStringLiteral("長"));
    layout->CharOffset[1][1] = 0;
    layout->CharOffset[1][2] = 40;
    for (const PrinterOffset offset : {PrinterOffset{}, PrinterOffset{0, 0, 101, 99}}) {
        page.calls.clear();
        ASSERT_TRUE(printCard(4, offset));
        const SheetLayout sheet = SheetLayoutOf(4);
        // The scales are percentages. With no shift the scaling is about the page's origin, so a
        // plain multiplication gives the expected place: at 101 and 99 the first cell, (8, 20) to
        // (100, 75), becomes (8.08, 19.8) to (101, 74.25).
        const double sx = offset.ScaleX / 100, sy = offset.ScaleY / 100;
        std::vector<QRectF> cells;
        for (int row = 0; row < sheet.Rows; ++row)
            for (int col = 0; col < sheet.Columns; ++col) {
                const double x = CellOriginX(sheet, col, offset);
                const double y = CellOriginY(sheet, row, offset);
                cells.push_back(
                    QRectF(QPointF(x * sx, y * sy),
                           QPointF((x + sheet.CellWidth) * sx, (y + sheet.CellHeight) * sy)));
            }
        std::vector<QRectF> clips;
        for (const auto& t : page.of(Op::Text)) {
            // The clip is optional, and the test has to stop here when it is absent, since it is
            // dereferenced next.
            ASSERT_TRUE(t.clip) << t.text.toStdString();
            if (t.text != QLatin1String(" ")) clips.push_back(*t.clip);
        }
        // One visible character per cell is expected, so clips and cells can be compared by index;
        // both run row by row.
        ASSERT_EQ(clips.size(), cells.size());
        for (std::size_t k = 0; k < cells.size(); ++k) {
            EXPECT_NEAR(clips[k].left(), cells[k].left(), 1e-9) << k;
            EXPECT_NEAR(clips[k].top(), cells[k].top(), 1e-9) << k;
            EXPECT_NEAR(clips[k].right(), cells[k].right(), 1e-9) << k;
            EXPECT_NEAR(clips[k].bottom(), cells[k].bottom(), 1e-9) << k;
        }
        for (const auto& line : page.of(Op::Line)) EXPECT_FALSE(line.clip);
    }
}

TEST_F(SheetPrintingTest, APrinterThatFailsIsReportedAndTheRunSaysSo) {
    add(KindText, 0, 0, QStringLiteral("字"));
    // A failure at the start has to end the print before anything is drawn, while a failure at the
    // end, tried next, shows only after the drawing. The two have different messages, and both
    // make the result false.
    printer.failBegin = true;
    EXPECT_FALSE(printCard(4));
    EXPECT_TRUE(page.calls.empty());
    EXPECT_EQ(prompter.texts(),
              QStringList{QStringLiteral("印刷できません。\rtest printer error")});

    prompter.clear();
    printer.failBegin = false;
    printer.failEnd = true;
    EXPECT_FALSE(printCard(4));
    EXPECT_EQ(prompter.texts(),
              QStringList{QStringLiteral("印刷できませんでした。\rtest printer error")});

    prompter.clear();
    // failEnd is still set, so the template and the calibration sheet meet the same failure when
    // they finish.
    EXPECT_FALSE(PrintTemplateSheet(SheetLayoutOf(1), {}, printer, prompter));
    EXPECT_FALSE(PrintCalibrationSheet(printer, prompter));
    // The calibration sheet's closing request is not made for a page that did not come out.
    EXPECT_FALSE(prompter.texts().contains(QStringLiteral("Ｐｘ，Ｐｙを測定し入力してください")));
}

TEST_F(SheetPrintingTest, TheTemplateOutlinesEveryCellWithCornersOnTypeOne) {
    struct Case {
        int sheetType;
        PrinterOffset offset;
        std::size_t cells;
        double x, y, markerY;
        bool corners;
    };
    // The direction marker stands at a tenth of the sheet's top margin: 20 gives 2.0, 10 gives 1.0
    // and 8 gives 0.8. The offset moves the outlines but not the marker, as the second case shows.
    const Case cases[] = {
        {1, {0, 0}, 8, 8, 20, 2.0, true},
        {1, {2.5, -0.5}, 8, 10.5, 19.5, 2.0, true},  // the marker stays
        {3, {0, 0}, 10, 13, 10, 1.0, false},
        {2, {0, 0}, 10, 15, 8, 0.8, false},
    };
    for (const Case& c : cases) {
        page.calls.clear();
        ASSERT_TRUE(PrintTemplateSheet(SheetLayoutOf(c.sheetType), c.offset, printer, prompter));
        const auto texts = page.of(Op::Text);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, QStringLiteral("▲▲▲挿入方向▲▲▲"));
        EXPECT_DOUBLE_EQ(texts[0].x1, 84);
        EXPECT_DOUBLE_EQ(texts[0].y1, c.markerY);

        const auto rects = page.of(Op::Rect);
        ASSERT_EQ(rects.size(), c.cells);
        const double w = c.sheetType == 2 ? 90 : 92, h = c.sheetType == 2 ? 53 : 55;
        EXPECT_EQ((std::array{rects[0].x1, rects[0].y1, rects[0].x2, rects[0].y2}),
                  (std::array{c.x, c.y, c.x + w, c.y + h}));
        for (const auto& r : rects) {
            EXPECT_EQ(r.style, Style::Solid);
            EXPECT_EQ(r.color, 0u);
        }
        const auto lines = page.of(Op::Line);
        ASSERT_EQ(lines.size(), c.corners ? 4 * c.cells : 0u);
        if (!c.corners) continue;
        const double x = c.x, y = c.y;
        // Each line cuts a corner off diagonally, 10 mm along both edges. For the first cell at
        // (8, 20) the top left one runs from (8, 30) to (18, 20).
        const double expected[4][4] = {{x, y + 10, x + 10, y},
                                       {x + w - 10, y, x + w, y + 10},
                                       {x, y + h - 10, x + 10, y + h},
                                       {x + w, y + h - 10, x + w - 10, y + h}};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ((std::array{lines[i].x1, lines[i].y1, lines[i].x2, lines[i].y2}),
                      (std::array{expected[i][0], expected[i][1], expected[i][2], expected[i][3]}))
                << "corner " << i + 1;
    }
}

// Each sheet type's template outlines its cards where that maker's paper has them: the cell size,
// the first card's corner on the A4 page, the pitch across and down, two columns.
TEST_F(SheetPrintingTest, EachSheetTypesTemplateOutlinesTheCardsOfItsPaper) {
    struct Paper {
        int sheetType;
        double w, h, left, top, gap;
        std::size_t rows;
    };
    // The gap applies both across and down. Type 1 has its second column at 8 + 92 + 10 = 110 and
    // its second row at 20 + 55 + 10 = 85; the types with gap 0 have cells that touch.
    const Paper papers[] = {
        {1, 92, 55, 8, 20, 10, 4}, {2, 90, 53, 15, 8, 0, 5},  {3, 92, 55, 13, 10, 0, 5},
        {4, 92, 55, 8, 20, 10, 4}, {5, 92, 55, 13, 10, 0, 5}, {6, 90, 55, 15, 7, 0, 5},
        {7, 91, 55, 14, 12, 0, 5},
    };
    for (const Paper& p : papers) {
        page.calls.clear();
        ASSERT_TRUE(PrintTemplateSheet(SheetLayoutOf(p.sheetType), {}, printer, prompter));
        EXPECT_TRUE(prompter.messages().empty()) << p.sheetType;
        // Sets make the comparison independent of the order in which the outlines are drawn. Exact
        // equality works because the measures are whole millimetres.
        std::set<std::array<double, 4>> outlines;
        for (const auto& r : page.of(Op::Rect)) outlines.insert({r.x1, r.y1, r.x2, r.y2});
        std::set<std::array<double, 4>> expected;
        for (std::size_t row = 0; row < p.rows; ++row) {
            for (int col = 0; col < 2; ++col) {
                const double x = p.left + col * (p.w + p.gap), y = p.top + row * (p.h + p.gap);
                expected.insert({x, y, x + p.w, y + p.h});
            }
        }
        EXPECT_EQ(outlines, expected) << "sheet " << p.sheetType;
    }
}

// Half a millimetre of offset moves both columns of a sheet by half a millimetre, on the card
// sheet and on the template alike: the columns stay the sheet's pitch apart.
TEST_F(SheetPrintingTest, AHalfMillimetreOffsetMovesEveryColumnAlike) {
    // Placed at the card's corner, the character is recorded at the cell's own origin and can be
    // compared with the template's outlines.
    add(KindText, 0, 0, QStringLiteral("字"));
    const PrinterOffset half{0.5, 0.5};
    struct Case {
        const char* name;
        std::function<bool()> print;
        Op op;
    };
    const Case cases[] = {
        {"card sheet", [&] { return printCard(7, half); }, Op::Text},
        {"template", [&] { return PrintTemplateSheet(SheetLayoutOf(7), half, printer, prompter); },
         Op::Rect},
    };
    for (const Case& c : cases) {
        page.calls.clear();
        ASSERT_TRUE(c.print()) << c.name;
        std::set<double> across, down;
        for (const auto& call : page.of(c.op)) {
            // Skips the recorded spaces of the card sheet and the template's direction marker,
            // whose places are not cell origins.
            if (call.text == QLatin1String(" ") || call.text.startsWith(QStringLiteral("▲")))
                continue;
            across.insert(call.x1);
            down.insert(call.y1);
        }
        // Two columns leave just two distinct values: 14 + 0.5 = 14.5 and 14.5 + 91 = 105.5. If
        // one column were rounded, its value would differ. The rows likewise step by 55 from 12.5.
        EXPECT_EQ(across, (std::set<double>{14.5, 105.5})) << c.name;
        EXPECT_EQ(down, (std::set<double>{12.5, 67.5, 122.5, 177.5, 232.5})) << c.name;
    }
}

TEST_F(SheetPrintingTest, TheCalibrationSheetMeetsAtPointP) {
    ASSERT_TRUE(PrintCalibrationSheet(printer, prompter));
    // The first message announces the sheet and the second asks for the measured values.
    EXPECT_EQ(prompter.texts(),
              (QStringList{QStringLiteral("位置設定用紙を印字します。"),
                           QStringLiteral("Ｐｘ，Ｐｙを測定し入力してください")}));
    const auto lines = page.of(Op::Line);
    // The lines to P, then the scale marks: 180 mm apart across, 250 mm apart down.
    ASSERT_EQ(lines.size(), 8u);
    // P is the point (100, 100). The first two lines reach it from the left edge and from the top,
    // so their lengths on paper are the distances to measure; the two diagonals cross or end at P.
    const double expected[8][4] = {{0, 100, 100, 100}, {100, 0, 100, 100},  {95, 105, 105, 95},
                                   {95, 95, 100, 100}, {10, 195, 10, 205},  {190, 195, 190, 205},
                                   {175, 20, 185, 20}, {175, 270, 185, 270}};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ((std::array{lines[i].x1, lines[i].y1, lines[i].x2, lines[i].y2}),
                  (std::array{expected[i][0], expected[i][1], expected[i][2], expected[i][3]}));
    struct Text {
        double x, y;
        const char* text;
    };
    const double next = 150 + page.lineHeight;
    // Listed in the order of drawing, since the comparison goes by index: the two scale labels
    // come before the last two lines of instructions. Those lines follow one another by the
    // surface's line height, starting from 150.
    const Text texts[] = {
        {10, 10, "プリンタ設定シート　ｆｏｒ タヴリン"},
        {105, 95, "点Ｐ"},
        {50, 120, "Ｐｘ＝（　　　）ｍｍ"},
        {120, 50, "Ｐｙ＝（　　　）ｍｍ"},
        {0, 150, "※使用法"},
        {0, next, "　紙の端から点Ｐまでの長さを定規等を用いて測定してください。"},
        {60, 205, "Ｓｘ＝（　　　）ｍｍ"},
        {120, 260, "Ｓｙ＝（　　　）ｍｍ"},
        {0, 150 + 2 * page.lineHeight,
         "　横の二つの印の間（180mm）をＳｘ、縦の二つの印の間（250mm）をＳｙとして測り、"},
        {0, 150 + 3 * page.lineHeight,
         "　倍率を いまの倍率×180÷Ｓｘ と いまの倍率×250÷Ｓｙ に設定してください。"},
    };
    const auto drawn = page.of(Op::Text);
    ASSERT_EQ(drawn.size(), std::size(texts));
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(drawn[i].text, QString::fromUtf8(texts[i].text));
        EXPECT_DOUBLE_EQ(drawn[i].x1, texts[i].x);
        EXPECT_DOUBLE_EQ(drawn[i].y1, texts[i].y);
    }
}

// The printer's scale moves every place about the paper's corner (the printer offset), then
// the offset: the same calls as at 100 %, each point at Px + s * (x - Px). The calibration
// sheet, which ignores the offset, is scaled about the printer's origin.
TEST_F(SheetPrintingTest, TheScaleStretchesEveryPlaceAboutThePapersCorner) {
    // The items cover different kinds of call: underlined text, a background, a picture with a set
    // size and one left at its natural size.
    CardItem& text = add(KindText, 10, 20, QStringLiteral("名刺です"));
    text.FontUnderline = Cell::integer(1);
    add(KindBackground, 0, 0, files.png(QStringLiteral("back.png"), 8, 6));
    CardItem& picture = add(KindPicture, 30, 5, files.png(QStringLiteral("p.png"), 20, 10));
    picture.Width() = Cell::real(15);
    picture.Height = Cell::real(8);
    add(KindPicture, 50, 30, files.png(QStringLiteral("natural.png"), 20, 10));
    // The character layout has to be filled before the card sheet is printed. It is made once, so
    // the plain and the scaled print work from the same character places.
    LayoutItems(doc, *layout, page, prompter);

    const PrinterOffset plain{-4.5, 2};
    const PrinterOffset scaled{-4.5, 2, 99.5, 100.4};
    const SheetLayout sheet = SheetLayoutOf(5);  // cut marks as well
    struct Case {
        const char* name;
        std::function<bool(const PrinterOffset&)> print;
        // The fixed point of the scaling: the offset for the card sheet and the template, (0, 0)
        // for the calibration sheet.
        double originX, originY;
    };
    const Case cases[] = {
        {"card sheet",
         [&](const PrinterOffset& o) {
             return PrintCardSheet(doc, *layout, sheet, o, printer, prompter, PictureFinder());
         },
         -4.5, 2},
        {"template",
         [&](const PrinterOffset& o) { return PrintTemplateSheet(sheet, o, printer, prompter); },
         -4.5, 2},
        {"calibration sheet",
         [&](const PrinterOffset& o) { return PrintCalibrationSheet(printer, prompter, o); }, 0, 0},
    };
    for (const Case& c : cases) {
        page.calls.clear();
        ASSERT_TRUE(c.print(plain)) << c.name;
        // A copy is needed, because the second print records into the same list after it is
        // cleared.
        const std::vector<RecordingSurface::Call> expected = page.calls;
        page.calls.clear();
        ASSERT_TRUE(c.print(scaled)) << c.name;
        ASSERT_EQ(page.calls.size(), expected.size()) << c.name;
        // Guards against a comparison of two nearly empty lists, which would prove nothing.
        ASSERT_GT(expected.size(), 10u) << c.name;
        // The first cell of sheet 5 starts at 13 - 4.5 = 8.5 across and 10 + 2 = 12 down. Scaled,
        // it moves to -4.5 + 0.995 * 13 = 8.435 and 2 + 1.004 * 10 = 12.04.
        const auto x = [&](double v) { return c.originX + 0.995 * (v - c.originX); };
        const auto y = [&](double v) { return c.originY + 1.004 * (v - c.originY); };
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const RecordingSurface::Call& e = expected[i];
            const RecordingSurface::Call& a = page.calls[i];
            ASSERT_EQ(a.op, e.op) << c.name << " " << i;
            EXPECT_EQ(a.text, e.text) << c.name << " " << i;
            // For these two kinds only the kind and the text are compared, not the coordinates.
            if (e.op == Op::Resize || e.op == Op::Clear) continue;
            EXPECT_NEAR(a.x1, x(e.x1), 1e-9) << c.name << " " << i;
            EXPECT_NEAR(a.y1, y(e.y1), 1e-9) << c.name << " " << i;
            // Here x2 and y2 are a second point, which moves about the origin like the first.
            if (e.op == Op::Line || e.op == Op::Rect || e.op == Op::Shape) {
                EXPECT_NEAR(a.x2, x(e.x2), 1e-9) << c.name << " " << i;
                EXPECT_NEAR(a.y2, y(e.y2), 1e-9) << c.name << " " << i;
            } else if (e.op == Op::Picture) {
                EXPECT_EQ(a.natural, e.natural);
                // For a picture x2 and y2 are a size, so they are multiplied without the origin:
                // 15 by 8 mm becomes 14.925 by 8.032. A picture at its natural size keeps the
                // recorded size, and only its place moves.
                const double sx = e.natural ? 1 : 0.995, sy = e.natural ? 1 : 1.004;
                EXPECT_NEAR(a.x2, e.x2 * sx, 1e-9) << c.name << " " << i;
                EXPECT_NEAR(a.y2, e.y2 * sy, 1e-9) << c.name << " " << i;
            }
        }
    }
}

}  // namespace
