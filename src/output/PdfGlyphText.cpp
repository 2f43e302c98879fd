/*
 * Turns captured glyph runs and lines into PDF forms that draw with embedded subset fonts. Capture
 * comes first: beginPiece opens a piece, addRun and addLine append to the piece opened last, and
 * addRun notes in the font which glyphs it used. writeFonts then subsets the used fonts and gives
 * their glyphs codes; form() must come after it, since it skips text whose font has no PDF object
 * yet. A font that cannot be embedded has index -1, which takesFont reports and addRun drops.
 * Positions stay in device units until form() scales them to points.
 */
#include "output/PdfGlyphText.h"

#include "drawing/GlyphSink.h"
#include "fonts/VerticalShaper.h"

#include <QFile>
#include <QtEndian>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <fontconfig/fontconfig.h>
#include <hb-subset.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string_view>
#include <unordered_map>

namespace {

// A number for a content stream, to a ten-thousandth, no trailing zeros.
std::string number(double v) {
    // A content stream has no way to write an infinity or a NaN, and llround has no defined result
    // for them.
    if (!std::isfinite(v)) return "0";
    // Fixed point in whole ten-thousandths: -1.25 gives n = -12500, written as the sign, 1 and the
    // fraction 2500 without its zeros, "-1.25". What rounds to n = 0 leaves as "0", so "-0" cannot
    // appear.
    const long long n = std::llround(v * 10000);
    if (n == 0) return "0";
    const unsigned long long a = static_cast<unsigned long long>(n < 0 ? -n : n);
    std::string s = n < 0 ? "-" : "";
    s += std::to_string(a / 10000);
    unsigned long long fraction = a % 10000;
    if (fraction) {
        // Filled from the right, so that the zeros in front of a small fraction stay: 500 becomes
        // "0500" and then "05", as in 3.05. The trimming loop below ends because a fraction other
        // than 0 has a digit other than '0'.
        char digits[5] = {'0', '0', '0', '0', '\0'};
        for (int k = 3; k >= 0; --k, fraction /= 10)
            digits[k] = static_cast<char>('0' + fraction % 10);
        int end = 4;
        while (digits[end - 1] == '0') --end;
        s.push_back('.');
        s.append(digits, static_cast<std::size_t>(end));
    }
    return s;
}

// The same grid as number(), for the reals handed to qpdf with four decimals.
double rounded(double v) { return std::round(v * 10000) / 10000; }

// A number written as Qt's PDF writer writes the numbers of its text: nine digits in all, the
// fraction cut, not rounded. Glyphs set with the same numbers land on the same device pixels
// when a page is rendered, which a rounding in the last place can move by a dot.
// Trailing zeros of the fraction are left out: the same numbers, shorter.
void appendQtNumber(std::string& s, double v) {
    // Taken out before the sign is looked at, so a tiny negative value does not leave a "-0".
    if (std::fabs(v) < 0.000001) {
        s.push_back('0');
        return;
    }
    if (v < 0) {
        v = -v;
        s.push_back('-');
    }
    auto whole = static_cast<long long>(v);
    const double fraction = v - static_cast<double>(whole);
    auto digits = static_cast<long long>(fraction * 1000000000);
    // A fraction just below 1 can round up to a full unit in the multiplication; the unit is
    // carried into the whole part, as ten digits would not fit the places counted below.
    if (digits == 1000000000) {
        ++whole;
        digits = 0;
    }
    // The place value of the first fraction digit still to be written; it shrinks with each whole
    // digit, since both parts share the nine.
    long long factor = 100000000;
    if (whole == 0) {
        s.push_back('0');
    } else {
        char text[24];
        int n = 0;
        // The digits come out last first and are written backwards. Each one costs the fraction
        // its last place: 12.375 starts with digits 375000000 and is left with 3750000 and factor
        // 1000000. Nine or more whole digits leave no fraction at all.
        for (long long w = whole; w; w /= 10) text[n++] = static_cast<char>('0' + w % 10);
        for (int k = n - 1; k >= 0; --k) {
            s.push_back(text[k]);
            factor /= 10;
            digits /= 10;
        }
    }
    if (digits) {
        s.push_back('.');
        // Stops once the rest is 0, which leaves out trailing zeros, while zeros in front are
        // still written because factor shrinks each time: 0.05 gives '0', then '5'.
        while (factor && digits) {
            s.push_back(static_cast<char>('0' + digits / factor));
            digits %= factor;
            factor /= 10;
        }
    }
}

std::string qtNumber(double v) {
    std::string s;
    appendQtNumber(s, v);
    return s;
}

// Four digits are one two-byte code or one UTF-16 unit; higher bits are cut off.
std::string hex4(unsigned v) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", v & 0xffff);
    return text;
}

// Font tables are big-endian. A read outside the table gives 0 instead of failing, so a missing or
// short table shows up as zeros, which the callers test for.
quint16 u16(const QByteArray& table, int offset) {
    if (offset < 0 || offset + 2 > table.size()) return 0;
    return qFromBigEndian<quint16>(table.constData() + offset);
}
qint16 s16(const QByteArray& table, int offset) { return static_cast<qint16>(u16(table, offset)); }

// The PostScript name of the font (name 6), or its family without blanks.
std::string postScriptName(const QRawFont& raw) {
    const QByteArray name = raw.fontTable("name");
    const int count = u16(name, 2);
    const int strings = u16(name, 4);
    std::string found;
    for (int i = 0; i < count; ++i) {
        // Twelve-byte records follow a six-byte header; `strings` is where the text area starts,
        // and each record's own offset counts from there.
        const int r = 6 + 12 * i;
        if (r + 12 > name.size()) break;
        const int platform = u16(name, r), id = u16(name, r + 6);
        const int length = u16(name, r + 8), offset = strings + u16(name, r + 10);
        if (id != 6 || offset + length > name.size()) continue;
        std::string s;
        // These platforms store two bytes per character. The low byte of each is enough for a
        // PostScript name, which is plain ASCII.
        if (platform == 3 || platform == 0) {
            for (int k = 0; k + 1 < length; k += 2)
                s.push_back(static_cast<char>(u16(name, offset + k)));
        } else if (platform == 1) {
            s.assign(name.constData() + offset, static_cast<std::size_t>(length));
        }
        // The first record that yields text wins; later ones for other platforms are not looked
        // at.
        if (!s.empty()) {
            found = s;
            break;
        }
    }
    if (found.empty()) found = raw.familyName().toStdString();
    std::string clean;
    // A PDF name of printable characters other than delimiters.
    for (char c : found)
        if (c > 32 && c < 127 && !std::strchr("()<>[]{}/%#", c)) clean.push_back(c);
    // A family name wholly outside ASCII loses all its bytes above, and the PDF name must not be
    // empty.
    return clean.empty() ? std::string("Font") : clean;
}

}  // namespace

