/*
 * Turns a cell's number into the text its format shows. A format comes from builtIn, which maps an
 * id to a code, or from fromCode, which parses the first section of a code into a kind plus either
 * the parts of a number or the date code itself. format then works from that kind: fixed numbers
 * are assembled from prefix, digits and suffix, while dates are split into a day and seconds, and
 * the code is cut into tokens on each call. What can't be followed falls back, to GeneralNumber
 * for numbers and to ISO 8601 for dates.
 */
#include "files/SheetNumberFormat.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// The first section of `code` (the one for positive numbers), and the second in `negative`.
QString section(const QString& code, int which) {
    // `at` counts the separators passed, so a section that isn't there gives an empty string. A
    // semicolon inside quotes or after a backslash is text: section 1 of 0;"a;b"0 is "a;b"0 with
    // its quotes.
    int at = 0;
    qsizetype start = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == u'\\') {
            ++i;
        } else if (c == u';') {
            if (at == which) return code.mid(start, i - start);
            ++at;
            start = i + 1;
        }
    }
    return at == which ? code.mid(start) : QString();
}

// Whether `code` has the fields of a date or a time outside its literal text.
bool hasDateFields(const QString& code) {
    // Quoted text and the character after a backslash, _ or * are passed over, so a d or s in a
    // literal doesn't make a number format a date.
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"') {
            quoted = !quoted;
            continue;
        }
        if (quoted) continue;
        if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
            continue;
        }
        if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i);
            if (end < 0) return false;
            // Only elapsed time in brackets counts as a field. Other brackets are skipped whole,
            // or the d of [Red] would turn a number format into a date.
            const QString inside = code.mid(i + 1, end - i - 1).toLower();
            if (inside == u"h" || inside == u"hh" || inside == u"m" || inside == u"mm" ||
                inside == u"s" || inside == u"ss")
                return true;
            i = end;
            continue;
        }
        const QChar l = c.toLower();
        if (l == u'y' || l == u'm' || l == u'd' || l == u'h' || l == u's') return true;
    }
    return false;
}

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

struct Moment {
    QDate date;
    int seconds = 0;  // of the day
};

// The day `value` counts from the workbook's epoch, or nothing outside the years a workbook
// holds (Excel shows such a number as ####).
std::optional<Moment> momentOf(double value, bool epoch1904) {
    if (!std::isfinite(value) || value < 0 || value >= 2958466) return std::nullopt;
    // Rounding to whole seconds comes before the split, so a time just short of midnight carries
    // into the next day instead of giving 86400 seconds. 45383.5 gives day 45383 and 43200
    // seconds, noon on 1 April 2024.
    const long long total = std::llround(value * 86400.0);
    long long days = total / 86400;
    Moment m;
    m.seconds = static_cast<int>(total % 86400);
    if (epoch1904) {
        m.date = QDate(1904, 1, 1).addDays(days);
    } else {
        // Day 60 is 29 February 1900, a day that never was but that the 1900 system counts:
        // the days before it count from 31 December 1899.
        if (days < 61) days += 1;
        // From day 61 on, counting from 30 December 1899 is right: 61 is 1 March 1900. Earlier
        // days were moved up by one above, so 1 becomes 2 and gives 1 January 1900, and 59 gives
        // 28 February.
        m.date = QDate(1899, 12, 30).addDays(days);
    }
    return m;
}

}  // namespace

QString GeneralNumber(double value) {
    if (!std::isfinite(value)) return QStringLiteral("#NUM!");
    // Also catches negative zero, which compares equal to 0 and so loses its sign.
    if (value == 0) return QStringLiteral("0");
    if (std::fabs(value) < 1e15 && value == std::trunc(value))
        return QString::number(static_cast<long long>(value));
    // The 'g' form drops trailing zeros by itself, and goes over to an exponent for very large or
    // very small numbers.
    QString text = QString::number(value, 'g', 15);
    return text;
}

