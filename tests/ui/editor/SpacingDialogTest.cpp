/*
 * Drives the spacing dialog through its widgets and checks what reaches the card item, the label
 * and the preview picture. The fixture hands its item and a flag to the dialog. A showing loads
 * the slider from the item, slider moves change the label and the preview, and confirming writes
 * the spacing back to the item. Preview tests compare measurements of the ink in the picture's
 * image, so an item edited directly must be followed by a new showing before its image is read.
 */
#include "document/CardDocument.h"
#include "drawing/ImageSurface.h"
#include "support/Controls.h"
#include "support/GTestPrinters.h"
#include "support/Ink.h"
#include "ui/editor/SpacingDialog.h"
#include "ui/widgets/PictureBox.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

constexpr double kPixelsPerMm = 96 / 25.4;

// The spacing dialog as the defaults command opens it: the default item with the sample text.
struct SpacingFixture : ::testing::Test {
    // Members are built in the order they are declared: the item and the flag must come before the
    // dialog that receives them, and the dialog before the control pointers looked up in it.
    CardItem item = [] {
        CardItem i = CardDocument::InitialItemDefaults();
        i.Text = QStringLiteral("文字間隔ABC");
        return i;
    }();
    bool keep = false;
    SpacingDialog dialog{item, keep};
    QScrollBar* scroll = child<QScrollBar>(dialog, SpacingDialogControls::Scroll);
    QLabel* label = child<QLabel>(dialog, SpacingDialogControls::Spacing);
    PictureBox* picture = child<PictureBox>(dialog, SpacingDialogControls::Sample);

    // The leading :: reaches the free helper. Without it the name would find this member, which
    // takes one argument.
    void click(const char* name) { ::click(dialog, name); }
    // A new showing, which draws afresh from the item.
    const QImage& reshow() {
        // Showing a window that is already visible does nothing, so it has to be hidden first for
        // the item to be loaded again. The result is a reference, so a caller that wants to keep a
        // drawing past the next one copies it.
        dialog.hide();
        dialog.show();
        return picture->surface().image();
    }
    // The preview drawn for a slider position.
    QImage previewAt(int tenths) {
        // The showing sets the slider from the item, so it must come before the position is set. A
        // scroll bar reports only changes: asked for the position it already has, this returns
        // what the showing drew.
        if (!dialog.isVisible()) dialog.show();
        scroll->setValue(tenths);
        return picture->surface().image();
    }
};

