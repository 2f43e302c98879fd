#pragma once

#include "system/LoadedLibrary.h"

#include <QString>

#include <ghostscript/iapi.h>

// The functions of Ghostscript's library that the print-shop PDF calls, by their own names.
struct GhostscriptFunctions {
    decltype(&::gsapi_new_instance) gsapi_new_instance;
    decltype(&::gsapi_delete_instance) gsapi_delete_instance;
    decltype(&::gsapi_set_stdio_with_handle) gsapi_set_stdio_with_handle;
    decltype(&::gsapi_set_arg_encoding) gsapi_set_arg_encoding;
    decltype(&::gsapi_init_with_args) gsapi_init_with_args;
    decltype(&::gsapi_exit) gsapi_exit;

    static void find(LoadedLibrary& library, GhostscriptFunctions& table);
};

// Ghostscript's library (libgs.so.10), opened the first time a print-shop PDF is made.
LibraryFunctions<GhostscriptFunctions>& GhostscriptLibrary();
// "Ghostscript のライブラリ（libgs.so.10）を読み込めません。", naming the file tried.
QString GhostscriptLibraryMessage();
