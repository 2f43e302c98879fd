// The card model as the one way a card changes: what a change does to the table, its rows,
// Modified, the undo stack and the windows that listen.
#include "document/CardModel.h"

#include "document/CardDocument.h"
#include "document/CharLayout.h"
#include "support/ScriptedPrompter.h"
#include "support/TableSurface.h"

#include "support/GTestPrinters.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

CardItem& slot(CardDocument& d, int s) { return d.ItemTable[static_cast<std::size_t>(s)]; }

const QString kUnknownFont = QStringLiteral("存在しない書体");

struct Card {
    CardDocument doc;
    std::unique_ptr<CharLayout> layout = std::make_unique<CharLayout>();
    TableSurface surface;
    ScriptedPrompter prompter;
    CardModel model{doc, *layout, surface, prompter};
    int changes = 0;

    Card() {
        surface.refused = {kUnknownFont};
        doc.ResetAllItems();
        doc.AppendItem();
        slot(doc, 1).Text = QStringLiteral("one");
        LayoutItems(doc, *layout, surface, prompter);
        QObject::connect(&model, &CardModel::changed, [this] { ++changes; });
    }
};

TEST(CardModel, AChangeIsCheckedLaidOutMarkedRecordedAndSignalledOnce) {
    struct Case {
        const char* name;
        CardModel::Marks marks;
        std::int16_t modifiedBefore, modifiedByTheEdit, modifiedAfter;
    };
    const Case cases[] = {
        {"a modifying change", CardModel::Marks::Modified, 0, 0, 1},
        {"a change that leaves nothing to save", CardModel::Marks::Unmodified, 1, 1, 0},
        {"a read, which says itself", CardModel::Marks::AsItLeftIt, 1, 0, 0},
        {"an insert-read, which says itself", CardModel::Marks::AsItLeftIt, 0, 1, 1},
    };
    for (const Case& c : cases) {
        Card card;
        card.doc.Modified = c.modifiedBefore;
        const CardDocument before = card.doc;
        card.surface.measured = 0;
        QString step = QStringLiteral("読み込み");
        const bool changed = card.model.change(step, c.marks, [&](CardDocument& doc) {
            doc.AppendItem();
            slot(doc, 2).Text = QStringLiteral("abcd");
            slot(doc, 2).FontName = kUnknownFont;
            slot(doc, 2).Spacing = Cell::real(0.5);
            doc.Modified = c.modifiedByTheEdit;
            step = QStringLiteral("挿入読込");  // named once the edit knows what it did
            return true;
        });
        EXPECT_TRUE(changed) << c.name;
        // The font check reported the name and replaced it; the row was laid out in the
        // replacement.
        EXPECT_EQ(card.prompter.texts(),
                  QStringList{QStringLiteral(
                      "フォント名が不正です。(2)\rデフォルトフォントに置換します。")})
            << c.name;
        EXPECT_EQ(slot(card.doc, 2).FontName, card.doc.ItemDefaults.FontName) << c.name;
        EXPECT_DOUBLE_EQ(card.layout->CharOffset[2][5], 4 * (2.0 + 0.5)) << c.name;
        // Laid out once: as many characters measured as one layout of the card measures.
        {
            TableSurface once;
            CharLayout rows;
            ScriptedPrompter quiet;
            LayoutCheckedItems(card.doc, rows, once, quiet);
            EXPECT_EQ(card.surface.measured, once.measured) << c.name;
        }
        EXPECT_EQ(card.doc.Modified, c.modifiedAfter) << c.name;
        EXPECT_EQ(card.changes, 1) << c.name;
        ASSERT_EQ(card.model.undoStack().count(), 1) << c.name;
        EXPECT_EQ(card.model.undoStack().undoText(), QStringLiteral("挿入読込")) << c.name;

        // Undone, the card is what it was, rows and all, and nothing is said or changed.
        card.prompter.clear();
        card.model.undoStack().undo();
        EXPECT_TRUE(card.prompter.messages().empty()) << c.name;
        EXPECT_TRUE(SameItems(card.doc, before)) << c.name;
        EXPECT_EQ(card.doc.Modified, c.modifiedBefore) << c.name;
        EXPECT_EQ(card.changes, 2) << c.name;
        card.model.undoStack().redo();
        EXPECT_TRUE(card.prompter.messages().empty()) << c.name;
        EXPECT_EQ(slot(card.doc, 2).FontName, card.doc.ItemDefaults.FontName) << c.name;
        EXPECT_DOUBLE_EQ(card.layout->CharOffset[2][5], 4 * (2.0 + 0.5)) << c.name;
    }
}

TEST(CardModel, AnEditThatDidNothingLeavesNoStepAndNoSignal) {
    Card card;
    card.doc.Modified = 0;
    const bool changed =
        card.model.change(QStringLiteral("追加"), CardModel::Marks::Modified, [](CardDocument&) {
            return false;  // the editor was cancelled
        });
    EXPECT_FALSE(changed);
    EXPECT_EQ(card.doc.Modified, 0);
    EXPECT_EQ(card.changes, 0);
    EXPECT_EQ(card.model.undoStack().count(), 0);
    EXPECT_TRUE(card.prompter.messages().empty());
}

