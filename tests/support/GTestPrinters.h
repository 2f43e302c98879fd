#pragma once

// Readable failure output for the program's values.

#include "Cell.h"

#include <QString>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

inline void PrintTo(const Cell& c, std::ostream* os) {
    static const char* const kTypes[] = {"Empty", "Integer", "Long", "Single", "Double", "Boolean"};
    *os << kTypes[static_cast<int>(c.type())] << '(' << c.generalText().toStdString() << ')';
}
