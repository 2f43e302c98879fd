#include "GTestPrinters.h"
#include "QtCommonDialogs.h"

#include <gtest/gtest.h>

namespace {

TEST(QtCommonDialogs, FiltersNameTheirPatternsOnce) {
    struct Case {
        const char* filter;
        QStringList expected;
    };
    const Case cases[] = {
        // A description that shows its pattern already keeps it once.
        {"(*.BMP)|*.BMP", {"(*.BMP)"}},
        {"PDF (*.pdf)|*.pdf", {"PDF (*.pdf)"}},
        {"画像 (*.bmp;*.png)|*.bmp;*.png", {"画像 (*.bmp *.png)"}},
        // One that does not gets it appended.
        {"PDF|*.pdf", {"PDF (*.pdf)"}},
        {"画像ファイル|*.bmp;*.png|すべてのファイル|*.*",
         {"画像ファイル (*.bmp *.png)", "すべてのファイル (*.*)"}},
        // A pattern in the text that is not the entry's own is text like any other.
        {"(*.BMP) files|*.bmp", {"(*.BMP) files (*.bmp)"}},
    };
    for (const Case& c : cases) {
        const QString filter = QString::fromUtf8(c.filter);
        EXPECT_EQ(QtCommonDialogs::qtFilters(filter), c.expected) << c.filter;
        if (c.expected.size() == 1) {
            EXPECT_EQ(QtCommonDialogs::qtFilter(filter), c.expected[0]) << c.filter;
        }
    }
}

}  // namespace