// One embedded face, shared by runs of every size. fontIndex fills the metrics once, addRun adds
// to `used`, and writeFonts makes what follows it.
struct PdfGlyphText::Font {
    // Set to as many pixels as the em has units, so that its measures come out in design units.
    QRawFont raw;
    std::string baseName;
    double unitsPerEm = 1000;
    QByteArray hmtx;
    int advances = 0;                               // long metrics in hmtx
    double ascent = 0, descent = 0, lineWidth = 0;  // design units
    double italicAngle = 0;                         // degrees, from the PostScript table
    std::array<int, 4> bbox{};
    // Ordered by glyph number, which makes the subset tag repeatable. The character is 0 where
    // none is known.
    std::map<quint32, char32_t> used;  // glyph -> the character it stands for (the first seen)
    // Made by writeFonts:
    std::unordered_map<quint32, quint32> code;  // glyph -> its code in the embedded font
    std::string resource;                       // "/F0"
    // Null until writeFonts has embedded the font; form() passes over runs whose font has none.
    std::unique_ptr<QPDFObjectHandle> object;

    // The advance in thousandths of the em, the unit of PDF widths: 1024 units of a 2048-unit em
    // give 500. Each long metric takes four bytes, the advance first. Glyphs past the last long
    // metric share its advance, hence the min.
    double width(quint32 glyph) const {
        if (advances <= 0) return 0;
        const int k = std::min<int>(static_cast<int>(glyph), advances - 1);
        return static_cast<double>(std::lround(u16(hmtx, 4 * k) * 1000.0 / unitsPerEm));
    }
};

PdfGlyphText::PdfGlyphText() = default;
PdfGlyphText::~PdfGlyphText() = default;

// Gives the font's place in m_fonts, or -1 when it cannot be embedded. It looks first among the
// QRawFont objects seen lately, then by a key made from the font itself, and only for a new key
// reads and tests the tables. The index is handed out for good, as runs keep it.
int PdfGlyphText::fontIndex(const QRawFont& font) {
    for (const auto& [raw, index] : m_recent)
        if (raw == font) return index;
    const QByteArray head = font.fontTable("head");
    QByteArray key = head;
    // The pixel size is no part of the key, so a face drawn at 9 and at 12 pixels is embedded
    // once. The zero byte keeps family and style apart.
    key += font.familyName().toUtf8() + '\0' + font.styleName().toUtf8();
    auto it = m_fontOfKey.constFind(key);
    int index = -1;
    if (it != m_fontOfKey.constEnd()) {
        index = *it;
    } else {
        const QByteArray maxp = font.fontTable("maxp");
        const QByteArray hhea = font.fontTable("hhea");
        const QByteArray os2 = font.fontTable("OS/2");
        const quint16 fsType = u16(os2, 8);
        // TrueType outlines (a maximum profile of version 1), installable or editable or
        // printable embedding, outlines allowed.
        const bool trueType =
            maxp.size() >= 32 && qFromBigEndian<quint32>(maxp.constData()) == 0x00010000;
        // The low four bits are compared as a whole: 2 alone means restricted, while a font that
        // sets a further permission bit passes. A font without the table reads as 0 and passes
        // too.
        const bool embeddable = (fsType & 0x000F) != 0x0002 && (fsType & 0x0200) == 0;
        const int upem = u16(head, 18);
        // The sizes cover the offsets read from these two tables below, so none of those zeros can
        // come from a read past the end. A zero em would be divided by later.
        if (trueType && embeddable && head.size() >= 54 && hhea.size() >= 36 && upem > 0) {
            auto f = std::make_unique<Font>();
            f->raw = font;
            f->raw.setPixelSize(upem);
            f->unitsPerEm = upem;
            f->hmtx = font.fontTable("hmtx");
            // Held to what the table really contains, so width() stays inside it even when the
            // header promises more.
            f->advances = std::min<int>(u16(hhea, 34), static_cast<int>(f->hmtx.size() / 4));
            // The horizontal header's ascender and descender, as the font engine reports
            // them for a PDF font; the face's own where the header has none.
            f->ascent = s16(hhea, 4);
            // The header counts the descender negative below the baseline; here it is kept
            // positive, as QRawFont gives it, and writeFonts turns the sign back.
            f->descent = -s16(hhea, 6);
            if (f->ascent == 0 && f->descent == 0) {
                f->ascent = f->raw.ascent();
                f->descent = f->raw.descent();
            }
            f->lineWidth = f->raw.lineThickness();
            f->bbox = {s16(head, 36), s16(head, 38), s16(head, 40), s16(head, 42)};
            const QByteArray post = font.fontTable("post");
            // A 16.16 fixed number, of which only the high word has a sign: -12.5 is stored as -13
            // and 0x8000, giving -13 + 0.5.
            if (post.size() >= 8) f->italicAngle = s16(post, 4) + u16(post, 6) / 65536.0;
            f->baseName = postScriptName(font);
            // Without a single advance no width could be given, so the font is refused and index
            // stays -1.
            if (f->advances > 0) {
                index = static_cast<int>(m_fonts.size());
                m_fonts.push_back(std::move(f));
            }
        }
        // A refusal is remembered as well, so the tables of an unsuitable font are read once, not
        // for each run.
        m_fontOfKey.insert(key, index);
    }
    // A line's face and its sizes come again and again: the last few are known by the object.
    if (m_recent.size() >= 16) m_recent.erase(m_recent.begin());
    // Entries leave in the order they came: a hit in the loop at the top does not move an entry
    // back, and a dropped font is found again by its key.
    m_recent.emplace_back(font, index);
    return index;
}

