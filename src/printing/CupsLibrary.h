#pragma once

#include "system/LoadedLibrary.h"

#include <QString>

#include <cups/cups.h>
#include <cups/pwg.h>

// The functions of libcups that the print jobs call, by their own names.
struct CupsFunctions {
    decltype(&::cupsAddOption) cupsAddOption;
    decltype(&::cupsCancelDestJob) cupsCancelDestJob;
    decltype(&::cupsCheckDestSupported) cupsCheckDestSupported;
    decltype(&::cupsConnectDest) cupsConnectDest;
    decltype(&::cupsCopyDestInfo) cupsCopyDestInfo;
    decltype(&::cupsCreateDestJob) cupsCreateDestJob;
    decltype(&::cupsEncryption) cupsEncryption;
    decltype(&::cupsFinishDestDocument) cupsFinishDestDocument;
    decltype(&::cupsFreeDestInfo) cupsFreeDestInfo;
    decltype(&::cupsFreeDests) cupsFreeDests;
    decltype(&::cupsFreeOptions) cupsFreeOptions;
    decltype(&::cupsGetDest) cupsGetDest;
    decltype(&::cupsGetDests2) cupsGetDests2;
    decltype(&::cupsGetNamedDest) cupsGetNamedDest;
    decltype(&::cupsLastErrorString) cupsLastErrorString;
    decltype(&::cupsServer) cupsServer;
    decltype(&::cupsStartDestDocument) cupsStartDestDocument;
    decltype(&::cupsWriteRequestData) cupsWriteRequestData;
    decltype(&::httpClose) httpClose;
    decltype(&::httpConnect2) httpConnect2;
    decltype(&::ippPort) ippPort;
    decltype(&::pwgMediaForSize) pwgMediaForSize;

    static void find(LoadedLibrary& library, CupsFunctions& table);
};

// libcups (libcups.so.2), opened the first time a print goes to a queue.
LibraryFunctions<CupsFunctions>& CupsLibrary();
// "CUPS のライブラリ（libcups.so.2）を読み込めません。", naming the file tried.
QString CupsLibraryMessage();
