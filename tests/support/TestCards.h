#pragma once

#include "document/CardDocument.h"

#include <QString>

// Appends an item of `kind` at (x, y) mm holding `text` (a picture's path for a picture) to
// `doc` and returns it; every other column comes from the defaults.
inline CardItem& AddTestItem(CardDocument& doc, int kind, double x, double y, const QString& text) {
    doc.AppendItem();
    CardItem& item = doc.ItemTable[static_cast<std::size_t>(doc.ItemCount)];
    item.Kind = Cell::integer(static_cast<std::int16_t>(kind));
    item.X = Cell::real(x);
    item.Y = Cell::real(y);
    item.Text = text;
    return item;
}