TEST_F(SpacingFixture, HasItsCaptionControlsAndPlaces) {
    dialog.show();
    EXPECT_EQ(dialog.objectName(), QStringLiteral("MojKan"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("文字間隔設定"));
    // The hint is two bits, minimise and maximise, and the check passes only if neither is set.
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_EQ(dialog.size(), QSize(183, 200));  // 2748 x 3000 twips at 15 twips a pixel
    EXPECT_EQ(child<QPushButton>(dialog, SpacingDialogControls::Cancel)->text(),
              QStringLiteral("ｷｬﾝｾﾙ"));
    EXPECT_EQ(child<QPushButton>(dialog, SpacingDialogControls::Store)->text(),
              QStringLiteral("決定"));
    EXPECT_EQ(scroll->minimum(), 0);
    // The slider counts tenths of a millimetre, so 200 stands for 20 mm.
    EXPECT_EQ(scroll->maximum(), 200);

    // Pixels within the dialog, as x, y, width and height. The right button ends where the wider
    // controls do: 96 + 81 = 8 + 169 = 177.
    const std::pair<const char*, QRect> places[] = {
        {SpacingDialogControls::Sample, {8, 8, 169, 73}},
        {SpacingDialogControls::Spacing, {8, 88, 169, 25}},
        {SpacingDialogControls::Scroll, {8, 128, 169, 18}},
        {SpacingDialogControls::Cancel, {8, 160, 81, 33}},
        {SpacingDialogControls::Store, {96, 160, 81, 33}},
    };
    for (const auto& [name, rect] : places)
        EXPECT_EQ(child<QWidget>(dialog, name)->geometry(), rect) << name;
}

enum class Exit { Confirm, Cancel, CloseBox, Escape };

struct ExitCase {
    const char* name;
    Cell stored;
    int opensAt;
    const char* openLabel;
    // Left empty, the slider stays where the opening put it, so a confirm then stores the rounded
    // value.
    std::optional<int> moveTo;
    Exit exit;
    Cell expected;  // the spacing after leaving
};

TEST_F(SpacingFixture, OpensAtTheStoredSpacingAndStoresOnlyOnConfirm) {
    // The slider holds whole tenths, so confirming can change a spacing nobody moved: 0.25 mm is
    // 2.5 tenths, opens at 2 and is stored as 0.2, while a cancel leaves 0.25. In the same way 25
    // mm is held at 200 and confirmed as 20.
    const ExitCase cases[] = {
        {"0.2 confirmed at 15", Cell::real(0.2), 2, "文字間隔：0.2mm", 15, Exit::Confirm,
         Cell::real(1.5)},
        {"0.25 opens at 2, confirmed",
         Cell::real(0.25),
         2,
         "文字間隔：0.2mm",
         {},
         Exit::Confirm,
         Cell::real(0.2)},
        {"0.25 cancelled",
         Cell::real(0.25),
         2,
         "文字間隔：0.2mm",
         {},
         Exit::Cancel,
         Cell::real(0.25)},
        {"0.75 opens at 8",
         Cell::single(0.75f),
         8,
         "文字間隔：0.8mm",
         {},
         Exit::CloseBox,
         Cell::single(0.75f)},
        {"1.25 opens at 12, moved and closed", Cell::real(1.25), 12, "文字間隔：1.2mm", 40,
         Exit::CloseBox, Cell::real(1.25)},
        {"whole 1 mm from a file, escape", Cell::integer(1), 10, "文字間隔：1mm", 30, Exit::Escape,
         Cell::integer(1)},
        {"empty opens at 0, confirmed at 3", Cell(), 0, "文字間隔：0mm", 3, Exit::Confirm,
         Cell::real(3 * 0.1)},
        {"25 mm shown at the end, cancelled",
         Cell::real(25),
         200,
         "文字間隔：20mm",
         {},
         Exit::Cancel,
         Cell::real(25)},
        {"25 mm confirmed as 20",
         Cell::real(25),
         200,
         "文字間隔：20mm",
         {},
         Exit::Confirm,
         Cell::real(20)},
        {"negative shown at 0, closed",
         Cell::real(-3),
         0,
         "文字間隔：0mm",
         {},
         Exit::CloseBox,
         Cell::real(-3)},
    };
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.name);
        item.Spacing = c.stored;
        // Taken after the case's spacing is set, so it is the reference both for the slider move
        // and for the way out.
        const CardItem before = item;
        // The case before left the flag set. Without this reset the check after leaving would
        // prove nothing.
        keep = 0;
        dialog.show();
        EXPECT_EQ(scroll->value(), c.opensAt);
        EXPECT_EQ(label->text(), QString::fromUtf8(c.openLabel));
        if (c.moveTo) scroll->setValue(*c.moveTo);
        EXPECT_EQ(item, before);  // nothing is stored while the slider moves
        switch (c.exit) {
            case Exit::Confirm:
                click(SpacingDialogControls::Store);
                break;
            case Exit::Cancel:
                click(SpacingDialogControls::Cancel);
                break;
            case Exit::CloseBox:
                dialog.close();
                break;
            case Exit::Escape:
                QTest::keyClick(&dialog, Qt::Key_Escape);
                break;
        }
        EXPECT_FALSE(dialog.isVisible());
        // The flag is set on all four ways out, so it can't tell a confirm from a cancel.
        EXPECT_EQ(keep, 1);
        EXPECT_EQ(item.Spacing, c.expected);
        // With the old spacing put back into a copy, one comparison covers the rest of the item.
        CardItem rest = item;
        rest.Spacing = before.Spacing;
        EXPECT_EQ(rest, before);  // nothing else changes on any way out
    }
}

