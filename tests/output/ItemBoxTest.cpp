#include "document/CardDocument.h"
#include "document/CharLayout.h"
#include "output/ItemBox.h"
#include "pictures/PictureFinder.h"
#include "support/PictureFiles.h"
#include "support/TestCards.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr double kPixelMm = 25.4 / 96;

// Layout rows filled by hand for a text of three characters: a run of 12 mm, 0.5 mm of italic
// overhang, 4 mm across (a line's height, a column's width).
std::unique_ptr<CharLayout> threeCharacterRows() {
    auto layout = std::make_unique<CharLayout>();
    for (std::size_t row = 1; row <= 5; ++row) {
        layout->CharOffset[row][0] = 0.5;
        layout->CharOffset[row][4] = 12;
        layout->CharHeight[row][4] = 4;
    }
    return layout;
}

void expectBox(const std::optional<QRectF>& box, const std::optional<QRectF>& expected) {
    ASSERT_EQ(box.has_value(), expected.has_value());
    if (!box) return;
    EXPECT_NEAR(box->left(), expected->left(), 1e-6);
    EXPECT_NEAR(box->top(), expected->top(), 1e-6);
    EXPECT_NEAR(box->width(), expected->width(), 1e-6);
    EXPECT_NEAR(box->height(), expected->height(), 1e-6);
}

TEST(ItemBox, EachKindCoversWhatThePreviewDrawsOfIt) {
    PictureFiles files;
    const QString logo = files.png(QStringLiteral("logo.png"), 40, 20);
    const QString broken = files.text(QStringLiteral("broken.png"));
    const std::unique_ptr<CharLayout> layout = threeCharacterRows();
    struct Case {
        const char* name;
        int kind;
        QString text;
        double width, height;  // Width (Spacing for a line) and Height
        bool italic;
        std::optional<QRectF> box;
    };
    const Case cases[] = {
        {"line", KindText, QStringLiteral("abc"), 0.2, 0, false, QRectF(10, 20, 12, 4)},
        {"italic line", KindText, QStringLiteral("abc"), 0.2, 0, true, QRectF(10, 20, 12.5, 4)},
        {"vertical line", KindVertical, QStringLiteral("abc"), 0.2, 0, false,
         QRectF(10, 20, 4, 12)},
        {"empty line", KindText, QString(), 0.2, 0, false, std::nullopt},
        {"sized picture", KindPicture, logo, 30, 8, false, QRectF(10, 20, 30, 8)},
        {"picture dragged up", KindPicture, logo, 30, -10, false, QRectF(10, 10, 30, 10)},
        {"natural size", KindPicture, logo, 30, 0, false,
         QRectF(10, 20, 40 * kPixelMm, 20 * kPixelMm)},
        {"natural size, unreadable", KindPicture, broken, 0, 0, false, std::nullopt},
        {"sized, unreadable", KindPicture, broken, 30, 8, false, QRectF(10, 20, 30, 8)},
        {"QR code", KindQRCode, QStringLiteral("x"), -12, 0, false, QRectF(10, 20, 12, 12)},
        {"QR code, default side", KindQRCode, QStringLiteral("x"), 0, 0, false,
         QRectF(10, 20, 15, 15)},
        // A barcode's box holds its light margins and the text below the bars: a JAN code is
        // 113 modules by 25.93 mm at 100 %, a Code 128 its symbol and 10 modules on either side.
        {"JAN code at 100 %", KindJANCode, QStringLiteral("490123456789"), 0, 0, false,
         QRectF(10, 20, 113 * 0.33, 25.93)},
        {"JAN code at 200 %", KindJANCode, QStringLiteral("4901234567894"), 0.66, 0, false,
         QRectF(10, 20, 113 * 0.66, 2 * 25.93)},
        {"JAN code below 80 %, drawn at 80 %", KindJANCode, QStringLiteral("490123456789"), 0.1, 0,
         false, QRectF(10, 20, 113 * 0.264, 0.8 * 25.93)},
        {"JAN code it cannot carry", KindJANCode, QStringLiteral("4901"), 0, 0, false,
         QRectF(10, 20, 113 * 0.33, 25.93)},
        {"Code 128", KindCode128, QStringLiteral("ABC-123"), 0, 0, false,
         QRectF(10, 20, (112 + 20) * 0.25, (32 + 0.5 + 10) * 0.25)},
        {"Code 128 it cannot carry keeps the place of two characters", KindCode128,
         QStringLiteral("名刺"), 0.5, 0, false,
         QRectF(10, 20, (11 * 4 + 13 + 20) * 0.5, (32 + 0.5 + 10) * 0.5)},
        {"background", KindBackground, logo, 30, 8, false, QRectF(0, 0, 92, 55)},
        {"unknown kind", 17, QStringLiteral("abc"), 0, 0, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CardDocument doc;
        doc.ResetAllItems();
        CardItem& item = AddTestItem(doc, c.kind, 10, 20, c.text);
        item.Width() = Cell::real(c.width);
        item.Height = Cell::real(c.height);
        item.FontItalic = Cell::boolean(c.italic);
        expectBox(ItemBox(item, *layout, 1, PictureFinder(), 92, 55), c.box);
    }
}

// Text lies over pictures and QR codes whatever their slots; among them a later slot lies over
// an earlier one. A background, under everything, never holds the point.
TEST(ItemBox, ItemsUnderAPointTopmostFirst) {
    PictureFiles files;
    const QString logo = files.png(QStringLiteral("logo.png"), 40, 20);
    const std::unique_ptr<CharLayout> layout = threeCharacterRows();
    CardDocument doc;
    doc.ResetAllItems();
    AddTestItem(doc, KindBackground, 0, 0, logo);
    AddTestItem(doc, KindPicture, 0, 0, logo).Width() = Cell::integer(30);
    doc.ItemTable[2].Height = Cell::integer(30);
    AddTestItem(doc, KindText, 10, 20, QStringLiteral("abc"));
    AddTestItem(doc, KindQRCode, 15, 15, QStringLiteral("x")).Width() = Cell::integer(10);
    AddTestItem(doc, KindText, 40, 40, QStringLiteral("abc"));
    AddTestItem(doc, KindJANCode, 55, 28, QStringLiteral("490123456789")).Width() =
        Cell::integer(0);  // 100 %: 37.29 x 25.93 mm
    struct Case {
        const char* name;
        QPointF at;
        std::vector<int> under;
    };
    const Case cases[] = {
        {"all three", {16, 22}, {3, 4, 2}},
        {"the line's far corner", {22, 24}, {3, 4, 2}},
        {"just past the line", {22.1, 21}, {4, 2}},
        {"the picture alone", {5, 5}, {2}},
        {"the other line", {45, 42}, {5}},
        {"the background alone", {80, 10}, {}},
        // Light margins and text are the barcode's: a click there picks it.
        {"the JAN code's left light margin", {56, 33}, {6}},
        {"the JAN code's right light margin", {92, 33}, {6}},
        {"under the JAN code's digits", {65, 53.9}, {6}},
        {"past the JAN code", {92.4, 33}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ItemsAt(doc, *layout, PictureFinder(), c.at.x(), c.at.y()), c.under);
    }
    doc.ItemCount = 4;  // the slots above the last item are no candidates
    EXPECT_EQ(ItemsAt(doc, *layout, PictureFinder(), 45, 42), std::vector<int>());
}

}  // namespace
