#include "document/UnprintableItems.h"
#include "output/QRCodeDrawing.h"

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

}  // namespace
