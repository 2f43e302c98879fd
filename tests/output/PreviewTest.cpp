/*
 * Checks what the preview redraw sends to a recording surface and what the status area says about
 * the item being edited. The fixture builds the sample card and its layout once per test, then
 * each test alters single items or the edit pointer. ShowStatus writes the status lines for the
 * item at EditPointer, while RedrawPreview draws the card and can add to those same lines. Tests
 * that use both therefore call ShowStatus first.
 */
#include "document/CardDocument.h"
#include "document/CharLayout.h"
#include "document/SampleCard.h"
#include "output/PictureReports.h"
#include "output/Preview.h"
#include "output/SheetLayout.h"
#include "output/StatusText.h"
#include "pictures/PictureFinder.h"
#include "support/GTestPrinters.h"
#include "support/RecordingSurface.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Op = RecordingSurface::Op;

class PreviewTest : public ::testing::Test {
protected:
    CardDocument doc;
    std::unique_ptr<CharLayout> layout = std::make_unique<CharLayout>();
    // Kept apart from the preview surface, so that measuring done while building the card does not
    // count in preview.measured.
    TableSurface measuring;
    RecordingSurface preview;
    ScriptedPrompter prompter;
    StatusText status;
    PictureReports reports;

    PreviewTest() {
        doc.ResetAllItems();
        BuildSampleCard(doc, *layout, QStringLiteral("/opt/tavrin/"), measuring, prompter);
        doc.EditPointer = doc.ItemCount;
    }
};

TEST_F(PreviewTest, AnEmptyCardIsClearedAndSizedToTheCardOnly) {
    doc.ClearForNew();
    RedrawPreview(doc, *layout, SheetLayoutOf(2), preview, prompter, status, PictureFinder(),
                  reports);
    // ClearForNew has dropped the items the constructor built, so nothing may follow these two
    // calls, and the clearing comes before the sizing.
    ASSERT_EQ(preview.calls.size(), 2u);
    EXPECT_EQ(preview.calls[0].op, Op::Clear);
    EXPECT_EQ(preview.calls[1].op, Op::Resize);
    EXPECT_NEAR(preview.calls[1].x1, 90 * 56.7, 1e-9);
    EXPECT_NEAR(preview.calls[1].y1, 53 * 56.7, 1e-9);
}

TEST_F(PreviewTest, LinesAreDrawnInMaskPenModeAndAMissingPictureIsReported) {
    doc.ItemTable[3].FontUnderline = Cell::boolean(true);
    RedrawPreview(doc, *layout, SheetLayoutOf(1), preview, prompter, status, PictureFinder(),
                  reports);
    const auto lines = preview.of(Op::Line);
    // Item 3 is the only one underlined here, so exactly one line call is expected from the whole
    // card.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].mode, DrawingSurface::LineMode::MaskPen);
    // The sample picture lies in a folder that does not exist here.
    EXPECT_EQ(prompter.texts(),
              QStringList{QStringLiteral("画像ファイルが不正です。(7)\rスキップします。\r"
                                         "/opt/tavrin/tavrin1.bmp")});
    // The layout was already worked out on the other surface; a redraw must not measure on the one
    // it draws to.
    EXPECT_EQ(preview.measured, 0);
}

TEST_F(PreviewTest, TheStatusLinesOfTheSampleCard) {
    struct Case {
        int editPointer;
        const char* first;
        const char* second;
        bool itemFont;
    };
    // Item 7 is a picture, so its first line stops after y without a font. Pointer 0 is accepted
    // too and gives an empty text line.
    const Case cases[] = {
        {7, "ep= 7  x= 15   y= 9 ", "画像：/opt/tavrin/tavrin1.bmp", false},
        {1, "ep= 1  x= 30   y= 20  Font:ＭＳ 明朝( 20 )", "文字:山田　花子", true},
        {0, "ep= 0  x= 0   y= 0  Font:ＭＳ 明朝( 10 )", "文字:", true},
    };
    for (const Case& c : cases) {
        doc.EditPointer = static_cast<std::int16_t>(c.editPointer);
        ShowStatus(doc, status);
        // The status is not cleared between cases, so a count of two also shows that ShowStatus
        // replaces the earlier lines.
        ASSERT_EQ(status.lines().size(), 2) << c.editPointer;
        EXPECT_EQ(status.lineText(0), QString::fromUtf8(c.first));
        EXPECT_EQ(status.lineText(1), QString::fromUtf8(c.second));
        EXPECT_FALSE(status.lastLineOpen());
        // The fixture never sets status.font, so a default-constructed font equals the area's own.
        const StatusText::Font own;
        EXPECT_EQ(status.lines()[0][0].font, own);
        const StatusText::Font& second = status.lines()[1][0].font;
        EXPECT_EQ(second.name, c.itemFont ? QStringLiteral("ＭＳ 明朝") : own.name);
        if (c.editPointer == 1) {
            EXPECT_EQ(second.size, 20);
        }
        EXPECT_EQ(status.font, own) << "the area's own font is restored";
    }
}

