#pragma once

#include <QString>

// How a QR code item's content is stored in the card data file, whose text lines can hold no
// line break, no double quote and only the characters of code page 932. A vCard needs line
// breaks, and a QR code may hold any character, so the content of a QR item, and the text of a
// Code 128, which may hold a double quote (and only of those kinds: a text line or a picture path
// is stored as it stands, as the older program reads it), is written with backslash escapes:
//   \\  a backslash          \n  a line feed (LF)       \r  a carriage return (CR)
//   \q  a double quote       \u{hex}  the character of that code point, for any character code
//                            page 932 does not hold (U+20BB7, U+1F600, a lone surrogate)
// A backslash followed by anything else is read as it stands.
QString EscapeQRContent(const QString& content);
QString UnescapeQRContent(const QString& stored);
