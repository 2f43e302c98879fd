/*
 * Fills a table of libzip function pointers from a library opened at run time, and keeps the one
 * instance that callers share.
 */
#include "files/ZipLibrary.h"

void ZipFunctions::find(LoadedLibrary& library, ZipFunctions& table) {
// One token gives both the field and the symbol looked up, so they cannot differ. A function added
// to ZipFunctions needs its line here.
#define TAVRIN_FIND(name) library.find(table.name, #name)
    TAVRIN_FIND(zip_discard);
    TAVRIN_FIND(zip_error_fini);
    TAVRIN_FIND(zip_error_init);
    TAVRIN_FIND(zip_fclose);
    TAVRIN_FIND(zip_fopen_index);
    TAVRIN_FIND(zip_fread);
    TAVRIN_FIND(zip_get_num_entries);
    TAVRIN_FIND(zip_name_locate);
    TAVRIN_FIND(zip_open_from_source);
    TAVRIN_FIND(zip_source_buffer_create);
    TAVRIN_FIND(zip_source_free);
    TAVRIN_FIND(zip_stat_index);
    TAVRIN_FIND(zip_stat_init);
#undef TAVRIN_FIND
}

LibraryFunctions<ZipFunctions>& ZipLibrary() {
    // The file of the interface the headers describe (libzip 1.x).
    static LibraryFunctions<ZipFunctions> library("libzip.so.4");
    return library;
}

QString ZipLibraryMessage() {
    return QStringLiteral("libzip のライブラリ（%1）を読み込めません")
        .arg(QString::fromUtf8(ZipLibrary().fileName()));
}
