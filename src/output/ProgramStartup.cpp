/*
 * Fills a run's document, sheet, user sheets and printer offset, first with fixed values, then
 * with what the files on disk give. StartProgram works through the references in StartupValues, so
 * each step sees what earlier ones left, and their order matters. The Files mode decides whether
 * unusable files are mended or only reported through a callback.
 */
#include "output/ProgramStartup.h"

#include "document/CardDocument.h"
#include "document/CharLayout.h"
#include "document/SampleCard.h"
#include "files/ConfigLocation.h"
#include "files/SettingsFile.h"
#include "files/UserSheetFile.h"
#include "output/SheetLayout.h"
#include "output/UserSheetLayout.h"
#include "ports/Prompter.h"
#include "system/RegularFile.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Reads the settings file `path` into `values` only when it can be read whole.
void readSettingsOnly(const QString& path, const SettingsValues& values,
                      const std::function<void(const QString&)>& unread) {
    // A missing file is no error here: the values stay as they are and `unread` is not called.
    if (!QFileInfo::exists(path)) return;
    // Parsing goes into local copies, so a file that breaks off halfway cannot leave some values
    // new and others old.
    QFile file(path);
    double px = values.Px, py = values.Py;
    std::int16_t sheetType = values.SheetType;
    CardItem defaults = values.ItemDefaults;
    const bool complete = OpenRegularFile(file) &&
                          ParseSettings(file.read(1024 * 1024), {px, py, sheetType, defaults}) ==
                              SettingsParse::Complete;
    if (!complete) {
        if (unread) unread(path);
        return;
    }
    values.Px = px;
    values.Py = py;
    values.SheetType = sheetType;
    values.ItemDefaults = defaults;
}

}  // namespace

StartupOutcome StartProgram(const StartupValues& v, const StartupSteps& steps,
                            DrawingSurface& measuring, Prompter& prompter) {
    CardDocument& doc = v.Document;
    v.SheetType = 1;
    v.Offset = PrinterOffset{};
    doc.ItemDefaults = CardDocument::InitialItemDefaults();

    const bool mend = steps.files == StartupSteps::Files::Mend;
    const auto toRead = [&](const char* name) {
        return ConfigFileToRead(steps.ConfigDirectory, steps.AppDirectory,
                                QString::fromLatin1(name));
    };
    // The members refer to the run's own values, so either reader changes v.Offset, v.SheetType
    // and the document's defaults directly.
    const SettingsValues settings{v.Offset.Px, v.Offset.Py, v.SheetType, doc.ItemDefaults};
    // The file read may be the program's own copy, but the path given for writing is always in
    // ConfigDirectory.
    if (mend)
        ReadSettings(toRead(kSettingsFileName),
                     steps.ConfigDirectory + QString::fromLatin1(kSettingsFileName), settings,
                     prompter, steps.runDefaultsCommand, v.SettingsWriteFailureReported);
    else
        readSettingsOnly(toRead(kSettingsFileName), settings, steps.settingsUnread);
    if (steps.afterSettings) steps.afterSettings();

    doc.ResetAllItems();
    if (steps.layOutSampleCard) {
        BuildSampleCard(doc, v.Layout, steps.AppDirectory, measuring, prompter);
    } else {
        // All that laying it out would say: its lines are too short for a row to cut them.
        FillSampleCard(doc, steps.AppDirectory);
        ReplaceUnknownFonts(doc, measuring, prompter);
    }
    // Filling the card is not a user's edit, so the flag is cleared only after it.
    doc.Modified = false;
    doc.EditPointer = doc.ItemCount;

    ApplySheetLayout(v.SheetType, v.Sheet, prompter);
    const QString userSheets = toRead(kUserSheetFileName);
    const UserSheetParse parse =
        ReadUserSheetFile(userSheets, v.UserSheets, v.Offset.ScaleX, v.Offset.ScaleY, prompter);
    // The copy is tried only when mending, and the user hears of it only if it fails.
    if (mend && (parse == UserSheetParse::Broken || parse == UserSheetParse::Partly) &&
        !KeepUnreadUserSheetFile(userSheets))
        prompter.notify(UnreadUserSheetFileNotKeptMessage(userSheets));
    StartupOutcome outcome;
    if (!steps.useCurrentUserSheet)
        v.UserSheets.Current.clear();
    else
        outcome.userSheetRefused =
            !ApplyCurrentUserSheet(v.UserSheets, v.SheetType, v.Sheet, prompter);
    return outcome;
}