bool PdfGlyphText::takesFont(const QRawFont& font) { return fontIndex(font) >= 0; }

// The number is what form() takes later. Runs and lines go to the newest piece only, so a piece
// must be complete before the next is begun.
int PdfGlyphText::beginPiece() {
    m_pieces.emplace_back();
    return static_cast<int>(m_pieces.size()) - 1;
}

// Copies a captured run into the current piece. It drops the run without a word when the font
// cannot be embedded or no piece is open, so a caller that must not lose text asks takesFont
// first.
void PdfGlyphText::addRun(const GlyphRunCapture& capture) {
    const int index = capture.font ? fontIndex(*capture.font) : -1;
    if (index < 0 || m_pieces.empty() || capture.glyphs.empty()) return;
    Font& font = *m_fonts[static_cast<std::size_t>(index)];
    Run run;
    run.font = index;
    run.size = capture.font->pixelSize();
    run.transform = capture.transform;
    run.bgr = capture.bgr;
    run.clip = clipIndex(capture.clip);
    // The shorter list decides, so each glyph kept has a position.
    const std::size_t n = std::min(capture.glyphs.size(), capture.positions.size());
    run.glyphs.assign(capture.glyphs.begin(), capture.glyphs.begin() + static_cast<long>(n));
    // On the grid of 1/64 device unit a painter puts glyphs on, cut towards zero as it cuts.
    run.positions.reserve(n);
    // For example 10.99 x 64 = 703.36 is cut to 703, which gives 10.984375.
    for (std::size_t k = 0; k < n; ++k)
        run.positions.emplace_back(std::trunc(capture.positions[k].x() * 64) / 64,
                                   std::trunc(capture.positions[k].y() * 64) / 64);
    // emplace leaves an existing entry alone, so the first character seen for a glyph stands, even
    // for a glyph that stands for several. A 0 keeps the glyph in the subset but out of the
    // ToUnicode map.
    for (std::size_t k = 0; k < n; ++k)
        font.used.emplace(capture.glyphs[k],
                          k < capture.characters.size() ? capture.characters[k] : 0);
    m_pieces.back().push_back(std::move(run));
}

// Only the last clip is compared: captures that follow each other under one clip share an entry,
// and form() can then compare numbers instead of paths. A clip that comes back after another one
// gets a new number; -1 is no clip.
int PdfGlyphText::clipIndex(const QPainterPath* clip) {
    if (!clip) return -1;
    if (m_clips.empty() || m_clips.back() != *clip) m_clips.push_back(*clip);
    return static_cast<int>(m_clips.size()) - 1;
}

// Lines travel in the same Run type as text, so that a piece keeps its drawing order; font -1 is
// how form() tells them apart.
void PdfGlyphText::addLine(const LineCapture& line) {
    if (m_pieces.empty()) return;
    Run run;
    run.font = -1;
    run.transform = line.transform;
    run.bgr = line.bgr;
    run.clip = clipIndex(line.clip);
    // An outline takes the place of the line list, which is then not looked at.
    if (line.outline) {
        run.isOutline = true;
        run.outline = *line.outline;
    } else {
        if (line.lines.empty()) return;
        run.positions.reserve(2 * line.lines.size());
        // Two entries per line, start and end; lineContent reads them back in pairs.
        for (const QLineF& l : line.lines) {
            run.positions.push_back(l.p1());
            run.positions.push_back(l.p2());
        }
    }
    run.lineWidth = line.width;
    run.dash = line.dash;
    m_pieces.back().push_back(std::move(run));
}

namespace {

// The tables a subset keeps: outlines and horizontal metrics, all a CIDFontType2 needs.
constexpr const char* kKeptTables[] = {"head", "hhea", "maxp", "loca", "glyf", "hmtx"};

// A face of the font file `path`, mapped, not read, when it is the font whose header is `head`.
hb_face_t* mappedFace(const QByteArray& path, int index, const QByteArray& head) {
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.constData());
    if (!blob) return nullptr;
    hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(index));
    // The face holds its own reference to the blob, so the mapping lives on with the face. The
    // same pattern of giving up a reference after passing it on recurs below.
    hb_blob_destroy(blob);
    hb_blob_t* own = hb_face_reference_table(face, HB_TAG('h', 'e', 'a', 'd'));
    unsigned length = 0;
    const char* data = hb_blob_get_data(own, &length);
    // The head table carries a checksum of the font along with its dates and bounds, so equal
    // bytes tell this very font from another version under the same name.
    const bool same = length > 0 && head == QByteArray::fromRawData(data, static_cast<int>(length));
    // Only now, since `data` points into this blob. A face that is returned belongs to the caller.
    hb_blob_destroy(own);
    if (same) return face;
    hb_face_destroy(face);
    return nullptr;
}

// The file of `raw`, found among the files fontconfig lists under its family by its header
// (a list, not a match: no scoring of every installed font), or the file fontconfig matches
// to its family and style; null when neither is the font.
hb_face_t* fileFace(const QRawFont& raw) {
    const QByteArray head = raw.fontTable("head");
    if (head.isEmpty()) return nullptr;
    const QByteArray family = raw.familyName().toUtf8();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    hb_face_t* face = nullptr;
    // Ends at the first file whose header agrees; a family usually lists several files for its
    // weights and styles.
    for (int i = 0; fonts && i < fonts->nfont && !face; ++i) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
        FcPatternGetInteger(fonts->fonts[i], FC_INDEX, 0, &index);
        face = mappedFace(QByteArray(reinterpret_cast<const char*>(file)), index, head);
    }
    // The file names belong to the set, so it is destroyed after the loop has used them.
    if (fonts) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    if (face) return face;
    // The match may name a substitute font. It goes through the same header check, so a substitute
    // comes back as null.
    const VerticalShaper::FontFile file = VerticalShaper::FontFileOf(
        raw.familyName(), raw.weight() >= QFont::DemiBold, raw.style() != QFont::StyleNormal);
    if (file.path.isEmpty()) return nullptr;
    return mappedFace(QFile::encodeName(file.path), file.index, head);
}

