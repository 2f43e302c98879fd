// The address book reader: one row per contact, the columns named after the properties, the
// readings as phones and address books write them, in each version and encoding.
#include "document/VCard.h"
#include "files/MergeTableReader.h"
#include "files/WorkbookReader.h"
#include "text/Cp932Codec.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Contact = std::map<QString, QString>;

// The values of row `r` that are not empty, by column.
Contact contact(const MergeData& data, int r) {
    Contact c;
    // Leaving out the empty values keeps the expected lists short without weakening them: a value
    // in a column that a test does not list still makes the maps differ.
    for (qsizetype k = 0; k < data.Columns.size(); ++k)
        if (!data.Rows[static_cast<std::size_t>(r)][k].isEmpty())
            c[data.Columns[k]] = data.Rows[static_cast<std::size_t>(r)][k];
    return c;
}

// Builds the counterpart of contact() from UTF-8 literals. The map sorts its keys, so the order in
// which a test lists the columns has no effect on the comparison.
Contact expect(std::initializer_list<std::pair<const char*, const char*>> values) {
    Contact c;
    for (const auto& [k, v] : values) c[QString::fromUtf8(k)] = QString::fromUtf8(v);
    return c;
}

// Every byte of `text` in code page 932 as "=XX".
QByteArray quotedSjis(const char* text) {
    QByteArray out;
    // The cast to unsigned matters for bytes from 0x80 up, which would come out negative where
    // char is signed. Padding gives two digits to small values. A semicolon becomes "=3B", and
    // "ソ", the bytes 0x83 and 0x5C, becomes "=83=5C".
    for (const char b : Cp932Codec::encode(QString::fromUtf8(text)))
        out +=
            "=" +
            QByteArray::number(static_cast<unsigned char>(b), 16).toUpper().rightJustified(2, '0');
    return out;
}

// Reads from memory, so no file is needed. The name is still part of the result, as the error
// messages quote it; the refusal test relies on the default "book.vcf".
MergeTableReader::Result read(const QByteArray& bytes, const char* name = "book.vcf") {
    return MergeTableReader::readBytes(bytes, QString::fromUtf8(name));
}

}  // namespace

