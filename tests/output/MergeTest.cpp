// Merging a card with a table: the table reader, the merge fields, the filled cards, the list
// of lines that stick out, and the pages a merge makes.
#include "document/CardDocument.h"
#include "document/CharLayout.h"
#include "document/MergeFields.h"
#include "document/TextFit.h"
#include "document/VCard.h"
#include "drawing/QtSurface.h"
#include "files/MergeTableReader.h"
#include "output/MergeCells.h"
#include "output/MergePrinting.h"
#include "output/MergedCard.h"
#include "output/SheetLayout.h"
#include "output/SheetPrinting.h"
#include "pictures/PictureFinder.h"
#include "support/GTestPrinters.h"
#include "support/RecordingSurface.h"
#include "support/ScriptedPrompter.h"
#include "support/TestCards.h"
#include "text/Cp932Codec.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

namespace {

using Encoding = MergeTableReader::Encoding;

// The cases fix the brace rules: a doubled brace stands for one literal brace, so "{{{氏名}}}" is a
// literal brace, the field and another literal brace. An empty pair, a brace never closed and a
// lone closing brace stay as text. In "{a{b}" the first brace is left as text and the field starts
// at the second one, so only "b" is a name.
TEST(MergeFields, FillsFieldsAndKeepsWhatIsNoField) {
    // Wrapping the name in angle brackets shows in the result both where a value went in and which
    // name was asked for.
    const auto value = [](const QString& name) { return QStringLiteral("<") + name + '>'; };
    const struct {
        const char* text;
        const char* filled;
        QStringList names;
    } cases[] = {
        {"{氏名}", "<氏名>", {"氏名"}}, {"{姓} {名}様 {姓}", "<姓> <名>様 <姓>", {"姓", "名"}},
        {"{{氏名}}", "{氏名}", {}},     {"{{{氏名}}}", "{<氏名>}", {"氏名"}},
        {"a{}b", "a{}b", {}},           {"{開いたまま", "{開いたまま", {}},
        {"閉じ}だけ", "閉じ}だけ", {}}, {"{a{b}", "{a<b>", {"b"}},
        {"no fields", "no fields", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FillMergeFields(QString::fromUtf8(c.text), value), QString::fromUtf8(c.filled));
        // Names come in order of first appearance and without repeats: "{姓} {名}様 {姓}" fills three
        // places but gives only 姓 and 名.
        EXPECT_EQ(MergeFieldNames(QString::fromUtf8(c.text)), c.names);
    }
}

// A card of one merged line "{氏名}（{会社}）" and a QR code "{氏名}\n{電話}", laid out on the
// preview's surface.
class MergeTest : public ::testing::Test {
protected:
    CardDocument doc;
    std::unique_ptr<CharLayout> layout = std::make_unique<CharLayout>();
    // The same surface measures the template, the merged cards and the layouts they are compared
    // with, so their positions can be compared for equality without differences between fonts or
    // devices.
    QtSurface measuring;
    ScriptedPrompter prompter;

    // After the reset the items take slots 1, 2 and 3 in the order they are added, and the tests
    // address them by these numbers: 1 is the merged line, 2 the QR code, 3 the line without
    // fields. An item a test adds later gets slot 4.
    MergeTest() {
        doc.ResetAllItems();
        AddTestItem(doc, KindText, 5, 5, QStringLiteral("{氏名}（{会社}）"));
        CardItem& qr = AddTestItem(doc, KindQRCode, 60, 20, QStringLiteral("{氏名}\n{電話}"));
        qr.Width() = Cell::integer(20);
        AddTestItem(doc, KindText, 5, 40, QStringLiteral("固定の行"));
        relayout();
    }
    // Brings the template's layout in step with the card. A MergedCard takes this layout as its
    // starting point, so a test that changes a kind or text and then looks at positions calls this
    // before making one.
    void relayout() { LayoutItems(doc, *layout, measuring, prompter); }

