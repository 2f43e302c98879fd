#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The preferences file "tavrin-preferences.json" beside the settings file: the user's choices
// that the settings file, kept at its seventeen lines for the older program, has no place for.
//
//   { "format": "tavrin-preferences", "version": 1, "pngExportDpi": 300,
//     "condenseLongLines": false, "condenseMinimumPercent": 70,
//     "editorGridMm": 2.5, "editorSnapToGrid": true, "editorSnapToItems": true,
//     "editorSafeArea": true, "editorRulers": true }
//
// UTF-8, written whole or not at all.
inline constexpr char kPreferencesFileName[] = "tavrin-preferences.json";

// The resolutions a PNG export is offered at, in dots per inch.
inline constexpr int kLeastPngExportDpi = 96;
inline constexpr int kGreatestPngExportDpi = 1200;

// The narrowest minimum a merge or the fit correction condenses a line to, in percent.
inline constexpr int kLeastCondenseMinimumPercent = 50;

// The item editor's layout aids, shown on the screen only.
struct EditorAids {
    double GridMm = 0;         // the grid's spacing, one of kGridSpacings; 0: no grid
    bool SnapToGrid = true;    // a click places on the grid while it is shown
    bool SnapToItems = false;  // a click near another item's edge places on that edge
    bool SafeArea = false;     // the line 3 mm inside the card's edges
    bool Rulers = false;       // millimetre rulers along the canvas
    bool operator==(const EditorAids&) const = default;
};

struct Preferences {
    int PngExportDpi = 300;  // the resolution a PNG export was last written at
    // The merge dialog's "長すぎる行は長体で収める" and its minimum in percent (50 ... 100),
    // which the fit correction after a file command offers to condense a line to as well.
    bool CondenseLongLines = false;
    int CondenseMinimumPercent = 70;
    EditorAids Aids{};
    bool operator==(const Preferences&) const = default;
};

// How a read went: Read, Missing (no file: the defaults, nothing to say) or Broken (not this
// file's form, or a value outside its range: the defaults for what could not be used).
enum class PreferencesParse { Read, Missing, Broken };

PreferencesParse ParsePreferences(QByteArrayView bytes, Preferences& preferences);
QByteArray PreferencesBytes(const Preferences& preferences);

// Reads `path` into `preferences`. A broken file is copied to `path` + ".broken" (replacing an
// older copy), so that the next write does not lose what the user may mend by hand.
PreferencesParse ReadPreferencesFile(const QString& path, Preferences& preferences);

// Replaces `path` through a temporary file beside it. True when written.
bool WritePreferencesFile(const QString& path, const Preferences& preferences);

// Writes over `path` only the values in which `after` differs from `before`, keeping the others
// as the file holds them now: another copy of the program may have written them meanwhile. A
// file that is missing or cannot be read gets all of `after` (a broken one is kept as
// ReadPreferencesFile keeps it). True when written.
bool UpdatePreferencesFile(const QString& path, const Preferences& before,
                           const Preferences& after);
