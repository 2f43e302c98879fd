#pragma once

#include <QString>

#include <cstdint>

// One numeric cell of a card item. A cell keeps the type its last writer gave it: a scroll bar
// writes whole millimetres, a mouse click single-precision millimetres, the font dialog
// booleans, the spacing picker a double. Arithmetic is always done on value(); the type only
// decides how the value is written out (status line, labels, files).
class Cell {
public:
    enum class Type : std::uint8_t { Empty, Integer, Long, Single, Double, Boolean };

    constexpr Cell() = default;
    static constexpr Cell integer(std::int16_t v) { return Cell(Type::Integer, v); }
    static constexpr Cell longInteger(std::int32_t v) { return Cell(Type::Long, v); }
    static constexpr Cell single(float v) { return Cell(Type::Single, v); }
    static constexpr Cell real(double v) { return Cell(Type::Double, v); }
    // True is held as -1, as the font dialog gives it.
    static constexpr Cell boolean(bool v) { return Cell(Type::Boolean, v ? -1.0 : 0.0); }

    constexpr Type type() const { return m_type; }
    constexpr bool isEmpty() const { return m_type == Type::Empty; }
    // The value for arithmetic: an empty cell counts 0, a true boolean -1.
    constexpr double value() const { return m_value; }
    // Any non-zero value counts as true.
    constexpr bool isTrue() const { return m_value != 0; }

    // The value as a colour 0x00BBGGRR (red in the lowest byte): the low 24 bits of the whole
    // number held; 0 for a value no 32-bit colour can have (not finite, out of range).
    std::uint32_t colorValue() const;

    // The status line form: a blank or "-" for the sign, the shortest decimal form without a
    // leading zero (".2"), and one trailing blank. A boolean is "True"/"False", an empty cell
    // writes nothing.
    QString statusText() const;
    // The shortest general decimal form: whole numbers bare, a single with up to 7 significant
    // digits, a double with up to 15 (so 0.1 * 3 writes "0.3"), a leading zero kept ("0.2").
    QString generalText() const;
    // The card data file's form: the general decimal form ("0.2", "-3", "16777215"), a boolean
    // "#TRUE#"/"#FALSE#", an empty cell nothing at all (the commas around it meet).
    QString recordText() const;
    // The settings and position files' form, which is the status line form: a blank or "-",
    // the digits without a leading zero, one trailing blank; "True"/"False"; nothing if empty.
    QString zonedText() const { return statusText(); }

    // Same type and same value.
    constexpr bool operator==(const Cell&) const = default;

    // The shortest decimal form of `v` with at most `digits` significant digits; exponent form
    // ("1.234568E+07", "1E-05") where C's %G would use it.
    static QString shortestDecimal(double v, int digits);

private:
    constexpr Cell(Type t, double v) : m_type(t), m_value(v) {}

    Type m_type = Type::Empty;
    double m_value = 0;
};
