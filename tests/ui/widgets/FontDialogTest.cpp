/*
 * Drives the font dialog as a user would, with synthesized clicks, keys and input method commits,
 * and compares the FontChoice that results. Modal runs go through QtCommonDialogs().showFont,
 * which blocks, so the user's actions are queued with whenShown before the call. The other dialog
 * tests build a FontDialog directly, load it with setChoice and read it back with choice() after
 * each step. The last test leaves the real dialog aside and checks the scripted one, which answers
 * from a queue.
 */
#include "fonts/FontStandIns.h"
#include "support/Controls.h"
#include "support/GTestPrinters.h"
#include "support/ScriptedCommonDialogs.h"
#include "ui/widgets/FontDialog.h"
#include "ui/widgets/QtCommonDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs `user` on the modal dialog of type T as soon as it is shown; `user` ends with what closes
// it. Should it not appear, or stay open, the test fails and nothing is left waiting for it.
template <typename T>
void whenShown(std::function<void(T&)> user) {
    // The timer fires only when an event loop runs, which is the one inside the blocking call, so
    // whenShown has to come before that call. By then whenShown itself has returned, hence the
    // copy of `user`; whatever `user` captures by reference must live until the dialog closes.
    QTimer::singleShot(0, [user] {
        if (T* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            user(*dialog);
            // Accepting or rejecting a dialog hides it at once, so one still visible here was not
            // closed by `user`. Rejecting it lets the blocked call return.
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the dialog is still open";
                dialog->reject();
            }
        } else {
            ADD_FAILURE() << "the expected modal dialog is not shown";
            // There is no dialog of type T to reject, so the event loops are told to exit instead.
            QApplication::exit(1);
        }
    });
}

// Clicks at the centre of the row's rectangle, which is in viewport coordinates. The list is
// scrolled first because the rectangle of a row out of view lies outside the viewport and the
// click would miss it.
void clickRow(QListWidget* list, const QString& text) {
    const QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchExactly);
    // A failed assertion leaves only this helper and the calling test goes on. It keeps first()
    // from being called on an empty result.
    ASSERT_EQ(items.size(), 1) << text.toStdString();
    list->scrollToItem(items.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(items.first()).center());
}

// Types `text` at the cursor: ASCII as keys, Japanese as an input method commits it.
void type(QLineEdit* edit, const QString& text) {
    // Goes one UTF-16 unit at a time, so the dialog reacts to each intermediate text as in real
    // typing. "IPAゴシック" becomes three key clicks and then four commits.
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(edit, char(c.unicode()));
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            // sendEvent delivers the commit before it returns, which keeps commits and key clicks
            // in the order of the text.
            QApplication::sendEvent(edit, &commit);
        }
    }
}

// Replaces the whole content. Deleting by key counts as an edit by the user, which
// QLineEdit::clear() does not, and with an empty `text` the field simply ends up empty.
void typeInto(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    type(edit, text);
}

// Everything a user can change, changed.
void changeEverything(FontDialog& d) {
    clickRow(child<QListWidget>(d, FontDialogControls::FontList), QStringLiteral("IPAPGothic"));
    clickRow(child<QListWidget>(d, FontDialogControls::StyleList), QStringLiteral("太字 斜体"));
    typeInto(child<QLineEdit>(d, FontDialogControls::FontSize), QStringLiteral("33.5"));
    // A click toggles the box, so this switches the flag on only when the preset had it off.
    QTest::mouseClick(child<QCheckBox>(d, FontDialogControls::Underline), Qt::LeftButton);
    QTest::mouseClick(child<QCheckBox>(d, FontDialogControls::Strikethru), Qt::LeftButton);
    child<QComboBox>(d, FontDialogControls::Color)->setCurrentIndex(10);
}

// The usual starting point: only name and size are set, the other members keep the defaults of
// FontChoice.
FontChoice mincho(float size) {
    FontChoice f;
    f.FontName = QStringLiteral("ＭＳ 明朝");
    f.FontSize = size;
    return f;
}