// The tables a subset keeps, copied out of `raw`, as one font file: for a font whose file
// fontconfig does not give.
hb_face_t* outlineFace(const QRawFont& raw) {
    hb_face_t* builder = hb_face_builder_create();
    for (const char* tag : kKeptTables) {
        const QByteArray table = raw.fontTable(tag);
        if (table.isEmpty()) continue;
        // Duplicated because `table` is gone at the end of this turn of the loop.
        hb_blob_t* blob = hb_blob_create(table.constData(), static_cast<unsigned>(table.size()),
                                         HB_MEMORY_MODE_DUPLICATE, nullptr, nullptr);
        hb_face_builder_add_table(builder, hb_tag_from_string(tag, 4), blob);
        hb_blob_destroy(blob);
    }
    // The collected tables are written out as one font file and opened again as an ordinary face,
    // which keeps the bytes alive by itself.
    hb_blob_t* file = hb_face_reference_blob(builder);
    hb_face_destroy(builder);
    hb_face_t* face = hb_face_create(file, 0);
    hb_blob_destroy(file);
    return face;
}

// A font of `source`'s metrics whose outlines are those of the `used` glyphs (and the glyphs
// they are made of) only, every other glyph empty and every glyph keeping its number: what the
// subsetter is given, so that it need not look through the whole font. Null when `source` is
// not such a font.
hb_face_t* leanFace(hb_face_t* source, const std::map<quint32, char32_t>& used) {
    auto bytesOf = [](hb_blob_t* blob) {
        unsigned length = 0;
        // The views point into the blobs, which are therefore released only at the very end.
        const char* data = hb_blob_get_data(blob, &length);
        return std::string_view(data ? data : "", data ? length : 0);
    };
    // As with u16, a read past the end gives 0, so a truncated table cannot lead outside its
    // bytes.
    auto get16 = [](std::string_view t, std::size_t at) -> unsigned {
        return at + 2 <= t.size() ? (static_cast<unsigned char>(t[at]) << 8) |
                                        static_cast<unsigned char>(t[at + 1])
                                  : 0;
    };
    auto get32 = [&](std::string_view t, std::size_t at) -> std::size_t {
        return (static_cast<std::size_t>(get16(t, at)) << 16) | get16(t, at + 2);
    };
    hb_blob_t* headBlob = hb_face_reference_table(source, HB_TAG('h', 'e', 'a', 'd'));
    hb_blob_t* maxpBlob = hb_face_reference_table(source, HB_TAG('m', 'a', 'x', 'p'));
    hb_blob_t* locaBlob = hb_face_reference_table(source, HB_TAG('l', 'o', 'c', 'a'));
    hb_blob_t* glyfBlob = hb_face_reference_table(source, HB_TAG('g', 'l', 'y', 'f'));
    const std::string_view head = bytesOf(headBlob), maxp = bytesOf(maxpBlob);
    const std::string_view loca = bytesOf(locaBlob), glyf = bytesOf(glyfBlob);
    hb_face_t* lean = nullptr;
    const unsigned glyphs = get16(maxp, 4);
    const bool longOffsets = get16(head, 50) != 0;
    // The table of offsets has one entry more than there are glyphs, the last marking the end of
    // the last glyph. If it is too short the result is null, and writeFonts goes on with the full
    // face.
    if (head.size() >= 54 && glyphs > 0 && loca.size() >= (glyphs + 1u) * (longOffsets ? 4 : 2)) {
        auto extent = [&](unsigned g) {
            // Short offsets are stored halved: an entry of 150 means byte 300.
            std::size_t from = longOffsets ? get32(loca, 4 * g) : 2 * get16(loca, 2 * g);
            std::size_t to = longOffsets ? get32(loca, 4 * g + 4) : 2 * get16(loca, 2 * g + 2);
            // A range that runs backwards or past the table counts as an empty glyph.
            if (to > glyf.size() || from > to) from = to = 0;
            return std::pair(from, to);
        };
        std::vector<bool> wanted(glyphs, false);
        // Glyph 0, the one for missing characters, is wanted in any case; writeFonts puts it into
        // the subset too.
        std::vector<unsigned> pending{0};
        for (const auto& [glyph, character] : used) pending.push_back(glyph);
        while (!pending.empty()) {
            const unsigned g = pending.back();
            pending.pop_back();
            // The mark is set on the first visit, so a component shared by many glyphs is read
            // once and components that refer to each other cannot loop for ever.
            if (g >= glyphs || wanted[g]) continue;
            wanted[g] = true;
            const auto [from, to] = extent(g);
            // A glyph starts with a ten-byte header whose first number counts its contours; a
            // negative count marks a composite.
            if (to - from < 10 || static_cast<qint16>(get16(glyf, from)) >= 0) continue;
            // A composite glyph: its components are wanted too.
            std::size_t at = from + 10;
            // Bit 0x20 says that another component follows. Starting with it set gets the first
            // one read, and the bound on `at` ends the walk when the data runs out.
            for (unsigned flags = 0x20; (flags & 0x20) && at + 4 <= to;) {
                flags = get16(glyf, at);
                pending.push_back(get16(glyf, at + 2));
                // The step depends on the flags: four bytes for flags and glyph, then the
                // arguments as two words or two bytes, then one scale, two scales or a 2 x 2
                // matrix. Flags 0x0023 step 4 + 4 = 8 bytes and announce another component.
                at += 4 + ((flags & 0x01) ? 4 : 2) +
                      ((flags & 0x08)   ? 2
                       : (flags & 0x40) ? 4
                       : (flags & 0x80) ? 8
                                        : 0);
            }
        }
        std::string outlines, offsets(4 * (static_cast<std::size_t>(glyphs) + 1), '\0');
        auto put32 = [&offsets](std::size_t at, std::size_t v) {
            for (int k = 0; k < 4; ++k)
                offsets[at + static_cast<std::size_t>(k)] =
                    static_cast<char>((v >> (24 - 8 * k)) & 0xff);
        };
        for (unsigned g = 0; g < glyphs; ++g) {
            // An unwanted glyph adds no bytes, so its offset equals that of the next one, which is
            // how the format writes an empty glyph. This is what lets every glyph keep its number.
            put32(4 * g, outlines.size());
            if (!wanted[g]) continue;
            const auto [from, to] = extent(g);
            outlines.append(glyf.substr(from, to - from));
            // Padded so that each glyph starts at an even offset.
            if (outlines.size() % 2) outlines.push_back('\0');
        }
        // The closing entry: without it the last glyph would have no end.
        put32(4 * static_cast<std::size_t>(glyphs), outlines.size());
        std::string header(head);
        // The offsets above are four bytes wide whatever the source used, so the header must say
        // so too.
        header[50] = 0;
        header[51] = 1;  // long offsets
        hb_face_t* builder = hb_face_builder_create();
        auto add = [builder](const char* tag, const std::string& bytes) {
            hb_blob_t* blob = hb_blob_create(bytes.data(), static_cast<unsigned>(bytes.size()),
                                             HB_MEMORY_MODE_DUPLICATE, nullptr, nullptr);
            hb_face_builder_add_table(builder, hb_tag_from_string(tag, 4), blob);
            hb_blob_destroy(blob);
        };
        add("head", header);
        add("loca", offsets);
        add("glyf", outlines);
        // These can be taken as they are because the number of glyphs and their order are
        // unchanged.
        for (const char* tag : {"hhea", "maxp", "hmtx"}) {
            hb_blob_t* blob = hb_face_reference_table(source, hb_tag_from_string(tag, 4));
            hb_face_builder_add_table(builder, hb_tag_from_string(tag, 4), blob);
            hb_blob_destroy(blob);
        }
        hb_blob_t* file = hb_face_reference_blob(builder);
        hb_face_destroy(builder);
        lean = hb_face_create(file, 0);
        hb_blob_destroy(file);
    }
    // Reached on both ways through, with or without a lean face.
    for (hb_blob_t* blob : {headBlob, maxpBlob, locaBlob, glyfBlob}) hb_blob_destroy(blob);
    return lean;
}

