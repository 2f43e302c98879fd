/*
 * Drives a dialog that turns a scroll bar position from 0 to 255 into one character, previews it
 * large in a card item's font, and on confirmation appends it to a text box owned by the caller.
 * The fixture owns the item, the flag and the text box, lends them to the picker, and looks up the
 * picker's child controls by name so that tests act on them as a user would. Showing the dialog
 * puts the bar back at 32 and redraws, so a test changes the item first, shows the dialog, then
 * moves the bar. The modal test runs the dialog through exec() with the answer prepared
 * beforehand.
 */
#include "document/CardDocument.h"
#include "drawing/ImageSurface.h"
#include "support/Controls.h"
#include "support/GTestPrinters.h"
#include "support/Ink.h"
#include "support/ModalDialogs.h"
#include "ui/editor/OneBytePicker.h"
#include "ui/widgets/PictureBox.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The label as the window shows it: the carriage return as a line break.
QString shownLabel(const char* fontName, const char* code) {
    return QStringLiteral("Font:") + QString::fromUtf8(fontName) + QStringLiteral("\ncode:") +
           QString::fromLatin1(code);
}

// The picker as the item editor opens it: the editor's working item (the default item) and its
// text box.
struct PickerFixture : ::testing::Test {
    // Declaration order matters here: item, keep and text are handed to the dialog's constructor,
    // and the three control pointers are looked up in the finished dialog.
    CardItem item = CardDocument::InitialItemDefaults();
    bool keep = false;
    QLineEdit text;
    OneBytePicker dialog{item, keep, text};
    QScrollBar* scroll = child<QScrollBar>(dialog, OneBytePickerControls::Scroll);
    QLabel* label = child<QLabel>(dialog, OneBytePickerControls::Code);
    PictureBox* picture = child<PictureBox>(dialog, OneBytePickerControls::Sample);
    int textChanges = 0;  // how often the editor would hear of a change of its text

    // textChanged also fires for setText() from code, so tests that prepare a text reset the
    // counter afterwards.
    PickerFixture() {
        QObject::connect(&text, &QLineEdit::textChanged, [this] { ++textChanges; });
    }
    // The leading :: reaches the shared helper; without it the name would resolve to this member,
    // which takes a single argument.
    void click(const char* name) { ::click(dialog, name); }
    // Refers to the picture box's current image, which a later showing draws again. Tests that
    // compare two pictures keep a copy.
    const QImage& preview() { return picture->surface().image(); }
    // A new showing, drawn afresh from the item, at `code`.
    const QImage& showAt(int code) {
        // show() does nothing on a dialog that is already visible, so it is hidden first. The bar
        // is set last because showing moves it back to 32.
        dialog.hide();
        dialog.show();
        scroll->setValue(code);
        return preview();
    }
};

TEST_F(PickerFixture, HasItsCaptionControlsAndPlaces) {
    dialog.show();
    EXPECT_EQ(dialog.objectName(), QStringLiteral("AscIn"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("1Byte文字入力"));
    // The hint combines the minimise and maximise bits, so a false result means neither is set.
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinMaxButtonsHint);
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    // 2724 / 15 = 181.6 and 2244 / 15 = 149.6, both rounded up.
    EXPECT_EQ(dialog.size(), QSize(182, 150));  // 2724 x 2244 twips at 15 twips a pixel
    EXPECT_EQ(child<QPushButton>(dialog, OneBytePickerControls::Cancel)->text(),
              QStringLiteral("ｷｬﾝｾﾙ"));
    EXPECT_EQ(child<QPushButton>(dialog, OneBytePickerControls::Insert)->text(),
              QStringLiteral("決定"));
    EXPECT_EQ(scroll->orientation(), Qt::Horizontal);
    EXPECT_EQ(scroll->minimum(), 0);
    EXPECT_EQ(scroll->maximum(), 255);

    // Each rectangle is x, y, width, height. The right-hand column and the full-width controls
    // share one right edge: 96 + 81 = 8 + 169 = 177.
    const std::pair<const char*, QRect> places[] = {
        {OneBytePickerControls::Code, {8, 8, 169, 33}},
        {OneBytePickerControls::Sample, {8, 48, 81, 73}},
        {OneBytePickerControls::Cancel, {96, 48, 81, 33}},
        {OneBytePickerControls::Insert, {96, 88, 81, 33}},
        {OneBytePickerControls::Scroll, {8, 128, 169, 18}},
    };
    for (const auto& [name, rect] : places)
        EXPECT_EQ(child<QWidget>(dialog, name)->geometry(), rect) << name;
}