    // The merged line and QR content of every row of the table in `bytes`, or the message.
    QStringList mergedCards(const QByteArray& bytes, const QString& file, Encoding* encoding) {
        // A failure comes back as a list of one string that starts with "ERROR ", so a single
        // comparison in the table test covers both filled cards and messages.
        const MergeTableReader::Result r = MergeTableReader::readBytes(bytes, file);
        // Set before the check for an error, because the cases that fail also state which encoding
        // the reader settled on.
        if (encoding) *encoding = r.encoding;
        if (!r.data) return {QStringLiteral("ERROR ") + r.error};
        // A table can be read without error and still lack a column the card asks for. This is
        // checked against the card's fields before a row is filled.
        if (auto missing = MissingMergeFieldMessage(doc, *r.data))
            return {QStringLiteral("ERROR ") + *missing};
        QStringList cards;
        // One MergedCard serves all rows, so text left over from an earlier row would show up in
        // the next one's result.
        MergedCard card(doc, *layout, *r.data, measuring);
        for (int row = 0; row < r.data->rowCount(); ++row) {
            card.fill(row);
            cards.append(card.document().ItemTable[1].Text + QStringLiteral(" | ") +
                         card.document().ItemTable[2].Text);
        }
        return cards;
    }
};

TEST_F(MergeTest, TablesBecomeCardsOrTheMessage) {
    // The literals in this source are UTF-8, so the bytes for the code page 932 case have to be
    // encoded here.
    const QByteArray sjis =
        Cp932Codec::encode(QStringLiteral("氏名,会社,電話\r\n山田花子,㈱ソ－ト,03\r\n"));
    const struct {
        const char* name;
        QByteArray bytes;
        const char* file;
        // Bytes that are not UTF-8 are tried as code page 932, and that encoding is reported even
        // if they cannot be read there either. After a byte order mark there is no such second
        // try: the same kind of fault is then reported as UTF-8. An empty file counts as UTF-8.
        Encoding encoding;
        // One string per row, the line and the QR content with " | " between them, or the single
        // message. A line break inside a value becomes a blank in the line but stays a break in
        // the QR code.
        QStringList cards;
    } cases[] = {
        {"plain UTF-8, LF, no last line end",
         "氏名,会社,電話\n山田花子,東亜商事,03-1\n鈴木一郎,北辰,06",
         "t.csv",
         Encoding::Utf8,
         {"山田花子（東亜商事） | 山田花子\n03-1", "鈴木一郎（北辰） | 鈴木一郎\n06"}},
        {"byte order mark, CR LF, quoted comma and doubled quote",
         "\xEF\xBB\xBF氏名,会社,電話\r\n\"山田, 花子\",\"\"\"東亜\"\"商事\",03\r\n",
         "t.csv",
         Encoding::Utf8,
         {"山田, 花子（\"東亜\"商事） | 山田, 花子\n03"}},
        {"line break inside quotes: a blank in the line, kept in the QR code",
         "氏名,会社,電話\r\n\"山田\r\n花子\",東亜,\"03\n内線5\"\r\n",
         "t.csv",
         Encoding::Utf8,
         {"山田 花子（東亜） | 山田\n花子\n03\n内線5"}},
        {"code page 932, NEC special characters",
         sjis,
         "t.csv",
         Encoding::Cp932,
         {"山田花子（㈱ソ－ト） | 山田花子\n03"}},
        {"tab-separated, columns in another order, empty lines passed over",
         "電話\t氏名\t会社\n\n06\t鈴木\t北辰\n\n",
         "t.txt",
         Encoding::Utf8,
         {"鈴木（北辰） | 鈴木\n06"}},
        {"empty value and column names with blanks around them",
         " 氏名 ,会社 ,電話\n佐藤,,\n",
         "t.csv",
         Encoding::Utf8,
         {"佐藤（） | 佐藤\n"}},
        {"missing column",
         "氏名,電話\n山田,03\n",
         "members.csv",
         Encoding::Utf8,
         {"ERROR 差し込みデータに列「会社」がありません。(1)\rmembers.csv：1行目"}},
        {"empty file",
         "",
         "members.csv",
         Encoding::Utf8,
         {"ERROR 差し込みデータが空です。\rmembers.csv"}},
        {"only the byte order mark and line ends",
         "\xEF\xBB\xBF\r\n\r\n",
         "members.csv",
         Encoding::Utf8,
         {"ERROR 差し込みデータが空です。\rmembers.csv"}},
        {"column names and no row",
         "氏名,会社,電話\r\n",
         "members.csv",
         Encoding::Utf8,
         {"ERROR 差し込みデータに列名の行のほかの行がありません。\rmembers.csv：1行目"}},
        {"a row with fewer fields, after a quoted line break",
         "氏名,会社,電話\n\"a\nb\",c,d\n山田,東亜\n",
         "members.csv",
         Encoding::Utf8,
         {"ERROR 差し込みデータの行の項目が足りません（3列のうち2列）。\r"
          "members.csv：4行目、3列目「電話」"}},
        {"a row with more fields",
         "氏名,会社,電話\n山田,東亜,03,余り\n",
         "members.csv",
         Encoding::Utf8,
         {"ERROR 差し込みデータの行の項目が列名より多くあります（3列のところ4列）。\r"
          "members.csv：2行目、4列目"}},
        {"a quote never closed",
         "氏名,会社,電話\n山田,\"東亜,03\n",
         "members.csv",
         Encoding::Utf8,
         {"ERROR 差し込みデータの引用符 (\") が閉じていません。\rmembers.csv：2行目、2列目"}},
        {"neither UTF-8 nor code page 932",
         "氏名,会社,電話\n山田,\xFF\xFE,03\n",
         "members.csv",
         Encoding::Cp932,
         {"ERROR 差し込みデータに読めない文字があります（UTF-8でもシフトJISでもありません）。\r"
          "members.csv：2行目、2列目"}},
        {"the same column twice",
         "氏名,会社,氏名\n",
         "members.csv",
         Encoding::Utf8,
         {"ERROR 差し込みデータの列名「氏名」が1列目と3列目にあります。\rmembers.csv：1行目"}},
        {"a byte order mark written twice is no part of the first column's name",
         "\xEF\xBB\xBF\xEF\xBB\xBF氏名,会社,電話\n山田,東亜,03\n",
         "t.csv",
         Encoding::Utf8,
         {"山田（東亜） | 山田\n03"}},
        {"a real U+FFFD in valid UTF-8 is read as it stands",
         "氏名,会社,電話\n山\xEF\xBF\xBD田,東亜,03\n",
         "t.csv",
         Encoding::Utf8,
         {"山\uFFFD田（東亜） | 山\uFFFD田\n03"}},
        {"bytes that are no UTF-8 after a byte order mark",
         "\xEF\xBB\xBF氏名,会社,電話\n山田,東亜,03\n鈴木,\xC0\xAF,06\n",
         "members.csv",
         Encoding::Utf8,
         {"ERROR 差し込みデータに読めない文字があります（UTF-8でもシフトJISでもありません）。\r"
          "members.csv：3行目、2列目"}},
        {"%1 in the file's and a column's names stays as it is",
         "氏名,会社,電話%1\n山田,東亜\n",
         "a%1b%2.csv",
         Encoding::Utf8,
         {"ERROR 差し込みデータの行の項目が足りません（3列のうち2列）。\r"
          "a%1b%2.csv：2行目、3列目「電話%1」"}},
        {"%1 in a column named twice",
         "氏名,%1,会社,%1\n",
         "a%1b%2.csv",
         Encoding::Utf8,
         {"ERROR 差し込みデータの列名「%1」が2列目と4列目にあります。\ra%1b%2.csv：1行目"}},
        {"a long column name is cut in the message",
         "氏名,会社," + QByteArray(100, 'x') + "\n山田,東亜\n",
         "members.csv",
         Encoding::Utf8,
         {"ERROR 差し込みデータの行の項目が足りません（3列のうち2列）。\r"
          "members.csv：2行目、3列目「" +
          QString(40, 'x') + "…」"}},
        {"more columns than a table may have: refused at the first one too many",
         "氏名,会社,電話" + QByteArray(300, ',') + "\n山田,東亜,03\n",
         "members.csv",
         Encoding::Utf8,
         {"ERROR 差し込みデータの列が多すぎます（256列まで）。\rmembers.csv：1行目、257列目"}},
        {"more rows than a table may have: refused at the first one too many",
         "氏名,会社,電話\n" + QByteArray("a,b,c\n").repeated(100'000),
         "members.csv",
         Encoding::Utf8,
         {"ERROR 差し込みデータの行が多すぎます（99999件まで）。\rmembers.csv：100001行目"}},
        {"more values than a table may have: refused at the row that passes the limit",
         "氏名,会社,電話" + QByteArray(17, ',') + "\n" +
             QByteArray("a,").repeated(19).append("a\n").repeated(50'001),
         "members.csv",
         Encoding::Utf8,
         {"ERROR 差し込みデータの項目が多すぎます（列の数×件数で1000000項目まで）。\r"
          "members.csv：50002行目"}},
    };
    // The expected list has one entry for each data row, so a row lost or an empty line taken for
    // a row shows up as a different length.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Encoding encoding{};
        const QStringList got = mergedCards(c.bytes, QString::fromUtf8(c.file), &encoding);
        EXPECT_EQ(got, c.cards);
        EXPECT_EQ(encoding, c.encoding);
    }
}

// Only lines with fields are laid out again for a row. The others keep the places they have in the
// template's layout.
TEST_F(MergeTest, UnmergedLinesKeepTheirLayoutAndMergedOnesAreLaidOutAnew) {
    const auto r = MergeTableReader::readBytes("氏名,会社,電話\nA,B,1\n山田花子,東亜商事,2\n",
                                               QStringLiteral("t.csv"));
    ASSERT_TRUE(r.data);
    MergedCard card(doc, *layout, *r.data, measuring);
    // Filling starts at the second row: a row can be filled without filling those before it.
    card.fill(1);
    // The row as the card's own layout would give it for the filled text.
    CardDocument filled = doc;
    // The expected layout comes from a copy of the card with the text typed in, laid out from
    // scratch, so the merge has to agree with the ordinary layout and not with fixed numbers.
    filled.ItemTable[1].Text = QStringLiteral("山田花子（東亜商事）");
    auto expected = std::make_unique<CharLayout>();
    LayoutItems(filled, *expected, measuring, prompter);
    // The whole row can be compared because "{氏名}（{会社}）" and the filled text are both 10
    // characters long. With a shorter text the entries past its end would still be the template's.
    EXPECT_EQ(card.layout().CharOffset[1], expected->CharOffset[1]);
    EXPECT_EQ(card.layout().CharOffset[3], layout->CharOffset[3]);
    EXPECT_EQ(card.document().ItemTable[3].Text, QStringLiteral("固定の行"));
    // The card itself is untouched.
    EXPECT_EQ(doc.ItemTable[1].Text, QStringLiteral("{氏名}（{会社}）"));
}

// A vertical line takes its fields as a line does and is laid out anew as a column.
TEST_F(MergeTest, AVerticalLineIsFilledAndLaidOutAsAColumn) {
    // Kind and text both have to be set before the new layout below, since the kind decides
    // whether the line runs across or down and whether digits share a square.
    doc.ItemTable[1].Kind = Cell::integer(KindVerticalTateChuYoko);
    doc.ItemTable[1].Text = QStringLiteral("{氏名}{電話}");
    relayout();
    const auto r = MergeTableReader::readBytes("氏名,会社,電話\n山田花子,東亜商事,12\n",
                                               QStringLiteral("t.csv"));
    ASSERT_TRUE(r.data);
    MergedCard card(doc, *layout, *r.data, measuring);
    card.fill(0);
    CardDocument filled = doc;
    // Four characters of the name and the two digits make six, while the template has eight, so
    // the comparison below stops at entry 7, one past the last character.
    filled.ItemTable[1].Text = QStringLiteral("山田花子12");
    auto expected = std::make_unique<CharLayout>();
    LayoutItems(filled, *expected, measuring, prompter);
    EXPECT_EQ(card.document().ItemTable[1].Text, filled.ItemTable[1].Text);
    // Columns 0 ... n + 1 of the six characters; those after keep the template's.
    for (std::size_t k = 0; k <= 7; ++k) {
        // Offsets and heights are both compared, since a column needs the extent of its squares as
        // well as their places.
        EXPECT_EQ(card.layout().CharOffset[1][k], expected->CharOffset[1][k]) << k;
        EXPECT_EQ(card.layout().CharHeight[1][k], expected->CharHeight[1][k]) << k;
    }
    // "12" shares the fifth square.
    EXPECT_EQ(card.layout().CharOffset[1][5], card.layout().CharOffset[1][6]);
}

// Values put into a vCard are escaped as its text; the same values elsewhere are not. (A name
// that is one field is one part of N: the card was made before the name was known.)
TEST_F(MergeTest, AValueInAVCardIsEscapedAsVCardText) {
    // The vCard is made from the field names, as a user would set up the card. The braces go
    // through its text unchanged, and the escaping has to happen later, when the values are put
    // in.
    VCard contact;
    contact.name = QStringLiteral("{氏名}");
    contact.company = QStringLiteral("{会社}");
    // No new layout is needed here, because this test looks only at texts and not at positions.
    doc.ItemTable[2].Text = contact.text();
    // The name holds a comma, the company a semicolon and a line break: three characters with a
    // meaning of their own in a vCard. Both values are quoted so that the table reader takes them
    // whole.
    const auto r = MergeTableReader::readBytes(
        "氏名,会社,電話\n\"Smith, J\",\"南洋; 物産\n本社\",1\n", QStringLiteral("t.csv"));
    ASSERT_TRUE(r.data);
    MergedCard card(doc, *layout, *r.data, measuring);
    card.fill(0);
    EXPECT_EQ(card.document().ItemTable[2].Text,
              QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith\\, J;;;;\r\nFN:Smith\\, J\r\n"
                             "ORG:南洋\\; 物産\\n本社\r\nEND:VCARD\r\n"));
    // The same row gives the plain values in the text line. Only the line break changes, to a
    // blank.
    EXPECT_EQ(card.document().ItemTable[1].Text, QStringLiteral("Smith, J（南洋; 物産 本社）"));
}

// Rows 0 and 2 have short names and fit, rows 1 and 3 have long ones, so the result also shows
// that the rows are listed in table order and that those which fit are left out.
TEST_F(MergeTest, ListsEveryRowWhoseLineSticksOutWithTheRowsValues) {
    const auto r = MergeTableReader::readBytes(
        "氏名,会社,電話\n"
        "山田,東亜,1\n"
        "寿限無寿限無五劫の擦り切れ海砂利水魚の水行末,東亜,2\n"
        "鈴木,北辰,3\n"
        "寿限無寿限無五劫の擦り切れ海砂利水魚の水行末雲来末風来末食う寝る処に住む処,北辰,4\n",
        QStringLiteral("t.csv"));
    ASSERT_TRUE(r.data);
    const SheetLayout sheet = SheetLayoutOf(1);
    // The range counts rows from 0 and includes both ends, so 0 to 3 is the whole table.
    const MergeRun all{MergeRun::PerPerson::Cell, 0, 3};
    const std::vector<StickingOutLine> out = FindStickingOutLines(
        doc, *layout, *r.data, all, sheet.CellWidth, sheet.CellHeight, measuring);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].row, 1);
    EXPECT_EQ(out[0].slot, 1);
    EXPECT_GT(out[0].rightEdge, sheet.CellWidth);
    EXPECT_EQ(out[1].row, 3);
    // Measured as the fit correction measures the same line.
    CardItem line = doc.ItemTable[1];
    // A copy of the template's item keeps its font and place. Only the text is replaced by the
    // filled one, which the list carries along for this purpose.
    line.Text = out[0].text;
    EXPECT_EQ(out[0].rightEdge, MeasureRightEdge(line, measuring));
    EXPECT_EQ(StickingOutDescription(out[0], *r.data, sheet.CellWidth, sheet.CellHeight),
              QStringLiteral("2件目（3行目）[1]：右端%1mmが名刺の幅%2mmを超えます"
                             "「寿限無寿限無五劫の擦り切れ海砂利水魚の水行末（東亜）」 "
                             "氏名=寿限無寿限無五劫の擦り切れ海砂利水魚の水行末、会社=東亜、電話=2")
                  .arg(out[0].rightEdge, 0, 'f', 1)
                  .arg(sheet.CellWidth));

    // A range leaves out what lies outside it; nothing was cut from the card.
    EXPECT_TRUE(FindStickingOutLines(doc, *layout, *r.data, {MergeRun::PerPerson::Cell, 2, 2},
                                     sheet.CellWidth, sheet.CellHeight, measuring)
                    .empty());
    EXPECT_EQ(doc.ItemTable[1].Text, QStringLiteral("{氏名}（{会社}）"));
}