// Six capitals from the glyphs of the subset and the font's name.
std::string subsetTag(const std::string& name, const std::map<quint32, char32_t>& used) {
    // A running hash over the name and then the glyph numbers in ascending order. Nothing else
    // goes in, so the same subset of the same font gets the same tag in each document.
    unsigned long long h = 1469598103934665603ull;
    auto mix = [&h](unsigned long long v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    for (char c : name) mix(static_cast<unsigned char>(c));
    for (const auto& [glyph, character] : used) mix(glyph);
    std::string tag(6, 'A');
    // Six remainders by 26, the lowest first, with 0 as A and 25 as Z.
    for (char& c : tag) {
        c = static_cast<char>('A' + h % 26);
        h /= 26;
    }
    return tag;
}

// Sets the bounding box of the font file's header to that of the glyphs it holds, as Qt's
// subsets have it: a renderer sizes its glyph cache by it, and a box of the whole font puts
// small glyphs on whole pixels that Qt's subsets let stand between them.
void fitHeaderBox(std::string& file) {
    // The two readers below do not check their range themselves, so each read must be covered by a
    // call of this first.
    auto at = [&file](std::size_t offset, std::size_t size) {
        return offset + size <= file.size();
    };
    auto get16 = [&file](std::size_t offset) {
        return static_cast<quint16>((static_cast<unsigned char>(file[offset]) << 8) |
                                    static_cast<unsigned char>(file[offset + 1]));
    };
    auto get32 = [&](std::size_t offset) {
        return (static_cast<quint32>(get16(offset)) << 16) | get16(offset + 2);
    };
    if (!at(0, 12)) return;
    const int count = get16(4);
    std::size_t head = 0, loca = 0, glyf = 0, maxp = 0, glyfLength = 0;
    for (int i = 0; i < count; ++i) {
        // A twelve-byte file header, then sixteen bytes per table: the tag, a checksum, the offset
        // at 8 and the length at 12.
        const std::size_t r = 12 + 16 * static_cast<std::size_t>(i);
        if (!at(r, 16)) return;
        const std::string tag = file.substr(r, 4);
        const std::size_t offset = get32(r + 8);
        if (tag == "head") head = offset;
        if (tag == "loca") loca = offset;
        if (tag == "maxp") maxp = offset;
        if (tag == "glyf") {
            glyf = offset;
            glyfLength = get32(r + 12);
        }
    }
    // Offset 0 is the file header itself, so 0 can stand for a table not found. In that case the
    // file is left as it was.
    if (!head || !loca || !glyf || !maxp || !at(head, 54) || !at(maxp, 6)) return;
    const bool longOffsets = get16(head + 50) != 0;
    const int glyphs = get16(maxp + 4);
    // Starts inside out, so that the first glyph with an outline sets all four sides. If none has
    // one, the left side stays greater than the right and the header is not touched.
    int box[4] = {32767, 32767, -32768, -32768};
    for (int g = 0; g < glyphs; ++g) {
        const std::size_t e = loca + static_cast<std::size_t>(g) * (longOffsets ? 4 : 2);
        // A glyph's end is the entry after its own, so both are checked together.
        if (!at(e, longOffsets ? 8 : 4)) return;
        const std::size_t from = longOffsets ? get32(e) : 2u * get16(e);
        const std::size_t to = longOffsets ? get32(e + 4) : 2u * get16(e + 2);
        // An empty glyph, such as a blank, has no box to read and must not count as one at 0.
        if (to <= from || to > glyfLength || !at(glyf + from, 10)) continue;
        // The glyph's box follows its contour count: left, bottom, right, top. The first two take
        // the minimum, the others the maximum.
        for (int k = 0; k < 4; ++k) {
            const int v =
                static_cast<qint16>(get16(glyf + from + 2 + 2 * static_cast<std::size_t>(k)));
            box[k] = k < 2 ? std::min(box[k], v) : std::max(box[k], v);
        }
    }
    if (box[0] > box[2]) return;
    // The same four numbers stand in the header from byte 36, big-endian.
    for (int k = 0; k < 4; ++k) {
        const auto v = static_cast<quint16>(static_cast<qint16>(box[k]));
        file[head + 36 + 2 * static_cast<std::size_t>(k)] = static_cast<char>(v >> 8);
        file[head + 37 + 2 * static_cast<std::size_t>(k)] = static_cast<char>(v & 0xff);
    }
}

// Beyond 0xFFFF a character needs a surrogate pair: U+20BB7 less 0x10000 is 0x10BB7, whose upper
// bits 0x42 and lower ten bits 0x3B7 give D842 DFB7.
std::string utf16(char32_t c) {
    if (c < 0x10000) return hex4(c);
    c -= 0x10000;
    return hex4(0xD800 + (c >> 10)) + hex4(0xDC00 + (c & 0x3FF));
}

}  // namespace

