#include "output/ZintLibrary.h"

void ZintFunctions::find(LoadedLibrary& library, ZintFunctions& table) {
#define TAVRIN_FIND(name) library.find(table.name, #name)
    TAVRIN_FIND(ZBarcode_Create);
    TAVRIN_FIND(ZBarcode_Delete);
    TAVRIN_FIND(ZBarcode_Encode);
#undef TAVRIN_FIND
}

LibraryFunctions<ZintFunctions>& ZintLibrary() {
    // The file of the interface the headers describe (zint 2.11).
    static LibraryFunctions<ZintFunctions> library("libzint.so.2.11");
    return library;
}
