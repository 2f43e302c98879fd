/*
 * Checks a table of cards both ways: each card's text must match the expected vCard exactly, and
 * parsing that text must give back the compared fields.
 */
#include "document/VCard.h"

#include <gtest/gtest.h>

namespace {

TEST(VCard, BuildsVersion3TextEscapedAndLeavesOutEmptyFields) {
    const struct {
        const char* name;
        // Filled by position, so the order of the card's fields matters to every row.
        VCard card;
        const char* text;
    } cases[] = {
        {"a name alone, split at a full-width blank",
         {"山田　花子", "", "", "", "", "", "", "", ""},
         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:山田;花子;;;\r\nFN:山田　花子\r\nEND:VCARD\r\n"},
        {"no name at all: N and FN still there",
         {"", "", "", "", "", "03-1234-5678", "", "", ""},
         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nFN:\r\nTEL;TYPE=WORK,VOICE:03-1234-5678\r\n"
         "END:VCARD\r\n"},
        {"a department without a company, and text that needs escapes",
         {"Smith, John", "", "", "R;D", "", "", "", "1-2 Chiyoda\nTokyo", "http://x.jp/a\\b"},
         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith\\,;John;;;\r\nFN:Smith\\, John\r\nORG:;R\\;D\r\n"
         "ADR;TYPE=WORK:;;1-2 Chiyoda\\nTokyo;;;;\r\nURL:http://x.jp/a\\\\b\r\nEND:VCARD\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.card.text(), QString::fromUtf8(c.text));
        VCard back;
        ASSERT_TRUE(VCard::parse(c.card.text(), back));
        // N loses the kind of blank between the name's parts; only FN keeps the full-width one
        // this comparison needs.
        EXPECT_EQ(back.name, c.card.name);
        // With no company, ORG starts with an empty component, so "R;D" must still come back as
        // the department.
        EXPECT_EQ(back.department, c.card.department);
        EXPECT_EQ(back.address, c.card.address);
        EXPECT_EQ(back.web, c.card.web);
        EXPECT_EQ(back.telephone, c.card.telephone);
    }
    VCard none;
    EXPECT_FALSE(VCard::parse(QStringLiteral("https://example.jp"), none));
}

}  // namespace
