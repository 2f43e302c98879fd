// The crypto provider qpdf uses once the program has made it the default: Qt's digests of a
// known text, and random data from the system's generator.
#include "output/QpdfCrypto.h"

#include <QByteArray>

#include <qpdf/QPDFCryptoProvider.hh>

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kText = "The quick brown fox jumps over the lazy dog";

std::string hex(const unsigned char* data, size_t len) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(len))
        .toHex()
        .toStdString();
}

}  // namespace

TEST(QpdfCrypto, IsQpdfsDefaultAndGivesTheKnownDigests) {
    UseProgramCryptoInQpdf();
    ASSERT_EQ(QPDFCryptoProvider::getDefaultProvider(), "tavrin");
    const auto crypto = QPDFCryptoProvider::getImpl();
    const auto* text = reinterpret_cast<const unsigned char*>(kText.data());

    // Fed in two pieces, as qpdf feeds a file's parts.
    crypto->MD5_init();
    crypto->MD5_update(text, 10);
    crypto->MD5_update(text + 10, kText.size() - 10);
    crypto->MD5_finalize();
    unsigned char md5[16];
    crypto->MD5_digest(md5);
    EXPECT_EQ(hex(md5, sizeof md5), "9e107d9d372bb6826bd81d3542a419d6");

    const struct {
        int bits;
        const char* digest;
    } sha2[] = {
        {256, "d7a8fbb307d7809469ca9abcb0082e4f8d5651e46d3cdb762d02d0bf37c9e592"},
        {384,
         "ca737f1014a48f4c0b6dd43cb177b0afd9e5169367544c494011e3317dbf9a50"
         "9cb1e5dc1e85a941bbee3d7f2afbc9b1"},
        {512,
         "07e547d9586f6a73f73fbac0435ed76951218fb7d0c8d788a309d785436bbb64"
         "2e93a252a954f23912547d1e8a3b5ed6e1bfd7097821233fa0538f3db854fee6"},
    };
    for (const auto& c : sha2) {
        SCOPED_TRACE(c.bits);
        crypto->SHA2_init(c.bits);
        crypto->SHA2_update(text, 4);
        crypto->SHA2_update(text + 4, kText.size() - 4);
        crypto->SHA2_finalize();
        const std::string digest = crypto->SHA2_digest();
        EXPECT_EQ(hex(reinterpret_cast<const unsigned char*>(digest.data()), digest.size()),
                  c.digest);
    }

    // 37 bytes: the last ones past a whole number of the generator's words are filled too.
    unsigned char a[37] = {}, b[37] = {};
    crypto->provideRandomData(a, sizeof a);
    crypto->provideRandomData(b, sizeof b);
    EXPECT_NE(hex(a, sizeof a), hex(b, sizeof b));
    EXPECT_NE(hex(a + 32, 5), "0000000000");
}

// RC4 and AES, which only encrypted files need, are GnuTLS's, opened for them.
TEST(QpdfCrypto, HandsItsCiphersOnToGnuTLS) {
    UseProgramCryptoInQpdf();
    const auto crypto = QPDFCryptoProvider::getImpl();

    const std::string key = "Key", plain = "Plaintext";
    unsigned char rc4[9];
    crypto->RC4_init(reinterpret_cast<const unsigned char*>(key.data()),
                     static_cast<int>(key.size()));
    crypto->RC4_process(reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), rc4);
    crypto->RC4_finalize();
    EXPECT_EQ(hex(rc4, sizeof rc4), "bbf316e8d940af0ad3");

    // One block with a zero initial vector: the known AES-128 block.
    unsigned char aesKey[16], block[16], out[16], iv[16] = {};
    for (int i = 0; i < 16; ++i) {
        aesKey[i] = static_cast<unsigned char>(i);
        block[i] = static_cast<unsigned char>(i * 0x11);
    }
    crypto->rijndael_init(true, aesKey, sizeof aesKey, true, iv);
    crypto->rijndael_process(block, out);
    crypto->rijndael_finalize();
    EXPECT_EQ(hex(out, sizeof out), "69c4e0d86a7b0430d8cdb78070b4c55a");
}