// Embeds each font that has used glyphs: finds its outlines, cuts them down and builds the PDF
// font objects around the result. Capture must be over by now, since a glyph added later has no
// code and runContent would write it as code 0.
void PdfGlyphText::writeFonts(QPDF& doc) {
    std::set<std::string> tags;
    for (std::size_t i = 0; i < m_fonts.size(); ++i) {
        Font& font = *m_fonts[i];
        // Named after the index, so a name means the same font in every form of the document.
        font.resource = "/F" + std::to_string(i);
        // A font that was only asked about with takesFont gets no object and adds nothing to the
        // file.
        if (font.used.empty()) continue;

        // The subset, its glyphs numbered anew; the glyph codes are the new numbers.
        std::string file;
        hb_face_t* face = fileFace(font.raw);
        if (!face) face = outlineFace(font.raw);
        // The lean face keeps the glyph numbers, so font.used fits it as it fits the full one.
        // Either way `face` is the one reference to release.
        if (hb_face_t* lean = leanFace(face, font.used)) {
            hb_face_destroy(face);
            face = lean;
        }
        hb_subset_input_t* input = hb_subset_input_create_or_fail();
        if (input) {
            // Every other table of the file is left out.
            hb_set_t* dropped = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
            // A buffer for table tags, which hides the set of subset tags of the same name until
            // this block ends.
            hb_tag_t tags[64];
            unsigned start = 0, count = 64;
            // The call sets count to the number it delivered. A full buffer means there may be
            // more: 100 tables come as 64 and then 36, which ends the loop.
            while (count == 64) {
                hb_face_get_table_tags(face, start, &count, tags);
                for (unsigned k = 0; k < count; ++k) {
                    const bool kept = std::any_of(
                        std::begin(kKeptTables), std::end(kKeptTables),
                        [&](const char* t) { return hb_tag_from_string(t, 4) == tags[k]; });
                    if (!kept) hb_set_add(dropped, tags[k]);
                }
                start += count;
            }
            hb_set_t* glyphs = hb_subset_input_glyph_set(input);
            // Readers expect the glyph for missing characters at number 0, and code 0 in
            // runContent points to it.
            hb_set_add(glyphs, 0);
            for (const auto& [glyph, character] : font.used) hb_set_add(glyphs, glyph);
            // Hinting goes because the tables its instructions rely on are not among those kept.
            hb_subset_input_set_flags(input,
                                      HB_SUBSET_FLAGS_NO_HINTING | HB_SUBSET_FLAGS_NOTDEF_OUTLINE);
            if (hb_subset_plan_t* plan = hb_subset_plan_create_or_fail(face, input)) {
                // The map belongs to the plan, which is therefore destroyed only after the codes
                // have been read from it.
                const hb_map_t* numbers = hb_subset_plan_old_to_new_glyph_mapping(plan);
                if (hb_face_t* subset = hb_subset_plan_execute_or_fail(plan)) {
                    hb_blob_t* blob = hb_face_reference_blob(subset);
                    unsigned length = 0;
                    const char* data = hb_blob_get_data(blob, &length);
                    file.assign(data, length);
                    hb_blob_destroy(blob);
                    hb_face_destroy(subset);
                    for (const auto& [glyph, character] : font.used) {
                        const hb_codepoint_t number = hb_map_get(numbers, glyph);
                        // One glyph without a new number makes the subset useless for this text.
                        // Emptying the file sends the font to the fallback below.
                        if (number == HB_MAP_VALUE_INVALID) {
                            file.clear();
                            break;
                        }
                        font.code[glyph] = number;
                    }
                }
                hb_subset_plan_destroy(plan);
            }
            hb_subset_input_destroy(input);
        }
        if (file.empty()) {
            // Should the subsetter fail, the whole outlines go in, the glyphs as they are.
            hb_blob_t* blob = hb_face_reference_blob(face);
            unsigned length = 0;
            const char* data = hb_blob_get_data(blob, &length);
            file.assign(data, length);
            hb_blob_destroy(blob);
            // The loop above may have stored some subset numbers before it gave up; mixed with the
            // old numbers they would draw wrong glyphs.
            font.code.clear();
            for (const auto& [glyph, character] : font.used) font.code[glyph] = glyph;
        }
        hb_face_destroy(face);
        fitHeaderBox(file);

        // Two faces with the same name and the same glyph numbers hash alike. The loop then moves
        // the last letter on, from Z back to A, until the tag is new in this document.
        std::string tag = subsetTag(font.baseName, font.used);
        while (!tags.insert(tag).second) tag[5] = static_cast<char>('A' + (tag[5] - 'A' + 1) % 26);
        const std::string name = "/" + tag + "+" + font.baseName;
        // PDF states these measures in thousandths of the em: 1536 units of a 2048-unit em become
        // 750.
        const double em = 1000.0 / font.unitsPerEm;

        QPDFObjectHandle fontFile = QPDFObjectHandle::newStream(&doc, file);
        // The length of the font file as it is before any compression of the stream.
        fontFile.getDict().replaceKey(
            "/Length1", QPDFObjectHandle::newInteger(static_cast<long long>(file.size())));

        QPDFObjectHandle bbox = QPDFObjectHandle::newArray();
        for (int v : font.bbox) bbox.appendItem(QPDFObjectHandle::newReal(rounded(v * em), 4));
        QPDFObjectHandle descriptor = QPDFObjectHandle::newDictionary();
        descriptor.replaceKey("/Type", QPDFObjectHandle::newName("/FontDescriptor"));
        descriptor.replaceKey("/FontName", QPDFObjectHandle::newName(name));
        // The flag for a symbolic font: its codes are glyph numbers, not a standard Latin
        // character set.
        descriptor.replaceKey("/Flags", QPDFObjectHandle::newInteger(4));
        descriptor.replaceKey("/FontBBox", bbox);
        descriptor.replaceKey("/ItalicAngle",
                              QPDFObjectHandle::newReal(rounded(font.italicAngle), 4));
        descriptor.replaceKey("/Ascent", QPDFObjectHandle::newReal(rounded(font.ascent * em), 4));
        descriptor.replaceKey("/Descent",
                              QPDFObjectHandle::newReal(rounded(-font.descent * em), 4));
        // No capital height is read from the font; the ascent serves for it, as the line thickness
        // does for the stem width below.
        descriptor.replaceKey("/CapHeight",
                              QPDFObjectHandle::newReal(rounded(font.ascent * em), 4));
        descriptor.replaceKey("/StemV", QPDFObjectHandle::newReal(rounded(font.lineWidth * em), 4));
        descriptor.replaceKey("/FontFile2", doc.makeIndirectObject(fontFile));

        // Widths of the glyphs used, by code; runs of consecutive codes share one array.
        std::vector<std::pair<quint32, double>> widths;
        for (const auto& [glyph, character] : font.used)
            widths.emplace_back(font.code[glyph], font.width(glyph));
        // By code, so that consecutive codes stand next to each other and can be gathered into
        // runs.
        std::sort(widths.begin(), widths.end());
        QPDFObjectHandle w = QPDFObjectHandle::newArray();
        // Each turn writes one run, its first code and then its widths: codes 1, 2, 3 and 7 become
        // 1 [a b c] 7 [d].
        for (std::size_t k = 0; k < widths.size();) {
            std::size_t end = k + 1;
            while (end < widths.size() && widths[end].first == widths[end - 1].first + 1) ++end;
            w.appendItem(QPDFObjectHandle::newInteger(widths[k].first));
            QPDFObjectHandle list = QPDFObjectHandle::newArray();
            for (std::size_t j = k; j < end; ++j)
                list.appendItem(QPDFObjectHandle::newReal(widths[j].second, 4));
            w.appendItem(list);
            k = end;
        }

        QPDFObjectHandle cidInfo = QPDFObjectHandle::newDictionary();
        cidInfo.replaceKey("/Registry", QPDFObjectHandle::newString("Adobe"));
        cidInfo.replaceKey("/Ordering", QPDFObjectHandle::newString("Identity"));
        cidInfo.replaceKey("/Supplement", QPDFObjectHandle::newInteger(0));
        QPDFObjectHandle cidFont = QPDFObjectHandle::newDictionary();
        cidFont.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
        cidFont.replaceKey("/Subtype", QPDFObjectHandle::newName("/CIDFontType2"));
        cidFont.replaceKey("/BaseFont", QPDFObjectHandle::newName(name));
        cidFont.replaceKey("/CIDSystemInfo", cidInfo);
        cidFont.replaceKey("/FontDescriptor", doc.makeIndirectObject(descriptor));
        // A code is used directly as the glyph number in the embedded file, which holds because
        // font.code was filled with that file's numbers.
        cidFont.replaceKey("/CIDToGIDMap", QPDFObjectHandle::newName("/Identity"));
        cidFont.replaceKey("/W", w);

        // What each code stands for, as the program drew it.
        std::vector<std::pair<quint32, char32_t>> meaning;
        for (const auto& [glyph, character] : font.used)
            if (character != 0) meaning.emplace_back(font.code[glyph], character);
        std::sort(meaning.begin(), meaning.end());
        std::string cmap =
            "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
            "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
            "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
            "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
        // A CMap block may hold at most 100 entries, so 250 characters are written as 100, 100 and
        // 50.
        for (std::size_t k = 0; k < meaning.size(); k += 100) {
            const std::size_t end = std::min(meaning.size(), k + 100);
            cmap += std::to_string(end - k) + " beginbfchar\n";
            for (std::size_t j = k; j < end; ++j)
                cmap += "<" + hex4(meaning[j].first) + "> <" + utf16(meaning[j].second) + ">\n";
            cmap += "endbfchar\n";
        }
        cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";

        QPDFObjectHandle descendants = QPDFObjectHandle::newArray();
        descendants.appendItem(doc.makeIndirectObject(cidFont));
        QPDFObjectHandle type0 = QPDFObjectHandle::newDictionary();
        type0.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
        type0.replaceKey("/Subtype", QPDFObjectHandle::newName("/Type0"));
        type0.replaceKey("/BaseFont", QPDFObjectHandle::newName(name));
        // Two bytes make one code, taken as it is; runContent writes its four hex digits to match.
        type0.replaceKey("/Encoding", QPDFObjectHandle::newName("/Identity-H"));
        type0.replaceKey("/DescendantFonts", descendants);
        type0.replaceKey("/ToUnicode",
                         doc.makeIndirectObject(QPDFObjectHandle::newStream(&doc, cmap)));
        // From here on form() accepts the runs of this font.
        font.object = std::make_unique<QPDFObjectHandle>(doc.makeIndirectObject(type0));
    }
}

