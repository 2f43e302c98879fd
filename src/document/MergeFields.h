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

// Whether the items of `item`'s kind take merge fields: text lines, QR codes and barcodes.
bool TakesMergeFields(const CardItem& item);

// The names of the fields in `text`, in order of appearance, each once.
QStringList MergeFieldNames(const QString& text);

// `text` with every field replaced by `value(name)` and every doubled brace made single.
QString FillMergeFields(const QString& text, const std::function<QString(const QString&)>& value);

// The message for the first field of items 1 ... ItemCount (in slot order) that names a
// column `data` does not have, naming the table's file, its line 1, the column and the item;
// nothing when the table has every column the card refers to.
std::optional<QString> MissingMergeFieldMessage(const CardDocument& doc, const MergeData& data);