TEST(OneBytePickerLabel, NamesTheFontAndTheCodeInTwoUpperCaseHexDigits) {
    // Covers both ends of the range, an empty font name, and the padding that makes 10 read 0A.
    // The raw text holds a carriage return, which shownLabel() replaces by a line break.
    const std::tuple<const char*, int, const char*> cases[] = {
        {"ＭＳ 明朝", 32, "Font:ＭＳ 明朝\rcode:20"},   {"Arial", 10, "Font:Arial\rcode:0A"},
        {"Arial", 255, "Font:Arial\rcode:FF"},          {"", 0, "Font:\rcode:00"},
        {"IPAGothic", 0xB1, "Font:IPAGothic\rcode:B1"},
    };
    for (const auto& [font, code, expected] : cases)
        EXPECT_EQ(OneBytePicker::labelText(QString::fromUtf8(font), code),
                  QString::fromUtf8(expected))
            << code;
}

TEST_F(PickerFixture, EveryShowingStartsAtTheBlankAndDrawsForIt) {
    dialog.show();
    EXPECT_EQ(scroll->value(), 32);
    EXPECT_EQ(label->text(), shownLabel("ＭＳ 明朝", "20"));
    EXPECT_TRUE(inkBounds(preview()).isNull());  // the blank

    // Moves away from 32 so that the next showing has something to reset.
    scroll->setValue(65);
    EXPECT_EQ(label->text(), shownLabel("ＭＳ 明朝", "41"));
    EXPECT_FALSE(inkBounds(preview()).isNull());
    click(OneBytePickerControls::Cancel);

    dialog.show();
    EXPECT_EQ(scroll->value(), 32);
    EXPECT_EQ(label->text(), shownLabel("ＭＳ 明朝", "20"));
    EXPECT_TRUE(inkBounds(preview()).isNull());

    // Left at 32, shown again for another item: the label and preview are the new item's.
    dialog.close();
    // The bar already stands at 32, so setting it to 32 again signals no change. The new font name
    // can reach the label only if showing the dialog refreshes it by itself.
    item.FontName = QStringLiteral("IPAGothic");
    dialog.show();
    EXPECT_EQ(scroll->value(), 32);
    EXPECT_EQ(label->text(), shownLabel("IPAGothic", "20"));
}

struct ConfirmCase {
    const char* name;
    int code;
    const char* before;
    int caret;
    // A QString rather than a C string, because the text expected for code 0 contains a null
    // character that would end a C string early.
    QString after;
    const char* labelCode;
    std::optional<bool> drawn;  // ink in the preview; not asked of control characters
};