// vCard 2.1 as Japanese phones write it: Shift_JIS, quoted-printable with soft line breaks, and
// the reading of the name in SOUND;X-IRMC-N (half-width kana, in the file's own encoding).
TEST(VCardReader, ReadsVersion21InShiftJisAndQuotedPrintable) {
    // Encoded beforehand so that it can be cut in two below. At three characters a byte, left(30)
    // takes exactly ten bytes, and the soft line break falls between two escapes and not inside
    // one.
    const QByteArray address = quotedSjis(";;丸の内1-1-1;千代田区;東京都;100-0005;日本");
    // One contact mixes the ways of writing a value: quoted-printable for the name, raw Shift_JIS
    // bytes for its reading, plain ASCII for the numbers. The photo, with its base64 running over
    // two lines, must be passed over without its second line being taken for a property.
    const QByteArray file =
        "BEGIN:VCARD\r\nVERSION:2.1\r\n"
        "N;CHARSET=SHIFT_JIS;ENCODING=QUOTED-PRINTABLE:" +
        quotedSjis("山田;太郎;;;") + "\r\n" +
        "SOUND;X-IRMC-N;CHARSET=SHIFT_JIS:" + Cp932Codec::encode(u"ﾔﾏﾀﾞ;ﾀﾛｳ;;;") + "\r\n" +
        "TEL;WORK;VOICE:03-1234-5678\r\nTEL;CELL:090-1111-2222\r\nTEL;WORK;FAX:03-1234-5679\r\n"
        "EMAIL;INTERNET;PREF:taro@example.jp\r\n"
        "ADR;WORK;CHARSET=SHIFT_JIS;ENCODING=QUOTED-PRINTABLE:" +
        address.left(30) + "=\r\n" + address.mid(30) + "\r\n" +
        "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=SHIFT_JIS:" + quotedSjis("一行目") + "=0D=0A" +
        quotedSjis("ソ表") + "\r\n" +
        "PHOTO;ENCODING=BASE64;TYPE=JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD\r\n"
        "AAAAAAAAAAAAAAAAAAAAAAAAAAAA\r\n\r\n"
        "END:VCARD\r\n";
    const MergeTableReader::Result r = read(file);
    ASSERT_TRUE(r.data) << r.error.toStdString();
    // The columns are the full fixed set, whatever the contact holds, which is why the values are
    // compared through contact() and its skipping of empty ones.
    EXPECT_EQ(r.data->Columns, VCardColumns());
    ASSERT_EQ(r.data->rowCount(), 1);
    // The address parts stand in the file as street, city, prefecture, but ADR joins them in
    // Japanese order, prefecture first and without the postcode or country. The first number also
    // fills the plain TEL, and the fax number goes to TEL:FAX although it is marked WORK too. The
    // encoded CR and LF in the note become one line feed.
    EXPECT_EQ(contact(*r.data, 0), expect({{"FN", "山田 太郎"},
                                           {"FN:よみ", "ﾔﾏﾀﾞ ﾀﾛｳ"},
                                           {"N:姓", "山田"},
                                           {"N:名", "太郎"},
                                           {"N:姓:よみ", "ﾔﾏﾀﾞ"},
                                           {"N:名:よみ", "ﾀﾛｳ"},
                                           {"TEL", "03-1234-5678"},
                                           {"TEL:WORK", "03-1234-5678"},
                                           {"TEL:CELL", "090-1111-2222"},
                                           {"TEL:FAX", "03-1234-5679"},
                                           {"EMAIL", "taro@example.jp"},
                                           {"ADR", "東京都千代田区丸の内1-1-1"},
                                           {"ADR:郵便番号", "100-0005"},
                                           {"ADR:都道府県", "東京都"},
                                           {"ADR:市区町村", "千代田区"},
                                           {"ADR:番地", "丸の内1-1-1"},
                                           {"ADR:国", "日本"},
                                           {"NOTE", "一行目\nソ表"}}));
    // Counts from 1 and gives the line of the contact's BEGIN:VCARD.
    EXPECT_EQ(r.data->RowLines, std::vector<int>{1});

    // Without CHARSET= the file's bytes tell: Shift_JIS here, backslashes in its characters
    // ("ソ" ends in the byte of a backslash) no escapes.
    const QByteArray plain =
        "BEGIN:VCARD\r\nVERSION:2.1\r\nN:" + Cp932Codec::encode(u"曽根;ソ表;;;") +
        "\r\nFN:" + Cp932Codec::encode(u"曽根 ソ表") + "\r\nEND:VCARD\r\n";
    const MergeTableReader::Result s = read(plain);
    ASSERT_TRUE(s.data) << s.error.toStdString();
    // Nothing in the file names its encoding, so this checks the guess itself, and the values
    // below check that it was used.
    EXPECT_EQ(s.encoding, MergeTableReader::Encoding::Cp932);
    EXPECT_EQ(contact(*s.data, 0),
              expect({{"FN", "曽根 ソ表"}, {"N:姓", "曽根"}, {"N:名", "ソ表"}}));
}

