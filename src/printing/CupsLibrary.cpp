/*
 * Fills a table of libcups function pointers at run time and gives out the one shared instance,
 * together with the message for when loading fails.
 */
#include "printing/CupsLibrary.h"

void CupsFunctions::find(LoadedLibrary& library, CupsFunctions& table) {
// One name serves as both member and symbol, so the two cannot differ. A member added to
// CupsFunctions needs its line below.
#define TAVRIN_FIND(name) library.find(table.name, #name)
    TAVRIN_FIND(cupsAddOption);
    TAVRIN_FIND(cupsCancelDestJob);
    TAVRIN_FIND(cupsCheckDestSupported);
    TAVRIN_FIND(cupsConnectDest);
    TAVRIN_FIND(cupsCopyDestInfo);
    TAVRIN_FIND(cupsCreateDestJob);
    TAVRIN_FIND(cupsEncryption);
    TAVRIN_FIND(cupsFinishDestDocument);
    TAVRIN_FIND(cupsFreeDestInfo);
    TAVRIN_FIND(cupsFreeDests);
    TAVRIN_FIND(cupsFreeOptions);
    TAVRIN_FIND(cupsGetDest);
    TAVRIN_FIND(cupsGetDests2);
    TAVRIN_FIND(cupsGetNamedDest);
    TAVRIN_FIND(cupsLastErrorString);
    TAVRIN_FIND(cupsServer);
    TAVRIN_FIND(cupsStartDestDocument);
    TAVRIN_FIND(cupsWriteRequestData);
    TAVRIN_FIND(httpClose);
    TAVRIN_FIND(httpConnect2);
    TAVRIN_FIND(ippPort);
    TAVRIN_FIND(pwgMediaForSize);
#undef TAVRIN_FIND
}

// The static is built on the first call and shared by later ones; C++ makes that construction
// thread-safe.
LibraryFunctions<CupsFunctions>& CupsLibrary() {
    // The file of the interface the headers describe (CUPS 2).
    static LibraryFunctions<CupsFunctions> library("libcups.so.2");
    return library;
}

QString CupsLibraryMessage() {
    return QStringLiteral("CUPS のライブラリ（%1）を読み込めません。")
        .arg(QString::fromUtf8(CupsLibrary().fileName()));
}
