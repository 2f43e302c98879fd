// The GnuTLS functions qpdf's static library calls, defined here so that the programs need not
// link GnuTLS (and the nine libraries it brings) at every start. Each opens libgnutls.so.30 the
// first time it is called and forwards to the library's own function; the program's crypto
// provider (QpdfCrypto) hashes and makes random data itself, so only an encrypted file ever gets
// here. They are hidden: never exported, so nothing but qpdf's code in the programs reaches them.
// Without the library each returns GnuTLS's own error, and qpdf reports the failure.

#include "system/LoadedLibrary.h"

#include <gnutls/crypto.h>
#include <gnutls/gnutls.h>

namespace {

struct GnutlsFunctions {
    decltype(&::gnutls_cipher_init) gnutls_cipher_init;
    decltype(&::gnutls_cipher_encrypt2) gnutls_cipher_encrypt2;
    decltype(&::gnutls_cipher_decrypt2) gnutls_cipher_decrypt2;
    decltype(&::gnutls_cipher_deinit) gnutls_cipher_deinit;
    decltype(&::gnutls_cipher_get_key_size) gnutls_cipher_get_key_size;
    decltype(&::gnutls_hash_init) gnutls_hash_init;
    decltype(&::gnutls_hash) gnutls_hash;
    decltype(&::gnutls_hash_deinit) gnutls_hash_deinit;
    decltype(&::gnutls_rnd) gnutls_rnd;
    decltype(&::gnutls_strerror) gnutls_strerror;

    static void find(LoadedLibrary& library, GnutlsFunctions& table) {
#define TAVRIN_FIND(name) library.find(table.name, #name)
        TAVRIN_FIND(gnutls_cipher_init);
        TAVRIN_FIND(gnutls_cipher_encrypt2);
        TAVRIN_FIND(gnutls_cipher_decrypt2);
        TAVRIN_FIND(gnutls_cipher_deinit);
        TAVRIN_FIND(gnutls_cipher_get_key_size);
        TAVRIN_FIND(gnutls_hash_init);
        TAVRIN_FIND(gnutls_hash);
        TAVRIN_FIND(gnutls_hash_deinit);
        TAVRIN_FIND(gnutls_rnd);
        TAVRIN_FIND(gnutls_strerror);
#undef TAVRIN_FIND
    }
};

const GnutlsFunctions* gnutls() {
    // The file of the interface the headers describe (GnuTLS 3).
    static LibraryFunctions<GnutlsFunctions> library("libgnutls.so.30");
    return library.get();
}

}  // namespace

#define TAVRIN_HIDDEN __attribute__((visibility("hidden")))

extern "C" {

TAVRIN_HIDDEN int gnutls_cipher_init(gnutls_cipher_hd_t* handle, gnutls_cipher_algorithm_t cipher,
                                     const gnutls_datum_t* key, const gnutls_datum_t* iv) {
    const GnutlsFunctions* f = gnutls();
    return f ? f->gnutls_cipher_init(handle, cipher, key, iv) : GNUTLS_E_INTERNAL_ERROR;
}

TAVRIN_HIDDEN int gnutls_cipher_encrypt2(gnutls_cipher_hd_t handle, const void* ptext,
                                         size_t ptext_len, void* ctext, size_t ctext_len) {
    const GnutlsFunctions* f = gnutls();
    return f ? f->gnutls_cipher_encrypt2(handle, ptext, ptext_len, ctext, ctext_len)
             : GNUTLS_E_INTERNAL_ERROR;
}

TAVRIN_HIDDEN int gnutls_cipher_decrypt2(gnutls_cipher_hd_t handle, const void* ctext,
                                         size_t ctext_len, void* ptext, size_t ptext_len) {
    const GnutlsFunctions* f = gnutls();
    return f ? f->gnutls_cipher_decrypt2(handle, ctext, ctext_len, ptext, ptext_len)
             : GNUTLS_E_INTERNAL_ERROR;
}

TAVRIN_HIDDEN void gnutls_cipher_deinit(gnutls_cipher_hd_t handle) {
    if (const GnutlsFunctions* f = gnutls()) f->gnutls_cipher_deinit(handle);
}

TAVRIN_HIDDEN size_t gnutls_cipher_get_key_size(gnutls_cipher_algorithm_t algorithm) {
    const GnutlsFunctions* f = gnutls();
    return f ? f->gnutls_cipher_get_key_size(algorithm) : 0;
}

TAVRIN_HIDDEN int gnutls_hash_init(gnutls_hash_hd_t* dig, gnutls_digest_algorithm_t algorithm) {
    const GnutlsFunctions* f = gnutls();
    return f ? f->gnutls_hash_init(dig, algorithm) : GNUTLS_E_INTERNAL_ERROR;
}

TAVRIN_HIDDEN int gnutls_hash(gnutls_hash_hd_t handle, const void* text, size_t textlen) {
    const GnutlsFunctions* f = gnutls();
    return f ? f->gnutls_hash(handle, text, textlen) : GNUTLS_E_INTERNAL_ERROR;
}

TAVRIN_HIDDEN void gnutls_hash_deinit(gnutls_hash_hd_t handle, void* digest) {
    if (const GnutlsFunctions* f = gnutls()) f->gnutls_hash_deinit(handle, digest);
}

TAVRIN_HIDDEN int gnutls_rnd(gnutls_rnd_level_t level, void* data, size_t len) {
    const GnutlsFunctions* f = gnutls();
    return f ? f->gnutls_rnd(level, data, len) : GNUTLS_E_RANDOM_FAILED;
}

TAVRIN_HIDDEN const char* gnutls_strerror(int error) {
    if (const GnutlsFunctions* f = gnutls()) return f->gnutls_strerror(error);
    return "GnuTLS のライブラリ（libgnutls.so.30）を読み込めません。";
}

}  // extern "C"
