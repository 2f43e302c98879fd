#pragma once

#include "system/LoadedLibrary.h"

#include <QString>

#include <zip.h>

// The functions of libzip that ZipArchive calls, by their own names.
struct ZipFunctions {
    decltype(&::zip_discard) zip_discard;
    decltype(&::zip_error_fini) zip_error_fini;
    decltype(&::zip_error_init) zip_error_init;
    decltype(&::zip_fclose) zip_fclose;
    decltype(&::zip_fopen_index) zip_fopen_index;
    decltype(&::zip_fread) zip_fread;
    decltype(&::zip_get_num_entries) zip_get_num_entries;
    decltype(&::zip_name_locate) zip_name_locate;
    decltype(&::zip_open_from_source) zip_open_from_source;
    decltype(&::zip_source_buffer_create) zip_source_buffer_create;
    decltype(&::zip_source_free) zip_source_free;
    decltype(&::zip_stat_index) zip_stat_index;
    decltype(&::zip_stat_init) zip_stat_init;

    static void find(LoadedLibrary& library, ZipFunctions& table);
};

// libzip (libzip.so.4), opened the first time a workbook is read.
LibraryFunctions<ZipFunctions>& ZipLibrary();
// "libzip のライブラリ（libzip.so.4）を読み込めません", naming the file tried; a reason within
// a reader's message, so without a full stop.
QString ZipLibraryMessage();
