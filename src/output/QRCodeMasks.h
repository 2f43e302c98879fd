#pragma once

#include <qrencode.h>

#include <memory>

// A QR code symbol as libqrencode hands it out; freed with QRcode_free.
using QRCodeSymbol = std::unique_ptr<QRcode, decltype(&QRcode_free)>;

// The symbol libqrencode's QRcode_encodeInput makes of `input` (a full QR code, not a Micro QR
// code), module for module, its flags included, or null where that gives none.
//
// libqrencode spends most of its time choosing the mask: it masks the symbol eight ways and
// scores each byte by byte. Where the library lets the symbol be made with one fixed mask, this
// makes it once, then scores the eight masks itself by the library's own rules in a fraction of
// the time and applies the best, so the symbol is the same. Where it does not, it calls
// QRcode_encodeInput.
QRCodeSymbol EncodeQRSymbol(QRinput* input);

// Whether EncodeQRSymbol chooses the mask itself (the library lets the symbol be made with a
// fixed mask) rather than leaving it to QRcode_encodeInput.
bool QRSymbolMaskChosenHere();

// The same symbol, always through QRcode_encodeInput: what EncodeQRSymbol must equal.
QRCodeSymbol EncodeQRSymbolByLibrary(QRinput* input);
