#pragma once

#include <QString>
#include <QStringView>

// The most characters of one of the user's values (a table's cell, a column name, a merged
// line) that a message quotes.
inline constexpr qsizetype kMessageValueLength = 40;

// `value` as a message quotes it: on one line (a line break becomes a blank) and at most
// kMessageValueLength characters; a value cut short ends in "…", so that the reader knows there
// is more. A pair of surrogates is never split.
QString MessageValue(QStringView value);