TEST_F(SpacingFixture, StoresTheDoubleProductOfTheTenths) {
    dialog.show();
    scroll->setValue(15);
    EXPECT_EQ(label->text(), QStringLiteral("文字間隔：1.5mm"));
    scroll->setValue(3);
    EXPECT_EQ(label->text(), QStringLiteral("文字間隔：0.3mm"));
    click(SpacingDialogControls::Store);
    EXPECT_EQ(item.Spacing.type(), Cell::Type::Double);
    // 3 * 0.1 in doubles is 0.30000000000000004, not the double nearest 0.3. Computing the spacing
    // as 3 / 10 would fail here, though the text form below is the same for both.
    EXPECT_EQ(item.Spacing.value(), 0.30000000000000004);
    EXPECT_EQ(item.Spacing.generalText(), QStringLiteral("0.3"));

    // The next showing starts from what was stored, not from where the slider was left.
    dialog.show();
    scroll->setValue(125);
    EXPECT_EQ(label->text(), QStringLiteral("文字間隔：12.5mm"));
    click(SpacingDialogControls::Cancel);
    dialog.show();
    // The stored double times ten is a hair above 3 and must still round to 3. The 125 of the
    // cancelled showing has left no trace.
    EXPECT_EQ(scroll->value(), 3);
}

TEST(SpacingDialogSlider, RoundsHalvesToEvenAndHoldsTheRange) {
    // Values are rounded in tenths and held to 0 to 200: 19.96 gives 199.6 and so 200, 20.04 gives
    // 200.4 and so 200. NaN must give 0, and 1e300 is far outside what an int can hold, so the
    // range has to be applied before the conversion.
    const std::pair<double, int> cases[] = {
        {0, 0},       {0.2, 2},          {0.25, 2},    {0.75, 8},    {1.25, 12},
        {19.96, 200}, {20, 200},         {20.04, 200}, {1e9, 200},   {-0.04, 0},
        {-5, 0},      {std::nan(""), 0}, {-1e300, 0},  {1e300, 200},
    };
    for (const auto& [mm, tenths] : cases) EXPECT_EQ(SpacingDialog::sliderValue(mm), tenths) << mm;
}

TEST_F(SpacingFixture, PreviewSetsEveryCharacterApartBySpacing) {
    const QRect touching = inkBounds(previewAt(0));
    // Real size: ten points make 3.53 mm; "文字間隔" are four full widths and "ABC" three half
    // widths of the fixed-pitch stand-in, 5.5 ems in all, of which the last character's ink
    // leaves a little open.
    const double em = 10 * 25.4 / 72 * kPixelsPerMm;
    // Ten points are 13.33 pixels at this scale, so the width checks below allow from about 66.7
    // to 73.3 pixels.
    EXPECT_LE(touching.left(), 2);
    EXPECT_LE(touching.top(), 3);
    EXPECT_GT(touching.width(), 5.0 * em);
    EXPECT_LE(touching.width(), 5.5 * em);

    // Each of the six gaps between the seven characters widens by the spacing.
    for (int tenths : {5, 10, 20}) {
        const QRect spaced = inkBounds(previewAt(tenths));
        // Spacing goes between characters, not before the first, so the left edge stays put.
        EXPECT_EQ(spaced.left(), touching.left()) << tenths;
        EXPECT_EQ(spaced.top(), touching.top()) << tenths;
        // At 10 tenths the six gaps add 6 * 1 mm, about 22.7 pixels. The tolerance of 2 leaves
        // room for rounding to whole pixels.
        EXPECT_NEAR(spaced.width() - touching.width(), 6 * tenths * 0.1 * kPixelsPerMm, 2)
            << tenths;
    }

    // What runs past the box is cut off: at 20 mm only the first two characters show.
    const QRect wide = inkBounds(previewAt(200));
    // The second character starts about 13.3 + 75.6 = 89 pixels in, so ink beyond 75.6 shows it is
    // drawn. The third would start near 178, past the 169 pixels of the box.
    EXPECT_GT(wide.right(), 20 * kPixelsPerMm);
    EXPECT_LT(wide.right(), picture->surface().image().width());
}

