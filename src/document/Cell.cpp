/*
 * Turns a cell's number into text or a colour. The cell's type picks the form and the number of
 * digits, and the decimal forms share shortestDecimal. The record form differs from the general
 * one only for booleans.
 */
#include "document/Cell.h"

#include <cmath>
#include <cstdio>

QString Cell::shortestDecimal(double v, int digits) {
    if (v == 0) return QStringLiteral("0");  // also -0
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*G", digits, v);
    return QString::fromLatin1(buf);
}

namespace {

int significantDigits(Cell::Type t) { return t == Cell::Type::Single ? 7 : 15; }

}  // namespace

std::uint32_t Cell::colorValue() const {
    // Tested before the cast, since converting NaN or an out-of-range double to an integer is
    // undefined.
    if (!std::isfinite(m_value) || m_value < -2147483648.0 || m_value > 4294967295.0) return 0;
    // Passing through 64 bits lets negative numbers wrap: -1 becomes 0xffffffff, and the mask
    // leaves 0x00ffffff.
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(m_value)) & 0x00ffffffu;
}

QString Cell::generalText() const {
    switch (m_type) {
        case Type::Empty:
            return QString();
        case Type::Boolean:
            return isTrue() ? QStringLiteral("True") : QStringLiteral("False");
        case Type::Integer:
        case Type::Long:
            return QString::number(static_cast<long long>(m_value));
        case Type::Single:
            return shortestDecimal(static_cast<float>(m_value), 7);
        case Type::Double:
            return shortestDecimal(m_value, 15);
    }
    return QString();
}

QString Cell::recordText() const {
    if (m_type == Type::Boolean)
        return isTrue() ? QStringLiteral("#TRUE#") : QStringLiteral("#FALSE#");
    return generalText();
}

QString Cell::statusText() const {
    if (m_type == Type::Empty) return QString();
    if (m_type == Type::Boolean) return generalText();
    // The sign is set aside so that the leading zero is found in negative numbers too: -0.2 gives
    // "0.2", then ".2", then "-.2 ". A plain 0 has no point and stays " 0 ".
    QString magnitude = shortestDecimal(std::fabs(m_value), significantDigits(m_type));
    if (magnitude.startsWith(QLatin1String("0."))) magnitude.remove(0, 1);
    const bool negative = m_value < 0;
    return (negative ? QStringLiteral("-") : QStringLiteral(" ")) + magnitude + QLatin1Char(' ');
}
