#pragma once

#include "system/LoadedLibrary.h"

#include <uemf.h>
#include <uemf_safe.h>

// The function of libUEMF that the EMF player checks each record with, by its own name.
struct UemfFunctions {
    decltype(&::U_emf_record_safe) U_emf_record_safe;

    static void find(LoadedLibrary& library, UemfFunctions& table);
};

// libUEMF (libuemf.so.0), opened the first time an EMF picture is drawn. Where it cannot be
// opened, an EMF picture is refused as a damaged one.
LibraryFunctions<UemfFunctions>& UemfLibrary();