// What cannot be drawn whole is said once, by the change that brings it in (a read, then its fit
// correction, is one cause): a line too long for its row, a QR code no code holds. A later change
// that leaves it as it was says nothing more. The rows after a long line are laid out every time.
TEST(CardModel, WhatCannotBeDrawnWholeIsSaidOnceByTheChangeThatBringsItIn) {
    Card card;
    const QString tooLong = QStringLiteral("{") + QString(127, QLatin1Char('l')) + "}";
    const QString tooFull(2400, QLatin1Char('q'));
    const auto change = [&](const QString& text2, const QString& text3, int kind3 = KindText) {
        card.prompter.clear();
        card.model.change(QStringLiteral("修正"), CardModel::Marks::Modified, [&](CardDocument& d) {
            while (d.ItemCount < 3) d.AppendItem();
            slot(d, 2).Text = text2;
            slot(d, 3).Text = text3;
            slot(d, 3).Kind = Cell::integer(static_cast<std::int16_t>(kind3));
            return true;
        });
        return card.prompter.texts();
    };
    const QStringList line{QStringLiteral("文字列が長すぎます！")};
    const QStringList code{
        QStringLiteral("QRコードに入りきりません。(3)\r内容が69バイト多すぎます。")};
    EXPECT_EQ(change(tooLong, QStringLiteral("ab")), line);
    EXPECT_DOUBLE_EQ(card.layout->CharOffset[3][2], 2 + slot(card.doc, 3).Spacing.value());
    EXPECT_EQ(change(tooLong, QStringLiteral("abc")), QStringList());
    EXPECT_EQ(change(QStringLiteral("short"), QStringLiteral("abc")), QStringList());
    EXPECT_EQ(change(QStringLiteral("short"), tooLong), line);  // back again, elsewhere: said
    EXPECT_EQ(change(tooLong, tooFull, KindQRCode), code);
    EXPECT_EQ(change(QStringLiteral("short"), tooFull, KindQRCode), QStringList());
}

TEST(ReplaceUnknownFonts, ReportsAndReplacesEveryRefusedNameMeasuringNothing) {
    Card card;
    CardDocument& doc = card.doc;
    for (int s = 2; s <= 4; ++s) doc.AppendItem();
    slot(doc, 2).FontName = kUnknownFont;
    slot(doc, 3).Text = QString(128, QLatin1Char('x'));
    slot(doc, 4).FontName = kUnknownFont;  // after a line too long for its row, laid out too
    card.surface.measured = 0;
    EXPECT_TRUE(ReplaceUnknownFonts(doc, card.surface, card.prompter));
    EXPECT_EQ(card.prompter.texts(),
              (QStringList{
                  QStringLiteral("フォント名が不正です。(2)\rデフォルトフォントに置換します。"),
                  QStringLiteral("フォント名が不正です。(4)\rデフォルトフォントに置換します。")}));
    EXPECT_EQ(slot(doc, 2).FontName, doc.ItemDefaults.FontName);
    EXPECT_EQ(slot(doc, 4).FontName, doc.ItemDefaults.FontName);
    EXPECT_EQ(card.surface.measured, 0);
    card.prompter.clear();
    EXPECT_FALSE(ReplaceUnknownFonts(doc, card.surface, card.prompter));
    EXPECT_TRUE(card.prompter.messages().empty());
}

}  // namespace

namespace {

// Undo and redo of a line turned into a vertical line, and of a vertical line given
// tate-chu-yoko (same text, font and spacing), lay its row out again as its kind sets it: no
// row is taken over from another kind.
TEST(CardModel, UndoingAColumnLaysTheLineOutAgain) {
    Card card;
    slot(card.doc, 1).Text = QStringLiteral("a12");
    LayoutItems(card.doc, *card.layout, card.surface, card.prompter);
    const double spacing = slot(card.doc, 1).Spacing.value();
    const double square = 10 * 25.4 / 72 + spacing;  // TableSurface: 10 pt
    auto turn = [&](int kind) {
        ASSERT_TRUE(card.model.change(QStringLiteral("縦書き"), CardModel::Marks::Modified,
                                      [kind](CardDocument& d) {
                                          slot(d, 1).Kind = Cell::integer(kind);
                                          return true;
                                      }));
    };
    const CharLayout::Row line = card.layout->CharOffset[1];
    EXPECT_DOUBLE_EQ(line[3], 2 * (2 + spacing));  // characters 2 mm wide
    turn(KindVertical);
    const CharLayout::Row column = card.layout->CharOffset[1];
    EXPECT_NEAR(column[3], 2 * square, 1e-9);
    turn(KindVerticalTateChuYoko);
    EXPECT_NEAR(card.layout->CharOffset[1][3], square, 1e-9);  // "12" in the second square

    card.model.undoStack().undo();
    EXPECT_EQ(card.layout->CharOffset[1], column);
    card.model.undoStack().undo();
    EXPECT_TRUE(slot(card.doc, 1).isText());
    EXPECT_EQ(card.layout->CharOffset[1], line);
    card.model.undoStack().redo();
    EXPECT_EQ(card.layout->CharOffset[1], column);
}

}  // namespace
