#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Text of the program's files in Windows' code page 932 (Shift_JIS as Windows extends it: NEC
// row 13, the NEC-selected and IBM extension rows, user-defined area), the same on every
// platform and whatever the locale: the files are exchanged with the Windows program.
//
// Works on bytes and strings only; needs no application object.
class Cp932Codec {
public:
    // The characters of `bytes`. A byte sequence that is not code page 932 becomes one
    // U+FFFD per offending byte; decoding goes on with the next byte, so a broken lead byte
    // never swallows the comma, quote or line end after it.
    static QString decode(QByteArrayView bytes);

    // The bytes of `text`. A character code page 932 cannot hold is written as "?".
    // Characters that other platforms' Japanese input produces for a code of the page (wave
    // dash U+301C, double vertical line U+2016, minus sign U+2212, em dash U+2014, cent, pound
    // and not sign) are written as that code, as Windows does.
    static QByteArray encode(QStringView text);

    // The index in `text` of the first character that does not come back unchanged from
    // encode() and decode() (a character outside the page, a lone surrogate, the yen sign that
    // would come back as a backslash), or -1 when every character does. The characters
    // encode() folds onto a code of the page count as held.
    static qsizetype firstUnheld(QStringView text);

    // `text` with the characters encode() folds replaced by what decode() will give back.
    static QString folded(QStringView text);

    // The character of the one-byte code `code` (0 ... 255): ASCII 0x00 ... 0x7F (the control
    // characters below 32 included) and the half-width katakana 0xA1 ... 0xDF. Empty for a
    // lead byte of a two-byte character (0x81 ... 0x9F, 0xE0 ... 0xFC), for the bytes the page
    // leaves unassigned (0x80, 0xA0, 0xFD ... 0xFF: no character written to a file comes back
    // from them) and for a number outside 0 ... 255.
    static QString singleByteCharacter(int code);
};
