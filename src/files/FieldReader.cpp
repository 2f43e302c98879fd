#include "files/FieldReader.h"

#include "text/Cp932Codec.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }
bool isDelimiter(char c) { return c == ',' || isLineEnd(c); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

QByteArrayView trimmedRight(QByteArrayView v) {
    while (!v.isEmpty() && isBlank(v.back())) v.chop(1);
    return v;
}

}  // namespace

bool FieldReader::parseDecimal(QByteArrayView text, double* value, bool* whole) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const qsizetype mantissa = i;
    qsizetype digits = 0;
    while (i < n && isDigit(text[i])) ++i, ++digits;
    bool isWhole = true;
    if (i < n && text[i] == '.') {
        isWhole = false;
        ++i;
        while (i < n && isDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        isWhole = false;
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        qsizetype expDigits = 0;
        while (i < n && isDigit(text[i])) ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    if (i != n) return false;
    // from_chars works in the C locale whatever the process's locale is.
    std::string s(text.data() + mantissa, static_cast<std::size_t>(n - mantissa));
    if (s.front() == '.') s.insert(s.begin(), '0');
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return false;
    if (value) *value = negative ? -v : v;
    if (whole) *whole = isWhole;
    return true;
}

Cell FieldReader::numberCell(double value, bool whole) {
    if (whole && value >= -32768 && value <= 32767)
        return Cell::integer(static_cast<std::int16_t>(value));
    if (whole && value >= -2147483648.0 && value <= 2147483647.0)
        return Cell::longInteger(static_cast<std::int32_t>(value));
    return Cell::real(value == 0 ? 0.0 : value);
}

std::optional<Cell> FieldReader::cellOf(const Value& v) {
    if (v.text == "True" || (!v.quoted && v.text == "#TRUE#")) return Cell::integer(1);
    if (v.text == "False" || (!v.quoted && v.text == "#FALSE#")) return Cell::integer(0);
    if (v.text.isEmpty()) return Cell::integer(0);
    double value = 0;
    bool whole = false;
    if (parseDecimal(QByteArrayView(v.text).trimmed(), &value, &whole))
        return numberCell(value, whole);
    return std::nullopt;
}

qsizetype FieldReader::delimiterFrom(qsizetype pos) const {
    while (pos < m_bytes.size() && !isDelimiter(m_bytes[pos])) ++pos;
    return pos;
}

bool FieldReader::startField() {
    while (m_pos < m_bytes.size() && isBlank(m_bytes[m_pos])) ++m_pos;
    if (m_pos < m_bytes.size()) return true;
    // "1,2," ends in one more, empty, field.
    if (m_afterComma) return true;
    return false;
}

void FieldReader::skipToDelimiter() {
    m_afterComma = false;
    m_pos = delimiterFrom(m_pos);
    if (m_pos >= m_bytes.size()) return;
    const char c = m_bytes[m_pos++];
    if (c == ',') {
        m_afterComma = true;
    } else if (c == '\r' && m_pos < m_bytes.size() && m_bytes[m_pos] == '\n') {
        ++m_pos;
    }
}

void FieldReader::endField() {
    while (m_pos < m_bytes.size() && isBlank(m_bytes[m_pos])) ++m_pos;
    m_afterComma = false;
    if (m_pos < m_bytes.size() && isDelimiter(m_bytes[m_pos])) skipToDelimiter();
}

QByteArrayView FieldReader::readQuoted() {
    const qsizetype begin = ++m_pos;
    qsizetype end = begin;
    while (end < m_bytes.size() && m_bytes[end] != '"' && !isLineEnd(m_bytes[end])) ++end;
    const QByteArrayView inside = m_bytes.sliced(begin, end - begin);
    m_pos = end;
    if (m_pos < m_bytes.size() && m_bytes[m_pos] == '"') ++m_pos;
    skipToDelimiter();
    return inside;
}

std::optional<QString> FieldReader::readText() {
    if (!startField()) return std::nullopt;
    if (m_pos < m_bytes.size() && m_bytes[m_pos] == '"') return Cp932Codec::decode(readQuoted());
    const qsizetype end = delimiterFrom(m_pos);
    const QByteArrayView token = trimmedRight(m_bytes.sliced(m_pos, end - m_pos));
    m_pos = end;
    skipToDelimiter();
    return Cp932Codec::decode(token);
}

std::optional<FieldReader::Value> FieldReader::readValue() {
    if (!startField()) return std::nullopt;
    Value v;
    if (m_pos < m_bytes.size() && m_bytes[m_pos] == '"') {
        v.quoted = true;
        v.text = readQuoted().toByteArray();
        return v;
    }
    const qsizetype end = delimiterFrom(m_pos);
    qsizetype word = m_pos;
    while (word < end && !isBlank(m_bytes[word])) ++word;
    const QByteArrayView first = m_bytes.sliced(m_pos, word - m_pos);
    if (parseDecimal(first)) {
        v.number = true;
        v.text = first.toByteArray();
        m_pos = word;
        endField();
        return v;
    }
    v.text = trimmedRight(m_bytes.sliced(m_pos, end - m_pos)).toByteArray();
    m_pos = end;
    skipToDelimiter();
    return v;
}

std::optional<QString> FieldReader::readLine() {
    if (m_pos >= m_bytes.size()) return std::nullopt;
    qsizetype end = m_pos;
    while (end < m_bytes.size() && !isLineEnd(m_bytes[end])) ++end;
    const QByteArrayView line = m_bytes.sliced(m_pos, end - m_pos);
    m_pos = end;
    m_afterComma = false;
    if (m_pos < m_bytes.size()) {
        if (m_bytes[m_pos++] == '\r' && m_pos < m_bytes.size() && m_bytes[m_pos] == '\n') ++m_pos;
    }
    return Cp932Codec::decode(line);
}
