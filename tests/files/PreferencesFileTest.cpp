#include "files/PreferencesFile.h"

#include <gtest/gtest.h>

namespace {

TEST(PreferencesFile, ReadsOnlyWholeResolutionsWithinTheRange) {
    struct Case {
        const char* name;
        QByteArray bytes;
        PreferencesParse parse;
        int dpi;
    };
    const Case cases[] = {
        {"as written", PreferencesBytes(Preferences{1200}), PreferencesParse::Read, 1200},
        {"least", R"({"format": "tavrin-preferences", "pngExportDpi": 96})", PreferencesParse::Read,
         96},
        {"no resolution yet", R"({"format": "tavrin-preferences", "version": 1})",
         PreferencesParse::Read, 300},
        {"below the range", R"({"format": "tavrin-preferences", "pngExportDpi": 95})",
         PreferencesParse::Broken, 300},
        {"above the range", R"({"format": "tavrin-preferences", "pngExportDpi": 1201})",
         PreferencesParse::Broken, 300},
        {"a fraction", R"({"format": "tavrin-preferences", "pngExportDpi": 300.5})",
         PreferencesParse::Broken, 300},
        {"a text", R"({"format": "tavrin-preferences", "pngExportDpi": "600"})",
         PreferencesParse::Broken, 300},
        {"another file", R"({"format": "tavrin-sheets", "pngExportDpi": 600})",
         PreferencesParse::Broken, 300},
        {"no JSON", "pngExportDpi=600", PreferencesParse::Broken, 300},
    };
    for (const Case& c : cases) {
        Preferences read{150};
        EXPECT_EQ(ParsePreferences(c.bytes, read), c.parse) << c.name;
        EXPECT_EQ(read.PngExportDpi, c.dpi) << c.name;
    }
}

// The merge's condensing: the check box and its minimum, each refused alone when it cannot be
// used, the other value still taken.
TEST(PreferencesFile, ReadsTheCondensingChoiceAndAMinimumWithinTheRange) {
    struct Case {
        const char* name;
        QByteArray bytes;
        PreferencesParse parse;
        bool condense;
        int minimum;
    };
    Preferences written;
    written.CondenseLongLines = true;
    written.CondenseMinimumPercent = 85;
    const Case cases[] = {
        {"as written", PreferencesBytes(written), PreferencesParse::Read, true, 85},
        {"not yet chosen", R"({"format": "tavrin-preferences", "pngExportDpi": 600})",
         PreferencesParse::Read, false, 70},
        {"least", R"({"format": "tavrin-preferences", "condenseMinimumPercent": 50})",
         PreferencesParse::Read, false, 50},
        {"below the range",
         R"({"format": "tavrin-preferences", "condenseLongLines": true,
             "condenseMinimumPercent": 49})",
         PreferencesParse::Broken, true, 70},
        {"above the range", R"({"format": "tavrin-preferences", "condenseMinimumPercent": 101})",
         PreferencesParse::Broken, false, 70},
        {"a number for the check box",
         R"({"format": "tavrin-preferences", "condenseLongLines": 1,
             "condenseMinimumPercent": 80})",
         PreferencesParse::Broken, false, 80},
    };
    for (const Case& c : cases) {
        Preferences read;
        EXPECT_EQ(ParsePreferences(c.bytes, read), c.parse) << c.name;
        EXPECT_EQ(read.CondenseLongLines, c.condense) << c.name;
        EXPECT_EQ(read.CondenseMinimumPercent, c.minimum) << c.name;
    }
}

}  // namespace
