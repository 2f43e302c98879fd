#pragma once

#include "document/Cell.h"

#include <QString>

inline constexpr int KindText = 16;
inline constexpr int KindPicture = 32;
inline constexpr int KindBackground = 33;
// A QR code: Text is its content, X, Y its top-left corner, column 9 (Width) its side in mm
// (the quiet zone of four modules included), Color the colour of its dark modules. 48 lies
// apart from 16, 32 and 33 and from every number the card file has ever stored; a program that
// does not know it keeps the item and reports it as of an unknown kind.
inline constexpr int KindQRCode = 48;
// A vertical line of text (縦書き): the columns of a text item, with X, Y the top-left corner
// of its column; the characters run downwards, each upright in a square of one em, Spacing mm
// after each. 65 is the same line with every number of exactly two digits set side by side in
// one square (tate-chu-yoko); 64 sets every digit by itself. Both lie apart from 16, 32, 33,
// 48 and every number the card file has ever stored, so a program that does not know them
// keeps the item and reports it as of an unknown kind.
inline constexpr int KindVertical = 64;
inline constexpr int KindVerticalTateChuYoko = 65;
// Barcodes: Text is what the bars carry, X, Y the top-left corner of the symbol with its light
// margins, column 9 (Width) the module width in mm (0: the kind's default), Color the colour of
// the bars and of the text below them. 80 is a JAN (EAN-13) code: 12 digits, to which the check
// digit is added, or 13 with their check digit. 81 is a Code 128: up to 60 characters of
// printable ASCII. Both lie apart from 16, 32, 33, 48, 64, 65 and every number the card file has
// ever stored, so a program that does not know them keeps the item and reports it as of an
// unknown kind.
inline constexpr int KindJANCode = 80;
inline constexpr int KindCode128 = 81;
// The side of a new QR code, and of one whose Width is 0, in mm.
inline constexpr double kQRCodeDefaultSide = 15;

// One element of the card: eleven numeric columns (0 ... 10) and two strings (0, 1), stored in
// this order by the card data file and the settings file.
struct CardItem {
    static constexpr int kNumberColumns = 11;
    static constexpr int kStringColumns = 2;

    Cell Kind;            // 0: 16 text, 32 placed picture, 33 background picture, 48 QR code,
                          //    64 vertical text, 65 vertical text with tate-chu-yoko,
                          //    80 JAN code, 81 Code 128
    Cell FontSize;        // 1: points
    Cell X;               // 2: mm from the card's left edge to the first character / picture
                          //    (vertical text: to the column's left edge)
    Cell Y;               // 3: mm from the card's top edge to the top of the character cell
    Cell FontBold;        // 4 ... 7: flags, any non-zero value is true
    Cell FontItalic;      // 5
    Cell FontUnderline;   // 6: drawn as a line over the whole run
    Cell FontStrikethru;  // 7: likewise
    Cell Color;           // 8: 0x00BBGGRR
    Cell Spacing;         // 9: text: mm added after every character; picture: drawn width;
                          //    QR code: side; barcode: module width
    Cell Height;          // 10: picture: drawn height in mm, 0 for natural size;
                          //     text line: its width ratio in percent (see widthRatio)
    QString FontName;     // string 0
    QString Text;         // string 1: the characters, the picture file's full path, the QR content

    // The width ratio of a line (長体): its characters keep their height and their spacing,
    // their advances shrink to this fraction. A horizontal line keeps it in column 10 as a
    // percentage. 0 there, which every card without condensing holds (and the only value a
    // program that does not know condensing gives a line), means 100 %: such a card is stored
    // exactly as before, and that program reads the line and shows it at full width. A value
    // at or above 100, or no number, is 100 %; one below kLeastWidthPercent is taken as that.
    // A vertical line and every other kind are never condensed: 1.
    double widthRatio() const;
    // The percentage widthRatio() stands for, as a whole or fractional number (100 for none).
    double widthPercent() const { return widthRatio() * 100; }
    // The narrowest a user sets a line in the editor, and the narrowest any line is drawn
    // (a merge condenses a line that is narrow already by its own ratio times its own).
    static constexpr int kNarrowestWidthPercent = 50;
    static constexpr int kLeastWidthPercent = 10;
    // Column 10 for a line set to `percent`: 0 for 100 % (the column of an uncondensed line).
    static Cell widthPercentCell(int percent);

    // Column 9 of a picture item.
    Cell& Width() { return Spacing; }
    const Cell& Width() const { return Spacing; }

    Cell& number(int column);
    const Cell& number(int column) const;
    QString& string(int column) { return column == 0 ? FontName : Text; }
    const QString& string(int column) const { return column == 0 ? FontName : Text; }

    bool isText() const { return Kind.value() == KindText; }
    bool isPicture() const { return Kind.value() == KindPicture; }
    bool isBackground() const { return Kind.value() == KindBackground; }
    bool isQRCode() const { return Kind.value() == KindQRCode; }
    bool isJANCode() const { return Kind.value() == KindJANCode; }
    bool isCode128() const { return Kind.value() == KindCode128; }
    bool isBarcode() const { return isJANCode() || isCode128(); }
    bool isVertical() const {
        return Kind.value() == KindVertical || Kind.value() == KindVerticalTateChuYoko;
    }
    // Two-digit numbers of a vertical line set side by side in one square.
    bool isTateChuYoko() const { return Kind.value() == KindVerticalTateChuYoko; }
    // A line of text in either direction: laid out, drawn in its font and fitted to the card.
    bool isLineOfText() const { return isText() || isVertical(); }

    bool operator==(const CardItem&) const = default;
};
