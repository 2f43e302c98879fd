/*
 * Turns a column of text cells into glyph ids with positions in em, using HarfBuzz on one font
 * file. shape() joins the one-character cells and shapes them top to bottom with the vertical
 * forms, while a longer cell is set left to right by shapeAcross(); both centre the result on a
 * width of one em. Finished columns are remembered by their text. FontFileOf() asks fontconfig for
 * the file and face index that the constructor takes.
 */
#include "fonts/VerticalShaper.h"

#include <QFile>

#include <fontconfig/fontconfig.h>
#include <hb-ot.h>
#include <hb.h>

#include <array>

namespace {

// Reaching this count empties the whole memory rather than dropping the oldest column.
constexpr qsizetype kRememberedColumns = 512;

// Vertical forms: the font's vert substitutions, and vrt2 where a font has it.
const std::array<hb_feature_t, 2>& verticalFeatures() {
    static const std::array<hb_feature_t, 2> features = [] {
        std::array<hb_feature_t, 2> f{};
        hb_feature_from_string("vert", -1, &f[0]);
        hb_feature_from_string("vrt2", -1, &f[1]);
        return f;
    }();
    return features;
}

void setJapanese(hb_buffer_t* buffer, hb_direction_t direction) {
    hb_buffer_set_direction(buffer, direction);
    // Every script of the IPA fonts carries the vertical forms; kana is the one a Japanese
    // line belongs to, whichever character comes first.
    hb_buffer_set_script(buffer, HB_SCRIPT_HIRAGANA);
    hb_buffer_set_language(buffer, hb_language_from_string("ja", -1));
}

}  // namespace

// When the file cannot be read or holds no glyphs, the constructor returns before m_font is made,
// and the methods that test m_font or m_face then give empty or zero results.
VerticalShaper::VerticalShaper(const QString& fontFile, int faceIndex) : m_file(fontFile) {
    const QByteArray path = QFile::encodeName(fontFile);
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.constData());
    if (!blob) return;
    m_face = hb_face_create(blob, static_cast<unsigned>(faceIndex));
    // The face holds its own reference to the blob; this gives up only ours.
    hb_blob_destroy(blob);
    // HarfBuzz makes a face even from data that is no font, so the glyph count is what shows the
    // failure.
    if (hb_face_get_glyph_count(m_face) == 0) {
        hb_face_destroy(m_face);
        m_face = nullptr;
        return;
    }
    m_unitsPerEm = static_cast<int>(hb_face_get_upem(m_face));
    m_font = hb_font_create(m_face);
    // With the scale equal to the units per em, HarfBuzz answers in design units, and dividing by
    // m_unitsPerEm gives em: 1024 of 2048 is 0.5.
    hb_font_set_scale(m_font, m_unitsPerEm, m_unitsPerEm);
    hb_font_extents_t extents{};
    if (hb_font_get_h_extents(m_font, &extents))
        m_ascentEm = static_cast<double>(extents.ascender) / m_unitsPerEm;
}

VerticalShaper::~VerticalShaper() {
    if (m_font) hb_font_destroy(m_font);
    if (m_face) hb_face_destroy(m_face);
}

// Gives 0, the missing glyph, both for a character the font lacks and when no font is loaded.
unsigned VerticalShaper::nominalGlyph(char32_t codePoint) const {
    hb_codepoint_t glyph = 0;
    if (m_font) hb_font_get_nominal_glyph(m_font, codePoint, &glyph);
    return glyph;
}

QByteArray VerticalShaper::table(const char* tag) const {
    if (!m_face) return {};
    hb_blob_t* blob = hb_face_reference_table(m_face, hb_tag_from_string(tag, -1));
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    // Copies the data, since the blob is released before returning. A table the font lacks comes
    // back as an empty array.
    QByteArray bytes(data, static_cast<qsizetype>(length));
    hb_blob_destroy(blob);
    return bytes;
}

double VerticalShaper::advance(unsigned id) const {
    if (!m_font) return 0;
    return static_cast<double>(hb_font_get_glyph_h_advance(m_font, id)) / m_unitsPerEm;
}