TEST_F(SpacingFixture, PreviewUsesTheItemsFontSizeStyleAndColour) {
    item.Text = QStringLiteral("ABCABC");
    item.Spacing = Cell::real(0);
    const QImage plain = previewAt(0);
    const QRect plainInk = inkBounds(plain);
    // The plain text must have no long horizontal line of its own, or the underline and
    // strike-through checks further down would pass without either being drawn.
    EXPECT_LT(longestRun(plain).first, plainInk.width() / 2);

    item.FontSize = Cell::integer(20);
    reshow();
    EXPECT_NEAR(inkBounds(picture->surface().image()).height(), 2.0 * plainInk.height(), 3);
    EXPECT_NEAR(inkBounds(picture->surface().image()).width(), 2.0 * plainInk.width(), 4);
    // Each attribute is put back before the next is set, so every drawing differs from the plain
    // one in one respect. The next showing picks up the change.
    item.FontSize = Cell::integer(10);

    // Red is the low byte here, the reverse of Qt's own colour order, in which 0x0000FF is blue.
    item.Color = Cell::longInteger(0x0000FF);  // red
    reshow();
    const QImage red = picture->surface().image();
    EXPECT_NEAR(inkCount(red), inkCount(plain), inkCount(plain) / 20);
    for (int y = 0; y < red.height(); ++y)
        for (int x = 0; x < red.width(); ++x)
            if (inked(red.pixel(x, y))) {
                // An assertion rather than an expectation, so the test stops at the first wrong
                // pixel instead of reporting them all.
                ASSERT_TRUE(qRed(red.pixel(x, y)) > 192 && qGreen(red.pixel(x, y)) < 192)
                    << x << "," << y;
            }
    item.Color = Cell::longInteger(0);

    item.FontBold = Cell::boolean(true);
    reshow();
    // Multiplied before dividing, as these are whole numbers: 11 / 10 by itself would be 1.
    EXPECT_GT(inkCount(picture->surface().image()), inkCount(plain) * 11 / 10);
    item.FontBold = Cell::boolean(false);

    item.FontItalic = Cell::boolean(true);
    reshow();
    EXPECT_NE(picture->surface().image(), plain);
    // Slanting moves ink sideways, so the picture differs while its height stays the same.
    EXPECT_EQ(inkBounds(picture->surface().image()).height(), plainInk.height());
    item.FontItalic = Cell::boolean(false);

    // The font's own underline and strike-through run through the characters, which touch at a
    // spacing of 0: one line across the whole text, the underline below the strike-through.
    item.FontUnderline = Cell::boolean(true);
    reshow();
    const auto [underline, underlineRow] = longestRun(picture->surface().image());
    EXPECT_GE(underline, plainInk.width() - 2);
    EXPECT_GT(underlineRow, plainInk.center().y());
    item.FontUnderline = Cell::boolean(false);

    item.FontStrikethru = Cell::boolean(true);
    reshow();
    const auto [strike, strikeRow] = longestRun(picture->surface().image());
    EXPECT_GE(strike, plainInk.width() - 2);
    EXPECT_GT(strikeRow, plainInk.top());
    // Compares with the row found in the underlined drawing, so the underline step has to run
    // first.
    EXPECT_LT(strikeRow, underlineRow);
}

TEST_F(SpacingFixture, EmptyTextShowsOnlyTheLabelAndAnUnknownFontStillDraws) {
    item.Text.clear();
    item.Spacing = Cell::real(1.5);
    dialog.show();
    EXPECT_TRUE(inkBounds(picture->surface().image()).isNull());
    EXPECT_EQ(label->text(), QStringLiteral("文字間隔：1.5mm"));
    // Hidden so that the next showing draws the new text and font.
    dialog.hide();

    item.Text = QStringLiteral("ABC");
    item.FontName = QStringLiteral("No Such Font 123");
    dialog.show();
    EXPECT_FALSE(inkBounds(picture->surface().image()).isNull());
}

// What the user sees: the picture box shows the preview image inside its border. Set
// TAVRIN_SCREENSHOT_DIR to keep the picture of the dialog as "MojKan.png" there.
TEST_F(SpacingFixture, TheWindowShowsThePreview) {
    item.Spacing = Cell::real(1);
    dialog.show();
    const QImage shot = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The contents rectangle leaves out the border but is relative to the picture box. Moving it
    // by the box's position makes it fit the grab of the whole dialog.
    const QRect inside = picture->contentsRect().translated(picture->pos());
    EXPECT_EQ(shot.copy(inside), picture->surface().image().convertToFormat(QImage::Format_RGB32));
    // Two blank images would also be equal, so the preview must be seen to hold ink.
    EXPECT_FALSE(inkBounds(picture->surface().image()).isNull());
    if (const QString dir = qEnvironmentVariable("TAVRIN_SCREENSHOT_DIR"); !dir.isEmpty()) {
        EXPECT_TRUE(shot.save(QDir(dir).filePath(QStringLiteral("MojKan.png"))));
    }
}

}  // namespace
