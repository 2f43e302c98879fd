#pragma once

#include "system/LoadedLibrary.h"

#include <zint.h>

// The functions of libzint that the JAN codes and Code 128 are encoded with, by their own names.
struct ZintFunctions {
    decltype(&::ZBarcode_Create) ZBarcode_Create;
    decltype(&::ZBarcode_Delete) ZBarcode_Delete;
    decltype(&::ZBarcode_Encode) ZBarcode_Encode;

    static void find(LoadedLibrary& library, ZintFunctions& table);
};

// libzint (libzint.so.2.11), opened the first time a barcode is encoded. A card without a
// barcode never loads it; where it cannot be opened, a barcode is drawn as one whose text cannot
// be encoded.
LibraryFunctions<ZintFunctions>& ZintLibrary();