// A merged QR code whose content no code holds is listed with its row and by how much, as a line
// that sticks out is.
TEST_F(MergeTest, AQRCodeTooFullForAnyCodeIsListed) {
    // The number alone would just fit. It is the name and the line break before it that take the
    // content over the limit.
    const QByteArray phone(2330, '0');
    const auto r = MergeTableReader::readBytes(
        "氏名,会社,電話\n山田,東亜,1\n鈴木,北辰," + phone + "\n", QStringLiteral("t.csv"));
    ASSERT_TRUE(r.data);
    const SheetLayout sheet = SheetLayoutOf(1);
    const std::vector<StickingOutLine> out =
        FindStickingOutLines(doc, *layout, *r.data, {MergeRun::PerPerson::Cell, 0, 1},
                             sheet.CellWidth, sheet.CellHeight, measuring);
    // The first row's short content fits and so does the text line in both rows, so the QR code of
    // the second row is the only entry.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].row, 1);
    EXPECT_EQ(out[0].slot, 2);
    // "鈴木", the line break and the number: 6 + 1 + 2330 bytes, beyond ASCII, where 2330 fit.
    EXPECT_EQ(out[0].excessBytes, 7);
    EXPECT_TRUE(StickingOutDescription(out[0], *r.data, sheet.CellWidth, sheet.CellHeight)
                    .startsWith(QStringLiteral(
                        "2件目（3行目）[2]：QRコードに入りきりません（内容が7バイト多すぎます）")));
}

