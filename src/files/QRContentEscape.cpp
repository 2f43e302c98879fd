/*
 * Packs arbitrary text into a single line that code page 932 can hold, and unpacks it again.
 * EscapeQRContent copies what the codec can hold and writes the rest as sequences that begin with
 * a backslash; UnescapeQRContent scans for that backslash and undoes them. Both must know the same
 * sequences, or content would not come back as it was.
 */
#include "files/QRContentEscape.h"

#include "text/Cp932Codec.h"

QString EscapeQRContent(const QString& content) {
    QString out;
    out.reserve(content.size());
    for (qsizetype i = 0; i < content.size(); ++i) {
        const QChar c = content[i];
        // Doubling keeps a typed backslash apart from an escape: a backslash and an n typed by the
        // user are stored as two backslashes and an n, and do not return as a line feed.
        if (c == QLatin1Char('\\')) {
            out += QLatin1String("\\\\");
        } else if (c == QLatin1Char('\n')) {
            out += QLatin1String("\\n");
        } else if (c == QLatin1Char('\r')) {
            out += QLatin1String("\\r");
        } else if (c == QLatin1Char('"')) {
            out += QLatin1String("\\q");
        } else {
            const qsizetype length =
                c.isHighSurrogate() && i + 1 < content.size() && content[i + 1].isLowSurrogate()
                    ? 2
                    : 1;
            const QStringView one = QStringView(content).mid(i, length);
            if (Cp932Codec::firstUnheld(one) < 0) {
                out += one;
            } else {
                const char32_t code =
                    length == 2 ? QChar::surrogateToUcs4(one[0], one[1]) : one[0].unicode();
                out += QStringLiteral("\\u{%1}").arg(static_cast<uint>(code), 0, 16);
            }
            i += length - 1;
        }
    }
    return out;
}

QString UnescapeQRContent(const QString& stored) {
    if (!stored.contains(QLatin1Char('\\'))) return stored;
    QString out;
    out.reserve(stored.size());
    const qsizetype n = stored.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = stored[i];
        // A backslash at the very end has nothing to combine with and is kept.
        if (c != QLatin1Char('\\') || i + 1 >= n) {
            out += c;
            continue;
        }
        const QChar e = stored[i + 1];
        if (e == QLatin1Char('\\')) {
            out += QLatin1Char('\\');
        } else if (e == QLatin1Char('n')) {
            out += QLatin1Char('\n');
        } else if (e == QLatin1Char('r')) {
            out += QLatin1Char('\r');
        } else if (e == QLatin1Char('q')) {
            out += QLatin1Char('"');
        } else if (e == QLatin1Char('u') && i + 2 < n && stored[i + 2] == QLatin1Char('{')) {
            const qsizetype close = stored.indexOf(QLatin1Char('}'), i + 3);
            bool ok = false;
            // Accepts one to six hex digits. Without a closing brace `close` is -1, which fails
            // the first test and leaves `ok` false.
            const uint code = close > i + 3 && close - i - 3 <= 6
                                  ? stored.mid(i + 3, close - i - 3).toUInt(&ok, 16)
                                  : 0;
            if (!ok || code > 0x10FFFF) {
                out += c;
                continue;
            }
            if (QChar::requiresSurrogates(code)) {
                out += QChar(QChar::highSurrogate(code));
                out += QChar(QChar::lowSurrogate(code));
            } else {
                out += QChar(static_cast<char16_t>(code));
            }
            // Stops on the brace, which the loop's own step then passes. The step at the end of
            // the body serves the two-character escapes only.
            i = close;
            continue;
        } else {
            out += c;
            continue;
        }
        ++i;
    }
    return out;
}