TEST_F(PickerFixture, ConfirmAppendsTheCharacterAtTheEndOfTheText) {
    // The caret varies to show that it plays no part: "ABC" with the caret at 0 and code 65 gives
    // "ABCA". Codes from 0xA1 to 0xDF map to half-width katakana as in Shift-JIS, so 0xB1 gives
    // U+FF71. A lead byte alone or an unassigned code is no character and leaves the text as it
    // was.
    const ConfirmCase cases[] = {
        {"letter, caret at the start", 65, "ABC", 0, QStringLiteral("ABCA"), "41", true},
        {"letter, caret in the middle", 0x7A, "ABC", 1, QStringLiteral("ABCz"), "7A", true},
        {"backslash stays a backslash", 0x5C, "C:", 2, QStringLiteral("C:\\"), "5C", true},
        {"control character", 0x01, "ABC", 2, QStringLiteral("ABC\x01"), "01", {}},
        {"code 0", 0x00, "ABC", 2, QStringLiteral("ABC") + QChar(0), "00", {}},
        {"tab", 0x09, "A", 1, QStringLiteral("A\t"), "09", {}},
        {"half-width katakana", 0xB1, "", 0, QStringLiteral("ｱ"), "B1", true},
        {"last half-width katakana", 0xDF, "ｶﾞ", 0, QStringLiteral("ｶﾞﾟ"), "DF", true},
        {"lead byte", 0x82, "ABC", 1, QStringLiteral("ABC"), "82", false},
        {"unassigned 0x80", 0x80, "ABC", 1, QStringLiteral("ABC"), "80", false},
        {"unassigned 0xFF", 0xFF, "ABC", 1, QStringLiteral("ABC"), "FF", false},
    };
    // A copy to compare with after each round, since the picker must leave the editor's item
    // untouched.
    const CardItem before = item;
    for (const ConfirmCase& c : cases) {
        SCOPED_TRACE(c.name);
        // setText() moves the caret to the end and fires textChanged, so the caret is placed and
        // the counter cleared after it.
        text.setText(QString::fromUtf8(c.before));
        text.setCursorPosition(c.caret);
        keep = 0;
        textChanges = 0;
        dialog.show();
        scroll->setValue(c.code);
        EXPECT_EQ(label->text(), shownLabel("ＭＳ 明朝", c.labelCode));
        // Tests whether an expectation exists, not its value: the lead byte case holds false and
        // still gets checked, for an empty preview.
        if (c.drawn) {
            EXPECT_EQ(!inkBounds(preview()).isNull(), *c.drawn);
        }
        EXPECT_EQ(textChanges, 0);  // nothing is appended while the bar moves

        click(OneBytePickerControls::Insert);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // The flag ends up set after confirming, and the cancel test expects the same, so it does
        // not tell the two apart; result() does.
        EXPECT_EQ(keep, 1);
        EXPECT_EQ(text.text(), c.after);
        // Appending tells the editor at once, as typing would; appending nothing tells nothing.
        EXPECT_EQ(textChanges, c.after == QString::fromUtf8(c.before) ? 0 : 1);
        EXPECT_EQ(item, before);
    }
}

// The ways of leaving the dialog without confirming.
enum class Exit { Cancel, CloseBox, Escape };

TEST_F(PickerFixture, CancelAndTheCloseBoxKeepTheText) {
    const std::pair<const char*, Exit> cases[] = {
        {"cancel", Exit::Cancel}, {"close box", Exit::CloseBox}, {"escape", Exit::Escape}};
    const CardItem before = item;
    for (const auto& [name, exit] : cases) {
        SCOPED_TRACE(name);
        text.setText(QStringLiteral("株式会社"));
        // Neither the start nor the end of the four characters, so a caret moved to either would
        // be noticed.
        text.setCursorPosition(2);
        keep = 0;
        textChanges = 0;
        dialog.show();
        // A code that confirming would append, so an unchanged text is due to the cancelling and
        // not to the code.
        scroll->setValue(0xB1);
        switch (exit) {
            case Exit::Cancel:
                click(OneBytePickerControls::Cancel);
                break;
            case Exit::CloseBox:
                dialog.close();
                break;
            case Exit::Escape:
                // QDialog itself treats Escape as a rejection.
                QTest::keyClick(&dialog, Qt::Key_Escape);
                break;
        }
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(keep, 1);
        EXPECT_EQ(text.text(), QStringLiteral("株式会社"));
        EXPECT_EQ(text.cursorPosition(), 2);
        EXPECT_EQ(textChanges, 0);
        EXPECT_EQ(item, before);
    }
}

