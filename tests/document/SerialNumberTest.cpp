// The serial number field: how it is written, what it writes, and what the card's checks say of
// one written wrong or printed without a table.
#include "document/CardDocument.h"
#include "document/MergeData.h"
#include "document/MergeFields.h"
#include "document/SerialNumber.h"
#include "support/TestCards.h"

#include <gtest/gtest.h>

namespace {

TEST(SerialNumber, ReadsStartStepAndWidthAndWritesEachCardsNumber) {
    const struct {
        const char* name;
        QStringList first;  // the numbers of cards 0, 1, 2; empty: refused
    } cases[] = {
        {"連番", {"1", "2", "3"}},
        {"連番:1001:1:6", {"001001", "001002", "001003"}},
        {"連番:5:10", {"5", "15", "25"}},
        {"連番:0", {"0", "1", "2"}},
        {"連番:::3", {"001", "002", "003"}},
        {"連番:98:1:2", {"98", "99", "100"}},  // the width is the least number of digits
        {"連番：１００：２",
         {"100", "102", "104"}},  // full width, as a Japanese input method types
        {"連番:", {"1", "2", "3"}},
        {"連番:999999999:999999:10", {"0999999999", "1000999998", "1001999997"}},
        {"連番:abc", {}},
        {"連番:1:0", {}},
        {"連番:1:1:0", {}},
        {"連番:1:1:11", {}},
        {"連番:1:1:1:1", {}},
        {"連番:-1", {}},
        {"連番: 1", {}},
        {"連番:1000000000", {}},
        {"連番:1:1000000", {}},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(SerialNumber::isSerialName(name));
        const std::optional<SerialNumber> serial = SerialNumber::parse(name);
        ASSERT_EQ(serial.has_value(), !c.first.isEmpty());
        if (!serial) continue;
        EXPECT_EQ(QStringList({serial->text(0), serial->text(1), serial->text(2)}), c.first);
    }
    // Names that only begin like one are ordinary columns.
    for (const char* other : {"連番号", "連", "No", "連番 ", " 連番", "通し連番"}) {
        EXPECT_FALSE(SerialNumber::isSerialName(QString::fromUtf8(other))) << other;
        EXPECT_FALSE(SerialNumber::parse(QString::fromUtf8(other))) << other;
    }
}

// A serial number needs no column; one written wrong is named with its item, unless the table
// has a column of that very name. Without a table the card's first serial number is named.
TEST(SerialNumber, TheCardsChecksNameOneWrittenWrongOrWithoutATable) {
    CardDocument doc;
    doc.ResetAllItems();
    AddTestItem(doc, KindText, 5, 5, QStringLiteral("{氏名}"));
    AddTestItem(doc, KindQRCode, 60, 20, QStringLiteral("{氏名}/{連番:1001:1:6}"));
    MergeData data;
    data.FileName = QStringLiteral("people.csv");
    data.Columns = QStringList{QStringLiteral("氏名")};
    EXPECT_EQ(MissingMergeFieldMessage(doc, data), std::nullopt);
    EXPECT_EQ(SerialNumberWithoutTableMessage(doc),
              QStringLiteral("名刺に連番「{連番:1001:1:6}」があります。(2)\r"
                             "連番は差し込み印刷で印刷する名刺に1枚ずつ振る番号です。"
                             "差し込み印刷で印刷してください（差し込みデータの枚数の列で、"
                             "1行から何枚でも印刷できます）。"));

    AddTestItem(doc, KindVertical, 80, 5, QStringLiteral("{連番:1:0}"));
    const QString wrong = QStringLiteral(
        "連番「{連番:1:0}」の書き方が正しくありません。(3)\r"
        "{連番}または{連番:開始:増分:桁数}と書きます（開始は0～999999999、増分は1～999999、"
        "桁数は1～10）。");
    EXPECT_EQ(MissingMergeFieldMessage(doc, data), wrong);
    data.Columns.append(QStringLiteral("連番:1:0"));
    EXPECT_EQ(MissingMergeFieldMessage(doc, data), std::nullopt);

    // A picture's text is no field; a card without serial numbers prints as it is.
    CardDocument plain;
    plain.ResetAllItems();
    AddTestItem(plain, KindText, 5, 5, QStringLiteral("{氏名} {{連番}}"));
    AddTestItem(plain, KindPicture, 5, 5, QStringLiteral("{連番}.png"));
    EXPECT_EQ(SerialNumberWithoutTableMessage(plain), std::nullopt);
}

}  // namespace