// The codes go through fromCode, so a built-in id behaves just as the same code written out in the
// workbook. Ids 37 to 40 share the codes of 3 and 4, which have no section for negatives, so
// format puts a plain minus in front.
SheetNumberFormat SheetNumberFormat::builtIn(int id) {
    switch (id) {
        case 1:
            return fromCode(QStringLiteral("0"));
        case 2:
            return fromCode(QStringLiteral("0.00"));
        case 3:
        case 37:
        case 38:
            return fromCode(QStringLiteral("#,##0"));
        case 4:
        case 39:
        case 40:
            return fromCode(QStringLiteral("#,##0.00"));
        case 5:
        case 6:
            return fromCode(QStringLiteral("\"¥\"#,##0;\"¥\"\\-#,##0"));
        case 7:
        case 8:
            return fromCode(QStringLiteral("\"¥\"#,##0.00;\"¥\"\\-#,##0.00"));
        case 9:
            return fromCode(QStringLiteral("0%"));
        case 10:
            return fromCode(QStringLiteral("0.00%"));
        case 14:
            return fromCode(QStringLiteral("yyyy/m/d"));
        case 20:
            return fromCode(QStringLiteral("h:mm"));
        case 21:
            return fromCode(QStringLiteral("h:mm:ss"));
        case 22:
            return fromCode(QStringLiteral("yyyy/m/d h:mm"));
        case 30:
            return fromCode(QStringLiteral("m/d/yy"));
        case 31:
            return fromCode(QStringLiteral("yyyy\"年\"m\"月\"d\"日\""));
        case 32:
            return fromCode(QStringLiteral("h\"時\"mm\"分\""));
        case 33:
            return fromCode(QStringLiteral("h\"時\"mm\"分\"ss\"秒\""));
        case 34:
        case 52:
        case 55:
            return fromCode(QStringLiteral("yyyy\"年\"m\"月\""));
        case 35:
        case 53:
        case 56:
            return fromCode(QStringLiteral("m\"月\"d\"日\""));
        case 45:
            return fromCode(QStringLiteral("mm:ss"));
        case 49:
            return fromCode(QStringLiteral("@"));
        default:
            break;
    }
    // The ranges below overlap ids handled above, but those have already returned. IsoDate carries
    // no code, so format has no fields to go by and chooses date, time or both from the value. Ids
    // outside the ranges stay General.
    SheetNumberFormat f;
    // The other dates and times: month names, era years, AM/PM, elapsed time.
    if ((id >= 15 && id <= 19) || (id >= 27 && id <= 36) || (id >= 46 && id <= 47) ||
        (id >= 50 && id <= 58))
        f.m_kind = Kind::IsoDate;
    return f;
}

SheetNumberFormat SheetNumberFormat::fromCode(const QString& whole) {
    SheetNumberFormat f;
    const QString code = section(whole, 0);
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty() || trimmed.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return f;
    if (trimmed == u"@") {
        f.m_kind = Kind::Text;
        return f;
    }
    // Must come before the number scan, which would meet the / of yyyy/m/d and give the code up as
    // a fraction.
    if (hasDateFields(code)) {
        f.m_kind = Kind::Date;
        f.m_code = code;
        return f;
    }
    // A number: literal text, then the digits' form, then literal text.
    bool inNumber = false, afterNumber = false, afterPoint = false;
    // `zeros` counts the 0 places before the point, the least number of whole digits shown;
    // `decimals` counts the places after it. #,##0.00 gives 1 and 2, with thousands set.
    int zeros = 0, decimals = 0;
    // Text goes to the prefix until the first digit place and to the suffix afterwards; the first
    // text after the digits ends the number.
    auto literal = [&](const QString& text) {
        if (inNumber || afterNumber) {
            afterNumber = true;
            inNumber = false;
            f.m_suffix += text;
        } else {
            f.m_prefix += text;
        }
    };
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"') {
            const qsizetype end = code.indexOf(u'"', i + 1);
            literal(code.mid(i + 1, (end < 0 ? code.size() : end) - i - 1));
            i = end < 0 ? code.size() : end;
        } else if (c == u'\\') {
            if (i + 1 < code.size()) literal(code.mid(++i, 1));
        } else if (c == u'_' || c == u'*') {
            ++i;  // room for a character, or a fill: nothing in a merged line
        } else if (c == u'[') {
            // A bracket without an end stops the scan and what was read so far stands. Colours and
            // conditions add no text.
            const qsizetype end = code.indexOf(u']', i);
            if (end < 0) break;
            const QString inside = code.mid(i + 1, end - i - 1);
            // [$¥-411]: a currency sign and the locale it comes from.
            if (inside.startsWith(u'$')) literal(inside.mid(1).section(u'-', 0, 0));
            i = end;
        } else if ((c == u'0' || c == u'#') && !afterNumber) {
            inNumber = true;
            if (afterPoint)
                ++decimals;
            else if (c == u'0')
                ++zeros;
        } else if (c == u'.' && inNumber && !afterPoint) {
            afterPoint = true;
        } else if (c == u',' && inNumber && !afterPoint) {
            f.m_thousands = true;
        } else if (c == u'%') {
            // The sign is kept as literal text where the code has it, while the flag makes format
            // multiply by 100: 0.125 under 0.0% becomes 12.5 and is shown as 12.5%.
            f.m_percent = true;
            literal(QStringLiteral("%"));
        } else if (c == u'?' || c == u'/' || c == u'E' || c == u'e' || c == u'@') {
            // A fresh object drops the prefix and places gathered so far, so no half-read format
            // gets out.
            return SheetNumberFormat();  // fractions, exponents, text: General
        } else {
            literal(QString(c));
        }
    }
    // Literal text without any digit place has nowhere to put the number, so it counts as General.
    if (!inNumber && !afterNumber) return SheetNumberFormat();
    f.m_kind = Kind::Fixed;
    f.m_decimals = decimals;
    f.m_leadingZeros = zeros;
    // The second section, for the numbers below zero (its sign is its own, as "▲#,##0").
    const QString negative = section(whole, 1);
    // For a Fixed format m_code holds the section for negatives, not the first one. The recursion
    // ends after one step, since a single section has no second. A second section that is not
    // Fixed is ignored, and negatives then get a minus.
    if (!negative.trimmed().isEmpty()) {
        const SheetNumberFormat n = fromCode(negative);
        if (n.m_kind == Kind::Fixed) f.m_code = negative;
    }
    return f;
}