// A name set in a column sticks out at the bottom of the card, measured as the fit correction
// measures the column.
TEST_F(MergeTest, AColumnThatRunsOffTheBottomIsListed) {
    // The line across the card now shows the company. Otherwise the long name would stick out at
    // the right too and add a second entry for the same row.
    doc.ItemTable[1].Text = QStringLiteral("{会社}");
    AddTestItem(doc, KindVertical, 80, 5, QStringLiteral("{氏名}"));
    relayout();
    const auto r = MergeTableReader::readBytes(
        "氏名,会社,電話\n山田,東亜,1\n寿限無寿限無五劫の擦り切れ海砂利水魚,東亜,2\n",
        QStringLiteral("t.csv"));
    ASSERT_TRUE(r.data);
    const SheetLayout sheet = SheetLayoutOf(1);
    const std::vector<StickingOutLine> out =
        FindStickingOutLines(doc, *layout, *r.data, {MergeRun::PerPerson::Cell, 0, 1},
                             sheet.CellWidth, sheet.CellHeight, measuring);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].row, 1);
    EXPECT_EQ(out[0].slot, 4);
    // This flag tells that the bottom edge and the card's height apply, not the right edge and the
    // width, and the description is worded to match.
    EXPECT_TRUE(out[0].vertical);
    CardItem column = doc.ItemTable[4];
    // As with a line across, the template's item with the filled text is measured on its own, and
    // the edge has to be exactly the same.
    column.Text = out[0].text;
    EXPECT_EQ(out[0].bottomEdge, MeasureBottomEdge(column, measuring));
    EXPECT_GT(out[0].bottomEdge, sheet.CellHeight);
    EXPECT_TRUE(
        StickingOutDescription(out[0], *r.data, sheet.CellWidth, sheet.CellHeight)
            .startsWith(QStringLiteral("2件目（3行目）[4]：下端%1mmが名刺の高さ%2mmを超えます")
                            .arg(out[0].bottomEdge, 0, 'f', 1)
                            .arg(sheet.CellHeight)));
}

