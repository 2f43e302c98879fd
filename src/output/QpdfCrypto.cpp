/*
 * Gives qpdf its hashes and random bytes from Qt, and passes RC4 and AES calls to a second
 * provider created on first need. A hash goes through init, update, finalize and digest in that
 * order, its result held in a member between the last two. Registration and the switch of default
 * happen only where TAVRIN_QPDF_STATIC is defined; elsewhere the entry point does nothing.
 */
#include "output/QpdfCrypto.h"

#include <QByteArrayView>
#include <QCryptographicHash>
#include <QRandomGenerator>

#include <qpdf/QPDFCryptoImpl.hh>
#include <qpdf/QPDFCryptoProvider.hh>

#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

QByteArrayView bytesOf(unsigned char const* data, size_t len) {
    return QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(len));
}

class ProgramCrypto final : public QPDFCryptoImpl {
public:
    void provideRandomData(unsigned char* data, size_t len) override {
        // Rounded up to whole 32-bit words: 5 bytes need (5 + 3) / 4 = 2 words, and 5 of their 8
        // bytes are copied.
        std::vector<quint32> words((len + 3) / 4);
        QRandomGenerator::system()->generate(words.begin(), words.end());
        // For len 0 the vector is empty and data() may be null, which memcpy must not be given.
        if (len) std::memcpy(data, words.data(), len);
    }

    void MD5_init() override {
        m_md5.reset();
        m_md5Digest.clear();
    }
    void MD5_update(unsigned char const* data, size_t len) override {
        m_md5.addData(bytesOf(data, len));
    }
    void MD5_finalize() override { m_md5Digest = m_md5.result(); }
    void MD5_digest(MD5_Digest digest) override {
        // The size comes from the array type, as the parameter itself is only a pointer.
        // MD5_finalize must have run, since the stored digest is empty until then.
        std::memcpy(digest, m_md5Digest.constData(), sizeof(MD5_Digest));
    }

    void SHA2_init(int bits) override {
        QCryptographicHash::Algorithm algorithm;
        switch (bits) {
            case 256:
                algorithm = QCryptographicHash::Sha256;
                break;
            case 384:
                algorithm = QCryptographicHash::Sha384;
                break;
            case 512:
                algorithm = QCryptographicHash::Sha512;
                break;
            default:
                throw std::logic_error("SHA-2 with an unsupported number of bits");
        }
        // A QCryptographicHash has its algorithm fixed at construction, so each init builds a new
        // one. Update and finalize dereference the optional and need this call first.
        m_sha2.emplace(algorithm);
        m_sha2Digest.clear();
    }
    void SHA2_update(unsigned char const* data, size_t len) override {
        m_sha2->addData(bytesOf(data, len));
    }
    void SHA2_finalize() override { m_sha2Digest = m_sha2->result(); }
    std::string SHA2_digest() override {
        return std::string(m_sha2Digest.constData(), static_cast<size_t>(m_sha2Digest.size()));
    }

    void RC4_init(unsigned char const* key_data, int key_len) override {
        cipher().RC4_init(key_data, key_len);
    }
    void RC4_process(unsigned char const* in_data, size_t len, unsigned char* out_data) override {
        cipher().RC4_process(in_data, len, out_data);
    }
    void RC4_finalize() override {
        // Without an earlier init there is nothing to finish, so the provider is not created just
        // for this.
        if (m_cipher) m_cipher->RC4_finalize();
    }

    void rijndael_init(bool encrypt, unsigned char const* key_data, size_t key_len, bool cbc_mode,
                       unsigned char* cbc_block) override {
        cipher().rijndael_init(encrypt, key_data, key_len, cbc_mode, cbc_block);
    }
    void rijndael_process(unsigned char* in_data, unsigned char* out_data) override {
        cipher().rijndael_process(in_data, out_data);
    }
    void rijndael_finalize() override {
        if (m_cipher) m_cipher->rijndael_finalize();
    }

private:
    // qpdf's GnuTLS provider, made the first time this one is asked to encrypt or decrypt.
    QPDFCryptoImpl& cipher() {
        // Asked for by name, because the default provider is this class and would lead back here.
        // The one object carries the cipher state from init to process.
        if (!m_cipher) m_cipher = QPDFCryptoProvider::getImpl("gnutls");
        return *m_cipher;
    }

    QCryptographicHash m_md5{QCryptographicHash::Md5};
    QByteArray m_md5Digest;
    std::optional<QCryptographicHash> m_sha2;
    QByteArray m_sha2Digest;
    std::shared_ptr<QPDFCryptoImpl> m_cipher;
};

}  // namespace

#ifdef TAVRIN_QPDF_STATIC
// qpdf's library defines registerImpl only for its own providers; this is the same definition
// for the program's.
template <>
void QPDFCryptoProvider::registerImpl<ProgramCrypto>(std::string const& name) {
    getInstance().m->providers[name] = [] { return std::make_shared<ProgramCrypto>(); };
}
#endif

void UseProgramCryptoInQpdf() {
#ifdef TAVRIN_QPDF_STATIC
    static std::once_flag once;
    std::call_once(once, [] {
        // Registered first, because setDefaultProvider accepts only a name that is already known.
        QPDFCryptoProvider::registerImpl<ProgramCrypto>("tavrin");
        QPDFCryptoProvider::setDefaultProvider("tavrin");
    });
#endif
}