// The editor makes one picker for every showing and waits for it; the user clicks the bar's
// arrow and confirms, or closes the window.
TEST(OneBytePickerModal, ReturnsWithTheCharacterAppended) {
    const CardItem item = CardDocument::InitialItemDefaults();
    bool keep = false;
    QLineEdit text;
    text.setText(QStringLiteral("ﾀｳﾞﾘﾝ"));
    {
        OneBytePicker picker(item, keep, text);
        // Prepared before exec(), which blocks until the dialog closes; the lambda then works the
        // dialog from within that call.
        const ModalAnswer answer = WhenShown<QDialog>(OneBytePickerControls::Form, [](QDialog& d) {
            auto* bar = child<QScrollBar>(d, OneBytePickerControls::Scroll);
            EXPECT_EQ(bar->value(), 32);
            // One click on the bar's right arrow moves one code up.
            const QPoint rightArrow(bar->width() - 3, bar->height() / 2);
            // From 32 to 0xB1 (177) takes 145 clicks. The limit of 256 ends the loop if clicking
            // has no effect, instead of hanging the test.
            for (int clicks = 0; bar->value() < 0xB1 && clicks < 256; ++clicks)
                QTest::mouseClick(bar, Qt::LeftButton, {}, rightArrow);
            EXPECT_EQ(child<QLabel>(d, OneBytePickerControls::Code)->text(),
                      shownLabel("ＭＳ 明朝", "B1"));
            QTest::mouseClick(child<QPushButton>(d, OneBytePickerControls::Insert), Qt::LeftButton);
        });
        EXPECT_EQ(picker.exec(), QDialog::Accepted);
    }
    EXPECT_EQ(text.text(), QStringLiteral("ﾀｳﾞﾘﾝｱ"));
    EXPECT_EQ(keep, 1);

    // The first picker left the flag set, so it is cleared to show that the second one sets it as
    // well.
    keep = 0;
    {
        OneBytePicker picker(item, keep, text);
        const ModalAnswer answer = WhenShown<QDialog>(OneBytePickerControls::Form, [](QDialog& d) {
            auto* bar = child<QScrollBar>(d, OneBytePickerControls::Scroll);
            QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 3, bar->height() / 2));
            // One click up from the starting 32; a new picker does not carry on from 0xB1.
            EXPECT_EQ(bar->value(), 33);
            d.close();
        });
        EXPECT_EQ(picker.exec(), QDialog::Rejected);
    }
    // Still a single added character: code 33 was selected but dropped on closing.
    EXPECT_EQ(text.text(), QStringLiteral("ﾀｳﾞﾘﾝｱ"));
    EXPECT_EQ(keep, 1);
}

