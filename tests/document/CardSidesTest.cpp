// The card's two sides: showing either, what a change of the card is, and the checks that look
// at both.
#include "document/CardDocument.h"
#include "document/CardModel.h"
#include "document/CharLayout.h"
#include "document/MergeData.h"
#include "document/MergeFields.h"
#include "support/GTestPrinters.h"
#include "support/ScriptedPrompter.h"
#include "support/TableSurface.h"
#include "support/TestCards.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A front of two lines and a back of one, the front shown.
CardDocument twoSided() {
    CardDocument doc;
    doc.ResetAllItems();
    AddTestItem(doc, KindText, 5, 5, QStringLiteral("山田太郎"));
    AddTestItem(doc, KindText, 5, 20, QStringLiteral("営業部"));
    doc.ShowSide(true);
    AddTestItem(doc, KindText, 5, 5, QStringLiteral("Taro Yamada"));
    doc.ShowSide(false);
    return doc;
}

}  // namespace

TEST(CardSides, ShowingASideSwapsItsItemsCountAndCurrentItemIn) {
    CardDocument doc = twoSided();
    doc.EditPointer = 1;
    EXPECT_TRUE(doc.HasBack());
    doc.ShowSide(true);
    EXPECT_TRUE(doc.ShowingBack);
    EXPECT_EQ(doc.ItemCount, 1);
    EXPECT_EQ(doc.EditPointer, 1);
    EXPECT_EQ(doc.ItemTable[1].Text, QStringLiteral("Taro Yamada"));
    EXPECT_EQ(doc.Front().ItemCount, 2);
    EXPECT_EQ(doc.Front().EditPointer, 1);
    EXPECT_EQ(doc.Back().ItemTable[1].Text, QStringLiteral("Taro Yamada"));
    doc.ShowSide(true);  // already shown: nothing moves
    EXPECT_EQ(doc.ItemCount, 1);
    EXPECT_TRUE(doc.invariantHolds());

    // The back, emptied, is no back.
    doc.RemoveItem(1);
    EXPECT_FALSE(doc.HasBack());

    // A new card has no back and shows its front.
    CardDocument fresh = twoSided();
    fresh.ShowSide(true);
    fresh.ClearForNew();
    EXPECT_FALSE(fresh.ShowingBack);
    EXPECT_FALSE(fresh.HasBack());
    EXPECT_EQ(fresh.ItemCount, 0);
}

TEST(CardSides, EachSideVisitsTheBackOnlyWhenThereIsOneAndShowsTheSameSideAfter) {
    CardDocument doc = twoSided();
    doc.ShowSide(true);
    QStringList seen;
    doc.EachSide([&seen](CardDocument& side) {
        seen << side.ItemTable[1].Text;
        side.ItemTable[1].X = Cell::integer(1);
    });
    EXPECT_EQ(seen, QStringList({QStringLiteral("Taro Yamada"), QStringLiteral("山田太郎")}));
    EXPECT_TRUE(doc.ShowingBack);
    EXPECT_EQ(doc.Front().ItemTable[1].X.value(), 1);
    EXPECT_EQ(doc.Back().ItemTable[1].X.value(), 1);

    CardDocument front = twoSided();
    front.ShowSide(true);
    front.RemoveItem(1);
    front.ShowSide(false);
    int visits = 0;
    front.EachSide([&visits](CardDocument&) { ++visits; });
    EXPECT_EQ(visits, 1);
}

// Which side is shown is no change of the card; a change of either side is one.
TEST(CardSides, SameItemsComparesBothSidesWhicheverIsShown) {
    const CardDocument doc = twoSided();
    CardDocument showingBack = doc;
    showingBack.ShowSide(true);
    EXPECT_TRUE(SameItems(doc, showingBack));
    EXPECT_TRUE(SameItems(showingBack, doc));

    CardDocument backChanged = showingBack;
    backChanged.ItemTable[1].Text = QStringLiteral("T. Yamada");
    EXPECT_FALSE(SameItems(showingBack, backChanged));
    EXPECT_FALSE(SameItems(doc, backChanged));
    backChanged.ShowSide(false);
    EXPECT_FALSE(SameItems(doc, backChanged));  // the hidden side differs

    // Two fronts alike, one with a back and one without.
    CardDocument frontOnly = doc;
    frontOnly.HiddenSide.ItemCount = 0;
    EXPECT_FALSE(SameItems(doc, frontOnly));
}

// Showing the other side through the model lays out that side's rows and records no step;
// undoing a change on the back shows the back again.
TEST(CardSides, TheModelLaysOutTheSideShownAndUndoShowsTheSideOfTheStep) {
    CardDocument doc = twoSided();
    auto layout = std::make_unique<CharLayout>();
    TableSurface surface;
    ScriptedPrompter prompter;
    CardModel model(doc, *layout, surface, prompter);
    LayoutItems(doc, *layout, surface, prompter);
    const auto show = [&](bool back) {
        model.change(QStringLiteral("side"), CardModel::Marks::AsItLeftIt, [back](CardDocument& d) {
            d.ShowSide(back);
            return true;
        });
    };
    // The rows of the back laid out by themselves.
    CardDocument back = doc;
    back.ShowSide(true);
    auto backRows = std::make_unique<CharLayout>();
    LayoutItems(back, *backRows, surface, prompter);
    ASSERT_NE(backRows->CharOffset[1], layout->CharOffset[1]);

    show(true);
    EXPECT_EQ(model.undoStack().count(), 0);
    EXPECT_FALSE(doc.Modified);
    EXPECT_EQ(layout->CharOffset[1], backRows->CharOffset[1]);

    model.change(QStringLiteral("削除"), CardModel::Marks::Modified,
                 [](CardDocument& d) { return d.RemoveItem(1); });
    show(false);
    EXPECT_EQ(model.undoStack().count(), 1);
    model.undoStack().undo();
    EXPECT_TRUE(doc.ShowingBack);
    EXPECT_EQ(doc.ItemCount, 1);
    EXPECT_EQ(layout->CharOffset[1], backRows->CharOffset[1]);
    EXPECT_EQ(doc.Front().ItemCount, 2);
}

TEST(CardSides, MergeFieldChecksNameAnItemOfTheBackAsTheBacks) {
    CardDocument doc = twoSided();
    doc.ShowSide(true);
    AddTestItem(doc, KindQRCode, 60, 20, QStringLiteral("{English}"));
    AddTestItem(doc, KindText, 5, 40, QStringLiteral("No. {連番}"));
    doc.ShowSide(false);
    MergeData data;
    data.FileName = QStringLiteral("people.csv");
    data.Columns = QStringList{QStringLiteral("氏名")};
    EXPECT_EQ(
        MissingMergeFieldMessage(doc, data),
        QStringLiteral("差し込みデータに列「English」がありません。(裏2)\rpeople.csv：1行目"));
    EXPECT_EQ(SerialNumberWithoutTableMessage(doc),
              QStringLiteral("名刺に連番「{連番}」があります。(裏3)\r"
                             "連番は差し込み印刷で印刷する名刺に1枚ずつ振る番号です。"
                             "差し込み印刷で印刷してください（差し込みデータの枚数の列で、"
                             "1行から何枚でも印刷できます）。"));
    // The side shown is looked at first, and its items are named by their slots alone.
    doc.ItemTable[2].Text = QStringLiteral("{部署}");
    EXPECT_EQ(MissingMergeFieldMessage(doc, data),
              QStringLiteral("差し込みデータに列「部署」がありません。(2)\rpeople.csv：1行目"));
}
