#include "pictures/metafile/UemfLibrary.h"

void UemfFunctions::find(LoadedLibrary& library, UemfFunctions& table) {
    library.find(table.U_emf_record_safe, "U_emf_record_safe");
}

LibraryFunctions<UemfFunctions>& UemfLibrary() {
    // The file of the interface the headers describe (libUEMF 0.2).
    static LibraryFunctions<UemfFunctions> library("libuemf.so.0");
    return library;
}