// A sheet per person is, page by page, the card sheet of the filled card: the same calls with
// the same places, the printer's offset and scale correction included.
TEST_F(MergeTest, ASheetPerPersonIsTheCardSheetOfTheFilledCard) {
    const auto r = MergeTableReader::readBytes("氏名,会社,電話\nA,B,1\n山田花子,東亜商事,03\n",
                                               QStringLiteral("t.csv"));
    ASSERT_TRUE(r.data);
    const SheetLayout sheet = SheetLayoutOf(4);
    // The four values all differ, so shifts or scales swapped between the two axes, or left out on
    // one of the two ways to print, would change the recorded places.
    const PrinterOffset offset{1.5, -0.5, 101, 99};
    RecordingPrinter merged;
    // The range holds only the second row, so the merge has to give the one sheet that the filled
    // card gives below.
    ASSERT_TRUE(PrintMergedSheets(doc, *layout, *r.data, {MergeRun::PerPerson::Sheet, 1, 1}, sheet,
                                  offset, merged, prompter, PictureFinder(), measuring));
    CardDocument filled = doc;
    filled.ItemTable[1].Text = QStringLiteral("山田花子（東亜商事）");
    filled.ItemTable[2].Text = QStringLiteral("山田花子\n03");
    auto filledLayout = std::make_unique<CharLayout>();
    LayoutItems(filled, *filledLayout, measuring, prompter);
    RecordingPrinter card;
    ASSERT_TRUE(
        PrintCardSheet(filled, *filledLayout, sheet, offset, card, prompter, PictureFinder()));
    // This has to stop the test on a difference, because the loop below uses one index for both
    // lists.
    ASSERT_EQ(merged.surface.calls.size(), card.surface.calls.size());
    for (std::size_t i = 0; i < card.surface.calls.size(); ++i) {
        const RecordingSurface::Call& a = merged.surface.calls[i];
        const RecordingSurface::Call& b = card.surface.calls[i];
        EXPECT_EQ(a.op, b.op) << i;
        EXPECT_EQ(a.text, b.text) << i;
        EXPECT_DOUBLE_EQ(a.x1, b.x1) << i;
        EXPECT_DOUBLE_EQ(a.y1, b.y1) << i;
        EXPECT_DOUBLE_EQ(a.x2, b.x2) << i;
        EXPECT_DOUBLE_EQ(a.y2, b.y2) << i;
    }
}

