#include "output/QRCodeMasks.h"

#include "output/QRCodeLibrary.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// libqrencode's flags on each module of a symbol: bit 0 dark; bit 7 set on every module that
// is not data (finder, timing, alignment, format and version areas), which no mask changes.
constexpr unsigned char kDark = 0x01;
constexpr unsigned char kNotData = 0x80;
constexpr int kMasks = 8;

// The demerits of the scoring rules: runs of five or more, 2 x 2 blocks of one colour, the
// 1:1:3:1:1 finder-like pattern, and each 5 % the dark share strays from half.
constexpr int kN1 = 3;
constexpr int kN2 = 3;
constexpr int kN3 = 40;
constexpr int kN4 = 10;

// Whether mask `mask` darkens module (x, y) (the mask's condition is 0 there).
bool masks(int mask, int x, int y) {
    switch (mask) {
        case 0:
            return ((x + y) & 1) == 0;
        case 1:
            return (y & 1) == 0;
        case 2:
            return x % 3 == 0;
        case 3:
            return (x + y) % 3 == 0;
        case 4:
            return (((y / 2) + (x / 3)) & 1) == 0;
        case 5:
            return (((x * y) & 1) + (x * y) % 3) == 0;
        case 6:
            return ((((x * y) & 1) + (x * y) % 3) & 1) == 0;
        default:
            return ((((x * y) % 3) + ((x + y) & 1)) & 1) == 0;
    }
}

// The 15 bits of format information for error correction `level` and `mask`: the five data
// bits, their BCH(15, 5) remainder, and the fixed pattern 101010000010010 over them.
unsigned formatBits(QRecLevel level, int mask) {
    static constexpr unsigned kLevelBits[4] = {1, 0, 3, 2};  // L, M, Q, H
    const unsigned data = (kLevelBits[level & 3] << 3) | static_cast<unsigned>(mask);
    unsigned rem = data << 10;
    for (int bit = 14; bit >= 10; --bit)
        if (rem & (1u << bit)) rem ^= 0x537u << (bit - 10);
    return ((data << 10) | rem) ^ 0x5412u;
}

// Writes the format information for `level` and `mask` into the two places the symbol keeps it
// (as libqrencode places it), as flags 0x85 (dark) or 0x84; returns twice the dark bits.
int writeFormat(unsigned char* frame, int width, QRecLevel level, int mask) {
    unsigned format = formatBits(level, mask);
    int blacks = 0;
    for (int i = 0; i < 8; ++i) {
        const unsigned char v = (format & 1) ? 0x85 : 0x84;
        if (format & 1) blacks += 2;
        frame[width * 8 + width - 1 - i] = v;
        frame[width * (i < 6 ? i : i + 1) + 8] = v;
        format >>= 1;
    }
    for (int i = 0; i < 7; ++i) {
        const unsigned char v = (format & 1) ? 0x85 : 0x84;
        if (format & 1) blacks += 2;
        frame[width * (width - 7 + i) + 8] = v;
        frame[width * 8 + (i == 0 ? 7 : 6 - i)] = v;
        format >>= 1;
    }
    return blacks;
}

// A line of up to 64 * W modules as bits: bit x of the line is module x, set when dark.
template <int W>
struct Bits {
    static constexpr int kWords = W;
    std::uint64_t w[kWords] = {};

