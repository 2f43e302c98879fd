/*
 * Fills a table of function pointers from a library held by one shared loader; the failure message
 * takes its file name from that same loader, so it names the file tried.
 */
#include "output/GhostscriptLibrary.h"

void GhostscriptFunctions::find(LoadedLibrary& library, GhostscriptFunctions& table) {
// The member's name also serves as the symbol looked up, so the two cannot differ.
#define TAVRIN_FIND(name) library.find(table.name, #name)
    TAVRIN_FIND(gsapi_new_instance);
    TAVRIN_FIND(gsapi_delete_instance);
    TAVRIN_FIND(gsapi_set_stdio_with_handle);
    TAVRIN_FIND(gsapi_set_arg_encoding);
    TAVRIN_FIND(gsapi_init_with_args);
    TAVRIN_FIND(gsapi_exit);
#undef TAVRIN_FIND
}

LibraryFunctions<GhostscriptFunctions>& GhostscriptLibrary() {
    // The file of the interface the headers describe (Ghostscript 10).
    static LibraryFunctions<GhostscriptFunctions> library("libgs.so.10");
    return library;
}

QString GhostscriptLibraryMessage() {
    return QStringLiteral("Ghostscript のライブラリ（%1）を読み込めません。")
        .arg(QString::fromUtf8(GhostscriptLibrary().fileName()));
}