TEST_F(MergeTest, RowsFillTheCellsInOrderOverAsManyPagesAsNeeded) {
    // Only the first item is left in use: the table below has no columns for the QR code, and one
    // text item per card lets the drawn texts be counted as cards.
    doc.ItemCount = 1;
    doc.ItemTable[1].Text = QStringLiteral("{氏名}");
    relayout();
    QByteArray bytes = "氏名\n";
    for (int i = 1; i <= 25; ++i) bytes += "R" + QByteArray::number(i) + "\n";
    const auto r = MergeTableReader::readBytes(bytes, QStringLiteral("t.csv"));
    ASSERT_TRUE(r.data);
    // Ten cells to a page: 25 rows need three pages, rows 3 to 13 are 11 cards and need two, and
    // two rows with a sheet each need two.
    const SheetLayout sheet = SheetLayoutOf(3);  // 2 x 5 cells
    const struct {
        const char* name;
        MergeRun run;
        int pages;
        QStringList names;  // the rows' names in drawing order
    } cases[] = {
        {"one cell per row", {MergeRun::PerPerson::Cell, 0, 24}, 3, {}},
        {"a range", {MergeRun::PerPerson::Cell, 3, 13}, 2, {}},
        {"a sheet per row", {MergeRun::PerPerson::Sheet, 4, 5}, 2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingPrinter printer;
        ASSERT_TRUE(PrintMergedSheets(doc, *layout, *r.data, c.run, sheet, {}, printer, prompter,
                                      PictureFinder(), measuring));
        EXPECT_EQ(MergePageCount(c.run, sheet), c.pages);
        EXPECT_EQ(printer.begun, 1);
        // The first page comes with the start of the job, so a new page is asked for only between
        // pages: twice for three pages.
        EXPECT_EQ(printer.newPages, c.pages - 1);
        EXPECT_EQ(printer.ended, 1);
        // The cards in the order they were drawn, with their cell corners.
        QStringList drawn;
        std::vector<QPointF> corners;
        QString current;
        // A text item can be drawn in several calls, so its parts are joined until the blank that
        // opens the next item. This turns the calls back into one name per card.
        for (const RecordingSurface::Call& call : printer.surface.of(RecordingSurface::Op::Text)) {
            if (call.text == QStringLiteral(" ")) {  // the blank before every text item
                if (!current.isEmpty()) drawn.append(current);
                current.clear();
                continue;
            }
            // The line sits at (5, 5) on the card, so taking 5 off both coordinates of its first
            // character gives the corner of the cell.
            if (current.isEmpty()) corners.push_back({call.x1 - 5, call.y1 - 5});
            current += call.text;
        }
        // No blank follows the last card, so it has to be added after the loop.
        if (!current.isEmpty()) drawn.append(current);
        QStringList expected;
        // With a sheet per person the same name fills all ten cells before the next row begins.
        const int perRow = c.run.perPerson == MergeRun::PerPerson::Sheet ? 10 : 1;
        for (int row = c.run.firstRow; row <= c.run.lastRow; ++row)
            for (int k = 0; k < perRow; ++k) expected.append(QStringLiteral("R%1").arg(row + 1));
        EXPECT_EQ(drawn, expected);
        // Every page begins again at the first cell.
        for (std::size_t i = 0; i < corners.size(); ++i) {
            // Cells are filled from left to right and then downwards: the eighth card of a page
            // has index 7 and sits in column 1, row 3, both counted from 0.
            const int cell = static_cast<int>(i % 10);
            EXPECT_EQ(corners[i],
                      QPointF(CellOriginX(sheet, cell % 2, {}), CellOriginY(sheet, cell / 2, {})))
                << i;
        }
        // Page by page (as the print preview draws them), the same cards in the same cells.
        const auto texts = [](const RecordingPrinter& p) {
            // Place and text are taken together, so a page drawn by itself has to put the right
            // card in the right cell.
            std::vector<std::tuple<QString, double, double>> all;
            for (const RecordingSurface::Call& call : p.surface.of(RecordingSurface::Op::Text))
                all.emplace_back(call.text, call.x1, call.y1);
            return all;
        };
        std::vector<std::tuple<QString, double, double>> pageByPage;
        for (int page = 0; page < c.pages; ++page) {
            RecordingPrinter one;
            // MergePageRun cuts out the part of the job that belongs to one page, which is then
            // printed as a job of its own. The pages put one after another must give the calls of
            // the whole job.
            ASSERT_TRUE(PrintMergedSheets(doc, *layout, *r.data, MergePageRun(c.run, sheet, page),
                                          sheet, {}, one, prompter, PictureFinder(), measuring));
            EXPECT_EQ(one.newPages, 0) << page;
            const auto drawnOnPage = texts(one);
            pageByPage.insert(pageByPage.end(), drawnOnPage.begin(), drawnOnPage.end());
        }
        EXPECT_EQ(pageByPage, texts(printer));
        // A page past the end, or before the first, gives a run without rows and not the nearest
        // page.
        EXPECT_EQ(MergePageRun(c.run, sheet, c.pages).rowCount(), 0);
        EXPECT_EQ(MergePageRun(c.run, sheet, -1).rowCount(), 0);
    }
    // No job may have put a question or a message to the user.
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('\n').toStdString();
}

// A serial number fills in as the card's number in the job; a column named as the field is that
// column, as before there were serial numbers.
TEST_F(MergeTest, ASerialNumberIsTheCardsNumberUnlessAColumnHasItsName) {
    // After the field's name come the start, the step and the number of digits. The QR code's
    // fields leave parts out: the start is then 1, the step 1, and there are no leading zeros.
    doc.ItemTable[1].Text = QStringLiteral("{氏名} No.{連番:1001:2:6}");
    doc.ItemTable[2].Text = QStringLiteral("{連番}|{連番:7}");
    relayout();
    const auto plain =
        MergeTableReader::readBytes("氏名,会社,電話\n山田,東亜,1\n", QStringLiteral("t.csv"));
    const auto numbered = MergeTableReader::readBytes("氏名,会社,電話,連番\n山田,東亜,1,A-7\n",
                                                      QStringLiteral("t.csv"));
    ASSERT_TRUE(plain.data && numbered.data);
    MergedCard card(doc, *layout, *plain.data, measuring);
    EXPECT_TRUE(card.numbered());
    // The second argument is the card's number in the job, counted from 0, so the first card shows
    // the start values themselves.
    card.fill(0, 0);
    EXPECT_EQ(card.document().ItemTable[1].Text, QStringLiteral("山田 No.001001"));
    EXPECT_EQ(card.document().ItemTable[2].Text, QStringLiteral("1|7"));
    // Twelve steps on: 1001 + 12 x 2 = 1025, padded to six digits, then 1 + 12 = 13 and 7 + 12 =
    // 19. The row is the same, so a change of number alone must refill the texts.
    card.fill(0, 12);
    EXPECT_EQ(card.document().ItemTable[1].Text, QStringLiteral("山田 No.001025"));
    EXPECT_EQ(card.document().ItemTable[2].Text, QStringLiteral("13|19"));
    // Laid out anew for the new number: the places of its 12 characters and its end.
    CardDocument filled = doc;
    filled.ItemTable[1].Text = QStringLiteral("山田 No.001025");
    auto expected = std::make_unique<CharLayout>();
    LayoutItems(filled, *expected, measuring, prompter);
    for (std::size_t k = 0; k <= 13; ++k)
        EXPECT_EQ(card.layout().CharOffset[1][k], expected->CharOffset[1][k]) << k;

    MergedCard column(doc, *layout, *numbered.data, measuring);
    // The column 連番 takes over only the field written exactly like that. "{連番:7}" is no column's
    // name, so it still counts and gives 19.
    column.fill(0, 12);
    EXPECT_EQ(column.document().ItemTable[2].Text, QStringLiteral("A-7|19"));
}

// In a vertical line with 縦中横, a serial number of two digits shares one square.
TEST_F(MergeTest, ASerialNumberInAColumnIsLaidOutAsTheColumnIs) {
    doc.ItemTable[1].Kind = Cell::integer(KindVerticalTateChuYoko);
    // Start 8, step 1, two digits: the second card has 9, written as "09". The leading zero makes
    // it a pair that shares a square.
    doc.ItemTable[1].Text = QStringLiteral("第{連番:8:1:2}号");
    relayout();
    const auto r =
        MergeTableReader::readBytes("氏名,会社,電話\n山田,東亜,1\n", QStringLiteral("t.csv"));
    ASSERT_TRUE(r.data);
    MergedCard card(doc, *layout, *r.data, measuring);
    card.fill(0, 1);
    EXPECT_EQ(card.document().ItemTable[1].Text, QStringLiteral("第09号"));
    // "09" in the second square, "号" in the third.
    const CharLayout::Row& offsets = card.layout().CharOffset[1];
    // Entries count characters from 1: 第 is 1, the two digits are 2 and 3, and 号 is 4. Equal
    // offsets for 2 and 3 mean one square, and the larger one at 4 shows that the column goes on
    // below it.
    EXPECT_EQ(offsets[2], offsets[3]);
    EXPECT_GT(offsets[4], offsets[3]);
}

// The list before printing fills each row as its last card, whose number has the most digits: a
// QR code that the fifth digit makes too full is listed only when the row's copies reach it.
TEST_F(MergeTest, TheListOfWhatSticksOutFollowsEachRowsCopiesAndNumbers) {
    doc.ItemTable[2].Text = QStringLiteral("{電話}{連番:9990}");
    relayout();
    // With a four-digit number the content is 2327 + 4 = 2331 bytes, which still fits as pure
    // ASCII. A fifth digit makes it 2332, one too many.
    const QByteArray phone(2327, '0');
    const auto r = MergeTableReader::readBytes(
        "氏名,会社,電話,枚数\n山田,東亜," + phone + ",10\n鈴木,北辰," + phone + ",1\n",
        QStringLiteral("t.csv"));
    ASSERT_TRUE(r.data);
    const SheetLayout sheet = SheetLayoutOf(3);
    MergeRun run(MergeRun::PerPerson::Cell, 0, 1);
    // Reads the copies per row from the column into the run and gives a message only on failure.
    // It has to come before the search, since the copies of the first row decide which number the
    // second one starts at.
    ASSERT_EQ(ReadMergeCopies(run, *r.data, QStringLiteral("枚数"), sheet), std::nullopt);
    // Cards 9990 ... 9999 for the first row, 10000 for the second.
    std::vector<StickingOutLine> out = FindStickingOutLines(
        doc, *layout, *r.data, run, sheet.CellWidth, sheet.CellHeight, measuring, &sheet);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].row, 1);
    EXPECT_EQ(out[0].excessBytes, 1);
    EXPECT_TRUE(out[0].text.endsWith(QStringLiteral("10000")));
    // A sheet per person: ten cards for each row, 9990 ... 9999 and 10000 ... 10009.
    run.perPerson = MergeRun::PerPerson::Sheet;
    // Ten copies and one copy both come to a single sheet of ten cells, so the first row still
    // ends at 9999 and fits, while the last card of the second row is now 10009.
    out = FindStickingOutLines(doc, *layout, *r.data, run, sheet.CellWidth, sheet.CellHeight,
                               measuring, &sheet);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(out[0].text.endsWith(QStringLiteral("10009")));
}

