#pragma once

#include <QString>

#include <cstdint>
#include <functional>

class DrawingSurface;
class Prompter;
struct CardDocument;
struct CharLayout;
struct PrinterOffset;
struct SheetLayout;
struct UserSheetBook;

// The values of a run that start-up fills, where the program keeps them.
struct StartupValues {
    CardDocument& Document;
    CharLayout& Layout;
    std::int16_t& SheetType;
    SheetLayout& Sheet;
    UserSheetBook& UserSheets;
    // The settings file's offset and the user sheet file's scale correction.
    PrinterOffset& Offset;
    // A failed write of the settings file has been reported; later failures stay silent.
    bool& SettingsWriteFailureReported;
};

// What differs between the window's start and the batch tool's.
struct StartupSteps {
    QString AppDirectory;     // the program's own files, ending in "/"
    QString ConfigDirectory;  // where the program writes its settings, ending in "/"

    // The window mends its files: a settings file that is missing or cannot be used is
    // reported, the defaults command runs and the file is written anew; a user sheet file that
    // cannot be read whole is copied aside before the program writes it again. The batch tool
    // only reads them: a settings file that cannot be read whole leaves the initial values, after
    // `settingsUnread` was told its path.
    enum class Files { Mend, ReadOnly };
    Files files = Files::ReadOnly;
    std::function<void()> runDefaultsCommand;                 // Files::Mend
    std::function<void(const QString& path)> settingsUnread;  // Files::ReadOnly

    // Right after the settings file: the window reads its own files, the batch tool puts its
    // options over what the settings gave.
    std::function<void()> afterSettings;
    // False: the user's current sheet is left aside and SheetType is the sheet.
    bool useCurrentUserSheet = true;
    // False when a card file takes the sample card's place before anything is drawn: the sample
    // card's font names are checked as on every start, and said to be wrong as often, but the
    // card is not laid out.
    bool layOutSampleCard = true;
};

// What start-up met that a caller may decline to go on with.
struct StartupOutcome {
    // The user's current sheet cannot be printed on: the message naming it was shown and the
    // sheet of SheetType is used.
    bool userSheetRefused = false;
};

// The start-up both programs share, in this order: SheetType 1, the offset 0, 0 and the
// initial ItemDefaults; the settings file (from the configuration folder, else the program's);
// afterSettings; every slot reset and the sample card laid out on `measuring` (or only its font
// names checked, see layOutSampleCard); the sheet of SheetType (a stored type outside 1 ... 7 is
// reported and corrected); the user sheet file with the printer's scale and the user's current
// sheet. The card ends unmodified, EditPointer on its last item.
StartupOutcome StartProgram(const StartupValues& values, const StartupSteps& steps,
                            DrawingSurface& measuring, Prompter& prompter);
