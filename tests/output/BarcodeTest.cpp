#include "document/BarcodeText.h"
#include "document/CardDocument.h"
#include "document/UnprintableItems.h"
#include "drawing/QtSurface.h"
#include "output/BarcodeDrawing.h"
#include "support/ScriptedPrompter.h"
#include "support/TestCards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

CardItem barcode(int kind, const QString& text, double module = 0) {
    CardItem item;
    item.Kind = Cell::integer(static_cast<std::int16_t>(kind));
    item.Text = text;
    item.Width() = Cell::real(module);
    return item;
}

// A JAN code of 12 digits gets its check digit, one of 13 keeps a right one and is refused with
// a wrong one, saying which digit it should be; a Code 128 takes printable ASCII up to 60
// characters. Full-width forms count as the ASCII ones a Japanese input method stands them for.
TEST(BarcodeText, WhatTheBarsCarryOrWhyNot) {
    struct Case {
        const char* name;
        int kind;
        QString text;
        QString content;  // empty: refused
        QString fault;    // as the program says it
    };
    const Case cases[] = {
        {"12 digits", KindJANCode, QStringLiteral("490123456789"), QStringLiteral("4901234567894"),
         QString()},
        {"12 digits whose check digit is 0", KindJANCode, QStringLiteral("456995111617"),
         QStringLiteral("4569951116179"), QString()},
        {"12 digits, sum a multiple of ten", KindJANCode, QStringLiteral("000000000000"),
         QStringLiteral("0000000000000"), QString()},
        {"13 digits, check digit right", KindJANCode, QStringLiteral("4569951116179"),
         QStringLiteral("4569951116179"), QString()},
        {"13 full-width digits", KindJANCode, QStringLiteral("４９０１２３４５６７８９４"),
         QStringLiteral("4901234567894"), QString()},
        {"13 digits, check digit wrong", KindJANCode, QStringLiteral("4901234567890"), QString(),
         QStringLiteral("JANコードのチェックデジットが違います（末尾の0は4のはずです）")},
        {"11 digits", KindJANCode, QStringLiteral("49012345678"), QString(),
         QStringLiteral("JANコードは12桁か13桁の数字です（11桁あります）")},
        {"14 digits", KindJANCode, QStringLiteral("49012345678941"), QString(),
         QStringLiteral("JANコードは12桁か13桁の数字です（14桁あります）")},
        {"a hyphen", KindJANCode, QStringLiteral("4901-23456789"), QString(),
         QStringLiteral("JANコードに数字でない文字「-」があります")},
        {"empty JAN", KindJANCode, QString(), QString(),
         QStringLiteral("JANコードの内容がありません")},
        {"Code 128", KindCode128, QStringLiteral("ABC-123 \"x\" {y}~"),
         QStringLiteral("ABC-123 \"x\" {y}~"), QString()},
        {"Code 128 full-width", KindCode128, QStringLiteral("ＡＢＣ　１２"),
         QStringLiteral("ABC 12"), QString()},
        {"Code 128 at 60 characters", KindCode128, QString(60, QLatin1Char('a')),
         QString(60, QLatin1Char('a')), QString()},
        {"Code 128 at 61 characters", KindCode128, QString(61, QLatin1Char('a')), QString(),
         QStringLiteral("Code 128は60文字までです（1文字多すぎます）")},
        {"Code 128 with kanji", KindCode128, QStringLiteral("No.名刺"), QString(),
         QStringLiteral("Code 128に使えない文字「名」があります（半角の英数字と記号だけです）")},
        {"Code 128 with a character beyond the BMP", KindCode128, QStringLiteral("a\U00020BB7"),
         QString(),
         QStringLiteral("Code 128に使えない文字「\U00020BB7」があります（半角の英数字と記号だけ"
                        "です）")},
        {"Code 128 with a tab", KindCode128, QStringLiteral("a\tb"), QString(),
         QStringLiteral("Code 128に使えない文字「\t」があります（半角の英数字と記号だけです）")},
        {"empty Code 128", KindCode128, QString(), QString(),
         QStringLiteral("Code 128の内容がありません")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CardItem item = barcode(c.kind, c.text);
        BarcodeFault fault;
        EXPECT_EQ(BarcodeContent(item, &fault).toStdString(), c.content.toStdString());
        const std::optional<BarcodeFault> found = FindBarcodeFault(item);
        ASSERT_EQ(found.has_value(), !c.fault.isEmpty());
        if (found) {
            EXPECT_EQ(BarcodeFaultText(item, *found).toStdString(), c.fault.toStdString());
        }
        // What the program says it carries is what the drawing encodes: bars exactly then.
        EXPECT_EQ(MakeBarcodeSymbol(item).bars.empty(), c.content.isEmpty());
    }
    EXPECT_EQ(BarcodeContent(barcode(KindQRCode, QStringLiteral("490123456789"))), QString());
}

// Every bar begins and ends on a whole module; a JAN code's guards reach 5 modules below the
// other bars; its first digit stands in the left light margin, the next six under the left half
// and the last six under the right half; a Code 128's text is centred under its bars.
TEST(BarcodeSymbol, BarsOnWholeModulesAndTheTextWhereTheStandardsPutIt) {
    QtSurface measuring;
    const CardItem jan = barcode(KindJANCode, QStringLiteral("490123456789"), 0.5);
    const BarcodeSymbol symbol = MakeBarcodeSymbol(jan, &measuring);
    ASSERT_EQ(symbol.module, 0.5);
    // EAN-13 has 30 bars: two in each of the three guards and two for each of the 12 digits
    // after the first; no two of them touch.
    ASSERT_EQ(symbol.bars.size(), 30u);
    for (const QRectF& bar : symbol.bars) {
        SCOPED_TRACE(bar.left());
        const double start = bar.left() / 0.5;
        EXPECT_NEAR(start, std::round(start), 1e-9);
        EXPECT_NEAR(bar.width() / 0.5, std::round(bar.width() / 0.5), 1e-9);
        EXPECT_EQ(bar.top(), 0);
    }
    const double bars = 22.85 / 0.33 * 0.5, guards = bars + 5 * 0.5;
    EXPECT_NEAR(symbol.bars.front().bottom(), guards, 1e-9);
    EXPECT_NEAR(symbol.bars.front().left(), 11 * 0.5, 1e-9);
    EXPECT_NEAR(symbol.bars.back().right(), (11 + 95) * 0.5, 1e-9);
    EXPECT_NEAR(symbol.bars[2].bottom(), bars, 1e-9);
    EXPECT_NEAR(symbol.box.width(), 113 * 0.5, 1e-9);

    ASSERT_EQ(symbol.labels.size(), 13u);
    measuring.setFontSize(symbol.textPoints);
    std::vector<BarcodeSymbol::Label> labels = symbol.labels;
    std::sort(labels.begin(), labels.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
    QString digits;
    for (const BarcodeSymbol::Label& label : labels) digits += label.text;
    EXPECT_EQ(digits, QStringLiteral("4901234567894"));
    auto centre = [&](int k) {
        return (labels[k].x + measuring.textWidth(labels[k].text) / 2) / 0.5;
    };
    EXPECT_GT(labels[0].x, 0);
    EXPECT_LT(labels[0].x + measuring.textWidth(labels[0].text), 11 * 0.5);
    for (int k = 0; k < 6; ++k) {
        EXPECT_NEAR(centre(1 + k), 11 + 3 + 7 * k + 3.5, 1e-6);
        EXPECT_NEAR(centre(7 + k), 11 + 50 + 7 * k + 3.5, 1e-6);
    }
    for (const BarcodeSymbol::Label& label : symbol.labels) {
        EXPECT_GE(label.y, bars);
        EXPECT_LE(label.y + measuring.textHeight(label.text), symbol.box.height() + 0.2);
    }

    const CardItem code = barcode(KindCode128, QStringLiteral("ABC-123"));
    const BarcodeSymbol c128 = MakeBarcodeSymbol(code, &measuring);
    ASSERT_EQ(c128.labels.size(), 1u);
    measuring.setFontSize(c128.textPoints);
    const double middle = c128.labels[0].x + measuring.textWidth(QStringLiteral("ABC-123")) / 2;
    EXPECT_NEAR(middle, c128.box.width() / 2, 1e-6);
    EXPECT_NEAR(c128.bars.front().left(), 10 * 0.25, 1e-9);
    EXPECT_NEAR(c128.box.width() - c128.bars.back().right(), 10 * 0.25, 1e-9);
}

// A barcode the card cannot carry is named when the change brings it in, once; one whose text
// holds merge fields waits for the rows of the table.
TEST(BarcodeText, ACardSaysOnceWhichBarcodeCannotBeMade) {
    CardDocument before;
    before.ResetAllItems();
    AddTestItem(before, KindText, 5, 5, QStringLiteral("山田"));
    AddTestItem(before, KindJANCode, 40, 20, QStringLiteral("{JAN}"));
    AddTestItem(before, KindCode128, 40, 5, QStringLiteral("ok"));
    CardDocument after = before;
    after.ItemTable[2].Text = QStringLiteral("4901234567890");
    after.ItemTable[3].Text = QStringLiteral("社員番号");

    ScriptedPrompter prompter;
    EXPECT_FALSE(ReportNewUnprintableItems(after, before, prompter));
    EXPECT_TRUE(ReportNewUnprintableItems(before, after, prompter));
    EXPECT_EQ(
        prompter.texts().join('\n').toStdString(),
        QStringList({QStringLiteral("バーコードを作れません。(2)\rJANコードのチェックデジット"
                                    "が違います（末尾の0は4のはずです）。"),
                     QStringLiteral("バーコードを作れません。(3)\rCode 128に使えない文字「社」"
                                    "があります（半角の英数字と記号だけです）。")})
            .join('\n')
            .toStdString());
    EXPECT_FALSE(ReportNewUnprintableItems(after, after, prompter));
}

}  // namespace
