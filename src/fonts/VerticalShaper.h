#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

struct hb_face_t;
struct hb_font_t;

// The glyphs of a vertical line of text, shaped with HarfBuzz on one font file with the font's
// vertical forms (the OpenType features vert and vrt2): 、。 moved to the upper right, the long
// vowel mark and brackets turned, small kana to the upper right. Every cell is a square of one
// em; its glyphs stand upright, centred across the column by their horizontal advances, on a
// baseline the font's ascent below the top of the square (the font's own em box, which is
// what its vertical forms are drawn for). Latin letters and digits keep their upright glyphs.
class VerticalShaper {
public:
    // One glyph of a cell: its index in the font file and the place of its origin (on the
    // baseline, at the left of its advance) from the cell's top-left corner, in em, x to the
    // right and y downwards.
    struct Glyph {
        unsigned id = 0;
        double x = 0;
        double y = 0;
    };
    using Cell = std::vector<Glyph>;

    // Opens face `faceIndex` of `fontFile`; an unreadable file gives a shaper that is not valid.
    explicit VerticalShaper(const QString& fontFile, int faceIndex = 0);
    ~VerticalShaper();
    VerticalShaper(const VerticalShaper&) = delete;
    VerticalShaper& operator=(const VerticalShaper&) = delete;

    bool isValid() const { return m_font != nullptr; }
    QString fontFile() const { return m_file; }
    int unitsPerEm() const { return m_unitsPerEm; }

    // The glyphs of each of `cells`: a cell of one character is shaped with the whole column
    // (top to bottom, vertical forms), a cell of more characters (tate-chu-yoko) from left to
    // right and set side by side, centred as a whole. A glyph index of 0 is a character the
    // font lacks. The last few columns shaped are remembered.
    const std::vector<Cell>& shape(const QStringList& cells);

    // The glyph index the font's character map gives `codePoint`, before any substitution.
    unsigned nominalGlyph(char32_t codePoint) const;
    // The bytes of the font's table `tag` ("head", "GSUB"); empty when it has none.
    QByteArray table(const char* tag) const;
    // The horizontal advance of glyph `id`, in em.
    double advance(unsigned id) const;

    // The file (and face in it) that fontconfig draws `family` with in the given style; an
    // empty name when fontconfig has none.
    struct FontFile {
        QString path;
        int index = 0;
    };
    static FontFile FontFileOf(const QString& family, bool bold, bool italic);

private:
    Cell shapeAcross(const QString& text) const;

    QString m_file;
    hb_face_t* m_face = nullptr;
    hb_font_t* m_font = nullptr;
    int m_unitsPerEm = 1000;
    double m_ascentEm = 0.88;
    QHash<QString, std::vector<Cell>> m_shaped;  // by the cells joined with U+001F
};
