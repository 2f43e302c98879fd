/*
 * Checks how a card becomes the bytes of a card file and comes back, first in memory and then
 * through files on disk. The memory tests build a document, write it with CardFileBytes, and read
 * bytes with ReadCardBytes or InsertCardBytes, comparing items, counts and messages. The later
 * tests run WriteCardFile, ReadCardFile and InsertReadCardFile in a temporary directory, where the
 * path comes from the document and the dialog state says whether the name was typed. A
 * ScriptedPrompter supplies answers queued beforehand and records what the user was told. A
 * refused or failed operation must leave the items and the old file as they were.
 */
#include "files/CardFileFormat.h"
#include "files/CardFileOperations.h"
#include "text/Cp932Codec.h"

#include "support/Fifo.h"
#include "support/GTestPrinters.h"
#include "support/ScriptedPrompter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <csignal>

namespace {

using Answer = Prompter::Answer;

// Returns the bytes of a file in the test data directory. A file that cannot be opened fails the
// test but still returns, with no bytes, so a comparison failure may follow from it.
QByteArray fixture(const char* name) {
    QFile f(QStringLiteral(TAVRIN_TEST_DATA "/") + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// The two-item card of the format's description, written as "noname.tvr" into C:\.
CardDocument exampleDocument() {
    CardDocument doc;
    // Slot 0 is no item of the card, yet it is written to the file like one. ItemCount 2 therefore
    // means slots 1 and 2, and three slots in the file.
    CardItem& s0 = doc.ItemTable[0];
    s0 = CardDocument::InitialItemDefaults();
    s0.Spacing = Cell::integer(1);
    CardItem& text = doc.ItemTable[1];
    // Both items start as copies of slot 0, so the lines that follow set what differs and the
    // rest, such as the spacing of 1, carries over.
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
    // Width() and Spacing are the same cell, number column 9, so this replaces the spacing copied
    // from slot 0.
    picture.Width() = Cell::integer(20);
    picture.Height = Cell::integer(15);
    picture.Text = QStringLiteral("C:\\Noname.BMP");
    doc.ItemCount = 2;
    doc.EditPointer = 2;
    // The directory and name are part of the written bytes: they stand in the description line, so
    // the comparison with the example file depends on them.
    doc.DataDir = QStringLiteral("C:\\");
    doc.DataFileName = QStringLiteral("noname.tvr");
    return doc;
}

// A card file with `slotCount` slotCount after the description line `description` (code page 932,
// CR LF); slot s is a text item at X = s with the text "item s", `numbers` cells per slot.
QByteArray cardFile(const QString& description, int slotCount, int numbers = 11,
                    const QString& header = QStringLiteral("\"タヴリン Data File\"")) {
    // A description that announces N items needs N + 1 slots here, because slot 0 is stored too.
    // Callers may pass counts that disagree in order to build broken files.
    QString t = header + "\r\n" + description + "\r\n";
    for (int s = 0; s < slotCount; ++s) {
        // The cells in order are kind, font size, X, Y, the four style flags, colour, spacing and
        // height. X carries the slot number, so a test can tell which slot an item came from.
        QStringList cells{"16",  "10", QString::number(s), "5", "0", "0", "0", "0", "255",
                          "0.5", "0"};
        // Columns are dropped from the right: with numbers = 9 the line ends at the colour 255,
        // and the spacing and height are absent.
        t += QStringList(cells.mid(0, numbers)).join(',') + "\r\n\"ＭＳ 明朝\"\r\n\"item " +
             QString::number(s) + "\"\r\n";
    }
    t += "-1,-1,-1,-1\r\n";
    return Cp932Codec::encode(t);
}

// Builds the description line. lastNumberColumn is the index of the last number, not how many
// there are: 10 goes with slots of eleven numbers, so a caller passes one more than it to
// cardFile.
QString describe(int count, int editPointer, int lastNumberColumn = 10) {
    return QStringLiteral("0,0,0,0,%1,1,\"/saved/dir/\",\"saved.tvr\",%2,%3")
        .arg(lastNumberColumn)
        .arg(count)
        .arg(editPointer);
}

// A document of `count` distinct items, with something unsaved.
CardDocument documentOf(int count) {
    CardDocument doc;
    doc.ResetAllItems();
    // The texts read "mine 1", "mine 2" and so on, while cardFile writes "item 1". That tells a
    // slot the reader left alone from one it filled.
    for (int i = 0; i < count; ++i) {
        doc.AppendItem();
        doc.ItemTable[static_cast<std::size_t>(doc.ItemCount)].Text =
            QStringLiteral("mine %1").arg(doc.ItemCount);
    }
    doc.Modified = 1;
    return doc;
}

TEST(CardFileFormat, WritesTheExampleFileByteForByte) {
    // This pins the literal bytes. The tests that write and read back would not notice a change
    // made to the writer and the reader alike.
    EXPECT_EQ(CardFileBytes(exampleDocument()), fixture("example.tvr"));
}

// A portrait card differs from the landscape file only in the first reserved field, which the
// older program neither tests nor keeps: it reads the same items and shows them landscape.
TEST(CardFileFormat, APortraitCardIsMarkedInTheFirstReservedFieldAndReadsBackPortrait) {
    CardDocument portrait = exampleDocument();
    portrait.Portrait = true;
    QByteArray expected = fixture("example.tvr");
    const QByteArray landscapeLine = "0,0,0,0,10,1,";
    // replace changes every occurrence, so the line must be found exactly once for the expected
    // bytes to differ in that one place.
    ASSERT_EQ(expected.count(landscapeLine), 1);
    expected.replace(landscapeLine, "1,0,0,0,10,1,");
    const QByteArray written = CardFileBytes(portrait);
    EXPECT_EQ(written, expected);

    struct Case {
        const char* name;
        QByteArray bytes;
        bool readingPortrait;  // the card the file is read into
        // Chooses InsertCardBytes instead of ReadCardBytes: a read takes the orientation from the
        // file, an insertion leaves the card's own.
        bool insert;
        bool portraitAfter;
    };
    const Case cases[] = {
        {"PortraitIntoLandscape", written, false, false, true},
        {"LandscapeIntoPortrait", fixture("example.tvr"), true, false, false},
        // The older program may leave anything in the field: only the mark makes a portrait card.
        {"OtherValueIsLandscape", cardFile(QStringLiteral("2,0,0,0,10,1,\"\",\"a.tvr\",1,1"), 2),
         true, false, false},
        // Inserted items take the orientation of the card they join.
        {"InsertPortraitIntoLandscape", written, false, true, false},
        {"InsertLandscapeIntoPortrait", fixture("example.tvr"), true, true, true},
    };
    for (const Case& c : cases) {
        // The starting card gets its orientation from the case, so a read that never set the flag
        // would fail the first two cases.
        CardDocument doc = documentOf(1);
        doc.Portrait = c.readingPortrait;
        FileDialogState dialog;
        ScriptedPrompter prompter;
        const bool done = c.insert ? InsertCardBytes(c.bytes, doc, dialog, prompter)
                                   : ReadCardBytes(c.bytes, doc, dialog, prompter);
        ASSERT_TRUE(done) << c.name;
        EXPECT_TRUE(prompter.messages().empty()) << c.name;
        EXPECT_EQ(doc.Portrait, c.portraitAfter) << c.name;
    }

    // The items of the portrait file are those of the landscape one, and written again the two
    // still differ in the mark alone.
    CardDocument read = documentOf(5);
    // The dialog state and the prompter serve both reads that follow; neither read is expected to
    // ask anything.
    FileDialogState dialog;
    ScriptedPrompter prompter;
    ASSERT_TRUE(ReadCardBytes(written, read, dialog, prompter));
    // Both files are read into equal starting documents. Slots above the file's two items keep
    // their old contents, and the comparison of the tables covers those too.
    CardDocument landscape = documentOf(5);
    ASSERT_TRUE(ReadCardBytes(fixture("example.tvr"), landscape, dialog, prompter));
    EXPECT_EQ(read.ItemTable, landscape.ItemTable);
    // Neither read changes the document's own directory and name, so these are equal on both sides
    // and the orientation mark is the one difference to replace.
    QByteArray again = CardFileBytes(landscape);
    again.replace(landscapeLine, "1,0,0,0,10,1,");
    EXPECT_EQ(CardFileBytes(read), again);
}

TEST(CardFileFormat, ReadsTheExampleFileWithFlagsAsNumbers) {
    // The card starts with more items than the file has, so the read must also lower the count,
    // from 5 to 2.
    CardDocument doc = documentOf(5);
    FileDialogState dialog;
    ScriptedPrompter prompter;
    ASSERT_TRUE(ReadCardBytes(fixture("example.tvr"), doc, dialog, prompter));
    EXPECT_TRUE(prompter.messages().empty());

    // The expected items are the ones the file was written from, with the flags changed to the
    // numbers a read gives.
    CardDocument expected = exampleDocument();
    CardItem& text = expected.ItemTable[1];
    text.FontBold = Cell::integer(1);  // #TRUE# reads as 1, not as the font dialog's -1
    text.FontItalic = text.FontUnderline = text.FontStrikethru = Cell::integer(0);
    for (int s = 0; s <= 2; ++s)
        EXPECT_EQ(doc.ItemTable[static_cast<std::size_t>(s)],
                  expected.ItemTable[static_cast<std::size_t>(s)])
            << "slot " << s;
    EXPECT_EQ(doc.ItemCount, 2);
    EXPECT_EQ(doc.EditPointer, 2);
    // The document started with unsaved changes; a successful read clears them.
    EXPECT_EQ(doc.Modified, 0);
    // The directory and name recorded in the file go to the dialog state.
    EXPECT_EQ(dialog.SelFileDir, QStringLiteral("C:\\"));
    EXPECT_EQ(dialog.SelFileName, QStringLiteral("noname.tvr"));
    // Slots above the new count keep what they held.
    EXPECT_EQ(doc.ItemTable[3].Text, QStringLiteral("mine 3"));
}

TEST(CardFileFormat, ReadsBackWhatItWroteWithTheReadersTypes) {
    CardDocument doc = documentOf(2);
    CardItem& a = doc.ItemTable[1];
    // These cells have the types that the program's own editing leaves behind. The file keeps only
    // their digits, so the reader chooses a type again from what the number looks like.
    a.X = Cell::single(33.7f);              // a mouse click
    a.Spacing = Cell::real(0.2);            // the spacing picker
    a.Color = Cell::longInteger(16777215);  // white
    a.FontItalic = Cell::boolean(true);     // the font dialog
    a.Y = Cell::real(-0.5);
    // The text mixes half-width kana, circled and Roman numerals and two kinds of tilde, which
    // must survive code page 932. The comma must not end the quoted field, and the backslash of a
    // text line is stored as it is.
    a.Text = QStringLiteral("〒123-45  東京都　千代田区 ①Ⅱ ﾀｳﾞﾘﾝ \\ ~ ～ ,comma");
    CardItem& b = doc.ItemTable[2];
    b.Spacing = Cell();  // column 9 after a nine-column file
    // A value this small needs either an exponent or several zeros when written, and must still
    // come back as the same number.
    b.Height = Cell::real(1e-5);
    doc.EditPointer = 1;

    const QByteArray bytes = CardFileBytes(doc);
    CardDocument back;
    FileDialogState dialog;
    ScriptedPrompter prompter;
    ASSERT_TRUE(ReadCardBytes(bytes, back, dialog, prompter));
    EXPECT_EQ(back.ItemCount, 2);
    EXPECT_EQ(back.EditPointer, 1);
    CardItem expected = a;
    // The single 33.7f is not exactly 33.7, but it is written with its short digits "33.7", and
    // the reader turns those into the real 33.7.
    expected.X = Cell::real(33.7);
    expected.FontItalic = Cell::integer(1);
    EXPECT_EQ(back.ItemTable[1], expected);
    EXPECT_EQ(back.ItemTable[2].Spacing, Cell::integer(0));  // an empty field reads as 0
    EXPECT_EQ(back.ItemTable[2].Height, Cell::real(1e-5));
    EXPECT_EQ(back.ItemTable[0], doc.ItemTable[0]);
    // From then on write and read are a fixed point.
    back.DataDir = doc.DataDir;
    back.DataFileName = doc.DataFileName;
    // The first round may change types, as from single to real or from boolean to number. The
    // second has nothing left to change, so its bytes must be equal.
    const QByteArray again = CardFileBytes(back);
    CardDocument third;
    ASSERT_TRUE(ReadCardBytes(again, third, dialog, prompter));
    EXPECT_EQ(CardFileBytes(third), again);
}

// A QR code item keeps the file's three lines per slot: its kind number in column 0, its side in
// column 9, its content as the text line; it reads back as the same item.
TEST(CardFileFormat, QRCodeItemIsThreeLinesAndReadsBackTheSame) {
    CardDocument doc = documentOf(2);
    CardItem& qr = doc.ItemTable[2];
    qr.Kind = Cell::integer(KindQRCode);
    qr.FontSize = Cell::integer(0);
    qr.X = Cell::single(60.5f);
    qr.Y = Cell::integer(30);
    // The colour is written in decimal: hexadecimal 804020 is 8405024, the number in the expected
    // line below.
    qr.Color = Cell::longInteger(0x00804020);
    qr.Width() = Cell::integer(15);
    qr.Height = Cell::integer(0);
    qr.Text = QStringLiteral("https://example.jp/山田?a=1,b=2");

    const QByteArray bytes = CardFileBytes(doc);
    // The expected text starts with the line end of the slot before and runs through the end line,
    // so it also proves that nothing stands between this item and the end of the file.
    EXPECT_TRUE(bytes.contains(Cp932Codec::encode(
        QStringLiteral("\r\n48,0,60.5,30,0,0,0,0,8405024,15,0\r\n\"ＭＳ 明朝\"\r\n"
                       "\"https://example.jp/山田?a=1,b=2\"\r\n-1,-1,-1,-1\r\n"))))
        << bytes.toStdString();

    CardDocument back;
    FileDialogState dialog;
    ScriptedPrompter prompter;
    ASSERT_TRUE(ReadCardBytes(bytes, back, dialog, prompter));
    CardItem expected = qr;
    // 60.5 is exact in single precision, so the value stays the same and what the reader changes
    // is the type.
    expected.X = Cell::real(60.5);  // a click's single precision reads back as a real
    EXPECT_EQ(back.ItemTable[2], expected);
    EXPECT_TRUE(back.ItemTable[2].isQRCode());
    EXPECT_EQ(back.ItemTable[1], doc.ItemTable[1]);
}

// Barcodes keep the three lines per slot under kinds 80 and 81, their module width in column 9;
// a Code 128's double quote and backslash are stored escaped, as a QR code's are. Both read back
// as the same items.
TEST(CardFileFormat, BarcodesAreThreeLinesAndReadBackTheSame) {
    CardDocument doc = documentOf(3);
    CardItem& jan = doc.ItemTable[2];
    jan.Kind = Cell::integer(KindJANCode);
    jan.FontSize = Cell::integer(0);
    jan.X = Cell::integer(50);
    jan.Y = Cell::integer(25);
    jan.Color = Cell::integer(0);
    // The module width is not exact in binary, which is why column 9 gets a comparison of its own
    // further down.
    jan.Width() = Cell::single(0.264f);
    jan.Height = Cell::integer(0);
    jan.Text = QStringLiteral("490123456789");
    CardItem& code = doc.ItemTable[3];
    // The second barcode starts as a copy of the first, so the zeros for font size and height and
    // the X of 50 hold for it as well.
    code = jan;
    code.Kind = Cell::integer(KindCode128);
    code.Y = Cell::integer(5);
    code.Width() = Cell::integer(0);
    // The content is the five characters A, backslash, quote, 1, quote. In the file the backslash
    // is doubled and a quote becomes a backslash and q, so no bare quote ends the field early.
    code.Text = QStringLiteral("A\\\"1\"");

    const QByteArray bytes = CardFileBytes(doc);
    EXPECT_TRUE(bytes.contains(Cp932Codec::encode(
        QStringLiteral("\r\n80,0,50,25,0,0,0,0,0,0.264,0\r\n\"ＭＳ 明朝\"\r\n\"490123456789\"\r\n"
                       "81,0,50,5,0,0,0,0,0,0,0\r\n\"ＭＳ 明朝\"\r\n\"A\\\\\\q1\\q\"\r\n"))))
        << bytes.toStdString();

    CardDocument back;
    FileDialogState dialog;
    ScriptedPrompter prompter;
    ASSERT_TRUE(ReadCardBytes(bytes, back, dialog, prompter));
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('\n').toStdString();
    EXPECT_TRUE(back.ItemTable[2].isJANCode());
    EXPECT_TRUE(back.ItemTable[3].isCode128());
    EXPECT_EQ(back.ItemTable[2].Text, jan.Text);
    EXPECT_EQ(back.ItemTable[3].Text, code.Text);
    // The file holds "0.264", which reads back as the double nearest to it and not as the widened
    // single. Both sides are therefore compared in single precision.
    EXPECT_FLOAT_EQ(static_cast<float>(back.ItemTable[2].Width().value()), 0.264f);
    for (int column = 0; column < CardItem::kNumberColumns; ++column) {
        // Column 9 is left out because its two values differ beyond single precision, as checked
        // above for the first barcode.
        if (column == 9) continue;
        EXPECT_EQ(back.ItemTable[2].number(column).value(), jan.number(column).value()) << column;
        EXPECT_EQ(back.ItemTable[3].number(column).value(), code.number(column).value()) << column;
    }
    EXPECT_EQ(back.ItemTable[1], doc.ItemTable[1]);
    // Quotes in a text line would stop the card from being written. Those in a Code 128 do not,
    // since they are escaped.
    EXPECT_FALSE(FindUnstorableText(doc).has_value());
}

// Vertical lines, with and without tate-chu-yoko, keep the three lines per slot of a text item
// under their own kind numbers and read back as the same items, in the same order.
TEST(CardFileFormat, VerticalLinesAreThreeLinesAndReadBackTheSame) {
    CardDocument doc = documentOf(3);
    CardItem& name = doc.ItemTable[2];
    // The two items differ in kind, 64 and 65, and those numbers are what keeps them apart after a
    // read.
    name.Kind = Cell::integer(KindVertical);
    name.FontSize = Cell::integer(20);
    name.X = Cell::integer(70);
    name.Y = Cell::single(5.5f);
    name.FontUnderline = Cell::integer(1);
    name.Spacing = Cell::real(0.5);
    name.Text = QStringLiteral("山田　花子");
    CardItem& address = doc.ItemTable[3];
    address.Kind = Cell::integer(KindVerticalTateChuYoko);
    address.X = Cell::integer(60);
    address.Text = QStringLiteral("千代田区1丁目23番地、「ビル」");

    const QByteArray bytes = CardFileBytes(doc);
    // The expected text stops right after the 65 of the next slot. That shows the order of the two
    // items without repeating the second one's default numbers.
    EXPECT_TRUE(bytes.contains(
        Cp932Codec::encode(QStringLiteral("\r\n64,20,70,5.5,0,0,1,0,0,0.5,0\r\n\"ＭＳ 明朝\"\r\n"
                                          "\"山田　花子\"\r\n65,"))))
        << bytes.toStdString();
    EXPECT_TRUE(bytes.contains(Cp932Codec::encode(
        QStringLiteral("\"千代田区1丁目23番地、「ビル」\"\r\n-1,-1,-1,-1\r\n"))));

    CardDocument back;
    FileDialogState dialog;
    ScriptedPrompter prompter;
    ASSERT_TRUE(ReadCardBytes(bytes, back, dialog, prompter));
    CardItem expected = name;
    expected.Y = Cell::real(5.5);  // a click's single precision reads back as a real
    EXPECT_EQ(back.ItemTable[2], expected);
    // This item has no cell of a type the reader would change, so it is compared as it stands.
    EXPECT_EQ(back.ItemTable[3], address);
    // Kind 64 is vertical without tate-chu-yoko, so the two questions must get different answers
    // for it.
    EXPECT_TRUE(back.ItemTable[2].isVertical() && !back.ItemTable[2].isTateChuYoko());
    EXPECT_TRUE(back.ItemTable[3].isTateChuYoko());
}

// A condensed line keeps its ratio in column 10 of its own three lines, so a program that does
// not know condensing reads the line (and draws it at full width); a line set back to 100 % is
// stored as one that never was condensed.
TEST(CardFileFormat, ACondensedLineKeepsItsRatioInColumnTenOfItsThreeLines) {
    CardDocument doc = documentOf(2);
    // Taken before the line is condensed; it serves to compare the number of lines, and the whole
    // file once the ratio is back at 100.
    const QByteArray plain = CardFileBytes(doc);
    CardItem& name = doc.ItemTable[1];
    name.Height = CardItem::widthPercentCell(85);
    const QByteArray bytes = CardFileBytes(doc);
    EXPECT_TRUE(bytes.contains(Cp932Codec::encode(
        QStringLiteral("\r\n16,10,0,0,0,0,0,0,0,0.2,85\r\n\"ＭＳ 明朝\"\r\n\"mine 1\"\r\n16,"))))
        << bytes.toStdString();
    // Condensing fills a column that is there anyway, so the number of lines cannot change.
    EXPECT_EQ(bytes.count("\r\n"), plain.count("\r\n"));

    CardDocument back;
    FileDialogState dialog;
    ScriptedPrompter prompter;
    ASSERT_TRUE(ReadCardBytes(bytes, back, dialog, prompter));
    EXPECT_TRUE(prompter.messages().empty());
    EXPECT_EQ(back.ItemTable[1], name);
    EXPECT_DOUBLE_EQ(back.ItemTable[1].widthRatio(), 0.85);
    // The neighbouring line was not condensed, so the ratio must not spread beyond its own slot.
    EXPECT_DOUBLE_EQ(back.ItemTable[2].widthRatio(), 1.0);

    name.Height = CardItem::widthPercentCell(100);
    EXPECT_EQ(CardFileBytes(doc), plain);
}

// What column 10 of a line read from a file means as a width ratio.
TEST(CardFileFormat, ColumnTenOfALineReadsAsItsWidthRatio) {
    struct Case {
        const char* kind;
        const char* column10;
        double ratio;
    };
    // Column 10 is a percentage, so 72.5 becomes 0.725. Zero, an empty field, -20 and 150 mean
    // full width, whereas the small positive 3 is raised to a tenth instead of being ignored.
    const Case cases[] = {
        {"16", "0", 1.0},      {"16", "", 1.0},    {"16", "100", 1.0},
        {"16", "150", 1.0},    {"16", "-20", 1.0}, {"16", "80", 0.8},
        {"16", "72.5", 0.725}, {"16", "3", 0.1},  // held at the narrowest a line is drawn
        {"64", "80", 1.0},                        // a column is never condensed
        {"32", "80", 1.0},                        // a picture's height, not a ratio
    };
    for (const Case& c : cases) {
        // The file is spelled out because cardFile cannot leave column 10 empty. Slot 0 has a
        // plain 0 there, and slot 1 takes the kind and the column from the case.
        const QString text = QStringLiteral(
                                 "\"タヴリン Data File\"\r\n0,0,0,0,10,1,\"\",\"a.tvr\",1,1\r\n"
                                 "16,10,0,0,0,0,0,0,0,0.2,0\r\n\"ＭＳ 明朝\"\r\n\"\"\r\n"
                                 "%1,10,5,5,0,0,0,0,0,0.2,%2\r\n\"ＭＳ 明朝\"\r\n\"名前\"\r\n"
                                 "-1,-1,-1,-1\r\n")
                                 .arg(QLatin1String(c.kind), QLatin1String(c.column10));
        CardDocument doc;
        FileDialogState dialog;
        ScriptedPrompter prompter;
        ASSERT_TRUE(ReadCardBytes(Cp932Codec::encode(text), doc, dialog, prompter)) << c.column10;
        EXPECT_DOUBLE_EQ(doc.ItemTable[1].widthRatio(), c.ratio)
            << "kind " << c.kind << " column 10 " << c.column10;
    }
}

// A QR code's content holds what a line of the file cannot: line breaks (a vCard), double quotes,
// characters outside code page 932. It is stored escaped, on one line, and reads back as it
// was; a text line with the same characters is still refused.
TEST(CardFileFormat, QRCodeContentIsEscapedOnItsLineAndReadsBackAsItWas) {
    // The pairs show the escapes: a carriage return is stored as backslash r, a line feed as
    // backslash n, a quote as backslash q, and a character the code page lacks as its hexadecimal
    // code, so the yen sign becomes a5 in braces. A backslash already in the content is doubled,
    // so that content which merely looks like an escape is not read as one.
    const struct {
        QString content;
        QString stored;  // the text line between its quotes
    } cases[] = {
        {QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:山田\r\nEND:VCARD\r\n"),
         QStringLiteral("BEGIN:VCARD\\r\\nVERSION:3.0\\r\\nFN:山田\\r\\nEND:VCARD\\r\\n")},
        {QStringLiteral("say \"hi\"\n"), QStringLiteral("say \\qhi\\q\\n")},
        {QStringLiteral("ADR:;;1\\n2;\\;x\\"), QStringLiteral("ADR:;;1\\\\n2;\\\\;x\\\\")},
        {QStringLiteral("𠮷野家 😀 ¥"), QStringLiteral("\\u{20bb7}野家 \\u{1f600} \\u{a5}")},
        {QStringLiteral("\\u{zz} \\x"), QStringLiteral("\\\\u{zz} \\\\x")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content.toStdString());
        CardDocument doc = documentOf(2);
        CardItem& qr = doc.ItemTable[2];
        qr.Kind = Cell::integer(KindQRCode);
        qr.Text = c.content;
        EXPECT_FALSE(FindUnstorableText(doc));
        // FindUnstorableText comes first because CardFileBytes is called here without the refusal
        // that WriteCardFile makes.
        const QByteArray bytes = CardFileBytes(doc);
        EXPECT_TRUE(bytes.contains(Cp932Codec::encode(QStringLiteral("\r\n\"") + c.stored +
                                                      QStringLiteral("\"\r\n-1,-1,-1,-1\r\n"))))
            << bytes.toStdString();
        CardDocument back;
        FileDialogState dialog;
        ScriptedPrompter prompter;
        ASSERT_TRUE(ReadCardBytes(bytes, back, dialog, prompter));
        EXPECT_EQ(back.ItemTable[2].Text, c.content);
        EXPECT_TRUE(prompter.texts().isEmpty());
    }
    CardDocument doc = documentOf(2);
    doc.ItemTable[2].Text = QStringLiteral("a\nb");
    // The result is an optional, so it must be known to hold something before Why is read.
    ASSERT_TRUE(FindUnstorableText(doc));
    EXPECT_EQ(FindUnstorableText(doc)->Why, UnstorableText::Reason::LineBreak);
}

TEST(CardFileFormat, EmptyCardIsHeaderDescriptionSlotZeroAndEndLine) {
    CardDocument doc = documentOf(0);
    // Both are quoted fields of the description line and so appear in the expected text.
    doc.DataDir = QStringLiteral("/cards/");
    doc.DataFileName = QStringLiteral("empty.tvr");
    const QString text = Cp932Codec::decode(CardFileBytes(doc));
    EXPECT_EQ(text, QStringLiteral("\"タヴリン Data File\"\r\n"
                                   "0,0,0,0,10,1,\"/cards/\",\"empty.tvr\",0,0\r\n"
                                   "16,10,0,0,0,0,0,0,0,0.2,0\r\n\"ＭＳ 明朝\"\r\n\"\"\r\n"
                                   "-1,-1,-1,-1\r\n"));
}

TEST(CardFileFormat, OlderColumnCountsFillTheMissingColumns) {
    // The loop value is the index of the last number column, so 8 stands for slots of nine numbers
    // and 9 for slots of ten.
    for (int last : {8, 9}) {
        CardDocument doc;
        FileDialogState dialog;
        ScriptedPrompter prompter;
        ASSERT_TRUE(
            ReadCardBytes(cardFile(describe(1, 1, last), 2, last + 1), doc, dialog, prompter));
        const CardItem& item = doc.ItemTable[1];
        EXPECT_EQ(item.Color, Cell::integer(255)) << last;
        // With nine numbers the spacing is missing and becomes an empty cell, not 0. With ten it
        // is read as 0.5. A missing height becomes 0 in both cases.
        EXPECT_EQ(item.Spacing, last == 8 ? Cell() : Cell::real(0.5)) << last;
        EXPECT_EQ(item.Height, Cell::integer(0)) << last;
        EXPECT_EQ(item.Text, QStringLiteral("item 1"));
        if (last == 8) {
            doc.DataDir = "/";
            const QString written = Cp932Codec::decode(CardFileBytes(doc));
            // The writer puts out eleven columns whatever the file it came from had, and the empty
            // cell shows as nothing between two commas: "255,,0".
            EXPECT_TRUE(written.contains("\r\n16,10,1,5,0,0,0,0,255,,0\r\n"))
                << written.toStdString();
        }
    }
}

TEST(CardFileFormat, HeaderNoticeAndEmptyFile) {
    struct Case {
        const char* name;
        QByteArray bytes;
        // The texts expected from the prompter, in order. A strange header alone does not refuse
        // the file, so a refused one has two messages, the second about the description.
        QStringList messages;
        bool read;
    };
    const QString describe1 = describe(1, 1);
    // A header of 64 characters is shown whole and a longer one is cut to 64 with an ellipsis. The
    // 60,000 characters have no line end, so they are used up as the header and no description is
    // left to read.
    const Case cases[] = {
        {"OlderHeader", cardFile(describe1, 2, 11, "\"ベルノ Data File\""), {}, true},
        {"ForeignHeaderIsReportedAndRead",
         cardFile(describe1, 2, 11, "\"Other File\""),
         {"ヘッダに異常が見つかりました (Other File)"},
         true},
        {"HeaderOf64CharactersIsShownWhole",
         cardFile(describe1, 2, 11, "\"" + QByteArray(64, 'h') + "\""),
         {"ヘッダに異常が見つかりました (" + QString(64, 'h') + ")"},
         true},
        {"LongerHeaderIsCutWithAnEllipsis",
         QByteArray(60'000, 'x'),
         {"ヘッダに異常が見つかりました (" + QString(64, 'x') + "…)", "データが不正です！"},
         false},
        {"EmptyFile",
         QByteArray(),
         {"ヘッダに異常が見つかりました ()", "データが不正です！"},
         false},
        {"BinaryJunk",
         QByteArray("\x00\xff\x81\x22\x0d\x89", 6),
         // The quote after a broken lead byte stays a character of the bare header field.
         {QString("ヘッダに異常が見つかりました (") + QChar(0) + QChar(0xFFFD) + QChar(0xFFFD) +
              "\")",
          "データが不正です！"},
         false},
    };
    for (const Case& c : cases) {
        CardDocument doc = documentOf(3);
        const CardDocument before = doc;
        FileDialogState dialog;
        ScriptedPrompter prompter;
        EXPECT_EQ(ReadCardBytes(c.bytes, doc, dialog, prompter), c.read) << c.name;
        EXPECT_EQ(prompter.texts(), c.messages) << c.name;
        // For a refused file the whole table must be untouched, including the slots above the
        // count.
        if (!c.read) {
            EXPECT_EQ(doc.ItemTable, before.ItemTable) << c.name;
        }
    }
}

// Every refusal of a read leaves the document as it was.
TEST(CardFileFormat, ReadChecksTheDescriptionBeforeTouchingTheDocument) {
    struct Case {
        const char* name;
        QString description;
        // Slots written to the file, one more than the announced items where the file is meant to
        // be sound, because of slot 0.
        int slotCount;
        const char* message;  // nullptr: read
    };
    // A hundred items is the most a card takes, the edit pointer may equal the count, and the last
    // column must be 8, 9 or 10. Where both the count and the pointer are wrong, as with 101 and
    // 102, the message is about the size, so the order of the checks shows.
    const Case cases[] = {
        {"HundredItems", describe(100, 100), 101, nullptr},
        {"HundredAndOne", describe(101, 1), 102, "データが大きすぎます"},
        {"PointerAtCount", describe(3, 3), 4, nullptr},
        {"PointerAboveCount", describe(3, 4), 4, "編集ポインタが異常です"},
        {"SizeCheckedBeforePointer", describe(101, 102), 102, "データが大きすぎます"},
        {"SevenColumns", describe(3, 1, 7), 4, "データが不正です！"},
        {"ElevenColumns", describe(3, 1, 11), 4, "データが不正です！"},
        {"NegativeCount", describe(-2, -3), 0, "データが不正です！"},
        {"NegativePointer", describe(3, -1), 4, "データが不正です！"},
        {"FractionalCount", "0,0,0,0,10,1,\"d\",\"n\",2.5,1", 4, "データが不正です！"},
        {"FractionalColumns", "0,0,0,0,9.5,1,\"d\",\"n\",2,1", 4, "データが不正です！"},
        {"CountIsText", "0,0,0,0,10,1,\"d\",\"n\",abc,0", 4, "データが不正です！"},
        {"DescriptionEndsEarly", "0,0,0,0,10,1,\"d\",\"n\",2", 0, "データが不正です！"},
    };
    for (const Case& c : cases) {
        CardDocument doc = documentOf(4);
        // A full copy taken before the read, to compare the items, the count and the pointer with
        // after a refusal.
        const CardDocument before = doc;
        FileDialogState dialog;
        ScriptedPrompter prompter;
        const bool read =
            ReadCardBytes(cardFile(c.description, c.slotCount), doc, dialog, prompter);
        EXPECT_EQ(read, c.message == nullptr) << c.name;
        if (c.message) {
            EXPECT_EQ(prompter.texts(), QStringList({c.message})) << c.name;
            EXPECT_EQ(doc.ItemTable, before.ItemTable) << c.name;
            EXPECT_EQ(doc.ItemCount, before.ItemCount) << c.name;
            EXPECT_EQ(doc.EditPointer, before.EditPointer) << c.name;
            EXPECT_EQ(doc.Modified, 1) << c.name;
        } else {
            EXPECT_TRUE(prompter.messages().empty()) << c.name;
            // The last slot must hold the text of its own number. A reader that lost its place by
            // one field would put something else there.
            EXPECT_EQ(doc.ItemTable[static_cast<std::size_t>(doc.ItemCount)].Text,
                      QStringLiteral("item %1").arg(doc.ItemCount))
                << c.name;
        }
        // The document must be consistent after a refusal as well as after a read.
        EXPECT_TRUE(doc.invariantHolds()) << c.name;
    }
}

TEST(CardFileFormat, AFileThatEndsEarlyRepeatsTheLastValue) {
    // Slot 1 breaks off after its X; its strings and slot 2 are missing.
    QByteArray bytes = Cp932Codec::encode(
        u"\"タヴリン Data File\"\r\n0,0,0,0,10,1,\"d\",\"n\",2,2\r\n"
        u"16,10,0,0,0,0,0,0,0,1,0\r\n\"f0\"\r\n\"t0\"\r\n16,12,7.5");
    CardDocument doc = documentOf(3);
    FileDialogState dialog;
    ScriptedPrompter prompter;
    ASSERT_TRUE(ReadCardBytes(bytes, doc, dialog, prompter));
    EXPECT_TRUE(prompter.messages().empty());
    // The count comes from the description, although the file breaks off in slot 1.
    EXPECT_EQ(doc.ItemCount, 2);
    const CardItem& one = doc.ItemTable[1];
    EXPECT_EQ(one.FontSize, Cell::integer(12));
    EXPECT_EQ(one.X, Cell::real(7.5));
    // The last number read, 7.5, fills the rest of slot 1 from Y to the height, and then the
    // numbers of slot 2, whose kind therefore becomes 7.5 below.
    EXPECT_EQ(one.Height, Cell::real(7.5));
    EXPECT_EQ(one.Text, QStringLiteral("mine 1"));  // a text cell keeps what it held
    EXPECT_EQ(doc.ItemTable[2].Kind, Cell::real(7.5));
    EXPECT_EQ(doc.ItemTable[2].Text, QStringLiteral("mine 2"));
}

TEST(CardFileFormat, WordsAndOddCellsAreConverted) {
    QByteArray bytes = Cp932Codec::encode(
        u"\"タヴリン Data File\"\r\n0,0,0,0,10,1,\"d\",\"n\",1,1\r\n"
        u"16,10,0,0,0,0,0,0,0,1,0\r\n\"f0\"\r\n\"t0\"\r\n"
        u"16,\"12\",,0,True,\"False\",#FALSE#,\"True\",oops,.25,0\r\n\"f1\"\r\n\"t1\"\r\n"
        u"garbage after the last slot");
    CardDocument doc;
    FileDialogState dialog;
    ScriptedPrompter prompter;
    // A cell that is no number does not refuse the file here, unlike a count that is no number in
    // the description. What follows the last slot is not looked at.
    ASSERT_TRUE(ReadCardBytes(bytes, doc, dialog, prompter));
    // The fields of slot 1 line up with the columns: a quoted 12 is still a number, the empty X
    // reads as 0, and True and False count as 1 and 0 with or without quotes or number signs.
    const CardItem& i = doc.ItemTable[1];
    EXPECT_EQ(i.FontSize, Cell::integer(12));
    EXPECT_EQ(i.X, Cell::integer(0));
    EXPECT_EQ(i.FontBold, Cell::integer(1));
    EXPECT_EQ(i.FontItalic, Cell::integer(0));
    EXPECT_EQ(i.FontUnderline, Cell::integer(0));
    EXPECT_EQ(i.FontStrikethru, Cell::integer(1));
    EXPECT_EQ(i.Color, Cell());  // "oops" is no number: an empty cell, and the user is told
    EXPECT_EQ(i.Spacing, Cell::real(0.25));
    EXPECT_EQ(i.Text, QStringLiteral("t1"));
    // There is one message for the card, and it names the slot with the unreadable value.
    EXPECT_EQ(prompter.texts(),
              QStringList({"数値として読めない値を空の値として読み込みました。\r[1]"}));
}

TEST(CardFileFormat, InsertAppendsAfterTheLastItem) {
    struct Case {
        const char* name;
        int current;
        int inserted;
        const char* message;
    };
    // The limit applies to the sum: 70 + 30 is exactly 100 and fits, while 71 + 30 is refused as a
    // whole, with no part of the file appended.
    const Case cases[] = {
        {"ThirtyIntoSeventy", 70, 30, nullptr},
        {"ThirtyIntoSeventyOne", 71, 30, "データが大きすぎます"},
        {"NothingIntoThree", 3, 0, nullptr},
        {"NegativeCount", 3, -1, "データが不正です！"},
    };
    for (const Case& c : cases) {
        CardDocument doc = documentOf(c.current);
        doc.Modified = 0;
        // The pointer starts at the first item and the card as saved, so that a change to either
        // can be seen afterwards.
        doc.EditPointer = 1;
        const CardDocument before = doc;
        FileDialogState dialog;
        ScriptedPrompter prompter;
        // The file's EditPointer is not used, not even checked.
        const QByteArray bytes = cardFile(describe(c.inserted, 99), std::max(c.inserted + 1, 1));
        const bool done = InsertCardBytes(bytes, doc, dialog, prompter);
        EXPECT_EQ(done, c.message == nullptr) << c.name;
        if (c.message) {
            // A refused insertion may not even mark the card as modified or move the pointer.
            EXPECT_EQ(prompter.texts(), QStringList({c.message})) << c.name;
            EXPECT_EQ(doc.ItemTable, before.ItemTable) << c.name;
            EXPECT_EQ(doc.ItemCount, c.current) << c.name;
            EXPECT_EQ(doc.EditPointer, 1) << c.name;
            EXPECT_EQ(doc.Modified, 0) << c.name;
            continue;
        }
        EXPECT_EQ(doc.ItemCount, c.current + c.inserted) << c.name;
        // The pointer ends on the last item. With nothing inserted into three items it still moves
        // from 1 to 3, and the card counts as modified.
        EXPECT_EQ(doc.EditPointer, doc.ItemCount) << c.name;
        EXPECT_EQ(doc.Modified, 1) << c.name;
        EXPECT_EQ(doc.ItemTable[0], before.ItemTable[0]) << c.name;  // the file's slot 0 is skipped
        for (int s = 1; s <= c.current; ++s)
            EXPECT_EQ(doc.ItemTable[static_cast<std::size_t>(s)],
                      before.ItemTable[static_cast<std::size_t>(s)]);
        for (int k = 1; k <= c.inserted; ++k) {
            // Item k of the file lands k slots after the card's old last item: with 70 items
            // there, the file's first goes to slot 71.
            const CardItem& item = doc.ItemTable[static_cast<std::size_t>(c.current + k)];
            EXPECT_EQ(item.Text, QStringLiteral("item %1").arg(k)) << c.name;
            EXPECT_EQ(item.X, Cell::integer(static_cast<std::int16_t>(k))) << c.name;
        }
        EXPECT_EQ(dialog.SelFileDir, QStringLiteral("/saved/dir/"));
    }
}

// Gives a test an empty directory of its own, the example card with a path in that directory and
// with unsaved changes, a dialog state and a prompter. Googletest makes a new object for each
// test, so answers and messages do not carry over from one test to the next; within a test,
// clear() separates the steps.
class CardFileOperations : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_doc = exampleDocument();
        // The slash at the end is needed, since the directory and the file name are joined without
        // adding one.
        m_doc.DataDir = m_dir.path() + "/";
        m_doc.DataFileName = "card.tvr";
        m_doc.Modified = 1;
    }
    QString path() const { return m_doc.DataDir + m_doc.DataFileName; }
    // Replaces the card file's contents. The file is closed when f goes out of scope, so the bytes
    // are there for whatever opens it next.
    void put(const QByteArray& bytes) {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray contents() const {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }

    // The directory and what the test left in it are removed when this object is destroyed.
    QTemporaryDir m_dir;
    CardDocument m_doc;
    FileDialogState m_dialog;
    ScriptedPrompter m_prompter;
};

// The question expected before an existing file is overwritten, shared by the tests below.
const QString kOverwrite =
    QStringLiteral("同名のファイルが存在します。\r上書きしてもいいのですか？");

TEST_F(CardFileOperations, WriteAsksOnlyWhereTheSpecialCasesSay) {
    // A typed new name: no question.
    m_dialog.NameEdited = true;
    // Nothing has this name yet in the fresh directory, so the typed name can be written without
    // asking.
    ASSERT_TRUE(WriteCardFile(m_doc, m_dialog, m_prompter));
    EXPECT_TRUE(m_prompter.messages().empty());
    EXPECT_EQ(m_doc.Modified, 0);
    // Kept for the next step, where a declined write must leave exactly these bytes.
    QByteArray expected = CardFileBytes(m_doc);
    EXPECT_EQ(contents(), expected);

    // A typed name that exists: asked, declined, nothing changes.
    m_doc.Modified = 1;
    m_doc.ItemTable[1].Text = "changed";
    // The answer has to be queued before the call that asks for it.
    m_prompter.answer(Answer::No);
    EXPECT_FALSE(WriteCardFile(m_doc, m_dialog, m_prompter));
    ASSERT_EQ(m_prompter.messages().size(), 1u);
    const auto& q = m_prompter.messages()[0];
    EXPECT_TRUE(q.question);
    EXPECT_EQ(q.text, kOverwrite);
    EXPECT_EQ(q.title, QStringLiteral("書き込み"));
    EXPECT_EQ(q.preselected, Answer::Yes);
    EXPECT_EQ(contents(), expected);
    EXPECT_EQ(m_doc.Modified, 1);

    // A picked name whose file has gone meanwhile still asks.
    m_prompter.clear();
    // With a name that was not typed the question comes whether or not the file exists. Here it
    // does not, and Yes creates it.
    m_dialog.NameEdited = false;
    m_doc.DataFileName = "gone.tvr";
    m_prompter.answer(Answer::Yes);
    EXPECT_TRUE(WriteCardFile(m_doc, m_dialog, m_prompter));
    EXPECT_EQ(m_prompter.texts(), QStringList({kOverwrite}));
    EXPECT_EQ(contents(), CardFileBytes(m_doc));
}

TEST_F(CardFileOperations, WriteRefusesTextsTheFileCannotCarry) {
    struct Case {
        // The slot to spoil; 0 is among the cases because slot 0 is stored and so must be storable
        // too.
        int slot;
        bool fontName;
        QString value;
        QString message;
    };
    // The message names the slot, the cell at fault and the reason. A character outside the BMP is
    // reported once with its full code, U+1F600, not as two surrogates.
    const Case cases[] = {
        {1, false, "say \"hi\"", "[1] のテキストに二重引用符 (\") があるため、書き込めません。"},
        {2, true, "Font\r\nName", "[2] のフォント名に改行があるため、書き込めません。"},
        {0, false, "Jürgen", "[0] のテキストの文字「ü」(U+00FC) はファイルに書き込めません。"},
        {1, false, QString::fromUtf16(u"x\U0001F600"),
         QString::fromUtf16(
             u"[1] のテキストの文字「\U0001F600」(U+1F600) はファイルに書き込めません。")},
    };
    // With a file already in place, the cases also show that a refused text leaves it alone.
    put("old contents");
    for (const Case& c : cases) {
        // A fresh copy for each case, so that the bad text of the one before cannot be reported
        // again.
        CardDocument doc = m_doc;
        CardItem& item = doc.ItemTable[static_cast<std::size_t>(c.slot)];
        (c.fontName ? item.FontName : item.Text) = c.value;
        m_prompter.clear();
        EXPECT_FALSE(WriteCardFile(doc, m_dialog, m_prompter));
        EXPECT_EQ(m_prompter.texts(), QStringList({c.message}));  // refused before any question
        EXPECT_EQ(contents(), QByteArray("old contents"));
        EXPECT_EQ(doc.Modified, 1);
    }
    // Slots above the count are not part of the card.
    m_doc.ItemTable[3].Text = "\"";
    m_prompter.clear();
    m_prompter.answer(Answer::Yes);
    // The quote in slot 3 is beyond the card's two items, so the write goes through.
    EXPECT_TRUE(WriteCardFile(m_doc, m_dialog, m_prompter));
}

TEST_F(CardFileOperations, WriteFailures) {
    m_doc.DataFileName.clear();
    EXPECT_FALSE(WriteCardFile(m_doc, m_dialog, m_prompter));
    EXPECT_EQ(m_prompter.texts(), QStringList({"ファイル名を入力してください。"}));

    // For a typed name the overwrite question depends on the file being there, so with the
    // directory missing the failure to open is the one message.
    m_dialog.NameEdited = true;
    m_prompter.clear();
    m_doc.DataDir = m_dir.path() + "/missing/";
    m_doc.DataFileName = "card.tvr";
    EXPECT_FALSE(WriteCardFile(m_doc, m_dialog, m_prompter));
    // The message ends in 76 when the directory is missing and, further down, in 75 when the name
    // belongs to a directory.
    EXPECT_EQ(m_prompter.texts(), QStringList({"ファイルが開けません 1  76"}));
    EXPECT_EQ(m_doc.Modified, 1);

    m_prompter.clear();
    m_doc.DataDir = m_dir.path() + "/";
    m_doc.DataFileName = "folder";
    // A directory has the wanted name, yet no overwrite question is expected: just the failure to
    // open.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder"));
    EXPECT_FALSE(WriteCardFile(m_doc, m_dialog, m_prompter));
    EXPECT_EQ(m_prompter.texts(), QStringList({"ファイルが開けません 1  75"}));
}

TEST_F(CardFileOperations, AFailedWriteKeepsTheOldFile) {
    put("old contents");
    // Files may grow to 64 bytes only: the write fails after the file was opened, as on a full
    // disk.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Exceeding the limit raises SIGXFSZ, which ends the process by default. Ignored, it makes the
    // write return an error instead, so this must come before the limit is lowered.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit goes down. The hard one stays, which allows the process to raise the
    // soft one again afterwards.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    m_prompter.answer(Answer::Yes);
    const bool written = WriteCardFile(m_doc, m_dialog, m_prompter);
    // The limit and the handler are restored before anything is checked, so that a failing check,
    // or a later test, can write files as usual.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(
        m_prompter.texts(),
        QStringList({kOverwrite,
                     "ファイルに書き込めませんでした。\r元のファイルはそのまま残っています。"}));
    EXPECT_EQ(contents(), QByteArray("old contents"));
    EXPECT_EQ(m_doc.Modified, 1);
    // No second file may be left beside the old one after the failure.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList({"card.tvr"}));
}

TEST_F(CardFileOperations, ReadGuardsAndMessagesInOrder) {
    put(fixture("example.tvr"));
    const CardDocument before = m_doc;
    // An edited name is refused first, although the file exists and the card has unsaved changes;
    // the question about losing them must not come up.
    m_dialog.NameEdited = true;
    EXPECT_FALSE(ReadCardFile(m_doc, m_dialog, m_prompter));
    EXPECT_FALSE(InsertReadCardFile(m_doc, m_dialog, m_prompter));
    m_dialog.NameEdited = false;
    m_doc.DataFileName.clear();
    EXPECT_FALSE(ReadCardFile(m_doc, m_dialog, m_prompter));
    EXPECT_FALSE(InsertReadCardFile(m_doc, m_dialog, m_prompter));
    // Four calls give four messages: the edited name twice, then the missing name twice, from
    // reading and inserting in turn.
    EXPECT_EQ(m_prompter.texts(),
              QStringList({"ファイル名が編集されています", "ファイル名が編集されています",
                           "ファイルが選択されていません", "ファイルが選択されていません"}));

    m_prompter.clear();
    m_doc.DataFileName = "card.tvr";
    // After No there is a second message that advises saving first, and nothing is read.
    m_prompter.answer(Answer::No);
    EXPECT_FALSE(ReadCardFile(m_doc, m_dialog, m_prompter));
    ASSERT_EQ(m_prompter.messages().size(), 2u);
    EXPECT_EQ(m_prompter.messages()[0].text,
              QStringLiteral("現在編集中のデータが失われますがいいですか？"));
    EXPECT_EQ(m_prompter.messages()[0].title, QStringLiteral("読み込み"));
    // The preselected answer is the one that keeps the unsaved card.
    EXPECT_EQ(m_prompter.messages()[0].preselected, Answer::No);
    EXPECT_EQ(m_prompter.messages()[1].text,
              QStringLiteral("ファイルに保存した後に読み込んでください。"));
    EXPECT_EQ(m_doc.ItemTable, before.ItemTable);

    m_prompter.clear();
    m_doc.DataFileName = "absent.tvr";
    m_prompter.answer(Answer::Yes);
    EXPECT_FALSE(ReadCardFile(m_doc, m_dialog, m_prompter));
    // The question comes before the file is looked for, so the user is asked about losing the data
    // even though there is no file to read.
    EXPECT_EQ(m_prompter.texts(), QStringList({"現在編集中のデータが失われますがいいですか？",
                                               "ファイル名が不正です"}));
}

TEST_F(CardFileOperations, AFifoCannotBeReadAndNothingWaitsOnIt) {
    // Opening a FIFO to read normally waits until someone opens it to write. Here nobody does, so
    // a plain open would hang.
    const Fifo fifo(path());
    ASSERT_TRUE(fifo.made());
    // Without unsaved changes the read goes straight to the file, and no answer needs to be
    // queued.
    m_doc.Modified = 0;
    // Two things are checked: inside, that the read is refused, and outside, that it did not wait
    // on the FIFO.
    EXPECT_FALSE(fifo.blocksOn([&] { EXPECT_FALSE(ReadCardFile(m_doc, m_dialog, m_prompter)); }));
    EXPECT_FALSE(
        fifo.blocksOn([&] { EXPECT_FALSE(InsertReadCardFile(m_doc, m_dialog, m_prompter)); }));
    // Three messages come from two calls, because the insertion announces its path before it looks
    // at the file.
    EXPECT_EQ(m_prompter.texts(),
              QStringList({"ファイル名が不正です", "挿入読込:" + path(), "ファイル名が不正です"}));
}

TEST_F(CardFileOperations, ReadKeepsTheChosenNameNotTheRecordedOne) {
    CardDocument other = documentOf(4);
    // The file now records a place other than the one it is stored in, so the two can be told
    // apart after the read.
    other.DataDir = "/elsewhere/";
    other.DataFileName = "recorded.tvr";
    put(CardFileBytes(other));
    m_doc.Modified = 0;
    ASSERT_TRUE(ReadCardFile(m_doc, m_dialog, m_prompter));
    EXPECT_TRUE(m_prompter.messages().empty());
    EXPECT_EQ(m_doc.ItemCount, 4);
    EXPECT_EQ(m_doc.ItemTable[4].Text, QStringLiteral("mine 4"));
    // The document keeps the path the user chose, so a later write goes back to the same file. The
    // recorded path reaches the dialog state alone.
    EXPECT_EQ(m_doc.DataDir, m_dir.path() + "/");
    EXPECT_EQ(m_doc.DataFileName, QStringLiteral("card.tvr"));
    EXPECT_EQ(m_dialog.SelFileDir, QStringLiteral("/elsewhere/"));
    EXPECT_EQ(m_dialog.SelFileName, QStringLiteral("recorded.tvr"));
}

TEST_F(CardFileOperations, InsertReadNamesTheFileFirst) {
    put(fixture("example.tvr"));
    // Cleared so that the 1 checked below is known to come from the insertion.
    m_doc.Modified = 0;
    ASSERT_TRUE(InsertReadCardFile(m_doc, m_dialog, m_prompter));
    EXPECT_EQ(m_prompter.texts(), QStringList({"挿入読込:" + path()}));
    // Two items were there and two are added. The file's slot 0 is passed over, so its items stand
    // in slots 3 and 4.
    EXPECT_EQ(m_doc.ItemCount, 4);
    EXPECT_EQ(m_doc.EditPointer, 4);
    EXPECT_EQ(m_doc.Modified, 1);
    EXPECT_EQ(m_doc.ItemTable[3].Text, QStringLiteral("ベルノ"));
    EXPECT_EQ(m_doc.ItemTable[4].Text, QStringLiteral("C:\\Noname.BMP"));

    m_prompter.clear();
    m_doc.DataFileName = "absent.tvr";
    EXPECT_FALSE(InsertReadCardFile(m_doc, m_dialog, m_prompter));
    // The path is announced even when the file turns out not to exist.
    EXPECT_EQ(m_prompter.texts(), QStringList({"挿入読込:" + path(), "ファイル名が不正です"}));
}

}  // namespace
