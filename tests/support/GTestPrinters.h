/*
 * Overloads of PrintTo that GoogleTest picks up when an assertion prints one of these values. It
 * finds them by argument type, so they must be visible wherever such a value is printed.
 */
#pragma once

// Readable failure output for the program's values.

#include "document/Cell.h"
#include "ports/FontChoice.h"

#include <QString>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// The type's number indexes kTypes, so the names must keep the enum's order and cover every value.
inline void PrintTo(const Cell& c, std::ostream* os) {
    static const char* const kTypes[] = {"Empty", "Integer", "Long", "Single", "Double", "Boolean"};
    *os << kTypes[static_cast<int>(c.type())] << '(' << c.generalText().toStdString() << ')';
}

inline void PrintTo(const FontChoice& f, std::ostream* os) {
    const std::streamsize precision = os->precision(9);  // every digit of a single
    *os << '{' << '"' << f.FontName.toStdString() << "\" " << f.FontSize
        << (f.FontBold ? " bold" : "") << (f.FontItalic ? " italic" : "")
        << (f.FontUnderline ? " underline" : "") << (f.FontStrikethru ? " strikethru" : "")
        << " color 0x" << std::hex << f.Color << std::dec << '}';
    // The stream belongs to the caller, so its precision is put back, as std::dec does for the
    // base.
    os->precision(precision);
}