// A JAN code that carries a serial number is right for some cards of a row and wrong for
// others (its check digit): every card of the row is tried, the first that fails listed.
TEST_F(MergeTest, ABarcodeWithASerialNumberIsCheckedOnEveryCardOfItsRow) {
    // The kind goes from QR code to JAN code in the same slot, so the content must now be 13
    // digits with a matching check digit.
    doc.ItemTable[2].Kind = Cell::integer(KindJANCode);
    // The twelve digits in front need the check digit 5: 4 + 0 + 2 = 6, and 3 x (9 + 1 + 3) = 39,
    // together 45, which lacks 5 to the next ten. The cards of the row end in 1 to 5, so a look at
    // the last card alone would find nothing wrong.
    doc.ItemTable[2].Text = QStringLiteral("490123000000{連番}");  // only card 5 checks out
    relayout();
    const auto r = MergeTableReader::readBytes("氏名,会社,電話,枚数\n山田,東亜,03,5\n",
                                               QStringLiteral("t.csv"));
    ASSERT_TRUE(r.data);
    const SheetLayout sheet = SheetLayoutOf(3);
    MergeRun run(MergeRun::PerPerson::Cell, 0, 0);
    ASSERT_EQ(ReadMergeCopies(run, *r.data, QStringLiteral("枚数"), sheet), std::nullopt);
    const std::vector<StickingOutLine> out = FindStickingOutLines(
        doc, *layout, *r.data, run, sheet.CellWidth, sheet.CellHeight, measuring, &sheet);
    // Four of the five cards fail, but the row gets one entry, with the text of the first of them.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].slot, 2);
    EXPECT_FALSE(out[0].barcodeFault.isEmpty());
    EXPECT_EQ(out[0].text, QStringLiteral("4901230000001"));
}

