#pragma once

#include "document/Cell.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// Reads the fields of the program's text files (card data file, settings file, position file)
// one after another, in code page 932 bytes.
//
// A field ends at a comma or a line end (CR LF, CR or LF alone): the reader follows the order of
// the fields, not where the lines break. Blanks before a field are skipped. A text in double
// quotes ends at its closing quote and may hold commas; anything between the closing quote and
// the next comma or line end is passed over. A quoted text that is not closed ends at the line
// end, so that one broken field does not swallow the rest of the file. A number read for a
// numeric target ends also at a blank, so "  864           1644 " is two numbers.
//
// A read past the end of the bytes fails (nullopt) and moves nothing; a comma just before the end
// still gives one empty field. Every successful read moves forward, so a loop of reads ends.
class FieldReader {
public:
    // A field read for a numeric target, as it stands in the file.
    struct Value {
        QByteArray text;  // without quotes and surrounding blanks
        bool quoted = false;
        bool number = false;  // an unquoted decimal number
    };

    explicit FieldReader(QByteArrayView bytes) : m_bytes(bytes) {}

    // The next field as text (bare text runs to the comma or line end, trailing blanks dropped).
    std::optional<QString> readText();
    // The next field for a numeric target.
    std::optional<Value> readValue();
    // The rest of the current line, as a whole, and moves to the next line.
    std::optional<QString> readLine();

    bool atEnd() const { return m_pos >= m_bytes.size(); }

    // True when `text` is a decimal number in any of the forms the files use: an optional sign,
    // digits with an optional period (leading zero or not: "0.2", ".2", "5."), an optional
    // exponent ("1E-05"). `value` receives it, `whole` whether it has neither point nor exponent.
    static bool parseDecimal(QByteArrayView text, double* value = nullptr, bool* whole = nullptr);

    // A number typed as the readers type it: a whole number is an Integer when it fits 16 bits,
    // a Long when it fits 32, anything else a Double.
    static Cell numberCell(double value, bool whole);

    // A value read for a numeric cell: #TRUE# and the word True (quoted or not) are the number
    // 1, #FALSE# and False the number 0, an empty field the number 0, a number (also a quoted
    // one) that number. nullopt for any other text, which no cell can hold.
    static std::optional<Cell> cellOf(const Value& v);

private:
    bool startField();            // skips blanks; false at the end (unless after a comma)
    QByteArrayView readQuoted();  // at the opening quote
    void endField();              // passes over blanks and one comma or line end
    void skipToDelimiter();       // passes over anything up to and including one delimiter
    qsizetype delimiterFrom(qsizetype pos) const;

    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
    bool m_afterComma = false;
};
