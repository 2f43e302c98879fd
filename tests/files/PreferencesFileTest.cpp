/*
 * Checks the JSON preferences: PreferencesBytes writes them, ParsePreferences reads them, and the
 * file functions do the same on disk. Parsing judges each value by itself, so one bad value makes
 * the result Broken and falls back to its default while the good ones are still taken.
 * UpdatePreferencesFile merges: it compares the values before and after a change and puts only the
 * differences over what the file holds now. When the file is missing or broken, it writes
 * everything.
 */
#include "files/PreferencesFile.h"

#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(PreferencesFile, ReadsOnlyWholeResolutionsWithinTheRange) {
    struct Case {
        const char* name;
        QByteArray bytes;
        PreferencesParse parse;
        int dpi;
    };
    // Both ends of the range belong to it: 96 and 1200 are read, 95 and 1201 refused. A missing
    // resolution is no error, so that a file without this key still counts as read.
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
        // 150 is neither the default nor a value in the table. Where 300 is expected, the parser
        // must therefore have set the default itself and not just left the old value alone.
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
    // Both values differ from their defaults, false and 70, so one lost in writing or reading
    // would show.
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
        // Broken does not mean that nothing was taken: with 49 as the minimum the check box is
        // still read as true, and with 1 as the check box the minimum of 80 still arrives.
        EXPECT_EQ(ParsePreferences(c.bytes, read), c.parse) << c.name;
        EXPECT_EQ(read.CondenseLongLines, c.condense) << c.name;
        EXPECT_EQ(read.CondenseMinimumPercent, c.minimum) << c.name;
    }
}

// Each of the editor's aids is read as written and only in its form; a value out of its form
// leaves that aid at its default and the others as read, and the resolution as read.
TEST(PreferencesFile, ReadsTheEditorsAidsInTheirFormOnly) {
    Preferences written;
    written.PngExportDpi = 600;
    // Each entry is the opposite of its default or differs from it, so an aid that the writer or
    // the reader left out would make the comparison below fail.
    written.Aids = {2.5, false, true, true, true};
    Preferences read;
    ASSERT_EQ(ParsePreferences(PreferencesBytes(written), read), PreferencesParse::Read);
    EXPECT_EQ(read, written);

    struct Case {
        const char* name;
        const char* json;
        PreferencesParse parse;
        EditorAids aids;
    };
    // The grid must be one of the offered steps, not just a number in a range: 2.5 and 5 are
    // accepted but 2 is refused and becomes 0. The rulers in the same text are still switched on.
    const Case cases[] = {
        {"none yet", R"({"format": "tavrin-preferences", "pngExportDpi": 600})",
         PreferencesParse::Read, EditorAids{}},
        {"a grid of 5 mm",
         R"({"format": "tavrin-preferences", "editorGridMm": 5})",
         PreferencesParse::Read,
         {5, true, false, false, false}},
        {"a grid not offered",
         R"({"format": "tavrin-preferences", "editorGridMm": 2, "editorRulers": true})",
         PreferencesParse::Broken,
         {0, true, false, false, true}},
        {"a grid as text", R"({"format": "tavrin-preferences", "editorGridMm": "1"})",
         PreferencesParse::Broken, EditorAids{}},
        {"a flag as a number",
         R"({"format": "tavrin-preferences", "editorSafeArea": 1, "editorSnapToGrid": false})",
         PreferencesParse::Broken,
         {0, false, false, false, false}},
    };
    for (const Case& c : cases) {
        Preferences p;
        EXPECT_EQ(ParsePreferences(QByteArray(c.json), p), c.parse) << c.name;
        EXPECT_EQ(p.Aids, c.aids) << c.name;
        // The expected resolution is taken from the case's own text: 600 where those digits occur,
        // otherwise the default 300. A new case must not contain 600 in another value.
        EXPECT_EQ(p.PngExportDpi, std::string(c.json).find("600") != std::string::npos ? 600 : 300)
            << c.name;
    }
}

// Another copy of the program wrote the resolution meanwhile: a change of the grid keeps it.
TEST(PreferencesFile, AnUpdateWritesOnlyWhatChanged) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(kPreferencesFileName));
    Preferences before;
    // Only the grid and the rulers differ between the two, so these are the only values the update
    // may put over the file.
    Preferences after = before;
    after.Aids.GridMm = 5;
    after.Aids.Rulers = true;

    Preferences other = before;
    other.PngExportDpi = 600;
    other.Aids.SafeArea = true;
    ASSERT_TRUE(WritePreferencesFile(path, other));
    ASSERT_TRUE(UpdatePreferencesFile(path, before, after));
    Preferences read;
    ASSERT_EQ(ReadPreferencesFile(path, read), PreferencesParse::Read);
    EXPECT_EQ(read.PngExportDpi, 600);
    // The grid and the rulers come from this change, the safe area from the other copy's file.
    EXPECT_EQ(read.Aids, (EditorAids{5, true, false, true, true}));

    // Missing or broken: all of the values; the broken file is kept beside.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("{\"format\": 1")}) {
        // The pass without a file has to come first: the .broken copy left by the other pass is
        // not removed, and the last check of this loop would find it.
        QFile::remove(path);
        if (!bytes.isEmpty()) {
            // A fatal assertion inside a helper leaves only the helper; the wrapper ends the test
            // as well.
            ASSERT_NO_FATAL_FAILURE(WriteTestFile(path, bytes));
        }
        ASSERT_TRUE(UpdatePreferencesFile(path, before, after));
        ASSERT_EQ(ReadPreferencesFile(path, read), PreferencesParse::Read);
        EXPECT_EQ(read, after);
        EXPECT_EQ(QFile::exists(path + ".broken"), !bytes.isEmpty());
    }
}

}  // namespace
