#pragma once

#include <QString>
#include <QStringList>

// The zoned form of the settings and position files: values laid out in print zones 14
// characters wide, each value after the first starting at the next zone boundary after the
// text before it (column 15, 29, ...), the gap filled with blanks. Numbers carry their own
// leading sign blank and trailing blank (Cell::zonedText), so 864 and 1644 make
// " 864           1644 ". No line end is added.
QString ZonedLine(const QStringList& values);

inline constexpr int kPrintZoneWidth = 14;