// vCard 3.0 in UTF-8 with folded lines (one folded inside a character), escapes, the
// reading of the whole name in SORT-STRING, and a contact as phones write it, its readings in
// X-PHONETIC-*, without FN.
TEST(VCardReader, ReadsVersion30InUtf8WithFoldedLines) {
    // Kept as bytes because the fold below is placed by bytes. Each of these characters takes
    // three in UTF-8, so left(7) ends after two characters and the first byte of the third. The
    // lines must be joined before they are decoded, or that character is lost.
    const QByteArray org = QStringLiteral("株式会社サンプル").toUtf8();
    // The doubled backslashes are single ones in the file: the note holds an escaped line break,
    // comma, semicolon and backslash, and none of them ends a line or splits the value. The second
    // contact has no FN, and its numbers carry the group prefixes item1 and item2.
    const QByteArray file =
        "BEGIN:VCARD\nVERSION:3.0\nFN:佐藤 花子\nN:佐藤;花子;;;\nSORT-STRING:さとう はなこ\n"
        "ORG:" +
        org.left(7) + "\n " + org.mid(7) +
        ";営業部;第一課\n"
        "TITLE:課長\nTEL;TYPE=WORK,VOICE:03-0000-0000\nTEL;TYPE=HOME:03-0000-0001\n"
        "EMAIL;TYPE=INTERNET,WORK:hanako@example.jp\n"
        "ADR;TYPE=WORK:;サンプルビル5階;丸の内1-1-1;千代田区;東京都;100-0005;\n"
        "NOTE:一行目\\n二行目\\, 続き\\; 終わり\\\\\nURL:https://example.jp/\nEND:VCARD\n"
        "\n"
        "BEGIN:VCARD\nVERSION:3.0\nN:伊藤;次郎;;;\nX-PHONETIC-LAST-NAME:いとう\n"
        "X-PHONETIC-FIRST-NAME:じろう\nitem1.TEL;type=CELL;type=pref:080-0000-0000\n"
        "item2.TEL;type=CELL:080-9999-9999\nEND:VCARD\n";
    // The name ends in .txt, and the contacts are read all the same.
    const MergeTableReader::Result r = read(file, "contacts.txt");
    ASSERT_TRUE(r.data) << r.error.toStdString();
    ASSERT_EQ(r.data->rowCount(), 2);
    // SORT-STRING gives one reading for the whole name, which is divided at the space to fill the
    // readings of the family and given names. The two units after the company in ORG are joined
    // with a space into one department, and the building follows the street in ADR.
    EXPECT_EQ(contact(*r.data, 0), expect({{"FN", "佐藤 花子"},
                                           {"FN:よみ", "さとう はなこ"},
                                           {"N:姓", "佐藤"},
                                           {"N:名", "花子"},
                                           {"N:姓:よみ", "さとう"},
                                           {"N:名:よみ", "はなこ"},
                                           {"ORG", "株式会社サンプル"},
                                           {"ORG:部署", "営業部 第一課"},
                                           {"TITLE", "課長"},
                                           {"TEL", "03-0000-0000"},
                                           {"TEL:WORK", "03-0000-0000"},
                                           {"TEL:HOME", "03-0000-0001"},
                                           {"EMAIL", "hanako@example.jp"},
                                           {"EMAIL:WORK", "hanako@example.jp"},
                                           {"ADR", "東京都千代田区丸の内1-1-1 サンプルビル5階"},
                                           {"ADR:郵便番号", "100-0005"},
                                           {"ADR:都道府県", "東京都"},
                                           {"ADR:市区町村", "千代田区"},
                                           {"ADR:番地", "丸の内1-1-1"},
                                           {"ADR:建物", "サンプルビル5階"},
                                           {"NOTE", "一行目\n二行目, 続き; 終わり\\"},
                                           {"URL", "https://example.jp/"}}));
    // Here FN and its reading are put together from the family and given names, with a space
    // between. Of the two mobile numbers the first, marked pref, is kept in TEL and TEL:CELL; the
    // other has no column left and does not appear.
    EXPECT_EQ(contact(*r.data, 1), expect({{"FN", "伊藤 次郎"},
                                           {"FN:よみ", "いとう じろう"},
                                           {"N:姓", "伊藤"},
                                           {"N:名", "次郎"},
                                           {"N:姓:よみ", "いとう"},
                                           {"N:名:よみ", "じろう"},
                                           {"TEL", "080-0000-0000"},
                                           {"TEL:CELL", "080-0000-0000"}}));
    // Lines are counted as they stand in the file: the folded ORG counts as two, and with the
    // empty line between the contacts the second one begins at 17.
    EXPECT_EQ(r.data->RowLines, (std::vector<int>{1, 17}));
}

// vCard 4.0: the readings in SORT-AS, numbers as tel: addresses, the preferred one first.
TEST(VCardReader, ReadsVersion40WithSortAs) {
    // The quotes matter: the comma in "cell,voice" parts two types, and the one in the SORT-AS of
    // the name parts the family reading from the given one.
    const QByteArray file =
        "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:高橋 一郎\r\n"
        "N;SORT-AS=\"たかはし,いちろう\":高橋;一郎;;;\r\n"
        "ORG;SORT-AS=\"さんぷるしょうじ\":サンプル商事\r\n"
        "TEL;VALUE=uri;TYPE=work:tel:+81-3-0000-0000\r\n"
        "TEL;VALUE=uri;TYPE=\"cell,voice\";PREF=1:tel:+81-90-0000-0000\r\n"
        "EMAIL;TYPE=home:ichiro@example.jp\r\nEND:VCARD\r\n";
    const MergeTableReader::Result r = read(file);
    ASSERT_TRUE(r.data) << r.error.toStdString();
    ASSERT_EQ(r.data->rowCount(), 1);
    // PREF=1 puts the mobile number in TEL although the work number comes first in the file. The
    // tel: in front of the numbers is gone, and the reading of FN is joined from the two halves of
    // SORT-AS.
    EXPECT_EQ(contact(*r.data, 0), expect({{"FN", "高橋 一郎"},
                                           {"FN:よみ", "たかはし いちろう"},
                                           {"N:姓", "高橋"},
                                           {"N:名", "一郎"},
                                           {"N:姓:よみ", "たかはし"},
                                           {"N:名:よみ", "いちろう"},
                                           {"ORG", "サンプル商事"},
                                           {"ORG:よみ", "さんぷるしょうじ"},
                                           {"TEL", "+81-90-0000-0000"},
                                           {"TEL:WORK", "+81-3-0000-0000"},
                                           {"TEL:CELL", "+81-90-0000-0000"},
                                           {"EMAIL", "ichiro@example.jp"},
                                           {"EMAIL:HOME", "ichiro@example.jp"}}));
}

