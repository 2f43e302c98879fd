#pragma once

#include "files/UserSheet.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

class Prompter;

// The user sheet file "tavrin-sheets.json" beside the settings file: the sheets the user
// defined, which of them is the current sheet, and the printer's scale correction (kept in the
// program with the printer offset, and handed to the readers and writers here). The
// settings file keeps its seventeen lines for the older program, whose SheetType must stay
// 1 ... 7; a user sheet is named here instead, together with the SheetType the settings file
// held when it was chosen. When the settings file holds another type at start-up (the older
// program chose one meanwhile), that built-in type is the current sheet.
//
//   { "format": "tavrin-sheets", "version": 1,
//     "current": { "name": "...", "sheetType": 1 },      (absent: a built-in type is current)
//     "printerScale": { "x": 100.0, "y": 100.0 },       (percent)
//     "backOffset": { "x": 0.5, "y": -1.0 },            (mm; absent: 0, 0)
//     "duplexEdge": "long" | "short",                   (absent: long)
//     "sheets": [ { "name": "...", "paper": "A4" | "B5" | "Letter",
//                   "cardWidth": 91, "cardHeight": 55, "columns": 2, "rows": 5,
//                   "marginLeft": 14, "marginTop": 11, "pitchX": 91, "pitchY": 55,
//                   "marks": "none" | "cutMarksBlack" | "cutMarksYellow" | "frameLines" } ] }
//
// Lengths are whole mm. UTF-8, written whole or not at all.
inline constexpr char kUserSheetFileName[] = "tavrin-sheets.json";

// The scale correction a file may hold, in percent; outside it, 100 is used.
inline constexpr double kLeastPrinterScale = 90;
inline constexpr double kGreatestPrinterScale = 110;
// Each length and count of a stored sheet lies within this range; a sheet beyond it is dropped.
inline constexpr int kUserSheetValueLimit = 999;

// The printer's second side, kept with its scale: the edge the sheet turns over and the back
// offset (mm, steps of 0.5, right and down as seen on the back page).
inline constexpr double kGreatestKeptBackOffset = 10;
struct KeptDuplex {
    bool ShortEdge = false;
    double BackX = 0;
    double BackY = 0;

    bool operator==(const KeptDuplex&) const = default;
};

struct UserSheetBook {
    std::vector<UserSheet> Sheets;  // in the order the user made them; names are unique
    QString Current;                // the current sheet's name; empty: a built-in type
    int CurrentSheetType = 0;       // the settings file's SheetType when Current was chosen
    KeptDuplex Duplex;              // written and updated under UserSheetKey::Duplex

    // The sheet of that name, or none.
    const UserSheet* find(const QString& name) const;
    bool operator==(const UserSheetBook&) const = default;
};

// How a read went: Read (also for an empty book), Missing (no file: nothing to say), Broken (not
// this file's form: the book is empty and the scale 100 %), or Partly (some sheets or values
// could not be used and were left out).
enum class UserSheetParse { Read, Missing, Broken, Partly };

// Reads `bytes` into `book` (which is emptied first) and the printer's scale across and down,
// in percent, into `scaleX` and `scaleY` (100 when the file holds none, or none within
// kLeastPrinterScale ... kGreatestPrinterScale). A sheet whose name is missing, repeated or
// whose values are missing, not whole numbers or beyond kUserSheetValueLimit is left out; a
// current name that is not among the sheets is dropped.
UserSheetParse ParseUserSheets(QByteArrayView bytes, UserSheetBook& book, double& scaleX,
                               double& scaleY);

QByteArray UserSheetBytes(const UserSheetBook& book, double scaleX, double scaleY);

// Start-up's read of `path`, as ParseUserSheets: a missing file gives an empty book and the
// scale 100 % silently. A file that cannot be used is reported (the built-in types stay usable);
// how the read went is returned.
UserSheetParse ReadUserSheetFile(const QString& path, UserSheetBook& book, double& scaleX,
                                 double& scaleY, Prompter& prompter);

// Copies the file `path` that could not be read whole to `path` + ".broken" (replacing an older
// copy only when the new one was written whole), so that the program's next write of it does
// not lose what the user may mend by hand. True when copied, or when there is no file to copy.
[[nodiscard]] bool KeepUnreadUserSheetFile(const QString& path);
// What the user is told when that copy of `path` could not be made.
QString UnreadUserSheetFileNotKeptMessage(const QString& path);

// Replaces `path` with `book` and the printer's scale through a temporary file beside it. True
// when written.
[[nodiscard]] bool WriteUserSheetFile(const QString& path, const UserSheetBook& book, double scaleX,
                                      double scaleY);

// The parts of the user sheet file one change of the user's touches.
enum class UserSheetKey : unsigned {
    Book = 1,    // the sheets and which of them is current
    Scale = 2,   // the printer's scale correction
    Duplex = 4,  // the duplex edge and the back offset (UserSheetBook::Duplex)
};
inline constexpr unsigned kAllUserSheetKeys = 7;

// Writes the parts `changed` names (UserSheetKey bits) over the file as it is at `path` now,
// which keeps the other parts as another copy of the program may have written it. A file that
// is missing or cannot be read whole gets all of `book` and the scale. True when written.
[[nodiscard]] bool UpdateUserSheetFile(const QString& path, const UserSheetBook& book,
                                       double scaleX, double scaleY, unsigned changed);