    bool test(int x) const { return (w[x >> 6] >> (x & 63)) & 1; }
    void set(int x) { w[x >> 6] |= std::uint64_t{1} << (x & 63); }
    void put(int x, bool on) {
        const std::uint64_t bit = std::uint64_t{1} << (x & 63);
        w[x >> 6] = on ? (w[x >> 6] | bit) : (w[x >> 6] & ~bit);
    }
    // Bit x of the result is bit x + k of this line (0 beyond its end), 0 < k < 64.
    Bits from(int k) const {
        Bits r;
        for (int i = 0; i < kWords; ++i) {
            r.w[i] = w[i] >> k;
            if (i + 1 < kWords) r.w[i] |= w[i + 1] << (64 - k);
        }
        return r;
    }
    // Bit x of the result is bit x - 1 of this line (0 at x = 0).
    Bits before() const {
        Bits r;
        for (int i = 0; i < kWords; ++i) {
            r.w[i] = w[i] << 1;
            if (i > 0) r.w[i] |= w[i - 1] >> 63;
        }
        return r;
    }
    // The first `count` bits set.
    static Bits first(int count) {
        Bits r;
        for (int i = 0; i < kWords; ++i) {
            const int bits = std::clamp(count - 64 * i, 0, 64);
            r.w[i] = bits == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << bits) - 1);
        }
        return r;
    }
    Bits operator&(const Bits& o) const {
        Bits r;
        for (int i = 0; i < kWords; ++i) r.w[i] = w[i] & o.w[i];
        return r;
    }
    Bits operator|(const Bits& o) const {
        Bits r;
        for (int i = 0; i < kWords; ++i) r.w[i] = w[i] | o.w[i];
        return r;
    }
    Bits operator^(const Bits& o) const {
        Bits r;
        for (int i = 0; i < kWords; ++i) r.w[i] = w[i] ^ o.w[i];
        return r;
    }
    Bits operator~() const {
        Bits r;
        for (int i = 0; i < kWords; ++i) r.w[i] = ~w[i];
        return r;
    }
    int count() const {
        int c = 0;
        for (int i = 0; i < kWords; ++i) c += std::popcount(w[i]);
        return c;
    }
    bool any() const {
        std::uint64_t a = 0;
        for (int i = 0; i < kWords; ++i) a |= w[i];
        return a != 0;
    }
    // The first W words of `wider`.
    template <int V>
    static Bits of(const Bits<V>& wider) {
        Bits r;
        for (int i = 0; i < kWords; ++i) r.w[i] = wider.w[i];
        return r;
    }
};

using Line = Bits<3>;

// The finder-like patterns of one line of `width` modules, scored as the library scores its
// run lengths: a line that starts dark starts with a light run of length -1, so that dark runs
// have odd indices, and a pattern is a dark run of 3f between runs of f, light beyond them
// (or the line's start).
template <int W>
int finderDemerits(const Bits<W>& line, int width) {
    std::array<int, 180> runs{};
    int head = 0;
    if (line.test(0)) {
        runs[0] = -1;
        head = 1;
    }
    // A run ends where the next module differs: bit x of `ends` set when x + 1 differs from x.
    const Bits<W> ends = (line ^ line.from(1)) & Bits<W>::first(width - 1);
    int start = 0;
    for (int i = 0; i < W; ++i) {
        std::uint64_t bits = ends.w[i];
        while (bits) {
            const int x = 64 * i + std::countr_zero(bits);
            bits &= bits - 1;
            runs[head++] = x + 1 - start;
            start = x + 1;
        }
    }
    runs[head] = width - start;
    const int length = head + 1;
    int demerit = 0;
    for (int i = 3; i < length - 2; i += 2) {
        if (!(i & 1) || runs[i] % 3 != 0) continue;
        const int fact = runs[i] / 3;
        if (runs[i - 2] == fact && runs[i - 1] == fact && runs[i + 1] == fact &&
            runs[i + 2] == fact) {
            if (i == 3 || runs[i - 3] >= 4 * fact)
                demerit += kN3;
            else if (i + 4 >= length || runs[i + 3] >= 4 * fact)
                demerit += kN3;
        }
    }
    return demerit;
}

