// A card with a back side in the card data file.
#include "files/CardFileFormat.h"
#include "files/FieldReader.h"
#include "text/Cp932Codec.h"

#include "support/GTestPrinters.h"
#include "support/ScriptedPrompter.h"
#include "support/TestCards.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

QByteArray exampleFile() {
    QFile f(QStringLiteral(TAVRIN_TEST_DATA "/example.tvr"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

CardDocument readFile(const QByteArray& bytes) {
    CardDocument doc;
    doc.ResetAllItems();
    FileDialogState dialog;
    ScriptedPrompter prompter;
    EXPECT_TRUE(ReadCardBytes(bytes, doc, dialog, prompter));
    EXPECT_TRUE(prompter.messages().empty());
    return doc;
}

// The card the example file was written from (its flags are booleans, which a read gives back
// as numbers).
CardDocument exampleCard() {
    CardDocument doc;
    doc.ResetAllItems();
    CardItem& s0 = doc.ItemTable[0];
    s0 = CardDocument::InitialItemDefaults();
    s0.Spacing = Cell::integer(1);
    CardItem& text = doc.ItemTable[1];
    text = s0;
    text.FontSize = Cell::integer(18);
    text.X = Cell::integer(22);
    text.Y = Cell::integer(10);
    text.FontBold = Cell::boolean(true);
    text.FontItalic = Cell::boolean(false);
    text.FontUnderline = Cell::boolean(false);
    text.FontStrikethru = Cell::boolean(false);
    text.Text = QStringLiteral("ベルノ");
    CardItem& picture = doc.ItemTable[2];
    picture = s0;
    picture.Kind = Cell::integer(KindPicture);
    picture.FontSize = Cell::integer(0);
    picture.X = Cell::integer(60);
    picture.Y = Cell::integer(5);
    picture.Width() = Cell::integer(20);
    picture.Height = Cell::integer(15);
    picture.Text = QStringLiteral("C:\\Noname.BMP");
    doc.ItemCount = 2;
    doc.EditPointer = 2;
    doc.DataDir = QStringLiteral("C:\\");
    doc.DataFileName = QStringLiteral("noname.tvr");
    return doc;
}

// The example card's front with a back of a merged line, an escaped QR code and a vertical line.
CardDocument twoSidedCard() {
    CardDocument doc = exampleCard();
    doc.ShowSide(true);
    // Whole numbers as the reader types them.
    const auto add = [&doc](int kind, std::int16_t x, std::int16_t y, const QString& text) {
        CardItem& item = AddTestItem(doc, kind, 0, 0, text);
        item.X = Cell::integer(x);
        item.Y = Cell::integer(y);
    };
    add(KindText, 5, 8, QStringLiteral("{英語名} Sales Dept."));
    add(KindQRCode, 60, 20, QStringLiteral("MECARD:N:\"Yamada\";;"));
    add(KindVerticalTateChuYoko, 80, 3, QStringLiteral("東京都港区1丁目23"));
    doc.EditPointer = 2;
    doc.ShowSide(false);
    return doc;
}

void expectSameSide(const CardDocument::Side& a, const CardDocument::Side& b, const char* what) {
    ASSERT_EQ(a.ItemCount, b.ItemCount) << what;
    EXPECT_EQ(a.EditPointer, b.EditPointer) << what;
    for (int s = 0; s <= a.ItemCount; ++s)
        EXPECT_EQ(a.ItemTable[static_cast<std::size_t>(s)],
                  b.ItemTable[static_cast<std::size_t>(s)])
            << what << " slot " << s;
}

}  // namespace

TEST(CardFileBack, BothSidesReadBackAsTheyWereWrittenWhicheverSideIsShown) {
    const CardDocument card = twoSidedCard();
    CardDocument showingBack = card;
    showingBack.ShowSide(true);
    const QByteArray bytes = CardFileBytes(card);
    EXPECT_EQ(CardFileBytes(showingBack), bytes);

    // Read into a card that shows a back of its own: the file's front is shown after the read.
    CardDocument read;
    read.ResetAllItems();
    read.ShowSide(true);
    AddTestItem(read, KindText, 1, 1, QStringLiteral("old back"));
    FileDialogState dialog;
    ScriptedPrompter prompter;
    ASSERT_TRUE(ReadCardBytes(bytes, read, dialog, prompter));
    EXPECT_TRUE(prompter.messages().empty());
    EXPECT_FALSE(read.ShowingBack);
    EXPECT_TRUE(read.HasBack());
    expectSameSide(read.Front(), readFile(exampleFile()).Front(), "front");
    expectSameSide(read.Back(), card.Back(), "back");
    read.DataDir = card.DataDir;
    read.DataFileName = card.DataFileName;
    // Written again, both sides are what they were (the front's flags now as numbers).
    CardDocument again = readFile(CardFileBytes(read));
    expectSameSide(again.Front(), read.Front(), "front again");
    expectSameSide(again.Back(), read.Back(), "back again");
}

// The older program reads the description line and the front's backSlots, then stops: what it
// reads of a two-sided file is the front-only file of the same card, byte for byte.
TEST(CardFileBack, TheOlderProgramSeesTheFrontOnly) {
    const CardDocument card = twoSidedCard();
    const QByteArray bytes = CardFileBytes(card);
    const QByteArray front = exampleFile();
    ASSERT_GT(bytes.size(), front.size());
    EXPECT_EQ(bytes.left(front.size()), front);
    EXPECT_TRUE(
        bytes.mid(front.size()).startsWith(Cp932Codec::encode(QStringLiteral("\"裏\",3,2\r\n"))));
    EXPECT_TRUE(bytes.endsWith("-1,-1,-1,-1\r\n"));

    // Read as that program reads: the description's counts, then ItemCount + 1 backSlots of eleven
    // numbers and two texts. Every slot is one of the front's.
    FieldReader fields(bytes);
    fields.readLine();  // header
    for (int i = 0; i < 8; ++i) fields.readValue();
    const int count = static_cast<int>(FieldReader::cellOf(*fields.readValue())->value());
    fields.readValue();
    ASSERT_EQ(count, 2);
    for (int s = 0; s <= count; ++s) {
        double kind = FieldReader::cellOf(*fields.readValue())->value();
        for (int c = 1; c < CardItem::kNumberColumns; ++c) fields.readValue();
        EXPECT_EQ(*fields.readText(), card.ItemTable[static_cast<std::size_t>(s)].FontName);
        EXPECT_EQ(*fields.readText(), card.ItemTable[static_cast<std::size_t>(s)].Text);
        EXPECT_EQ(kind, card.ItemTable[static_cast<std::size_t>(s)].Kind.value());
    }
}

// A card without a back, or with a back that holds no item, is written as every file was.
TEST(CardFileBack, AFrontOnlyCardIsWrittenAsBefore) {
    const QByteArray example = exampleFile();
    CardDocument read = exampleCard();
    EXPECT_FALSE(read.HasBack());
    EXPECT_FALSE(readFile(example).HasBack());
    EXPECT_EQ(CardFileBytes(read), example);

    read.ShowSide(true);  // an empty back, shown
    EXPECT_EQ(CardFileBytes(read), example);

    CardDocument emptied = twoSidedCard();
    emptied.ShowSide(true);
    while (emptied.ItemCount > 0) emptied.RemoveItem(1);
    EXPECT_EQ(CardFileBytes(emptied), example);
}

TEST(CardFileBack, ABrokenBackRefusesTheFileAndTouchesNothing) {
    const QByteArray front = exampleFile();
    const QByteArray backSlots = CardFileBytes(twoSidedCard()).mid(front.size());
    const qsizetype firstSlot = backSlots.indexOf("\r\n") + 2;
    struct Case {
        const char* name;
        QByteArray backLine;
        const char* message;
    };
    const Case cases[] = {
        {"TooMany", "\"\x97\xa0\",101,1\r\n", "データが大きすぎます"},
        {"PointerAboveCount", "\"\x97\xa0\",3,4\r\n", "編集ポインタが異常です"},
        {"CountIsText", "\"\x97\xa0\",abc,0\r\n", "データが不正です！"},
        {"Fractional", "\"\x97\xa0\",2.5,0\r\n", "データが不正です！"},
        {"Negative", "\"\x97\xa0\",-1,0\r\n", "データが不正です！"},
        {"FileEndsInTheLine", "\"\x97\xa0\",3", "データが不正です！"},
    };
    for (const Case& c : cases) {
        CardDocument doc = twoSidedCard();
        doc.ShowSide(true);
        doc.ItemTable[1].Text = QStringLiteral("unsaved");
        doc.Modified = true;
        const CardDocument before = doc;
        FileDialogState dialog;
        ScriptedPrompter prompter;
        EXPECT_FALSE(
            ReadCardBytes(front + c.backLine +
                              (c.backLine.endsWith('\n') ? backSlots.mid(firstSlot) : QByteArray()),
                          doc, dialog, prompter))
            << c.name;
        EXPECT_EQ(prompter.texts(), QStringList({QString::fromUtf8(c.message)})) << c.name;
        EXPECT_TRUE(doc.ShowingBack) << c.name;
        expectSameSide(doc.Front(), before.Front(), c.name);
        expectSameSide(doc.Back(), before.Back(), c.name);
        EXPECT_TRUE(doc.Modified) << c.name;
    }

    // What is not the back's line after the end line is no back: the front reads as always.
    const CardDocument trailing = readFile(front + "\r\n\"something else\",1,1\r\n");
    EXPECT_FALSE(trailing.HasBack());
    expectSameSide(trailing.Front(), readFile(front).Front(), "trailing");
}

TEST(CardFileBack, AnUnstorableTextOnTheBackIsNamedAsTheBacks) {
    CardDocument card = twoSidedCard();
    EXPECT_FALSE(FindUnstorableText(card));
    card.ShowSide(true);
    card.ItemTable[1].Text = QStringLiteral("say \"hi\"");
    card.ShowSide(false);
    const std::optional<UnstorableText> t = FindUnstorableText(card);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->Back);
    EXPECT_EQ(t->Slot, 1);
    EXPECT_EQ(UnstorableTextMessage(*t),
              QStringLiteral("裏面の[1] のテキストに二重引用符 (\") があるため、書き込めません。"));
    // The front's own faults come first, named as ever.
    card.ItemTable[2].FontName = QStringLiteral("a\nb");
    EXPECT_EQ(UnstorableTextMessage(*FindUnstorableText(card)),
              QStringLiteral("[2] のフォント名に改行があるため、書き込めません。"));
}
