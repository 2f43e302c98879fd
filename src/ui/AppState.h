#pragma once

#include "document/CardDocument.h"
#include "document/CardItem.h"
#include "document/CharLayout.h"
#include "document/MousePick.h"
#include "files/FileDialogState.h"
#include "files/PreferencesFile.h"
#include "files/UserSheetFile.h"
#include "output/PictureReports.h"
#include "output/SheetLayout.h"
#include "ports/PrinterChoice.h"

#include <QString>

#include <cstdint>
#include <memory>

// How the item editor was left, as the main window reads it when the editor has hidden.
enum class EditorOutcome : std::int16_t {
    Open = 0,       // not yet left
    Ok = 1,         // WorkItem is the item the user made
    Cancelled = 2,  // Cancel or the close box: nothing to keep
};

// Everything the program keeps for the whole run, created by main() and handed by reference to
// every window. Windows read and write these values directly; engine operations take the parts
// they need as arguments.
struct AppState {
    CardDocument Document;
    std::unique_ptr<CharLayout> Layout = std::make_unique<CharLayout>();

    std::int16_t SheetType = 1;
    SheetLayout Sheet = SheetLayoutOf(1);
    // The user's own sheets; when one of them is current, it is `Sheet` and SheetType keeps the
    // built-in type the settings file holds for the older program.
    UserSheetBook UserSheets;
    PrinterOffset Offset;
    // What the printer setup chose; kept in the printer file, but for a PDF file.
    PrinterChoice Printer;

    // Hand-over between the main window and the item editor: the item the editor works on; set
    // once a picker of the editor has been left, so that coming back to the editor does not load
    // WorkItem afresh; how the editor was left.
    CardItem WorkItem;
    bool KeepWorkItem = false;
    EditorOutcome EditorResult = EditorOutcome::Open;

    // Hand-over between the main window and the card file dialog: the card the dialog reads
    // into, inserts into, writes and browses with, a copy of Document at each showing. The file
    // command hands it to the card model when the dialog hides.
    CardDocument FileDialogCard;

    PickState Pick;

    // The picture files the preview and the editor have reported as unloadable: each is
    // reported once in the run and shown as an empty frame from then on.
    PictureReports ReportedPictures;

    // Set while a command that waits for others runs, its modal dialog included: the commands
    // that wait do nothing then (see MainWindow::addCommand).
    bool DialogBusy = false;

    // The card file dialog's and the file picker's shared state.
    FileDialogState FileDialogs;

    QString StartDir;      // the current directory at start-up, ending in "/"
    QString AppDirectory;  // the program's own files, ending in "/"
    // The address of the newest-version pages, up to the version digits.
    QString UpdatePageBase = QStringLiteral("https://tavrin.example.jp/update/tavrin");
    QString ConfigDirectory;  // where "tavrin.cfg" and "Tavrin.Pos" live, ending in "/"
    // The preferences file's values, read when first needed (PreferencesRead).
    Preferences Prefs;
    bool PreferencesRead = false;
    // A failed write of the settings file has been reported; later failures stay silent.
    bool SettingsWriteFailureReported = false;
};
