#include "document/UnprintableItems.h"
#include "output/QRCodeDrawing.h"
#include "output/QRCodeMasks.h"

#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace {

// What the largest code holds is what the encoder takes: content at the limit gives a code,
// one byte more gives none and is that many bytes too many.
TEST(QRCode, ExcessBytesAreWhatTheLargestCodeCannotHold) {
    struct Case {
        const char* name;
        QString content;
        int excess;
    };
    const Case cases[] = {
        {"empty", QString(), 0},
        {"ASCII at the limit", QString(2331, QLatin1Char('a')), 0},
        {"ASCII one over", QString(2332, QLatin1Char('a')), 1},
        // Beyond ASCII the UTF-8 declaration takes a byte's room.
        {"two-byte characters at the limit", QString(1165, QChar(0xE9)), 0},
        {"two-byte characters one over", QString(1165, QChar(0xE9)) + QLatin1Char('a'), 1},
        {"three-byte characters", QString(777, QChar(0x540D)), 1},
        {"far too much", QString(3000, QChar(0x540D)), 9000 - 2330},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QRCodeExcessBytes(c.content), c.excess) << c.name;
        EXPECT_EQ(QRCodeModules(c.content) > 0, !c.content.isEmpty() && c.excess == 0) << c.name;
    }
}

// The symbol made with the mask chosen here is libqrencode's own, module for module and flag
// for flag, for every error correction level and sizes from version 1 to 40, for text whose
// masks score alike and for varied bytes.
TEST(QRCode, TheMaskChosenHereIsTheLibrarysOwnChoice) {
    ASSERT_TRUE(QRSymbolMaskChosenHere()) << "libqrencode lets no fixed mask be chosen here";
    std::mt19937 random(25);
    int compared = 0;
    for (int length = 1; length <= 2900; length += length < 120 ? 7 : 97) {
        for (int kind = 0; kind < 3; ++kind) {
            std::string bytes;
            for (int i = 0; i < length; ++i)
                bytes += kind == 0   ? 'A' + static_cast<char>(random() % 3)
                         : kind == 1 ? static_cast<char>(random() % 256)
                                     : (i % 11 == 0 ? '\n' : 'a' + static_cast<char>(i % 26));
            for (const QRecLevel level : {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H}) {
                const std::unique_ptr<QRinput, decltype(&QRinput_free)> input(
                    QRinput_new2(0, level), &QRinput_free);
                ASSERT_TRUE(input);
                if (QRinput_append(input.get(), QR_MODE_8, length,
                                   reinterpret_cast<const unsigned char*>(bytes.data())) != 0)
                    continue;
                const QRCodeSymbol library = EncodeQRSymbolByLibrary(input.get());
                const QRCodeSymbol here = EncodeQRSymbol(input.get());
                ASSERT_EQ(library == nullptr, here == nullptr) << length << " bytes";
                if (!library) continue;
                ASSERT_EQ(here->width, library->width) << length << " bytes";
                ASSERT_EQ(std::memcmp(here->data, library->data,
                                      static_cast<std::size_t>(library->width) * library->width),
                          0)
                    << length << " bytes of kind " << kind << ", level " << level;
                ++compared;
            }
        }
    }
    // Versions 1 to 40 at every level were met (the longest text fits level L only).
    EXPECT_GT(compared, 200);
}

}  // namespace