// Opens a graphics state with the run's clip and transform; form() writes the Q that closes it.
// The clip comes before the matrix, so its points are in the piece's device units and are not
// moved by the run's transform.
std::string PdfGlyphText::stateContent(const Run& run) const {
    std::string s = "q\n";
    if (run.clip >= 0) {
        const QPainterPath& clip = m_clips[static_cast<std::size_t>(run.clip)];
        // Each element that is not a move is written as a straight line to its point, so the clip
        // must be made of straight edges.
        for (int i = 0; i < clip.elementCount(); ++i) {
            const QPainterPath::Element e = clip.elementAt(i);
            s += number(e.x) + " " + number(e.y) + (e.isMoveTo() ? " m " : " l ");
        }
        // Closes the last part, makes the path the clip and ends it without painting.
        s += "h W n\n";
    }
    const QTransform& t = run.transform;
    if (!t.isIdentity())
        s += number(t.m11()) + " " + number(t.m12()) + " " + number(t.m21()) + " " +
             number(t.m22()) + " " + number(t.dx()) + " " + number(t.dy()) + " cm\n";
    return s;
}

namespace {
// Red sits in the lowest byte: 0x0000FF gives "1 0 0". The operator brings its own blank in front.
std::string colour(std::uint32_t bgr, const char* op) {
    return number((bgr & 0xff) / 255.0) + " " + number(((bgr >> 8) & 0xff) / 255.0) + " " +
           number(((bgr >> 16) & 0xff) / 255.0) + op;
}
}  // namespace

