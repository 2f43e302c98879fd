#pragma once

#include "system/LoadedLibrary.h"

#include <qrencode.h>

// The functions of libqrencode that QR code items are encoded with, by their own names.
struct QRencodeFunctions {
    decltype(&::QRinput_new2) QRinput_new2;
    decltype(&::QRinput_free) QRinput_free;
    decltype(&::QRinput_append) QRinput_append;
    decltype(&::QRinput_appendECIheader) QRinput_appendECIheader;
    decltype(&::QRinput_getErrorCorrectionLevel) QRinput_getErrorCorrectionLevel;
    decltype(&::QRcode_encodeInput) QRcode_encodeInput;
    decltype(&::QRcode_free) QRcode_free;
    // The symbol made with one given mask: exported by some builds of the library only, and
    // declared in none of its public headers; null where the library lacks it.
    QRcode* (*QRcode_encodeMask)(QRinput* input, int mask);

    static void find(LoadedLibrary& library, QRencodeFunctions& table);
};

// libqrencode (libqrencode.so.4), opened the first time a QR code is encoded. A card without a
// QR code never loads it; where it cannot be opened, a QR code is drawn as one whose text cannot
// be encoded.
LibraryFunctions<QRencodeFunctions>& QRencodeLibrary();
