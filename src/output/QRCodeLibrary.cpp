/*
 * Resolves the libqrencode functions by name into a table of pointers and keeps the single library
 * object through which they are reached.
 */
#include "output/QRCodeLibrary.h"

void QRencodeFunctions::find(LoadedLibrary& library, QRencodeFunctions& table) {
// Stringizing the member's name keeps the symbol looked up and the pointer filled in step.
#define TAVRIN_FIND(name) library.find(table.name, #name)
    TAVRIN_FIND(QRinput_new2);
    TAVRIN_FIND(QRinput_free);
    TAVRIN_FIND(QRinput_append);
    TAVRIN_FIND(QRinput_appendECIheader);
    TAVRIN_FIND(QRinput_getErrorCorrectionLevel);
    TAVRIN_FIND(QRcode_encodeInput);
    TAVRIN_FIND(QRcode_free);
#undef TAVRIN_FIND
    library.findOptional(table.QRcode_encodeMask, "QRcode_encodeMask");
}

LibraryFunctions<QRencodeFunctions>& QRencodeLibrary() {
    // The file of the interface the headers describe (libqrencode 4).
    static LibraryFunctions<QRencodeFunctions> library("libqrencode.so.4");
    return library;
}