// The vCard a card's QR code carries reads back into the fields it was made from.
TEST(VCardReader, ReadsTheVCardOfACardsQRCode) {
    // Only the fields that are compared below are set. The name and its reading have a space
    // between family and given name, which the split reading further down depends on.
    VCard card;
    card.name = QStringLiteral("山田 花子");
    card.reading = QStringLiteral("やまだ はなこ");
    card.company = QStringLiteral("山田商事");
    card.department = QStringLiteral("総務部");
    card.title = QStringLiteral("部長");
    card.telephone = QStringLiteral("03-1111-2222");
    card.email = QStringLiteral("hanako@example.jp");
    card.web = QStringLiteral("https://example.jp/");
    // The vCard is taken from card.text() and not typed out here, so a change to what the code
    // carries that the reader cannot follow fails this test.
    const MergeTableReader::Result r = read(card.text().toUtf8());
    ASSERT_TRUE(r.data) << r.error.toStdString();
    const Contact c = contact(*r.data, 0);
    // at() throws when the column is missing, so a field that got lost fails the test instead of
    // comparing as an empty text.
    EXPECT_EQ(c.at(QStringLiteral("FN")), card.name);
    EXPECT_EQ(c.at(QStringLiteral("FN:よみ")), card.reading);
    // The card has a single reading for the whole name; the family part has to be found again from
    // it.
    EXPECT_EQ(c.at(QStringLiteral("N:姓:よみ")), QStringLiteral("やまだ"));
    EXPECT_EQ(c.at(QStringLiteral("ORG")), card.company);
    EXPECT_EQ(c.at(QStringLiteral("ORG:部署")), card.department);
    EXPECT_EQ(c.at(QStringLiteral("TITLE")), card.title);
    EXPECT_EQ(c.at(QStringLiteral("TEL")), card.telephone);
    EXPECT_EQ(c.at(QStringLiteral("EMAIL")), card.email);
    EXPECT_EQ(c.at(QStringLiteral("URL")), card.web);
}

// A file with a fault gives no data at all, only one message: what is wrong, then after a carriage
// return the file name and, where there is one, the line and the property. The texts are compared
// in full, so a change of wording has to be made here too.
TEST(VCardReader, RefusesWhatItCannotReadAndSaysWhere) {
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* error;
    } cases[] = {
        {"no contact", "FN:山田\n",
         "差し込みデータに連絡先がありません（BEGIN:VCARD の行がありません）。\rbook.vcf"},
        {"no end", "BEGIN:VCARD\nVERSION:3.0\nFN:山田\n",
         "差し込みデータの連絡先に END:VCARD がありません。\rbook.vcf：1行目"},
        {"an end without a beginning", "\nEND:VCARD\n",
         "差し込みデータの END:VCARD の前に BEGIN:VCARD がありません。\rbook.vcf：2行目"},
        {"a character set it does not know", "BEGIN:VCARD\nFN;CHARSET=KOI8-R:abc\nEND:VCARD\n",
         "差し込みデータの連絡先の文字コード「KOI8-R」は読めません（UTF-8かShift_"
         "JISにしてください）。"
         "\rbook.vcf：2行目「FN」"},
        {"bytes that are not what the character set says",
         "BEGIN:VCARD\nVERSION:2.1\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=82=A0\nEND:VCARD\n",
         "差し込みデータに読めない文字があります（UTF-8でもシフトJISでもありません）。\rbook."
         "vcf：3行目「N」"},
        {"a line without a colon", "BEGIN:VCARD\nVERSION:3.0\nFN 山田\nEND:VCARD\n",
         "差し込みデータの連絡先に読めない行があります（「:」がありません）。\rbook.vcf：3行目"},
        {"a value too long", "BEGIN:VCARD\nNOTE:" + QByteArray(40000, 'x') + "\nEND:VCARD\n",
         "差し込みデータの項目が長すぎます（32767文字まで）。\rbook.vcf：1行目「NOTE」"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MergeTableReader::Result r = read(c.bytes);
        EXPECT_FALSE(r.data);
        EXPECT_EQ(r.error, QString::fromUtf8(c.error));
    }
}