// The demerits of one line of `width` modules: each run of five or more of one colour scores
// 3 and one more for each module beyond five; finder-like patterns score 40 each.
template <int W>
int lineDemerits(const Bits<W>& line, int width) {
    // Bit x of `same`: modules x and x + 1 alike; of `five`: modules x to x + 4 alike.
    const Bits<W> same = ~(line ^ line.from(1)) & Bits<W>::first(width - 1);
    const Bits<W> five = same & same.from(1) & same.from(2) & same.from(3);
    // A run of L >= 5 holds L - 4 places where five alike start, and one place where they
    // start first: it scores (L - 4) + 2.
    int demerit = five.count() + 2 * (five & ~five.before()).count();
    // A finder-like pattern of f = 1 is 1011101 between light modules (or the line's ends),
    // of f = 2 the same twice as wide, of f >= 3 holds a dark run of nine or more: only lines
    // holding one of these are looked at run by run.
    const Bits<W> light = ~line;
    const Bits<W> finder = ~line.before() & line & light.from(1) & line.from(2) & line.from(3) &
                           line.from(4) & light.from(5) & line.from(6) & light.from(7) &
                           Bits<W>::first(width - 6);
    const Bits<W> twice = ~line.before() & line & line.from(1) & light.from(2) & light.from(3) &
                          line.from(4) & line.from(5) & line.from(6) & line.from(7) & line.from(8) &
                          line.from(9) & light.from(10) & light.from(11) & line.from(12) &
                          line.from(13) & light.from(14) & Bits<W>::first(width - 13);
    const Bits<W> darkTwo = line & line.from(1);
    const Bits<W> darkFour = darkTwo & darkTwo.from(2);
    const Bits<W> darkNine = darkFour & darkFour.from(4) & line.from(8) & Bits<W>::first(width - 8);
    if (finder.any() || twice.any() || darkNine.any()) demerit += finderDemerits(line, width);
    return demerit;
}

// The rows and columns of the eight masks for symbols `width` modules across: bit x of row y
// (and bit y of column x) set where the mask darkens module (x, y).
struct MaskLines {
    int width = 0;
    std::vector<Line> rows[kMasks];
    std::vector<Line> columns[kMasks];
};

// Made once for each size of symbol and kept (a merge meets a few sizes, each many times).
const MaskLines& maskLines(int width) {
    thread_local std::array<std::unique_ptr<MaskLines>, 41> kept;
    const int version = std::clamp((width - 17) / 4, 0, 40);
    std::unique_ptr<MaskLines>& lines = kept[static_cast<std::size_t>(version)];
    if (!lines || lines->width != width) {
        lines = std::make_unique<MaskLines>();
        lines->width = width;
        for (int mask = 0; mask < kMasks; ++mask) {
            lines->rows[mask].assign(static_cast<std::size_t>(width), Line());
            lines->columns[mask].assign(static_cast<std::size_t>(width), Line());
            for (int y = 0; y < width; ++y) {
                for (int x = 0; x < width; ++x) {
                    if (!masks(mask, x, y)) continue;
                    lines->rows[mask][y].set(x);
                    lines->columns[mask][x].set(y);
                }
            }
        }
    }
    return *lines;
}

// Where the format information lies, in the order its bits are written (as writeFormat):
// bit i (0 first) at both places of entry i.
struct FormatPlace {
    int x1, y1, x2, y2;
};
std::array<FormatPlace, 15> formatPlaces(int width) {
    std::array<FormatPlace, 15> places{};
    for (int i = 0; i < 8; ++i) places[i] = {width - 1 - i, 8, 8, i < 6 ? i : i + 1};
    for (int i = 0; i < 7; ++i) places[8 + i] = {8, width - 7 + i, i == 0 ? 7 : 6 - i, 8};
    return places;
}

