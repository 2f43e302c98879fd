#pragma once

// The fullest card the table holds, shared by the benchmarks of drawing, printing and editing.
#include "document/CardDocument.h"
#include "document/CharLayout.h"
#include "drawing/QtSurface.h"
#include "ports/Prompter.h"
#include "system/AppPaths.h"

#include <memory>

// Messages are not what a benchmark measures.
class SilentPrompter : public Prompter {
public:
    void notify(const QString&, const QString&) override {}
    Answer ask(const QString&, const QString&, Answer preselected) override { return preselected; }
};

// The fullest card the table holds: 99 text items of 127 characters and the sample picture
// (100 items, the table's capacity), laid out with the real fonts.
struct StressCard {
    CardDocument doc;
    std::unique_ptr<CharLayout> layout = std::make_unique<CharLayout>();

    StressCard() {
        const QString sample = QStringLiteral(
            "株式会社サンプル　営業部　〒100-0001 東京都千代田区千代田1-1 Tel (03)0000-0000 "
            "Fax (03)0000-0001 info@example.co.jp ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopq");
        const char* fonts[] = {"ＭＳ 明朝", "ＭＳ Ｐ明朝", "ＭＳ ゴシック", "ＭＳ Ｐゴシック"};
        doc.ResetAllItems();
        doc.AppendItem();
        CardItem& picture = doc.ItemTable[1];
        picture.Kind = Cell::integer(KindPicture);
        picture.X = Cell::integer(15);
        picture.Y = Cell::integer(9);
        picture.Text = AppDir() + QStringLiteral("tavrin1.bmp");
        for (int i = 2; i <= 100; ++i) {
            doc.AppendItem();
            CardItem& item = doc.ItemTable[static_cast<std::size_t>(i)];
            item.Text = (sample + sample).left(127);
            item.FontName = QString::fromUtf8(fonts[i % 4]);
            item.FontSize = Cell::integer(static_cast<std::int16_t>(6 + i % 8));
            item.X = Cell::integer(static_cast<std::int16_t>(i % 5));
            item.Y = Cell::real(i * 0.5);
            item.FontUnderline = Cell::boolean(i % 7 == 0);
        }
        QtSurface measuring;
        SilentPrompter prompter;
        LayoutItems(doc, *layout, measuring, prompter);
    }
};
