/*
 * Converts between a contact's fields and vCard text in both directions. Writing splits the name
 * and reading, escapes each value and assembles the lines in a fixed order. Parsing cuts the text
 * into lines, picks out the properties it knows and undoes the escaping. Structured values (ORG,
 * ADR) must be split at their semicolons before they are unescaped, or a semicolon inside a value
 * would pass for a separator.
 */
#include "document/VCard.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

const QString kEnd = QStringLiteral("\r\n");

// Splits `name` at its first blank (half- or full-width) into the part before and after.
std::pair<QString, QString> splitName(const QString& name) {
    // Trimming first makes the blank that is found lie between two parts, so the family part is
    // empty only for an empty name. A name without a blank goes wholly into the family part.
    const QString trimmed = name.trimmed();
    for (qsizetype i = 0; i < trimmed.size(); ++i)
        if (trimmed[i] == QLatin1Char(' ') || trimmed[i] == QChar(0x3000))
            return {trimmed.left(i), trimmed.mid(i + 1).trimmed()};
    return {trimmed, QString()};
}

QString unescaped(QStringView value) {
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (value[i] == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar e = value[++i];
            out += e == QLatin1Char('n') || e == QLatin1Char('N') ? QChar(QLatin1Char('\n')) : e;
        } else {
            out += value[i];
        }
    }
    return out;
}

// The components of a structured value, split at the semicolons that are not escaped.
QStringList components(QStringView value) {
    // Starts with one empty part, so last() is valid from the first character on and an empty
    // value yields a single empty component.
    QStringList parts(QString{});
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == QLatin1Char('\\') && i + 1 < value.size()) {
            // The backslash and its character are copied together, still escaped, so that an
            // escaped semicolon does not split: A\;B;C becomes "A;B" and "C".
            parts.last() += value.mid(i, 2);
            ++i;
        } else if (value[i] == QLatin1Char(';')) {
            parts.append(QString());
        } else {
            parts.last() += value[i];
        }
    }
    for (QString& p : parts) p = unescaped(p);
    return parts;
}

}  // namespace

QString VCard::escaped(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == QLatin1Char('\\') || c == QLatin1Char(',') || c == QLatin1Char(';')) {
            out += QLatin1Char('\\');
            out += c;
        } else if (c == QLatin1Char('\r')) {
            // CR LF is one line break and must give one \n, not two.
            if (i + 1 < value.size() && value[i + 1] == QLatin1Char('\n')) ++i;
            out += QLatin1String("\\n");
        } else if (c == QLatin1Char('\n')) {
            out += QLatin1String("\\n");
        } else {
            out += c;
        }
    }
    return out;
}

QString VCard::text() const {
    const auto [family, given] = splitName(name);
    const auto [familyReading, givenReading] = splitName(reading);
    QString out = QStringLiteral("BEGIN:VCARD") + kEnd + QStringLiteral("VERSION:3.0") + kEnd;
    // N has five components; only the first two are filled, and the three semicolons stand for the
    // empty rest.
    out += QStringLiteral("N:") + escaped(family) + QLatin1Char(';') + escaped(given) +
           QStringLiteral(";;;") + kEnd;
    out += QStringLiteral("FN:") + escaped(name.trimmed()) + kEnd;
    // Writes one property line, or nothing when the value is blank. The property name goes out
    // unescaped, so it may carry parameters such as TYPE.
    const auto line = [&out](const char* property, const QString& value) {
        if (!value.trimmed().isEmpty())
            out += QLatin1String(property) + QLatin1Char(':') + escaped(value.trimmed()) + kEnd;
    };
    line("SORT-STRING", reading);
    line("X-PHONETIC-LAST-NAME", familyReading);
    line("X-PHONETIC-FIRST-NAME", givenReading);
    // A department without a company still gets its semicolon, giving "ORG:;Sales", so that parse
    // puts it back in the department and not in the company.
    if (!company.trimmed().isEmpty() || !department.trimmed().isEmpty()) {
        out += QStringLiteral("ORG:") + escaped(company.trimmed());
        if (!department.trimmed().isEmpty())
            out += QLatin1Char(';') + escaped(department.trimmed());
        out += kEnd;
    }
    line("TITLE", title);
    line("TEL;TYPE=WORK,VOICE", telephone);
    line("EMAIL;TYPE=INTERNET", email);
    // ADR has seven components and the street is the third: two semicolons come before it and four
    // after.
    if (!address.trimmed().isEmpty())
        out += QStringLiteral("ADR;TYPE=WORK:;;") + escaped(address.trimmed()) +
               QStringLiteral(";;;;") + kEnd;
    line("URL", web);
    return out + QStringLiteral("END:VCARD") + kEnd;
}

bool VCard::parse(const QString& text, VCard& card) {
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    if (lines.isEmpty() ||
        lines.first().trimmed().compare(QLatin1String("BEGIN:VCARD"), Qt::CaseInsensitive) != 0)
        return false;
    VCard read;
    for (const QString& line : lines) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        // Skips lines without a colon and those with no property name before it.
        if (colon <= 0) continue;
        // Parameters are dropped and case is ignored, so "tel;type=work:" is read as TEL. Only the
        // first colon separates, which leaves later colons, as in a web address, inside the value.
        const QString property = line.left(colon).section(QLatin1Char(';'), 0, 0).toUpper();
        const QStringView value = QStringView(line).mid(colon + 1);
        if (property == QLatin1String("FN")) {
            // The name comes from FN, which holds it whole with its own blank; N is not read.
            read.name = unescaped(value);
        } else if (property == QLatin1String("SORT-STRING")) {
            read.reading = unescaped(value);
        } else if (property == QLatin1String("ORG")) {
            const QStringList parts = components(value);
            read.company = parts.value(0);
            // Further ORG units are joined into the one department field, separated by blanks.
            read.department = parts.mid(1).join(QLatin1Char(' '));
        } else if (property == QLatin1String("TITLE")) {
            read.title = unescaped(value);
        } else if (property == QLatin1String("TEL")) {
            read.telephone = unescaped(value);
        } else if (property == QLatin1String("EMAIL")) {
            read.email = unescaped(value);
        } else if (property == QLatin1String("ADR")) {
            QStringList parts = components(value);
            // Drops the unfilled components, so an address written by text() comes back without
            // extra blanks around it.
            parts.removeAll(QString());
            read.address = parts.join(QLatin1Char(' '));
        } else if (property == QLatin1String("URL")) {
            read.web = unescaped(value);
        }
    }
    // Assigned only here, so `card` is untouched when the text is refused. On success it is
    // replaced as a whole, and fields the text lacks end up empty. When a property occurs twice,
    // the later line wins.
    card = read;
    return true;
}