// Each preset must survive the trip through the controls unchanged, even where they cannot express
// it: 0 is no size that could be typed, 0x123456 is not in the palette, and "ms pgothic" must not
// take on the spelling of the list.
TEST(FontDialog, OkWithoutChangesHandsBackThePresetExactly) {
    struct Case {
        const char* what;
        FontChoice preset;
    };
    const Case cases[] = {
        {"the first default", mincho(10.5f)},
        {"every flag, a stand-in name in its own case",
         {QStringLiteral("ms pgothic"), 12, true, true, true, true, 0x0000FF}},
        {"a fractional size as a single", mincho(10.2f)},
        {"a single that needs nine digits", mincho(10.1234567f)},
        {"a size outside the typed range", mincho(0)},
        {"a family the program does not have, a colour outside the palette",
         {QStringLiteral("Wingdings"), 7.35f, false, true, false, true, 0x123456}},
        {"no name at all", {QString(), 9, false, false, false, false, 0xFFFFFF}},
    };
    for (const Case& c : cases) {
        // showFont writes its answer into its argument, so it gets a copy and the preset stays
        // available for the comparison.
        FontChoice font = c.preset;
        whenShown<FontDialog>([](FontDialog& d) {
            QPushButton* ok = child<QPushButton>(d, FontDialogControls::Ok);
            // Ok is enabled even for size 0 or an empty name, although typing either of these
            // disables it.
            EXPECT_TRUE(ok->isEnabled());
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        EXPECT_TRUE(QtCommonDialogs().showFont(font)) << c.what;
        EXPECT_EQ(font, c.preset) << c.what;
    }
}

TEST(FontDialog, CancelHandsBackThePresetAfterAnyChange) {
    struct Case {
        const char* how;
        std::function<void(FontDialog&)> cancel;
    };
    const Case cases[] = {
        {"キャンセル",
         [](FontDialog& d) {
             QPushButton* cancel = child<QPushButton>(d, FontDialogControls::Cancel);
             EXPECT_EQ(cancel->text(), QStringLiteral("キャンセル"));
             QTest::mouseClick(cancel, Qt::LeftButton);
         }},
        {"Escape", [](FontDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"the close box", [](FontDialog& d) { d.close(); }},
    };
    // All four flags are off, so that the clicks in changeEverything turn them on, and the colour
    // differs from the palette entry chosen there.
    const FontChoice preset{
        QStringLiteral("ＭＳ 明朝"), 10.2f, false, false, false, false, 0x800000};
    for (const Case& c : cases) {
        FontChoice font = preset;
        whenShown<FontDialog>([&c, &preset](FontDialog& d) {
            changeEverything(d);
            // Read before cancelling, to prove that the changes really reached the dialog.
            // Otherwise the test would also pass if there had been nothing to discard.
            const FontChoice changed = d.choice();
            EXPECT_NE(changed.FontName, preset.FontName);
            EXPECT_NE(changed.FontSize, preset.FontSize);
            EXPECT_NE(changed.Color, preset.Color);
            EXPECT_TRUE(changed.FontBold && changed.FontItalic && changed.FontUnderline &&
                        changed.FontStrikethru);
            c.cancel(d);
        });
        EXPECT_FALSE(QtCommonDialogs().showFont(font)) << c.how;
        EXPECT_EQ(font, preset) << c.how;
    }
}

TEST(FontDialog, ChoosingBoldItalicTwelvePointRed) {
    FontChoice font = mincho(10.5f);
    whenShown<FontDialog>([](FontDialog& d) {
        clickRow(child<QListWidget>(d, FontDialogControls::StyleList), QStringLiteral("太字 斜体"));
        clickRow(child<QListWidget>(d, FontDialogControls::SizeList), QStringLiteral("12"));
        QComboBox* color = child<QComboBox>(d, FontDialogControls::Color);
        // findText gives -1 for a missing entry, which would leave the combo box without a
        // selection and make the colour comparison below fail.
        color->setCurrentIndex(color->findText(QStringLiteral("赤")));
        // A click in a list must also fill the edit field that belongs to it.
        EXPECT_EQ(child<QLineEdit>(d, FontDialogControls::StyleName)->text(),
                  QStringLiteral("太字 斜体"));
        EXPECT_EQ(child<QLineEdit>(d, FontDialogControls::FontSize)->text(), QStringLiteral("12"));
        QTest::mouseClick(child<QPushButton>(d, FontDialogControls::Ok), Qt::LeftButton);
    });
    ASSERT_TRUE(QtCommonDialogs().showFont(font));
    EXPECT_EQ(font,
              (FontChoice{QStringLiteral("ＭＳ 明朝"), 12, true, true, false, false, 0x0000FF}));
}

// Every case states its effect as a change to a copy of the preset, and the whole FontChoice is
// compared, so a control that also disturbs another value is caught.
TEST(FontDialog, EachControlSetsItsOwnValue) {
    FontDialog d;
    const FontChoice preset = mincho(10.5f);
    d.setChoice(preset);
    d.show();

    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<void(FontChoice&)> expect;
    };
    const Case cases[] = {
        {"family from the list",
         [&] {
             clickRow(child<QListWidget>(d, FontDialogControls::FontList),
                      QStringLiteral("ＭＳ Ｐゴシック"));
         },
         [](FontChoice& f) { f.FontName = QStringLiteral("ＭＳ Ｐゴシック"); }},
        {"family typed",
         [&] {
             typeInto(child<QLineEdit>(d, FontDialogControls::FontName),
                      QStringLiteral("IPAゴシック"));
         },
         [](FontChoice& f) { f.FontName = QStringLiteral("IPAゴシック"); }},
        {"regular",
         [&] {
             // The preset is already regular, so this click must change nothing.
             clickRow(child<QListWidget>(d, FontDialogControls::StyleList), QStringLiteral("標準"));
         },
         [](FontChoice&) {}},
        {"italic",
         [&] {
             clickRow(child<QListWidget>(d, FontDialogControls::StyleList), QStringLiteral("斜体"));
         },
         [](FontChoice& f) { f.FontItalic = true; }},
        {"bold",
         [&] {
             clickRow(child<QListWidget>(d, FontDialogControls::StyleList), QStringLiteral("太字"));
         },
         [](FontChoice& f) { f.FontBold = true; }},
        {"underline", [&] { QTest::mouseClick(child<QCheckBox>(d, "underline"), Qt::LeftButton); },
         [](FontChoice& f) { f.FontUnderline = true; }},
        {"strike-through",
         [&] {
             QTest::mouseClick(child<QCheckBox>(d, FontDialogControls::Strikethru), Qt::LeftButton);
         },
         [](FontChoice& f) { f.FontStrikethru = true; }},
        {"yellow", [&] { child<QComboBox>(d, FontDialogControls::Color)->setCurrentIndex(14); },
         [](FontChoice& f) { f.Color = 0x00FFFF; }},
    };
    for (const Case& c : cases) {
        // One dialog serves all cases. Without this reset the bold case would leak into the
        // underline case, which expects bold to be off.
        d.setChoice(preset);
        c.change();
        FontChoice expected = preset;
        c.expect(expected);
        EXPECT_EQ(d.choice(), expected) << c.what;
        EXPECT_TRUE(child<QPushButton>(d, FontDialogControls::Ok)->isEnabled()) << c.what;
    }
}

TEST(FontDialog, TypedSizesAreSinglesInTheAcceptedRange) {
    FontDialog d;
    d.setChoice(mincho(10.5f));
    d.show();
    QLineEdit* size = child<QLineEdit>(d, FontDialogControls::FontSize);
    QListWidget* sizes = child<QListWidget>(d, FontDialogControls::SizeList);
    QPushButton* ok = child<QPushButton>(d, FontDialogControls::Ok);

    struct Case {
        const char* typed;
        // The validator works on single characters: from "1a6" it refuses the "a" and leaves "16".
        const char* shown;  // after the validator has refused what is not a size
        // Accepted sizes run from 1 to 1638. "0.5" and "1639" can be typed and stay in the field,
        // but they disable Ok.
        bool accepted;
        float points;
    };
    const Case cases[] = {
        {"7.35", "7.35", true, 7.35f},
        {"10.5", "10.5", true, 10.5f},
        {"12", "12", true, 12},
        {"1a6", "16", true, 16},
        {"1", "1", true, 1},
        {"1638", "1638", true, 1638},
        {"", "", false, 0},
        {"0", "0", false, 0},
        {"0.5", "0.5", false, 0},
        {"1639", "1639", false, 0},
        {".", ".", false, 0},
    };
    for (const Case& c : cases) {
        typeInto(size, QString::fromLatin1(c.typed));
        EXPECT_EQ(size->text(), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(ok->isEnabled(), c.accepted) << c.typed;
        if (c.accepted) {
            // Compared exactly: "7.35" has to give the same single as the literal 7.35f, with no
            // tolerance.
            EXPECT_EQ(d.choice().FontSize, c.points) << c.typed;
            // A listed size is shown selected in the list, any other leaves it without one.
            const QList<QListWidgetItem*> listed = sizes->findItems(size->text(), Qt::MatchExactly);
            EXPECT_EQ(sizes->currentItem(), listed.isEmpty() ? nullptr : listed.first()) << c.typed;
        }
    }
    // The last typed text was ".", so this also shows that a click in the list brings Ok back
    // after an unusable entry.
    clickRow(sizes, QStringLiteral("72"));
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(d.choice().FontSize, 72.0f);

    // A preset shows the shortest text that reads back as the same single.
    const std::pair<float, const char*> shown[] = {
        {10.2f, "10.2"}, {12, "12"}, {10.1234567f, "10.123457"}, {0.1f, "0.1"}};
    // 10.1234567f shows as "10.123457" because those eight digits already identify the single. 0.1
    // is shown too, though it is below the smallest size that can be typed.
    for (const auto& [points, text] : shown) {
        d.setChoice(mincho(points));
        EXPECT_EQ(size->text(), QString::fromLatin1(text));
    }
}

TEST(FontDialog, ListsInstalledFamiliesAndTheWindowsNamesWithStandIns) {
    const QStringList families = FontDialog::families();
    for (const char* name : {"IPAMincho", "IPAPGothic", "DejaVu Sans", "ＭＳ 明朝",
                             "ＭＳ Ｐゴシック", "MS Mincho", "MS UI Gothic"})
        EXPECT_TRUE(families.contains(QString::fromUtf8(name))) << name;
    // Every offered name must lead to a family that can draw it, and must appear only once.
    for (const QString& name : families) {
        EXPECT_FALSE(FontStandIns::familyFor(name).isEmpty()) << name.toStdString();
        EXPECT_FALSE(name.contains(QLatin1Char('['))) << name.toStdString();  // no foundry
        EXPECT_EQ(families.count(name), 1) << name.toStdString();
    }

    FontDialog d;
    QListWidget* list = child<QListWidget>(d, FontDialogControls::FontList);
    QLineEdit* name = child<QLineEdit>(d, FontDialogControls::FontName);
    EXPECT_EQ(list->count(), families.size());

    struct Case {
        const char* preset;
        const char* selected;  // nullptr: the list has no selection
    };
    const Case cases[] = {
        {"ＭＳ 明朝", "ＭＳ 明朝"},
        {"ms mincho", "MS Mincho"},
        {"ipagothic", "IPAGothic"},
        {"Wingdings", nullptr},
    };
    // Names are matched without regard to case, but the field keeps the preset's spelling: "ms
    // mincho" selects the row "MS Mincho" while the text stays in lower case.
    for (const Case& c : cases) {
        FontChoice f = mincho(10.5f);
        f.FontName = QString::fromUtf8(c.preset);
        d.setChoice(f);
        EXPECT_EQ(name->text(), f.FontName) << c.preset;
        if (c.selected) {
            ASSERT_NE(list->currentItem(), nullptr) << c.preset;
            EXPECT_EQ(list->currentItem()->text(), QString::fromUtf8(c.selected));
            EXPECT_TRUE(list->currentItem()->isSelected()) << c.preset;
        } else {
            EXPECT_EQ(list->currentItem(), nullptr) << c.preset;
        }
    }
}

TEST(FontDialog, TypingAFamilyFindsItButOnlyADrawableNameCanBeChosen) {
    FontDialog d;
    d.setChoice(mincho(10.5f));
    d.show();
    QLineEdit* name = child<QLineEdit>(d, FontDialogControls::FontName);
    QListWidget* list = child<QListWidget>(d, FontDialogControls::FontList);
    QPushButton* ok = child<QPushButton>(d, FontDialogControls::Ok);

    // Only the beginning of a name: the list moves to a row that starts with it, but Ok stays
    // disabled until the text is a complete name.
    typeInto(name, QStringLiteral("ＭＳ Ｐ"));
    EXPECT_EQ(name->text(), QStringLiteral("ＭＳ Ｐ"));  // the typing stays as typed
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_TRUE(list->currentItem()->text().startsWith(QStringLiteral("ＭＳ Ｐ")));
    EXPECT_FALSE(ok->isEnabled());

    // Continues at the cursor without clearing, so the field now holds "ＭＳ Ｐ" followed by "明朝".
    type(name, QStringLiteral("明朝"));
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("ＭＳ Ｐ明朝"));
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(d.choice().FontName, QStringLiteral("ＭＳ Ｐ明朝"));

    typeInto(name, QString());
    EXPECT_FALSE(ok->isEnabled());
    typeInto(name, QStringLiteral("IPA P明朝"));  // another name of an installed family
    EXPECT_TRUE(ok->isEnabled());
}

TEST(FontDialog, ColourListHasThePaletteAndACustomColour) {
    FontDialog d;
    d.setChoice(mincho(10.5f));
    d.show();
    QComboBox* color = child<QComboBox>(d, FontDialogControls::Color);
    // Sixteen palette colours at indexes 0 to 15, then the entry that opens the colour dialog.
    ASSERT_EQ(color->count(), 17);
    EXPECT_EQ(color->itemText(16), QStringLiteral("その他の色..."));

    // A custom colour from the colour dialog, then one that is in the palette after all, then a
    // colour dialog cancelled: it leaves the colour chosen before.
    struct Case {
        QColor picked;  // invalid: the colour dialog is cancelled
        // Blue is in the high byte and red in the low one, so QColor(1, 2, 3) becomes 0x030201.
        std::uint32_t bgr;
        const char* shown;
    };
    const Case cases[] = {
        {QColor(1, 2, 3), 0x030201, "カスタム"},
        {QColor(255, 0, 0), 0x0000FF, "赤"},
        {QColor(), 0x0000FF, "赤"},
    };
    // The order of the cases matters: the cancelled one expects the red that the case before it
    // left behind.
    for (const Case& c : cases) {
        whenShown<QColorDialog>([&c](QColorDialog& dialog) {
            EXPECT_EQ(dialog.objectName(), QStringLiteral("customColor"));
            if (c.picked.isValid()) {
                dialog.setCurrentColor(c.picked);
                dialog.accept();
            } else {
                // Green is set before rejecting, to show that a colour merely pointed at in a
                // cancelled dialog is not taken over.
                dialog.setCurrentColor(Qt::green);
                dialog.reject();
            }
        });
        // Selecting the last entry runs the colour dialog inside this call, so the answer had to
        // be queued first. The index comes from count() because it need not still be 16 once a
        // custom colour is shown.
        color->setCurrentIndex(color->count() - 1);
        EXPECT_EQ(d.choice().Color, c.bgr) << c.shown;
        EXPECT_EQ(color->currentText(), QString::fromUtf8(c.shown)) << c.shown;
    }
    EXPECT_EQ(color->itemText(color->count() - 1), QStringLiteral("その他の色..."));
}

TEST(FontDialog, SampleIsDrawnInTheChosenFontAndColour) {
    FontDialog d;
    FontChoice f = mincho(36);
    d.setChoice(f);
    d.show();
    QLabel* sample = child<QLabel>(d, FontDialogControls::Sample);

    // Looks for one exact colour. Smoothed glyph edges are blends, so a match needs a fully
    // covered pixel, which the strokes at 36 points provide. RGB32 pixels are opaque, as qRgb
    // values are, so they compare directly.
    const auto hasPixel = [sample](QRgb rgb) {
        const QImage image = sample->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == rgb) return true;
        return false;
    };
    // The label uses the installed family that stands in for the Windows name, while the choice
    // keeps the Windows name.
    EXPECT_EQ(sample->font().family(), QStringLiteral("IPAMincho"));
    EXPECT_EQ(sample->font().pointSizeF(), 36);
    EXPECT_TRUE(hasPixel(qRgb(0, 0, 0)));
    EXPECT_FALSE(hasPixel(qRgb(255, 0, 0)));

    f.FontName = QStringLiteral("ＭＳ Ｐゴシック");
    f.FontBold = f.FontUnderline = f.FontStrikethru = true;
    f.Color = 0x0000FF;
    d.setChoice(f);
    EXPECT_EQ(sample->font().family(), QStringLiteral("IPAPGothic"));
    EXPECT_TRUE(sample->font().bold());
    EXPECT_TRUE(sample->font().underline());
    EXPECT_TRUE(sample->font().strikeOut());
    EXPECT_TRUE(hasPixel(qRgb(255, 0, 0)));
    // No black may remain, so the text was redrawn in red and not merely drawn over.
    EXPECT_FALSE(hasPixel(qRgb(0, 0, 0)));
}

TEST(ScriptedCommonDialogs, AnswersFromTheScriptAndRecordsThePresets) {
    ScriptedCommonDialogs dialogs;
    const FontChoice chosen{QStringLiteral("IPAGothic"), 12, true, false, false, false, 0xFF};
    dialogs.chooseFont(chosen);
    dialogs.cancelFont();

    FontChoice font = mincho(10.5f);
    EXPECT_TRUE(dialogs.showFont(font));
    EXPECT_EQ(font, chosen);
    // The second answer is the cancel, which returns false and leaves the font from the first
    // answer in place.
    EXPECT_FALSE(dialogs.showFont(font));
    EXPECT_EQ(font, chosen);
    // Presets are recorded as they were on entry. The second is `chosen`, since the first call had
    // already overwritten `font`.
    EXPECT_EQ(dialogs.fontPresets(), (std::vector<FontChoice>{mincho(10.5f), chosen}));
}

}  // namespace
