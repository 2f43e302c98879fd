/*
 * Fills a card's item table with a fixed sample: the defaults go into every slot first, then a
 * constant table is written over the slots from 1 on. The filling can run alone; building the card
 * adds the layout pass, which comes last because it works on the filled items.
 */
#include "document/SampleCard.h"

#include "document/CardDocument.h"
#include "document/CharLayout.h"

namespace {

struct SampleLine {
    int kind;
    int fontSize;
    int x;
    int y;
    const char* text;  // UTF-8; empty for the picture, whose path is built
};

constexpr SampleLine kSample[] = {
    {KindText, 20, 30, 20, "山田　花子"},
    {KindText, 10, 20, 33, "〒123-45  東京都　千代田区　0-1-2"},
    {KindText, 10, 30, 37, "電話 (050)-000-0000"},
    {KindText, 10, 30, 41, "E-mail: hanako@example.jp"},
    {KindText, 10, 30, 45, "E-mail: office@example.co.jp"},
    {KindText, 18, 22, 10, "ベルノ"},
    {KindPicture, 10, 15, 9, ""},
};

}  // namespace

void BuildSampleCard(CardDocument& doc, CharLayout& layout, const QString& appDir,
                     DrawingSurface& surface, Prompter& prompter) {
    FillSampleCard(doc, appDir);
    LayoutItems(doc, layout, surface, prompter);
}

void FillSampleCard(CardDocument& doc, const QString& appDir) {
    doc.DataFileName = QStringLiteral("noname.tvr");
    // Runs before the sample is written, so that the sample's own values win over the defaults.
    for (CardItem& item : doc.ItemTable) {
        for (int c = 0; c < CardItem::kNumberColumns; ++c)
            item.number(c) = doc.ItemDefaults.number(c);
    }
    int slot = 1;
    for (const SampleLine& line : kSample) {
        CardItem& item = doc.ItemTable[static_cast<std::size_t>(slot++)];
        item.Kind = Cell::integer(static_cast<std::int16_t>(line.kind));
        item.FontSize = Cell::integer(static_cast<std::int16_t>(line.fontSize));
        item.X = Cell::integer(static_cast<std::int16_t>(line.x));
        item.Y = Cell::integer(static_cast<std::int16_t>(line.y));
        if (line.kind == KindPicture) {
            item.Width() = Cell::integer(0);
            item.Height = Cell::integer(0);
            // Joined without a separator, so appDir must already end in one.
            item.Text = appDir + QStringLiteral("tavrin1.bmp");
        } else {
            item.Text = QString::fromUtf8(line.text);
        }
    }
    // The slot stands one past the last filled: 8 after seven lines, so the count is 7.
    doc.ItemCount = static_cast<std::int16_t>(slot - 1);
}
