#pragma once

#include "document/CardItem.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <functional>

class Prompter;

// The settings file "tavrin.cfg", seventeen lines in the zoned form:
//   1 empty, 2 the printer offset Px and Py in mm, 3 SheetType, 4 the format marker 0,
//   5 ... 14 ItemDefaults columns 1 ... 10, 15 the default FontName, 16 the default Text,
//   17 empty.
inline constexpr char kSettingsFileName[] = "tavrin.cfg";

// The program's values the settings file keeps, where they live.
struct SettingsValues {
    double& Px;
    double& Py;
    std::int16_t& SheetType;
    CardItem& ItemDefaults;
};

// How far a settings file could be read.
enum class SettingsParse {
    Complete,   // all values read (a value missing after line 4 keeps its rule, silently)
    Short,      // the file ends before line 4: the values read before the end are set
    BadMarker,  // line 4 is not 0: Px, Py and SheetType are set as read
    // Read to the end, but the default font is none a new item could use: its size is not
    // within 1 ... 1638 points, its name is empty or blank, or the spacing is negative. Px, Py
    // and SheetType are set as read; ItemDefaults keep the values they had before the read.
    BadDefaults,
};

// Reads the settings in `bytes` into `values`. A text where a number belongs on lines 2 ... 4
// counts 0. Columns 1 ... 10 take the word True as 1, False as 0, numbers as read; a column
// the file ends before takes the value read for the column before it (column 1: an empty
// cell), a column holding other text becomes empty. Column 0 becomes 16. A default string the
// file ends before keeps its value.
SettingsParse ParseSettings(QByteArrayView bytes, const SettingsValues& values);

// The seventeen lines for `values`, CR LF, code page 932. A character of the default strings
// that the page cannot hold is written as "?", a line break as a blank.
QByteArray SettingsBytes(const SettingsValues& values);

// Start-up's read of the settings file `path`. When the file is missing, ends before line 4,
// has a bad marker or unusable defaults, says so, runs `runDefaultsCommand` (the defaults
// command: font and spacing dialogs, which writes the settings itself) and writes the file
// `writePath` from the values then held.
void ReadSettings(const QString& path, const QString& writePath, const SettingsValues& values,
                  Prompter& prompter, const std::function<void()>& runDefaultsCommand,
                  bool& writeFailureReported);

// The values of the settings file one change of the user's touches.
enum class SettingsKey : unsigned {
    Offset = 1,  // Px and Py
    SheetType = 2,
    ItemDefaults = 4,  // lines 5 ... 16
};
inline constexpr unsigned kAllSettingsKeys = 7;

// Writes the values `changed` names (SettingsKey bits) from `values` over the settings file as
// it is at `path` now, which keeps every other value it holds: another copy of the program may
// have written them meanwhile. A file that is missing or cannot be read whole gets all of
// `values`. As WriteSettings otherwise; `values` are not changed.
bool UpdateSettings(const QString& path, const SettingsValues& values, unsigned changed,
                    Prompter& prompter, bool& writeFailureReported);

// Replaces the settings file `path` from `values` (through a temporary file beside it). When
// that fails the values stay in memory for the rest of the run, and the user is told the first
// time only (`writeFailureReported` remembers it). True when written.
bool WriteSettings(const QString& path, const SettingsValues& values, Prompter& prompter,
                   bool& writeFailureReported);