// The mask the library chooses for the unmasked symbol whose dark modules are `plainRows` /
// `plainColumns` and data modules `dataRows` / `dataColumns`: the first of the least demerits.
template <int W>
int bestMask(int width, QRecLevel level, const std::vector<Line>& plainRows,
             const std::vector<Line>& plainColumns, const std::vector<Line>& dataRows,
             const std::vector<Line>& dataColumns, const MaskLines& patterns) {
    const int area = width * width;
    const std::array<FormatPlace, 15> places = formatPlaces(width);
    std::vector<Bits<W>> rows(width), columns(width);
    int best = 0;
    int bestDemerit = INT_MAX;
    for (int mask = 0; mask < kMasks; ++mask) {
        for (int k = 0; k < width; ++k) {
            rows[k] = Bits<W>::of(plainRows[k] ^ (patterns.rows[mask][k] & dataRows[k]));
            columns[k] =
                Bits<W>::of(plainColumns[k] ^ (patterns.columns[mask][k] & dataColumns[k]));
        }
        unsigned format = formatBits(level, mask);
        for (const FormatPlace& p : places) {
            const bool on = format & 1;
            rows[p.y1].put(p.x1, on);
            columns[p.x1].put(p.y1, on);
            rows[p.y2].put(p.x2, on);
            columns[p.x2].put(p.y2, on);
            format >>= 1;
        }
        // The dark share, as the library counts it (the same modules, the format's included).
        int blacks = 0;
        for (const Bits<W>& row : rows) blacks += row.count();
        const int ratio = (200 * blacks + area) / area / 2;
        int demerit = (std::abs(ratio - 50) / 5) * kN4;
        // 2 x 2 blocks of one colour: modules x and x + 1 alike in row y, and both alike in
        // row y - 1.
        const Bits<W> inner = Bits<W>::first(width - 1);
        for (int y = 1; y < width; ++y) {
            const Bits<W> across = ~(rows[y] ^ rows[y].from(1));
            const Bits<W> down = ~(rows[y] ^ rows[y - 1]);
            demerit += kN2 * (across & down & down.from(1) & inner).count();
        }
        for (int k = 0; k < width; ++k)
            demerit += lineDemerits(rows[k], width) + lineDemerits(columns[k], width);
        if (demerit < bestDemerit) {
            bestDemerit = demerit;
            best = mask;
        }
    }
    return best;
}

}  // namespace

bool QRSymbolMaskChosenHere() {
    const QRencodeFunctions* qr = QRencodeLibrary().get();
    return qr && qr->QRcode_encodeMask;
}

QRCodeSymbol EncodeQRSymbolByLibrary(QRinput* input) {
    const QRencodeFunctions* qr = QRencodeLibrary().get();
    if (!qr || !input) return QRCodeSymbol(nullptr, nullptr);
    return QRCodeSymbol(qr->QRcode_encodeInput(input), qr->QRcode_free);
}

QRCodeSymbol EncodeQRSymbol(QRinput* input) {
    const QRencodeFunctions* qr = QRencodeLibrary().get();
    // libqrencode's own entry point for a symbol with a given mask, where the library exports it.
    if (!input || !qr || !qr->QRcode_encodeMask) return EncodeQRSymbolByLibrary(input);
    QRCodeSymbol symbol(qr->QRcode_encodeMask(input, 0), qr->QRcode_free);
    if (!symbol || symbol->width <= 0 || symbol->width > 177) return EncodeQRSymbolByLibrary(input);
    const QRecLevel level = qr->QRinput_getErrorCorrectionLevel(input);
    const int width = symbol->width;
    unsigned char* data = symbol->data;

    const MaskLines& patterns = maskLines(width);
    // The unmasked symbol: mask 0 taken off every data module again, the format information
    // light (it is written for each mask below); its dark and its data modules as bits.
    std::vector<Line> plainRows(width), plainColumns(width), dataRows(width), dataColumns(width);
    for (int y = 0; y < width; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char& m = data[y * width + x];
            if (!(m & kNotData)) {
                if (patterns.rows[0][y].test(x)) m ^= kDark;
                dataRows[y].set(x);
                dataColumns[x].set(y);
            } else if ((m & 0xfe) == 0x84) {
                m = 0x84;
            }
            if (m & kDark) {
                plainRows[y].set(x);
                plainColumns[x].set(y);
            }
        }
    }
    const int best =
        width <= 64
            ? bestMask<1>(width, level, plainRows, plainColumns, dataRows, dataColumns, patterns)
        : width <= 128
            ? bestMask<2>(width, level, plainRows, plainColumns, dataRows, dataColumns, patterns)
            : bestMask<3>(width, level, plainRows, plainColumns, dataRows, dataColumns, patterns);

    for (int y = 0; y < width; ++y)
        for (int x = 0; x < width; ++x)
            if (!(data[y * width + x] & kNotData) && patterns.rows[best][y].test(x))
                data[y * width + x] ^= kDark;
    writeFormat(data, width, level, best);
    return symbol;
}
