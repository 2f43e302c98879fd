#include "text/Cp932Codec.h"

#include <QtGlobal>

#include <iconv.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr const char* kUtf16 = "UCS-2LE";
#else
constexpr const char* kUtf16 = "UCS-2BE";
#endif

constexpr char16_t kReplacement = 0xFFFD;

// One pair of converters per thread, opened on first use. glibc's "CP932" is Windows' table,
// including its choice of the IBM rows when a character has two codes.
class Converters {
public:
    Converters() : m_decoder(iconv_open(kUtf16, "CP932")), m_encoder(iconv_open("CP932", kUtf16)) {}
    ~Converters() {
        if (m_decoder != kInvalid) iconv_close(m_decoder);
        if (m_encoder != kInvalid) iconv_close(m_encoder);
    }
    Converters(const Converters&) = delete;
    Converters& operator=(const Converters&) = delete;

    iconv_t decoder() const { return m_decoder; }
    iconv_t encoder() const { return m_encoder; }
    static bool usable(iconv_t cd) { return cd != kInvalid; }

private:
    static inline const iconv_t kInvalid = reinterpret_cast<iconv_t>(-1);
    iconv_t m_decoder;
    iconv_t m_encoder;
};

Converters& converters() {
    thread_local Converters c;
    return c;
}

constexpr size_t kFailed = static_cast<size_t>(-1);

char16_t foldedChar(char16_t c) {
    switch (c) {
        case 0x301C:
            return 0xFF5E;  // WAVE DASH -> FULLWIDTH TILDE (0x8160)
        case 0x2016:
            return 0x2225;  // DOUBLE VERTICAL LINE -> PARALLEL TO (0x8161)
        case 0x2212:
            return 0xFF0D;  // MINUS SIGN -> FULLWIDTH HYPHEN-MINUS (0x817C)
        case 0x2014:
            return 0x2015;  // EM DASH -> HORIZONTAL BAR (0x815C)
        case 0x00A2:
            return 0xFFE0;  // CENT SIGN (0x8191)
        case 0x00A3:
            return 0xFFE1;  // POUND SIGN (0x8192)
        case 0x00AC:
            return 0xFFE2;  // NOT SIGN (0x81CA)
        default:
            return c;
    }
}

// Encodes `text` (already folded); `firstFailed` receives the index of the first character
// the table has no code for, or -1.
QByteArray encodeFolded(QStringView text, qsizetype* firstFailed) {
    if (firstFailed) *firstFailed = -1;
    QByteArray out;
    if (text.isEmpty()) return out;
    iconv_t cd = converters().encoder();
    if (!Converters::usable(cd)) {
        if (firstFailed) *firstFailed = 0;
        return QByteArray(text.size(), '?');
    }
    out.resize(text.size() * 2 + 8);
    const char* base = reinterpret_cast<const char*>(text.utf16());
    char* in = const_cast<char*>(base);
    size_t inLeft = static_cast<size_t>(text.size()) * 2;
    char* outp = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &outp, &outLeft) != kFailed) break;
        if (errno == E2BIG) {
            const qsizetype used = outp - out.data();
            out.resize(out.size() * 2);
            outp = out.data() + used;
            outLeft = static_cast<size_t>(out.size() - used);
            continue;
        }
        // EILSEQ or EINVAL: no code for this character (or a lone surrogate).
        const qsizetype index = (in - base) / 2;
        if (firstFailed && *firstFailed < 0) *firstFailed = index;
        qsizetype skip = 1;
        if (QChar::isHighSurrogate(text[index].unicode()) && index + 1 < text.size() &&
            QChar::isLowSurrogate(text[index + 1].unicode()))
            skip = 2;
        skip = std::min<qsizetype>(skip, static_cast<qsizetype>(inLeft / 2));
        in += skip * 2;
        inLeft -= static_cast<size_t>(skip) * 2;
        if (outLeft < 1) {
            const qsizetype used = outp - out.data();
            out.resize(out.size() + 16);
            outp = out.data() + used;
            outLeft = static_cast<size_t>(out.size() - used);
        }
        *outp++ = '?';
        --outLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(outp - out.data());
    return out;
}

}  // namespace

QString Cp932Codec::folded(QStringView text) {
    QString out(text.size(), Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < text.size(); ++i) d[i] = foldedChar(text[i].unicode());
    return out;
}

QString Cp932Codec::decode(QByteArrayView bytes) {
    QString out;
    if (bytes.isEmpty()) return out;
    iconv_t cd = converters().decoder();
    // Every code of the page is one UTF-16 unit, and every bad byte one U+FFFD.
    out.resize(bytes.size() + 8);
    char* outBase = reinterpret_cast<char*>(out.data());
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = static_cast<size_t>(bytes.size());
    char* outp = outBase;
    size_t outLeft = static_cast<size_t>(out.size()) * 2;
    auto grow = [&] {
        const qsizetype used = outp - outBase;
        out.resize(out.size() * 2);
        outBase = reinterpret_cast<char*>(out.data());
        outp = outBase + used;
        outLeft = static_cast<size_t>(out.size()) * 2 - static_cast<size_t>(used);
    };
    if (!Converters::usable(cd)) {
        // Without a table only ASCII can be trusted.
        char16_t* d = reinterpret_cast<char16_t*>(out.data());
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            d[i] = b < 0x80 ? b : kReplacement;
        }
        out.resize(bytes.size());
        return out;
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &outp, &outLeft) != kFailed) break;
        if (errno == E2BIG) {
            grow();
            continue;
        }
        if (outLeft < 2) grow();
        const char16_t r = kReplacement;
        std::memcpy(outp, &r, 2);
        outp += 2;
        outLeft -= 2;
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize((outp - outBase) / 2);
    return out;
}

QByteArray Cp932Codec::encode(QStringView text) { return encodeFolded(folded(text), nullptr); }

qsizetype Cp932Codec::firstUnheld(QStringView text) {
    const QString f = folded(text);
    qsizetype failed = -1;
    const QByteArray bytes = encodeFolded(f, &failed);
    const QString back = decode(bytes);
    const qsizetype limit = failed < 0 ? std::min(f.size(), back.size()) : failed;
    for (qsizetype i = 0; i < limit; ++i)
        if (i >= back.size() || back[i] != f[i]) return i;
    if (failed >= 0) return failed;
    return back.size() == f.size() ? -1 : limit;
}

QString Cp932Codec::singleByteCharacter(int code) {
    if (code < 0 || code > 0xFF) return {};
    const char byte = static_cast<char>(code);
    const QString character = decode(QByteArrayView(&byte, 1));
    // A lead byte alone, or a byte without a character, decodes to the replacement character;
    // whatever comes out must also be written back as this very byte.
    if (character.size() != 1 || character[0] == QChar(kReplacement)) return {};
    if (encode(character) != QByteArrayView(&byte, 1)) return {};
    return character;
}
