#pragma once

#include "files/UserSheet.h"
#include "output/SheetLayout.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class Prompter;
struct UserSheetBook;

// The layout of a user's sheet: the same record the seven sheet types fill, so that the
// preview, the editor, the fit correction, printing and the template treat it alike. The gaps
// are the pitches less the card's size; the page is the paper's size rounded to whole mm.
SheetLayout SheetLayoutOf(const UserSheet& sheet);

// What is wrong with a user's sheet: the values at fault (by the names of UserSheet's fields,
// "Name" for the name) and a sentence for the user that says which value is wrong and why.
struct SheetProblem {
    QStringList fields;
    QString message;
};

// The largest card the main window's preview and the item editor show whole, in mm: their card
// areas hold the largest built-in card (92 x 55 mm) with a little to spare.
inline constexpr int kLargestCardWidth = 93;
inline constexpr int kLargestCardHeight = 56;

// The first problem of `sheet`, in this order: no name; a size or count not above 0; a card
// larger than kLargestCardWidth x kLargestCardHeight; cards that overlap their neighbours (a
// pitch below the card's size); a card outside the paper. Nothing when the sheet can be printed
// on.
std::optional<SheetProblem> CheckUserSheet(const UserSheet& sheet);

// Makes the current sheet of `book` the `sheet` when it was chosen beside `sheetType` and can be
// printed on. One chosen beside another type stops being current silently (the older program
// chose that type since); one that cannot be used stops being current after a message that
// names it and says why, and false is returned. `sheet` keeps the built-in type otherwise.
bool ApplyCurrentUserSheet(UserSheetBook& book, std::int16_t sheetType, SheetLayout& sheet,
                           Prompter& prompter);