QString SheetNumberFormat::format(double value, bool epoch1904) const {
    switch (m_kind) {
        case Kind::General:
        case Kind::Text:
            return GeneralNumber(value);
        case Kind::Fixed: {
            if (!std::isfinite(value)) return GeneralNumber(value);
            // The negative section is formatted with the positive value, because it brings its own
            // sign: -1234 under "¥"#,##0;"¥"\-#,##0 becomes ¥-1,234. The negated value can't enter
            // this branch again.
            if (value < 0 && !m_code.isEmpty()) return fromCode(m_code).format(-value, epoch1904);
            const double shown = m_percent ? value * 100 : value;
            // The digits are made without a sign, so that padding and separators count digits
            // only; the minus is put before the prefix at the end.
            QString digits = QString::number(std::fabs(shown), 'f', m_decimals);
            qsizetype point = digits.indexOf(u'.');
            if (point < 0) point = digits.size();
            QString whole = digits.left(point);
            // With only # before the point a zero whole part vanishes: 0.5 under #.00 is .50.
            // Otherwise zeros are added up to the count, so 42 under 0000 is 0042.
            if (whole == u"0" && m_leadingZeros == 0) whole.clear();
            while (whole.size() < m_leadingZeros) whole.prepend(u'0');
            // Working from the right keeps the positions still to come valid: 1234567 gets a comma
            // at 4, then at 1. It runs after the padding, so added zeros are grouped too.
            if (m_thousands)
                for (qsizetype at = whole.size() - 3; at > 0; at -= 3) whole.insert(at, u',');
            QString text = whole + digits.mid(point);
            // A negative number that rounds to nothing but zeros loses its minus: -0.001 under
            // 0.00 is 0.00, not -0.00.
            const bool minus = shown < 0 && std::any_of(text.begin(), text.end(), [](QChar d) {
                                   return d >= u'1' && d <= u'9';
                               });
            return (minus ? QStringLiteral("-") : QString()) + m_prefix + text + m_suffix;
        }
        case Kind::Date:
        case Kind::IsoDate:
            break;
    }
    const std::optional<Moment> m = momentOf(value, epoch1904);
    // Negative, infinite and too large values have no day and are written as plain numbers.
    if (!m) return GeneralNumber(value);

    // The code's fields: y, M (month), d, h, m (minute), s, with their lengths, and literals.
    struct Token {
        char field;  // 0 for literal text
        int length;
        QString text;
    };
    std::vector<Token> tokens;
    // Once set, `unsure` ends the scan and sends the value to the ISO form. The tokens found
    // before that still tell whether the code meant a date, a time or both.
    bool unsure = m_kind == Kind::IsoDate;
    const QString& code = m_code;
    for (qsizetype i = 0; i < code.size() && !unsure; ++i) {
        const QChar c = code[i];
        if (c == u'"') {
            const qsizetype end = code.indexOf(u'"', i + 1);
            tokens.push_back({0, 0, code.mid(i + 1, (end < 0 ? code.size() : end) - i - 1)});
            i = end < 0 ? code.size() : end;
            continue;
        }
        if (c == u'\\') {
            if (i + 1 < code.size()) tokens.push_back({0, 0, code.mid(++i, 1)});
            continue;
        }
        if (c == u'_' || c == u'*') {
            ++i;
            continue;
        }
        if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i);
            const QString inside = code.mid(i + 1, end - i - 1).toLower();
            // Elapsed hours and the system's long date are not written field by field.
            if (end < 0 || inside.startsWith(u'h') || inside.startsWith(u'm') ||
                inside.startsWith(u's') || inside.startsWith(QLatin1String("$-f")))
                unsure = true;
            i = end;
            continue;
        }
        const QChar l = c.toLower();
        if (l == u'y' || l == u'm' || l == u'd' || l == u'h' || l == u's') {
            qsizetype end = i;
            while (end < code.size() && code[end].toLower() == l) ++end;
            // A run of one letter is one field whatever its case, and its length picks the form
            // later: yyyy is y with 4. The index stops on the last letter because the loop adds
            // one.
            tokens.push_back({static_cast<char>(l.unicode()), static_cast<int>(end - i), {}});
            i = end - 1;
            continue;
        }
        // Only ASCII letters are doubtful; characters such as 年 go on as literal text.
        if (c.isLetter() && c.unicode() < 0x80) {
            unsure = true;  // era, weekday, AM/PM
            continue;
        }
        if (c == u'.' && i + 1 < code.size() && code[i + 1] == u'0') {
            unsure = true;  // fractions of a second
            continue;
        }
        tokens.push_back({0, 0, QString(c)});
    }
    bool hasDate = false, hasTime = false;
    // An m right after an hour or right before a second is a minute.
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        Token& t = tokens[k];
        // Literals between fields are skipped when looking for the neighbours. In yyyy/m/d h:mm
        // the first m stands between y and d and stays a month, while the second follows h and
        // becomes 'n', the minute.
        if (t.field == 'm') {
            char before = 0, after = 0;
            for (std::size_t j = k; j-- > 0;)
                if (tokens[j].field) {
                    before = tokens[j].field;
                    break;
                }
            for (std::size_t j = k + 1; j < tokens.size(); ++j)
                if (tokens[j].field) {
                    after = tokens[j].field;
                    break;
                }
            if (before == 'h' || after == 's') t.field = 'n';
        }
        if (t.field == 'y' || t.field == 'm' || t.field == 'd') hasDate = true;
        if (t.field == 'h' || t.field == 'n' || t.field == 's') hasTime = true;
        // Three letters or more ask for names, as in d-mmm-yy, which then shows 2024-04-01. The
        // year is exempt, being written in full from three letters on.
        if ((t.field == 'm' || t.field == 'd') && t.length > 2) unsure = true;
        if (t.field && t.field != 'y' && t.length > 2) unsure = true;
    }
    // The seconds lie within 0 ... 86399, so the time doesn't wrap round.
    const QTime time = QTime(0, 0).addSecs(m->seconds);
    if (unsure) {
        // With no field to go by, the value decides: 45383 shows the date alone, 45383.5 date and
        // time, 0.25 just 06:00:00. At least one of the two comes out true.
        if (!hasDate && !hasTime) {
            hasDate = value >= 1;
            hasTime = m->seconds != 0 || value < 1;
        }
        const QString date = m->date.toString(QStringLiteral("yyyy-MM-dd"));
        const QString clock = time.toString(QStringLiteral("HH:mm:ss"));
        if (hasDate && hasTime) return date + u' ' + clock;
        return hasTime ? clock : date;
    }
    QString text;
    for (const Token& t : tokens) {
        const bool two = t.length >= 2;
        auto number = [&](int n) { return two ? twoDigits(n) : QString::number(n); };
        switch (t.field) {
            case 0:
                text += t.text;
                break;
            case 'y':
                // One or two letters give the year's last two digits, 24 for 2024; more give the
                // whole year.
                text += t.length <= 2 ? twoDigits(m->date.year() % 100)
                                      : QString::number(m->date.year());
                break;
            case 'm':
                text += number(m->date.month());
                break;
            case 'd':
                text += number(m->date.day());
                break;
            case 'h':
                text += number(time.hour());
                break;
            case 'n':
                text += number(time.minute());
                break;
            case 's':
                text += number(time.second());
                break;
            default:
                break;
        }
    }
    return text;
}