TEST_F(PreviewTest, TheSecondLineTakesTheItemsOwnStyleAndColour) {
    CardItem& item = doc.ItemTable[2];
    item.FontUnderline = Cell::boolean(true);
    // An integer 1 must switch the style on just as a boolean true does.
    item.FontStrikethru = Cell::integer(1);
    item.FontItalic = Cell::boolean(true);
    item.Color = Cell::longInteger(0x000000ff);
    item.X = Cell::single(-2.5f);
    item.Y = Cell::real(0.2);
    doc.EditPointer = 2;
    ShowStatus(doc, status);
    // A number that is not negative keeps a space where the minus sign would stand, and a fraction
    // below one loses its leading zero: -2.5 gives "x=-2.5", 0.2 gives "y= .2".
    EXPECT_TRUE(status.lineText(0).startsWith(QStringLiteral("ep= 2  x=-2.5   y= .2  Font:")))
        << status.lineText(0).toStdString();
    const StatusText::Font& f = status.lines()[1][0].font;
    EXPECT_TRUE(f.underline);
    EXPECT_TRUE(f.strikethru);
    EXPECT_TRUE(f.italic);
    // Bold was left unset, which shows that each style is carried over separately.
    EXPECT_FALSE(f.bold);
    EXPECT_EQ(f.color, 0x000000ffu);
}

TEST_F(PreviewTest, AnUnknownKindLeavesTheFirstLineOpenForTheAttributeError) {
    doc.ItemTable[4].Kind = Cell::integer(17);
    doc.EditPointer = 4;
    ShowStatus(doc, status);
    EXPECT_TRUE(status.lastLineOpen());
    // The redraw appends its error to the line ShowStatus left open, so the two calls together
    // give one line, not two.
    RedrawPreview(doc, *layout, SheetLayoutOf(1), preview, prompter, status, PictureFinder(),
                  reports);
    ASSERT_EQ(status.lines().size(), 1);
    EXPECT_EQ(status.lineText(0), QStringLiteral("ep= 4  x= 30   y= 41 attribute error!"));
    // Item 4 is recognised by its y of 41.
    for (const auto& t : preview.of(Op::Text)) EXPECT_NE(t.y1, 41) << "item 4 is not drawn";
}

// A QR code ends the first line as a picture does and shows its content under its own caption,
// in the status area's own font; the preview draws it and reports nothing.
TEST_F(PreviewTest, AQRCodeShowsItsContentAndIsDrawn) {
    CardItem& qr = doc.ItemTable[4];
    qr.Kind = Cell::integer(KindQRCode);
    qr.Width() = Cell::integer(12);
    qr.Text = QStringLiteral("example.jp");
    doc.EditPointer = 4;
    ShowStatus(doc, status);
    RedrawPreview(doc, *layout, SheetLayoutOf(1), preview, prompter, status, PictureFinder(),
                  reports);
    ASSERT_EQ(status.lines().size(), 2);
    EXPECT_EQ(status.lineText(0), QStringLiteral("ep= 4  x= 30   y= 41 "));
    EXPECT_EQ(status.lineText(1), QStringLiteral("QRコード：example.jp"));
    EXPECT_EQ(status.lines()[1][0].font.name, status.font.name);
    ASSERT_EQ(preview.of(Op::Shape).size(), 1u);
    // Ten bytes fit version 1 at level M: 21 modules and the quiet zone inside the 12 mm.
    EXPECT_NEAR(preview.of(Op::Shape)[0].x1, 30 + 12.0 * 4 / 29, 1e-9);
}

// A vertical line's status names its kind where a line says 文字:, in the item's own font, and
// it is drawn with the text.
TEST_F(PreviewTest, AVerticalLineSaysSoOnItsSecondLine) {
    CardItem& column = doc.ItemTable[1];
    // Only the kind changes; the text, font and existing layout stay as the sample card set them.
    column.Kind = Cell::integer(KindVertical);
    doc.EditPointer = 1;
    ShowStatus(doc, status);
    RedrawPreview(doc, *layout, SheetLayoutOf(1), preview, prompter, status, PictureFinder(),
                  reports);
    ASSERT_EQ(status.lines().size(), 2);
    EXPECT_TRUE(status.lineText(0).endsWith(QStringLiteral(" Font:ＭＳ 明朝( 20 )")))
        << status.lineText(0).toStdString();
    EXPECT_EQ(status.lineText(1), QStringLiteral("縦書き:") + column.Text);
    EXPECT_EQ(status.lines()[1][0].font.size, 20);
    // The list must hold the first character as an entry of its own, so the column is not drawn as
    // one string.
    EXPECT_TRUE(preview.texts().contains(column.Text.left(1)));
}

}  // namespace