// Needs a loaded font; shape() calls it only after testing m_font.
VerticalShaper::Cell VerticalShaper::shapeAcross(const QString& text) const {
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.utf16()),
                        static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
    setJapanese(buffer, HB_DIRECTION_LTR);
    hb_shape(m_font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    double width = 0;
    for (unsigned i = 0; i < count; ++i) width += pos[i].x_advance;
    width /= m_unitsPerEm;
    Cell cell;
    // Three digits of 0.5 em are 1.5 wide, so the pen starts at -0.25 and the text overhangs both
    // sides equally.
    double pen = (1.0 - width) / 2;
    for (unsigned i = 0; i < count; ++i) {
        // HarfBuzz counts y offsets upwards, so subtracting them from the ascent gives a y that
        // grows downwards.
        cell.push_back({info[i].codepoint,
                        pen + static_cast<double>(pos[i].x_offset) / m_unitsPerEm,
                        m_ascentEm - static_cast<double>(pos[i].y_offset) / m_unitsPerEm});
        pen += static_cast<double>(pos[i].x_advance) / m_unitsPerEm;
    }
    hb_buffer_destroy(buffer);
    return cell;
}

// The reference returned holds only until the next call, which may clear or grow the store. The
// result has one entry for each cell, left without glyphs if there is no font.
const std::vector<VerticalShaper::Cell>& VerticalShaper::shape(const QStringList& cells) {
    // The separator keeps the cells "1", "2" apart from the single cell "12", which is shaped
    // differently.
    const QString key = cells.join(QChar(0x1F));
    auto found = m_shaped.constFind(key);
    if (found != m_shaped.constEnd()) return *found;

    std::vector<Cell> out(static_cast<std::size_t>(cells.size()));
    if (m_font) {
        // The one-character cells as one column, each UTF-16 unit knowing its cell.
        QString column;
        // For the cells "あ", "12", "𠮷" the column has three units and this becomes 0, 2, 2: the
        // surrogate pair takes two units, and "12" is not in the column.
        std::vector<int> cellOfUnit;
        std::vector<bool> inColumn(out.size(), false);
        for (qsizetype k = 0; k < cells.size(); ++k) {
            const QString& cell = cells[k];
            // An empty cell is not single either; shapeAcross() returns no glyphs for it.
            const bool single = cell.size() == 1 || (cell.size() == 2 && cell[0].isHighSurrogate());
            if (!single) {
                out[static_cast<std::size_t>(k)] = shapeAcross(cell);
                continue;
            }
            inColumn[static_cast<std::size_t>(k)] = true;
            column += cell;
            for (qsizetype u = 0; u < cell.size(); ++u) cellOfUnit.push_back(static_cast<int>(k));
        }
        if (!column.isEmpty()) {
            hb_buffer_t* buffer = hb_buffer_create();
            hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(column.utf16()),
                                static_cast<int>(column.size()), 0,
                                static_cast<int>(column.size()));
            setJapanese(buffer, HB_DIRECTION_TTB);
            const auto& features = verticalFeatures();
            hb_shape(m_font, buffer, features.data(), static_cast<unsigned>(features.size()));
            unsigned count = 0;
            const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
            for (unsigned i = 0; i < count; ++i) {
                // The cluster is the index of a UTF-16 unit in `column`, as the text was added
                // from its start. Where HarfBuzz merges characters into one cluster, their glyphs
                // all go to the cell of the first.
                const auto k = static_cast<std::size_t>(cellOfUnit[info[i].cluster]);
                // Only the glyph ids are taken from the vertical shaping; x is set by the centring
                // below, once the cell has all its glyphs.
                out[k].push_back({info[i].codepoint, 0, m_ascentEm});
            }
            hb_buffer_destroy(buffer);
            // Upright and centred across the column by the glyphs' own advances.
            for (std::size_t k = 0; k < out.size(); ++k) {
                // Cells from shapeAcross() already have their positions.
                if (!inColumn[k]) continue;
                Cell& cell = out[k];
                double width = 0;
                for (const Glyph& g : cell) width += advance(g.id);
                // A glyph 0.5 em wide starts at 0.25, a full-width one at 0.
                double pen = (1.0 - width) / 2;
                for (Glyph& g : cell) {
                    const double a = advance(g.id);
                    g.x = pen;
                    pen += a;
                }
            }
        }
    }
    // Clearing comes before the insertion, so the column about to be returned is not lost.
    if (m_shaped.size() >= kRememberedColumns) m_shaped.clear();
    return *m_shaped.insert(key, std::move(out));
}

// fontconfig answers with its nearest match, so the file may belong to another family or style
// when the one asked for is not installed.
VerticalShaper::FontFile VerticalShaper::FontFileOf(const QString& family, bool bold, bool italic) {
    FontFile file;
    FcPattern* pattern = FcPatternCreate();
    const QByteArray utf8 = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.constData()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Both substitutions have to be applied before FcFontMatch, which expects the configuration's
    // rules and the defaults in the pattern.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* path = nullptr;
        int index = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
            // The path string belongs to `match`, so it is converted to a QString before the match
            // is destroyed.
            file.path = QFile::decodeName(reinterpret_cast<const char*>(path));
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch)
                file.index = index;
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return file;
}