// A printer that notes where each page's calls begin.
struct PagedPrinter : RecordingPrinter {
    // Starts with a single entry of 0, because the first page begins without a call to newPage.
    std::vector<std::size_t> pageStarts{0};
    bool newPage() override {
        // The position has to be noted before the base class acts, so that whatever is recorded
        // from here on counts for the new page.
        pageStarts.push_back(surface.calls.size());
        return RecordingPrinter::newPage();
    }
    // The text items of each page, in drawing order.
    std::vector<QStringList> pages() const {
        std::vector<QStringList> all;
        for (std::size_t p = 0; p < pageStarts.size(); ++p) {
            // A page ends where the next one starts, and the last one ends with the last recorded
            // call.
            const std::size_t end =
                p + 1 < pageStarts.size() ? pageStarts[p + 1] : surface.calls.size();
            QStringList items;
            for (std::size_t i = pageStarts[p]; i < end; ++i) {
                const RecordingSurface::Call& call = surface.calls[i];
                if (call.op != RecordingSurface::Op::Text) continue;
                if (call.text == QStringLiteral(" ")) {  // the blank before every text item
                    // The blank opens an empty item, and the calls after it are added to that
                    // item. Text that came before the first blank of a page would belong to no
                    // item and is passed over.
                    items.append(QString());
                    continue;
                }
                if (!items.isEmpty()) items.last() += call.text;
            }
            all.push_back(items);
        }
        return all;
    }
};

TEST_F(MergeTest, CopiesFromAColumnFillCellsOrSheetsNumberedAcrossThePages) {
    doc.ItemCount = 1;
    // Start 1, step 1, three digits: the number makes every card of the job different, so the
    // order and the page breaks can be read off the texts.
    doc.ItemTable[1].Text = QStringLiteral("{氏名}-{連番:1:1:3}");
    relayout();
    const auto r =
        MergeTableReader::readBytes("氏名,枚数\nA,3\nB,12\nC,1\n", QStringLiteral("t.csv"));
    ASSERT_TRUE(r.data);
    const SheetLayout sheet = SheetLayoutOf(3);  // 2 x 5 cells
    // "A1-3": the cards 1 to 3 of A, each in a cell.
    const auto cards = [](std::initializer_list<const char*> runs) {
        // The letter is the name and the rest the first and last number. "C16" has no dash, so the
        // missing second bound falls back to the first and gives the single card "C-016".
        QStringList all;
        for (const char* run : runs) {
            const QString text = QString::fromLatin1(run);
            const QStringList bounds = text.mid(1).split('-');
            for (int n = bounds[0].toInt(); n <= bounds.value(1, bounds[0]).toInt(); ++n)
                all.append(text.left(1) + QStringLiteral("-%1").arg(n, 3, 10, QLatin1Char('0')));
        }
        return all;
    };
    const struct {
        const char* name;
        MergeRun run;
        // With cells, 3 + 12 + 1 copies are 16 cards on two pages. With sheets, the copies are
        // rounded up to whole sheets: 3 become 10 cards, 12 become 20 and 1 becomes 10, and the
        // number runs on through the added ones. In the range that holds only B, counting starts
        // again at 1.
        std::vector<QStringList> pages;
    } cases[] = {
        {"a cell per person",
         {MergeRun::PerPerson::Cell, 0, 2},
         {cards({"A1-3", "B4-10"}), cards({"B11-15", "C16"})}},
        {"a sheet per person",
         {MergeRun::PerPerson::Sheet, 0, 2},
         {cards({"A1-10"}), cards({"B11-20"}), cards({"B21-30"}), cards({"C31-40"})}},
        {"a range", {MergeRun::PerPerson::Cell, 1, 1}, {cards({"B1-10"}), cards({"B11-12"})}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, because reading the copies changes the run and the cases are constant.
        MergeRun run = c.run;
        ASSERT_EQ(ReadMergeCopies(run, *r.data, QStringLiteral("枚数"), sheet), std::nullopt);
        PagedPrinter printer;
        ASSERT_TRUE(PrintMergedSheets(doc, *layout, *r.data, run, sheet, {}, printer, prompter,
                                      PictureFinder(), measuring));
        EXPECT_EQ(printer.pages(), c.pages);
        // Page by page, as the print preview draws them.
        for (int page = 0; page < static_cast<int>(c.pages.size()); ++page) {
            PagedPrinter one;
            // A page printed by itself must keep the numbers it has in the whole job: the second
            // page of the first case starts at B's card 11, in the middle of B's copies, and not
            // at 1.
            ASSERT_TRUE(PrintMergedSheets(doc, *layout, *r.data, MergePageRun(run, sheet, page),
                                          sheet, {}, one, prompter, PictureFinder(), measuring));
            EXPECT_EQ(one.pages(), std::vector<QStringList>{c.pages[page]}) << page;
        }
    }
    // As above, printing and the single pages must go through without a word to the user.
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('\n').toStdString();
}

}  // namespace
