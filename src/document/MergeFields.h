#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct CardDocument;
struct CardItem;
struct MergeData;

// Merge fields in the text of a card item: "{name}" stands for the value of the column `name`
// of the table's row being printed; "{{" and "}}" stand for a literal brace. A "{" that opens
// no field (no closing brace, an empty name, a brace inside the name) and a lone "}" stay as
// they are. Without a table the text is shown and printed as it stands, braces included.
// A field that names no column of the table may be a serial number (see SerialNumber).

// Whether the items of `item`'s kind take merge fields: text lines, QR codes and barcodes.
bool TakesMergeFields(const CardItem& item);

// The names of the fields in `text`, in order of appearance, each once.
QStringList MergeFieldNames(const QString& text);

// `text` with every field replaced by `value(name)` and every doubled brace made single.
QString FillMergeFields(const QString& text, const std::function<QString(const QString&)>& value);

// `text` as the first printed card of a merge shows its serial numbers (see SerialNumber): each
// serial number's field written as the job's first number, other fields and braces as they
// stand. A text without a serial number is returned as it is. What keeps such a line on the
// card measures this, since "{連番:1001:1:6}" prints six digits, not fourteen characters.
QString WithFirstSerialNumbers(const QString& text);

// The message for the first field of items 1 ... ItemCount (in slot order) that names a
// column `data` does not have, naming the table's file, its line 1, the column and the item, or
// that is a serial number written wrong; nothing when the table has every column the card
// refers to.
std::optional<QString> MissingMergeFieldMessage(const CardDocument& doc, const MergeData& data);

// The message for the first serial number of items 1 ... ItemCount when the card is printed
// without a table: a serial number counts the cards of a merge, and plain printing puts the same
// card in every cell. Nothing when the card has none.
std::optional<QString> SerialNumberWithoutTableMessage(const CardDocument& doc);
