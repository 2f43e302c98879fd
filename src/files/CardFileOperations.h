#pragma once

#include "document/CardDocument.h"
#include "files/FileDialogState.h"

class Prompter;

// The three commands of the card file dialog on the file DataDir + DataFileName. Each checks,
// asks and reports through `prompter` and returns true when it succeeded, which is when the
// dialog closes; after a refusal or a failure it returns false, the document, Modified and any
// existing file are as they were, and the dialog stays open. DataDir and DataFileName are never
// changed.

// Write (書き込み): saves the whole document. Refuses a FontName or Text that the file cannot
// carry before anything is written; asks before replacing a file that exists or whose name was
// picked from the list. The new contents go to a temporary file beside the target, which
// replaces it only when everything was written. Modified becomes false, and the file is the card's
// (CardFilePath). For 上書き保存, which writes the card back to the file it came from
// (`Replacing::OwnFile`), replacing that file is what the user asked for: no question.
enum class Replacing { Ask, OwnFile };
bool WriteCardFile(CardDocument& doc, const FileDialogState& dialog, Prompter& prompter,
                   Replacing replacing = Replacing::Ask);

// Read (読み込み): replaces the document by a file picked from the list, after asking when
// there are unsaved changes. The file's recorded folder and name go to SelFileDir and
// SelFileName. Modified becomes false, and the file is the card's (CardFilePath).
bool ReadCardFile(CardDocument& doc, FileDialogState& dialog, Prompter& prompter);

// Read of the card data file `path` named outside the dialog (on the command line, dropped on
// the window), as if picked from the dialog's list: DataDir and DataFileName become its folder
// and name for ReadCardFile, and are put back, with NameEdited, when the read fails.
bool ReadCardFileAt(const QString& path, CardDocument& doc, FileDialogState& dialog,
                    Prompter& prompter);

// Insert-read (挿入読込): appends the items of a file picked from the list after the last item;
// EditPointer becomes the last item, Modified true.
bool InsertReadCardFile(CardDocument& doc, FileDialogState& dialog, Prompter& prompter);

// How much of a file the readers look at: a card of 100 full items is far smaller.
inline constexpr qint64 kCardFileReadLimit = 64LL * 1024 * 1024;
