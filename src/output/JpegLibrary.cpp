// The libjpeg functions qpdf's static library calls, defined here so that the programs need not
// link libjpeg at every start. qpdf calls them only in its JPEG (DCT) pipelines, which the
// programs never ask for: the page composer writes its streams as they are (qpdf_dl_none) and
// the print-shop PDF keeps qpdf's default decode level, which leaves JPEG data alone. Each opens
// libjpeg.so.62 the first time it is called and forwards to the library's own function. They are
// hidden: never exported, so nothing but qpdf's code in the programs reaches them, and the
// library's calls among its own functions stay within it.
// Without the library they fail as libjpeg does: the error manager's error_exit is called, and
// its message (format_message) names the library; qpdf's own error_exit turns that into an
// error it reports.

#include "system/LoadedLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace {

struct JpegFunctions {
    decltype(&::jpeg_std_error) jpeg_std_error;
    decltype(&::jpeg_CreateCompress) jpeg_CreateCompress;
    decltype(&::jpeg_CreateDecompress) jpeg_CreateDecompress;
    decltype(&::jpeg_destroy_compress) jpeg_destroy_compress;
    decltype(&::jpeg_destroy_decompress) jpeg_destroy_decompress;
    decltype(&::jpeg_set_defaults) jpeg_set_defaults;
    decltype(&::jpeg_start_compress) jpeg_start_compress;
    decltype(&::jpeg_write_scanlines) jpeg_write_scanlines;
    decltype(&::jpeg_finish_compress) jpeg_finish_compress;
    decltype(&::jpeg_read_header) jpeg_read_header;
    decltype(&::jpeg_calc_output_dimensions) jpeg_calc_output_dimensions;
    decltype(&::jpeg_start_decompress) jpeg_start_decompress;
    decltype(&::jpeg_read_scanlines) jpeg_read_scanlines;
    decltype(&::jpeg_finish_decompress) jpeg_finish_decompress;
    decltype(&::jpeg_resync_to_restart) jpeg_resync_to_restart;

    static void find(LoadedLibrary& library, JpegFunctions& table) {
#define TAVRIN_FIND(name) library.find(table.name, #name)
        TAVRIN_FIND(jpeg_std_error);
        TAVRIN_FIND(jpeg_CreateCompress);
        TAVRIN_FIND(jpeg_CreateDecompress);
        TAVRIN_FIND(jpeg_destroy_compress);
        TAVRIN_FIND(jpeg_destroy_decompress);
        TAVRIN_FIND(jpeg_set_defaults);
        TAVRIN_FIND(jpeg_start_compress);
        TAVRIN_FIND(jpeg_write_scanlines);
        TAVRIN_FIND(jpeg_finish_compress);
        TAVRIN_FIND(jpeg_read_header);
        TAVRIN_FIND(jpeg_calc_output_dimensions);
        TAVRIN_FIND(jpeg_start_decompress);
        TAVRIN_FIND(jpeg_read_scanlines);
        TAVRIN_FIND(jpeg_finish_decompress);
        TAVRIN_FIND(jpeg_resync_to_restart);
#undef TAVRIN_FIND
    }
};

// The file of the interface the headers describe (libjpeg 6.2, as libjpeg-turbo provides it).
#define TAVRIN_JPEG_FILE "libjpeg.so.62"

const JpegFunctions* jpeg() {
    static LibraryFunctions<JpegFunctions> library(TAVRIN_JPEG_FILE);
    return library.get();
}

// The error manager's functions when the library cannot be opened; they do what libjpeg's own
// do, with the one message there is.
void formatMissing(j_common_ptr, char* buffer) {
    std::snprintf(buffer, JMSG_LENGTH_MAX, "%s", "libjpeg (" TAVRIN_JPEG_FILE ") cannot be loaded");
}

void outputMissing(j_common_ptr cinfo) {
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    std::fprintf(stderr, "%s\n", message);
}

// libjpeg's own error_exit ends the program; a caller that can go on sets its own.
[[noreturn]] void exitMissing(j_common_ptr cinfo) {
    (*cinfo->err->output_message)(cinfo);
    std::exit(EXIT_FAILURE);
}

void emitMissing(j_common_ptr, int) {}

void resetMissing(j_common_ptr cinfo) {
    cinfo->err->num_warnings = 0;
    cinfo->err->msg_code = 0;
}

// What a function does without the library: the error of the caller's error manager, which
// does not return to the caller (qpdf's jumps back to its pipeline).
void failMissing(j_common_ptr cinfo) { (*cinfo->err->error_exit)(cinfo); }

template <typename Info>
j_common_ptr common(Info cinfo) {
    return reinterpret_cast<j_common_ptr>(cinfo);
}

}  // namespace