TEST_F(PickerFixture, PreviewDrawsTheCharacterLargeInTheItemsStyleAndColour) {
    // 48 points whatever the item's size on the card: a capital stands about 0.7 em (64 px at
    // 96 dpi) tall, from near the box's left edge.
    for (int points : {6, 10, 30}) {
        // With 0.7 of 64 px a capital is about 45 px tall, within the bounds of 40 and 64 below. A
        // preview following the item's 6 or 10 points would fall far short.
        item.FontSize = Cell::integer(points);
        const QRect capital = inkBounds(showAt('H'));
        EXPECT_LE(capital.left(), 6) << points;
        EXPECT_GT(capital.height(), 40) << points;
        EXPECT_LT(capital.height(), 64) << points;
    }
    item.FontSize = Cell::integer(10);

    // The half-width katakana is drawn whole inside the box.
    const QImage& katakana = showAt(0xB1);
    const QRect a = inkBounds(katakana);
    EXPECT_GT(a.height(), 30);
    // Ink touching the first row or the last row or column would suggest a clipped character.
    // QRect's right() and bottom() are inclusive, hence the width and height minus 1.
    EXPECT_GT(a.top(), 0);
    EXPECT_LT(a.right(), katakana.width() - 1);
    EXPECT_LT(a.bottom(), katakana.height() - 1);

    // Copied, because the style checks below draw new previews and compare them with this one.
    const QImage plain = showAt('o');
    const QRect plainInk = inkBounds(plain);
    // Baseline for the line checks: no unbroken run in a plain "o" is as wide as the letter, so a
    // run that wide later must come from an underline or strike-through.
    EXPECT_LT(longestRun(plain).first, plainInk.width());

    // Bold is switched on with -1 and italic with 1, so both non-zero values have to count as
    // true. Each style is switched off again before the next one is tried.
    item.FontBold = Cell::integer(-1);
    // Asks for over a tenth more ink; multiplying before dividing keeps the integer precision, so
    // 400 inked pixels require more than 440.
    EXPECT_GT(inkCount(showAt('o')), inkCount(plain) * 11 / 10);
    item.FontBold = Cell::integer(0);

    item.FontItalic = Cell::integer(1);
    EXPECT_NE(showAt('o'), plain);
    item.FontItalic = Cell::integer(0);

    // The font's own underline and strike-through run across the character's whole advance.
    item.FontUnderline = Cell::boolean(true);
    const auto [underline, underlineRow] = longestRun(showAt('o'));
    EXPECT_GE(underline, plainInk.width());
    EXPECT_GT(underlineRow, plainInk.center().y());
    item.FontUnderline = Cell::boolean(false);

    item.FontStrikethru = Cell::boolean(true);
    const auto [strike, strikeRow] = longestRun(showAt('o'));
    EXPECT_GE(strike, plainInk.width());
    EXPECT_GT(strikeRow, plainInk.top());
    // Places the strike-through between the top of the letter and the underline, which tells the
    // two lines apart.
    EXPECT_LT(strikeRow, underlineRow);
    item.FontStrikethru = Cell::boolean(false);

    // The lowest byte is the red component, the reverse of the usual RGB notation.
    item.Color = Cell::longInteger(0x0000FF);  // red
    const QImage red = showAt('o');
    // Colour must not alter the shape, so the ink may differ by a twentieth at most: 20 pixels in
    // 400.
    EXPECT_NEAR(inkCount(red), inkCount(plain), inkCount(plain) / 20);
    for (int y = 0; y < red.height(); ++y)
        for (int x = 0; x < red.width(); ++x)
            if (inked(red.pixel(x, y))) {
                // Thresholds instead of exact red leave room for smoothed edges. ASSERT stops at
                // the first wrong pixel rather than reporting hundreds.
                ASSERT_TRUE(qRed(red.pixel(x, y)) > 192 && qGreen(red.pixel(x, y)) < 192)
                    << x << "," << y;
            }
}

TEST_F(PickerFixture, AnUnknownFontNameStillDrawsAndIsNamed) {
    // Qt substitutes another font when a name has no match, so there is still ink, while the label
    // repeats the item's own name.
    item.FontName = QStringLiteral("No Such Font 123");
    EXPECT_FALSE(inkBounds(showAt('A')).isNull());
    EXPECT_EQ(label->text(), shownLabel("No Such Font 123", "41"));
}

// What the user sees: the picture box shows the preview image inside its border. Set
// TAVRIN_SCREENSHOT_DIR to keep the picture of the dialog as "AscIn.png" there.
TEST_F(PickerFixture, TheWindowShowsThePreview) {
    showAt(0xB1);
    // Images in different formats do not compare equal, so both sides are converted to RGB32.
    const QImage shot = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // contentsRect() leaves out the border and is relative to the picture box; adding pos() brings
    // it into the coordinates of the grabbed dialog.
    const QRect inside = picture->contentsRect().translated(picture->pos());
    EXPECT_EQ(shot.copy(inside), preview().convertToFormat(QImage::Format_RGB32));
    // Rules out a match between two blank pictures.
    EXPECT_FALSE(inkBounds(preview()).isNull());
    if (const QString dir = qEnvironmentVariable("TAVRIN_SCREENSHOT_DIR"); !dir.isEmpty()) {
        EXPECT_TRUE(shot.save(QDir(dir).filePath(QStringLiteral("AscIn.png"))));
    }
}

}  // namespace