void PdfGlyphText::runContent(const Run& run, std::string& s) const {
    const Font& font = *m_fonts[static_cast<std::size_t>(run.font)];
    // form() turns the y axis downwards, which would set the letters on their heads; this text
    // matrix turns them upright again. Inside it y runs up, hence the reversed difference in y
    // below.
    s += "BT\n" + font.resource + " " + qtNumber(run.size) + " Tf 1 0 0 -1 0 0 Tm\n";
    // Each glyph moved from the last, in the numbers Qt's writer gives the same glyphs.
    QPointF last(0, 0);
    for (std::size_t k = 0; k < run.glyphs.size(); ++k) {
        const QPointF p = run.positions[k];
        auto it = font.code.find(run.glyphs[k]);
        // Td counts from the start of the previous glyph, not from its end, so the widths have no
        // influence on the positions. Glyphs at (100, 40) and (150.5, 40) are moved by 100 -40 and
        // then by 50.5 0.
        appendQtNumber(s, p.x() - last.x());
        s.push_back(' ');
        appendQtNumber(s, last.y() - p.y());
        s += " Td <";
        const unsigned code = it == font.code.end() ? 0 : it->second;
        // The same four digits as hex4 gives, without a formatted print for each glyph.
        for (int shift = 12; shift >= 0; shift -= 4)
            s.push_back("0123456789ABCDEF"[(code >> shift) & 0xf]);
        s += "> Tj\n";
        last = p;
    }
    s += "ET\n";
}

void PdfGlyphText::lineContent(const Run& line, std::string& s) const {
    // The printer's pen as Qt's writer sets it: a flat cap, a mitred join with Qt's limit of
    // two, the dashes in device units; then the path in the numbers it gives the same points.
    const std::uint32_t bgr = line.bgr;
    for (const std::uint32_t c : {bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff}) {
        appendQtNumber(s, c / 255.0);
        s.push_back(' ');
    }
    s += "RG\n";
    appendQtNumber(s, line.lineWidth);
    s += " w 0 J 2 M 0 j [";
    // Dash and gap are equally long. With 0 the array stays empty, which is a solid line.
    if (line.dash > 0) {
        appendQtNumber(s, line.dash);
        s.push_back(' ');
        appendQtNumber(s, line.dash);
    }
    s += "] 0 d\n";
    auto point = [&s](QPointF p, const char* op) {
        appendQtNumber(s, p.x());
        s.push_back(' ');
        appendQtNumber(s, p.y());
        s += op;
    };
    if (line.isOutline) {
        point(line.outline.topLeft(), " ");
        // The rectangle operator takes the corner and then width and height, not the opposite
        // corner.
        point(QPointF(line.outline.width(), line.outline.height()), " re\n");
    } else {
        // All lines are stroked by the one S at the end. Each starts with a move, so its dashes
        // begin anew.
        for (std::size_t k = 0; k + 1 < line.positions.size(); k += 2) {
            point(line.positions[k], " m\n");
            point(line.positions[k + 1], " l\n");
        }
    }
    s += "S\n";
}

// Builds the form of one piece, `widthPt` x `heightPt` points in size. A device unit is 72 / 1200
// = 0.06 points, and the first matrix also puts the origin at the top: the unit position (1200, 0)
// lands at (72, heightPt).
QPDFObjectHandle PdfGlyphText::form(QPDF& doc, int piece, double widthPt, double heightPt) {
    // Qt's device units: 1200 to the inch, y down from the top.
    std::string content = "0.06 0 0 -0.06 0 " + number(heightPt) + " cm\n";
    std::size_t glyphs = 0;
    for (const Run& run : m_pieces[static_cast<std::size_t>(piece)]) glyphs += run.glyphs.size();
    // A rough size for the text, so that the string seldom has to grow while it is written.
    content.reserve(glyphs * 24 + 1024);
    QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
    // Runs one after the other under the same clip and transform share them, and the fill
    // colour is set where it changes.
    const Run* state = nullptr;
    std::uint32_t fill = 0;
    for (const Run& run : m_pieces[static_cast<std::size_t>(piece)]) {
        const bool text = run.font >= 0;
        if (text) {
            const Font& font = *m_fonts[static_cast<std::size_t>(run.font)];
            // Skipped before the state is compared, so a run that draws nothing opens no graphics
            // state.
            if (!font.object || run.glyphs.empty()) continue;
            fonts.replaceKey(font.resource, *font.object);
        }
        // A clip can only be narrowed within a state. The old one is closed before the new one is
        // opened, so that clips and transforms do not add up.
        if (!state || state->clip != run.clip || state->transform != run.transform) {
            if (state) content += "Q\n";
            content += stateContent(run);
            state = &run;
            // The Q before has undone the last fill colour as well, so each new state sets it
            // again. Lines stroke with a colour that lineContent writes itself.
            content += colour(run.bgr, " rg\n");
            fill = run.bgr;
        } else if (text && run.bgr != fill) {
            content += colour(run.bgr, " rg\n");
            fill = run.bgr;
        }
        if (text)
            runContent(run, content);
        else
            lineContent(run, content);
    }
    // Balances the last q; a piece in which nothing was drawn has none open.
    if (state) content += "Q\n";
    QPDFObjectHandle form = QPDFObjectHandle::newStream(&doc, content);
    QPDFObjectHandle dict = form.getDict();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    QPDFObjectHandle bbox = QPDFObjectHandle::newArray();
    // In points, as the box belongs to the form's own space, outside the matrix its content begins
    // with. What lies beyond it is clipped.
    for (double v : {0.0, 0.0, widthPt, heightPt}) bbox.appendItem(QPDFObjectHandle::newReal(v, 3));
    dict.replaceKey("/BBox", bbox);
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/Font", fonts);
    dict.replaceKey("/Resources", resources);
    return form;
}