#define TAVRIN_HIDDEN __attribute__((visibility("hidden")))

extern "C" {

TAVRIN_HIDDEN struct jpeg_error_mgr* jpeg_std_error(struct jpeg_error_mgr* err) {
    if (const JpegFunctions* f = jpeg()) return f->jpeg_std_error(err);
    std::memset(err, 0, sizeof *err);
    err->error_exit = exitMissing;
    err->emit_message = emitMissing;
    err->output_message = outputMissing;
    err->format_message = formatMissing;
    err->reset_error_mgr = resetMissing;
    return err;
}

TAVRIN_HIDDEN void jpeg_CreateCompress(j_compress_ptr cinfo, int version, size_t structsize) {
    if (const JpegFunctions* f = jpeg()) return f->jpeg_CreateCompress(cinfo, version, structsize);
    failMissing(common(cinfo));
}

TAVRIN_HIDDEN void jpeg_CreateDecompress(j_decompress_ptr cinfo, int version, size_t structsize) {
    if (const JpegFunctions* f = jpeg())
        return f->jpeg_CreateDecompress(cinfo, version, structsize);
    failMissing(common(cinfo));
}

// Nothing was made without the library, so there is nothing to destroy.
TAVRIN_HIDDEN void jpeg_destroy_compress(j_compress_ptr cinfo) {
    if (const JpegFunctions* f = jpeg()) f->jpeg_destroy_compress(cinfo);
}

TAVRIN_HIDDEN void jpeg_destroy_decompress(j_decompress_ptr cinfo) {
    if (const JpegFunctions* f = jpeg()) f->jpeg_destroy_decompress(cinfo);
}

TAVRIN_HIDDEN void jpeg_set_defaults(j_compress_ptr cinfo) {
    if (const JpegFunctions* f = jpeg()) return f->jpeg_set_defaults(cinfo);
    failMissing(common(cinfo));
}

TAVRIN_HIDDEN void jpeg_start_compress(j_compress_ptr cinfo, boolean write_all_tables) {
    if (const JpegFunctions* f = jpeg()) return f->jpeg_start_compress(cinfo, write_all_tables);
    failMissing(common(cinfo));
}

TAVRIN_HIDDEN JDIMENSION jpeg_write_scanlines(j_compress_ptr cinfo, JSAMPARRAY scanlines,
                                              JDIMENSION num_lines) {
    if (const JpegFunctions* f = jpeg())
        return f->jpeg_write_scanlines(cinfo, scanlines, num_lines);
    failMissing(common(cinfo));
    return 0;
}

TAVRIN_HIDDEN void jpeg_finish_compress(j_compress_ptr cinfo) {
    if (const JpegFunctions* f = jpeg()) return f->jpeg_finish_compress(cinfo);
    failMissing(common(cinfo));
}

TAVRIN_HIDDEN int jpeg_read_header(j_decompress_ptr cinfo, boolean require_image) {
    if (const JpegFunctions* f = jpeg()) return f->jpeg_read_header(cinfo, require_image);
    failMissing(common(cinfo));
    return JPEG_SUSPENDED;
}

TAVRIN_HIDDEN void jpeg_calc_output_dimensions(j_decompress_ptr cinfo) {
    if (const JpegFunctions* f = jpeg()) return f->jpeg_calc_output_dimensions(cinfo);
    failMissing(common(cinfo));
}

TAVRIN_HIDDEN boolean jpeg_start_decompress(j_decompress_ptr cinfo) {
    if (const JpegFunctions* f = jpeg()) return f->jpeg_start_decompress(cinfo);
    failMissing(common(cinfo));
    return FALSE;
}

TAVRIN_HIDDEN JDIMENSION jpeg_read_scanlines(j_decompress_ptr cinfo, JSAMPARRAY scanlines,
                                             JDIMENSION max_lines) {
    if (const JpegFunctions* f = jpeg()) return f->jpeg_read_scanlines(cinfo, scanlines, max_lines);
    failMissing(common(cinfo));
    return 0;
}

TAVRIN_HIDDEN boolean jpeg_finish_decompress(j_decompress_ptr cinfo) {
    if (const JpegFunctions* f = jpeg()) return f->jpeg_finish_decompress(cinfo);
    failMissing(common(cinfo));
    return FALSE;
}

TAVRIN_HIDDEN boolean jpeg_resync_to_restart(j_decompress_ptr cinfo, int desired) {
    if (const JpegFunctions* f = jpeg()) return f->jpeg_resync_to_restart(cinfo, desired);
    failMissing(common(cinfo));
    return FALSE;
}

}  // extern "C"
