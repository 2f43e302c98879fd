#pragma once

#include "document/CardDocument.h"
#include "files/FileDialogState.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

class Prompter;

// The card data file: comma-separated records in code page 932 with CR LF line ends.
//
//   the header "タヴリン Data File" (files of the older name "ベルノ Data File" read the same),
//   the description line: four reserved fields (the first 1 for a portrait card, else 0, the
//     others 0), the last numeric column stored per slot (10), the
//     last string column (1), the folder and name the file was written as, ItemCount, EditPointer,
//   for every slot 0 ... ItemCount: its numeric cells, its FontName, its Text (three lines),
//   the end line -1,-1,-1,-1, which the reader does not need;
//   only for a card with a back: the line "裏",ItemCount,EditPointer of the back, its slots
//     0 ... ItemCount as the front's, and an end line of its own. The older program reads no
//     further than the front's last slot: it sees the front alone, and a card without a back
//     is written exactly as it always was.

// A FontName or Text the file cannot carry: the format has no escape for a double quote or a
// line break, and code page 932 has no code for some characters.
struct UnstorableText {
    enum class Reason { Quote, LineBreak, Character };
    int Slot = 0;
    int Column = 0;  // 0 FontName, 1 Text
    Reason Why = Reason::Quote;
    QString Character;  // the character, for Reason::Character
    bool Back = false;  // the slot is the back's
};

// The first unstorable text of slots 0 ... ItemCount, in slot order, FontName before Text: the
// front's first, then the back's.
std::optional<UnstorableText> FindUnstorableText(const CardDocument& doc);
// The message that refuses the write because of `t`, naming the item by its slot.
QString UnstorableTextMessage(const UnstorableText& t);

// The whole file for `doc`. Texts that FindUnstorableText reports are not stored faithfully:
// check first. The folder and name recorded in the description line are only informative and
// are written with "?" for what they cannot carry.
QByteArray CardFileBytes(const CardDocument& doc);

// Read: replaces the document by the card in `bytes` (a file already opened). Reports a foreign
// header and goes on; refuses, with the document untouched, a card of more than 100 items, an
// EditPointer above ItemCount, a description line that is broken (a stored column count other
// than 8, 9 or 10, counts that are negative, fractional or not numbers, a line that ends early).
// The recorded folder and name go to the file picker's SelFileDir and SelFileName.
// A back is refused as the front is (its counts) and refuses the whole file.
// True when the card was read; Modified is then false, Portrait as the file says, the front
// shown and the back as the file has it (none for a file without one).
bool ReadCardBytes(QByteArrayView bytes, CardDocument& doc, FileDialogState& dialog,
                   Prompter& prompter);

// Insert-read: appends the items of the card in `bytes` after the last item, with the same
// checks (and none on the file's EditPointer); refuses a card that would make more than 100
// items together, inserting nothing. True when inserted; EditPointer is then the last item,
// Modified true. The card keeps its own orientation, whatever the file's. The file's front is
// inserted into the side shown; a back it has is not read.
bool InsertCardBytes(QByteArrayView bytes, CardDocument& doc, FileDialogState& dialog,
                     Prompter& prompter);
