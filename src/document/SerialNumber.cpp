/*
 * Reads a serial number field's name and writes the number for a given card. Parsing checks how
 * the name starts, splits the rest at its colons and reads up to three parts; the message for a
 * refused name quotes the same upper limits that the parser applies.
 */
#include "document/SerialNumber.h"

#include "document/MessageValue.h"

#include <QStringList>

namespace {

const QString kName = QStringLiteral("連番");

bool isColon(QChar c) { return c == QLatin1Char(':') || c == QChar(0xFF1A); }

// A part of the field: empty for its default, otherwise digits (ASCII or full width) only,
// within 0 ... `most`.
bool readPart(QStringView part, qint64 least, qint64 most, qint64& value) {
    // Comes before the range check, so an empty width keeps its 0 although a written one must be
    // at least 1.
    if (part.isEmpty()) return true;
    qint64 n = 0;
    for (const QChar c : part) {
        int digit = -1;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digit = c.unicode() - '0';
        else if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19)
            digit = c.unicode() - 0xFF10;
        if (digit < 0) return false;
        n = n * 10 + digit;
        // Tested after each digit, so n cannot overflow however long the part is.
        if (n > most) return false;
    }
    if (n < least) return false;
    value = n;
    return true;
}

}  // namespace

QString SerialNumber::text(qint64 card) const {
    // The width pads but never cuts: start 1001, step 1 and width 6 give 001003 for card 2.
    return QString::number(start + step * card).rightJustified(width, QLatin1Char('0'));
}

bool SerialNumber::isSerialName(const QString& name) {
    return name.startsWith(kName) && (name.size() == kName.size() || isColon(name[kName.size()]));
}

std::optional<SerialNumber> SerialNumber::parse(const QString& name) {
    if (!isSerialName(name)) return std::nullopt;
    QList<QStringView> parts;
    QStringView rest = QStringView(name).mid(kName.size());
    while (!rest.isEmpty()) {
        // The rest begins with a colon on each pass: isSerialName saw to the first, and the inner
        // loop stops at the later ones.
        rest = rest.mid(1);  // the colon
        qsizetype end = 0;
        while (end < rest.size() && !isColon(rest[end])) ++end;
        parts.append(rest.left(end));
        rest = rest.mid(end);
    }
    if (parts.size() > 3) return std::nullopt;
    SerialNumber serial;
    qint64 width = 0;
    // Beyond the list's end value() gives an empty view, so a part left off counts as an empty
    // one.
    if (!readPart(parts.value(0), 0, kMaxStart, serial.start) ||
        !readPart(parts.value(1), 1, kMaxStep, serial.step) ||
        !readPart(parts.value(2), 1, kMaxWidth, width))
        return std::nullopt;
    serial.width = static_cast<int>(width);
    return serial;
}

QString SerialNumber::badFieldMessage(const QString& name, int slot) {
    return badFieldMessage(name, QString::number(slot));
}

QString SerialNumber::badFieldMessage(const QString& name, const QString& item) {
    return QStringLiteral(
               "連番「{%1}」の書き方が正しくありません。(%2)\r"
               "{連番}または{連番:開始:増分:桁数}と書きます（開始は0～%3、増分は1～%4、"
               "桁数は1～%5）。")
        .arg(MessageValue(name), item, QString::number(kMaxStart), QString::number(kMaxStep),
             QString::number(kMaxWidth));
}
