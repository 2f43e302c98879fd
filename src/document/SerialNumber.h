#pragma once

#include <QString>

#include <optional>

// The serial number field of a card's text: "{連番}" numbers the printed cards of a merge 1, 2,
// 3 ...; "{連番:START:STEP:WIDTH}" starts at START, goes up by STEP from card to card and is
// written with at least WIDTH digits, zeros in front ("{連番:1001:1:6}": 001001, 001002 ...).
// Parts may be left off from the end, or left empty, for their defaults (1, 1, no zeros); the
// colons and digits may also be typed full width (：１００１).
//
// The number counts every printed card of the job, in printing order: the cells of a sheet, one
// after the other, and then the next sheet. A column of the table whose name is the field's
// whole name ("連番" is a common column of office lists) is that column, as any field naming a
// column is; the serial number is a field that names no column.
struct SerialNumber {
    static constexpr qint64 kMaxStart = 999'999'999;
    static constexpr qint64 kMaxStep = 999'999;
    static constexpr int kMaxWidth = 10;

    qint64 start = 1;
    qint64 step = 1;
    int width = 0;  // the least number of digits; 0: as many as the number has

    // The number of card `card` (from 0) of the job, as the field writes it.
    QString text(qint64 card) const;

    // Whether the field name `name` (the text between the braces) is a serial number's: "連番"
    // alone or followed by a colon.
    static bool isSerialName(const QString& name);
    // The serial number the field name `name` writes; nothing when it is no serial number's
    // name or a part of it is not a whole number within its range.
    static std::optional<SerialNumber> parse(const QString& name);
    // The message for a serial number's field name that parse() refuses, with the item's slot.
    static QString badFieldMessage(const QString& name, int slot);
    // The same for an item named as the message names it ("3", or "裏3" on the back).
    static QString badFieldMessage(const QString& name, const QString& item);
};
