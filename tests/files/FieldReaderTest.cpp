/*
 * Checks FieldReader, which walks through the bytes of a CP932 text file and hands out one field
 * at a time. The reading calls share one position, so text, value and whole-line reads can be
 * mixed, and each goes on where the one before stopped. An empty optional marks the end of the
 * bytes, while an empty field is a present but empty text. The last two tests cover the static
 * side: parseDecimal judges and converts one number, and cellOf turns a field already read into a
 * typed cell.
 */
#include "files/FieldReader.h"

#include "text/Cp932Codec.h"

#include "support/GTestPrinters.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

QStringList allTexts(const QByteArray& bytes) {
    FieldReader r(bytes);
    QStringList out;
    while (std::optional<QString> t = r.readText()) out << *t;
    return out;
}

TEST(FieldReader, LineEndsSeparateLikeCommas) {
    EXPECT_EQ(allTexts("a,b\r\nc\rd\ne"), QStringList({"a", "b", "c", "d", "e"}));
    // Quotes hold commas; blanks before a field are skipped, after bare text dropped; what
    // follows a closing quote up to the delimiter is passed over.
    EXPECT_EQ(allTexts("\"x,y\",  z  ,\"q\"junk,last"), QStringList({"x,y", "z", "q", "last"}));
    // Empty fields: two commas meet, a comma ends the bytes.
    EXPECT_EQ(allTexts("1,,2,"), QStringList({"1", "", "2", ""}));
    // A quote that is not closed ends at the line end.
    EXPECT_EQ(allTexts("\"open\r\nnext"), QStringList({"open", "next"}));
    EXPECT_EQ(allTexts(""), QStringList());
    // A line end closes the field before it but opens none after it, unlike the trailing comma
    // above. So one empty field comes out here, and none from no bytes at all.
    EXPECT_EQ(allTexts("\r\n"), QStringList({""}));
}

TEST(FieldReader, NumbersEndAlsoAtABlank) {
    const QByteArray bytes = Cp932Codec::encode(
        u" 864           1644 \r\n-4.5           0 \r\n12abc\r\nＭＳ 明朝\r\nＭＳ 明朝\r\n");
    FieldReader r(bytes);
    QStringList numbers;
    // Five values from three lines: the blank and the line end after 1644 are taken along with
    // that number, so no empty value turns up before -4.5.
    for (int i = 0; i < 5; ++i) {
        const std::optional<FieldReader::Value> v = r.readValue();
        ASSERT_TRUE(v);
        numbers << QString::fromLatin1(v->text) + (v->number ? "#" : "");
    }
    EXPECT_EQ(numbers, QStringList({"864#", "1644#", "-4.5#", "0#", "12abc"}));
    // Text where a number belongs runs to the line end; a text field keeps its blanks inside.
    const std::optional<FieldReader::Value> font = r.readValue();
    ASSERT_TRUE(font);
    EXPECT_FALSE(font->number);
    EXPECT_EQ(Cp932Codec::decode(font->text), QStringLiteral("ＭＳ 明朝"));
    EXPECT_EQ(r.readText(), QStringLiteral("ＭＳ 明朝"));
    EXPECT_FALSE(r.readText());
}

TEST(FieldReader, ReadsAWholeLine) {
    FieldReader r("a, \"b\" ,c\r\n\r\nnext");
    EXPECT_EQ(r.readLine(), QStringLiteral("a, \"b\" ,c"));
    // A present but empty line. At the end of the bytes readLine gives an empty optional instead,
    // which would not compare equal to QString().
    EXPECT_EQ(r.readLine(), QString());
    EXPECT_EQ(r.readText(), QStringLiteral("next"));
    EXPECT_FALSE(r.readLine());
}

TEST(FieldReader, AcceptsAnyDecimalForm) {
    struct Case {
        const char* text;
        bool ok;
        double value;
        bool whole;
    };
    // The whole flag follows the spelling, not the value: "5." gives 5 but is not whole, because
    // it has a point.
    const Case cases[] = {
        {"0.2", true, 0.2, false},     {".2", true, 0.2, false},
        {"-.5", true, -0.5, false},    {"+3", true, 3, true},
        {"5.", true, 5, false},        {"1E-05", true, 1e-5, false},
        {"1.5e+3", true, 1500, false}, {"16777215", true, 16777215, true},
        {"", false, 0, false},         {".", false, 0, false},
        {"1e", false, 0, false},       {"1,5", false, 0, false},
        {"0x10", false, 0, false},     {"inf", false, 0, false},
        {"nan", false, 0, false},      {"1e999", false, 0, false},
        {"- 1", false, 0, false},
    };
    for (const Case& c : cases) {
        double v = -99;
        bool whole = false;
        EXPECT_EQ(FieldReader::parseDecimal(c.text, &v, &whole), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
            EXPECT_EQ(whole, c.whole) << c.text;
        }
    }
}

TEST(FieldReader, ConvertsNumericCellsAndTypesThem) {
    struct Case {
        const char* text;
        bool quoted;
        std::optional<Cell> cell;
    };
    // Spelling and range choose the type: -32768 still fits 16 bits, 32768 needs the long integer,
    // 3000000000 is past 32 bits and becomes a real, as does 16.0 for its point.
    const Case cases[] = {
        {"#TRUE#", false, Cell::integer(1)},
        {"#FALSE#", false, Cell::integer(0)},
        {"True", false, Cell::integer(1)},
        {"True", true, Cell::integer(1)},
        {"False", true, Cell::integer(0)},
        {"TRUE", false, std::nullopt},  // spelled exactly so, or it is other text
        {"", false, Cell::integer(0)},
        {"", true, Cell::integer(0)},
        {"18", false, Cell::integer(18)},
        {"-32768", false, Cell::integer(-32768)},
        {"32768", false, Cell::longInteger(32768)},
        {"16777215", false, Cell::longInteger(16777215)},
        {"3000000000", false, Cell::real(3e9)},
        {"0.2", false, Cell::real(0.2)},
        {"16.0", false, Cell::real(16)},
        {"10", true, Cell::integer(10)},  // a number written as text still counts
        {"abc", false, std::nullopt},
    };
    for (const Case& c : cases) {
        FieldReader::Value v;
        v.text = c.text;
        v.quoted = c.quoted;
        // A quoted value is not marked as a number, so cellOf has to look into the text itself to
        // get 10 from the quoted "10".
        v.number = !c.quoted && FieldReader::parseDecimal(c.text);
        EXPECT_EQ(FieldReader::cellOf(v), c.cell) << c.text << (c.quoted ? " quoted" : "");
    }
}

}  // namespace
