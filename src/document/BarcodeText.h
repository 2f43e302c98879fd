#pragma once

#include <QString>
#include <QStringView>

#include <optional>

struct CardItem;

// What a barcode item (JAN code or Code 128) carries, and why a text cannot be carried.

// The module width of a JAN code at 100 %, in mm, and the magnifications it may be printed at.
inline constexpr double kJANModuleMm = 0.33;
inline constexpr double kJANSmallestScale = 0.8;
inline constexpr double kJANLargestScale = 2.0;
// The module width of a Code 128 whose Width is 0, and the narrowest and widest it is drawn
// with, in mm.
inline constexpr double kCode128DefaultModuleMm = 0.25;
inline constexpr double kCode128NarrowestModuleMm = 0.19;
inline constexpr double kCode128WidestModuleMm = 1.0;
// The most characters a Code 128 item holds: any 60 printable ASCII characters fit in the
// 60 symbol characters a Code 128 may have.
inline constexpr int kCode128MostCharacters = 60;

struct BarcodeFault {
    enum class Reason {
        Empty,       // nothing to carry
        Character,   // a character the kind cannot carry (`character`)
        Length,      // a JAN code of neither 12 nor 13 digits (`length` digits)
        CheckDigit,  // a JAN code whose 13th digit is not its check digit (`expected`)
        TooLong,     // a Code 128 of more than kCode128MostCharacters (`length` characters)
    };
    Reason why = Reason::Empty;
    QString character;
    int length = 0;
    int expected = 0;
};

// The check digit of a JAN (EAN-13) code over its first 12 digits (ASCII '0' ... '9'):
// weights 1 and 3 from the left, the digit that brings the sum to a multiple of ten.
int JANCheckDigit(QStringView twelveDigits);

// The characters the bars of `item` carry for its Text: full-width digits, letters and signs
// (as a Japanese input method types them) stand for their ASCII forms and the ideographic space
// for a blank; a JAN code of 12 digits gets its check digit, one of 13 keeps its own when it is
// right. Empty, with the fault in `fault` when given, when the kind cannot carry the text (and
// for an item that is no barcode).
QString BarcodeContent(const CardItem& item, BarcodeFault* fault = nullptr);

// What is wrong with `item`'s Text as a barcode, or nothing when the bars can carry it.
std::optional<BarcodeFault> FindBarcodeFault(const CardItem& item);

// The fault said in the program's words for an item of `item`'s kind, one line, e.g.
// "JANコードのチェックデジットが違います（末尾の0は4のはずです）".
QString BarcodeFaultText(const CardItem& item, const BarcodeFault& fault);
