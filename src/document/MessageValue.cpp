/*
 * Cuts the value before copying it, so that a very long one costs only its quoted part, then
 * blanks line breaks one for one.
 */
#include "document/MessageValue.h"

QString MessageValue(QStringView value) {
    qsizetype length = value.size();
    const bool cut = length > kMessageValueLength;
    if (cut) {
        length = kMessageValueLength;
        if (value[length - 1].isHighSurrogate()) --length;
    }
    QString text = value.first(length).toString();
    for (QChar& c : text)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) c = QLatin1Char(' ');
    if (cut) text += QChar(0x2026);
    return text;
}
