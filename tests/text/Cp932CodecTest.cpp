#include "text/Cp932Codec.h"

#include "support/GTestPrinters.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct Mapping {
    const char* name;
    QByteArray bytes;
    char16_t unicode;
};

void PrintTo(const Mapping& m, std::ostream* os) { *os << m.name; }

class Cp932Mapping : public ::testing::TestWithParam<Mapping> {};

// Codes where Windows' page differs from plain Shift_JIS, its extension rows, and the one-byte
// half-width katakana: each decodes to Windows' character and encodes back to the same code.
TEST_P(Cp932Mapping, RoundTripsBothWays) {
    const Mapping& m = GetParam();
    EXPECT_EQ(Cp932Codec::decode(m.bytes), QString(QChar(m.unicode)));
    EXPECT_EQ(Cp932Codec::encode(QString(QChar(m.unicode))), m.bytes);
}

INSTANTIATE_TEST_SUITE_P(Codes, Cp932Mapping,
                         ::testing::Values(Mapping{"FullwidthReverseSolidus", "\x81\x5f", 0xFF3C},
                                           Mapping{"FullwidthTilde", "\x81\x60", 0xFF5E},
                                           Mapping{"ParallelTo", "\x81\x61", 0x2225},
                                           Mapping{"FullwidthHyphenMinus", "\x81\x7c", 0xFF0D},
                                           Mapping{"HorizontalBar", "\x81\x5c", 0x2015},
                                           Mapping{"NotSignJisRow", "\x81\xca", 0xFFE2},
                                           Mapping{"NecRow13CircledOne", "\x87\x40", 0x2460},
                                           Mapping{"NecRow13RomanOne", "\x87\x54", 0x2160},
                                           Mapping{"NecRow13Numero", "\x87\x82", 0x2116},
                                           Mapping{"IbmSmallRomanOne", "\xfa\x40", 0x2170},
                                           Mapping{"IbmKanji", "\xfa\x5c", 0x7E8A},
                                           Mapping{"UserDefinedArea", "\xf0\x40", 0xE000},
                                           Mapping{"Hiragana", "\x82\xa0", 0x3042},
                                           Mapping{"HalfwidthIdeographicFullStop", "\xa1", 0xFF61},
                                           Mapping{"HalfwidthKatakanaA", "\xb1", 0xFF71},
                                           Mapping{"HalfwidthSemiVoicedMark", "\xdf", 0xFF9F},
                                           Mapping{"BackslashStaysBackslash", "\x5c", 0x005C},
                                           Mapping{"TildeStaysTilde", "\x7e", 0x007E},
                                           Mapping{"ControlCharactersUnswapped", "\x1a", 0x001A}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Cp932Codec, DuplicateCodesEncodeAsWindowsDoes) {
    // NEC-selected IBM rows and the IBM rows hold the same characters; Windows writes the IBM
    // code, and the JIS row's code where the JIS row has the character.
    EXPECT_EQ(Cp932Codec::decode("\xed\x40"), QString(QChar(0x7E8A)));
    EXPECT_EQ(Cp932Codec::encode(QString(QChar(0x7E8A))), QByteArray("\xfa\x5c"));
    EXPECT_EQ(Cp932Codec::decode("\xfa\x54"), QString(QChar(0xFFE2)));
    EXPECT_EQ(Cp932Codec::encode(QString(QChar(0xFFE2))), QByteArray("\x81\xca"));
    EXPECT_EQ(Cp932Codec::decode("\x87\x90"), QString(QChar(0x2252)));
    EXPECT_EQ(Cp932Codec::encode(QString(QChar(0x2252))), QByteArray("\x81\xe0"));
}

TEST(Cp932Codec, FoldsOtherPlatformsJisCharactersOntoTheirCodes) {
    const QString typed = QString::fromUtf16(u"\u301C\u2016\u2212\u2014\u00A2\u00A3\u00AC");
    EXPECT_EQ(Cp932Codec::encode(typed),
              QByteArray("\x81\x60\x81\x61\x81\x7c\x81\x5c\x81\x91\x81\x92\x81\xca"));
    EXPECT_EQ(Cp932Codec::firstUnheld(typed), -1);
    EXPECT_EQ(Cp932Codec::decode(Cp932Codec::encode(typed)), Cp932Codec::folded(typed));
}

TEST(Cp932Codec, FindsTheFirstCharacterThePageCannotHold) {
    EXPECT_EQ(Cp932Codec::firstUnheld(u"株式会社 ﾀｳﾞﾘﾝ ①Ⅱ№"), -1);
    EXPECT_EQ(Cp932Codec::firstUnheld(u"Müller"), 1);
    EXPECT_EQ(Cp932Codec::firstUnheld(u"価格\u00A5100"), 2);  // would come back as a backslash
    EXPECT_EQ(Cp932Codec::firstUnheld(QString::fromUtf16(u"ab\U0001F600")), 2);
    const QChar lone[] = {QChar(u'a'), QChar(0xD800), QChar(u'b')};
    EXPECT_EQ(Cp932Codec::firstUnheld(QStringView(lone, 3)), 1);
    EXPECT_EQ(Cp932Codec::encode(u"aü😀b"), QByteArray("a??b"));
}

TEST(Cp932Codec, BrokenBytesDecodeOneReplacementEachAndKeepTheDelimiters) {
    const QString r(QChar(0xFFFD));
    // A lead byte before a quote, comma or line end does not swallow it.
    EXPECT_EQ(Cp932Codec::decode("\x81\"x"), r + "\"x");
    EXPECT_EQ(Cp932Codec::decode("a\x82,\r\n"), "a" + r + ",\r\n");
    EXPECT_EQ(Cp932Codec::decode("\x80\xa0\xfd"), r + r + r);
    EXPECT_EQ(Cp932Codec::decode("ok\x88"), "ok" + r);  // the file ends inside a character
    EXPECT_EQ(Cp932Codec::decode(QByteArray("a\0b", 3)), QString::fromUtf16(u"a\0b", 3));
}

// Every one-byte code against the class of byte it is in the page.
TEST(Cp932Codec, SingleByteCharacterOfEveryCode) {
    struct Range {
        const char* name;
        int first, last;
        std::optional<char16_t> firstCharacter;  // none: the codes have no character
    };
    const Range ranges[] = {
        {"control", 0x00, 0x1F, 0x0000}, {"ASCII", 0x20, 0x7F, 0x0020},
        {"unassigned", 0x80, 0x80, {}},  {"lead byte", 0x81, 0x9F, {}},
        {"unassigned", 0xA0, 0xA0, {}},  {"half-width katakana", 0xA1, 0xDF, 0xFF61},
        {"lead byte", 0xE0, 0xFC, {}},   {"unassigned", 0xFD, 0xFF, {}},
    };
    int next = 0;
    for (const Range& r : ranges) {
        ASSERT_EQ(r.first, next) << r.name;  // the table covers 0 ... 255 without a gap
        for (int code = r.first; code <= r.last; ++code) {
            const QString expected =
                r.firstCharacter
                    ? QString(QChar(static_cast<char16_t>(*r.firstCharacter + code - r.first)))
                    : QString();
            const QString got = Cp932Codec::singleByteCharacter(code);
            EXPECT_EQ(got, expected) << r.name << " 0x" << std::hex << code;
            if (!got.isEmpty()) {  // what is appended to a text is written back as this byte
                EXPECT_EQ(Cp932Codec::encode(got), QByteArray(1, static_cast<char>(code)))
                    << std::hex << code;
            }
        }
        next = r.last + 1;
    }
    ASSERT_EQ(next, 0x100);
    EXPECT_EQ(Cp932Codec::singleByteCharacter(0x00).size(), 1);
    EXPECT_EQ(Cp932Codec::singleByteCharacter(0x5C), QStringLiteral("\\"));
    EXPECT_EQ(Cp932Codec::singleByteCharacter(0xB1), QStringLiteral("ｱ"));
    for (int outside : {-1, 0x100, 0x8140})
        EXPECT_TRUE(Cp932Codec::singleByteCharacter(outside).isEmpty()) << outside;
}

}  // namespace
