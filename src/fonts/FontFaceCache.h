#pragma once

#include <QHash>
#include <QString>

#include <memory>
#include <unordered_map>

struct FontFace;

// The font faces and family look-ups the surfaces of one thread share: each name is looked up
// in the font system once and each face built once, however many surfaces measure and draw
// with them (the window's preview, the batch tool's measuring surface, the page composer's).
//
// The surfaces own it together (shared()): it lives while any of them does and goes with the
// last, so that no face outlives the surfaces that use it, and none is destroyed later than
// it would be if each surface had its own. A face handed out stays the same object for as long
// as the cache lives. What a face holds that depends on a device (its glyphs at a device's
// size, and Qt's glyph images of them) is each surface's own.
class FontFaceCache {
public:
    // Whether a family has a face of its own for bold, for italic, and whether it has only one
    // face at all (one style in the font database, upright and regular).
    struct Styles {
        bool bold = false;
        bool italic = false;
        bool onlyOne = false;
    };

    FontFaceCache();
    ~FontFaceCache();
    FontFaceCache(const FontFaceCache&) = delete;
    FontFaceCache& operator=(const FontFaceCache&) = delete;

    // The cache of this thread's surfaces, made when none is held.
    static std::shared_ptr<FontFaceCache> shared();

    // The installed family that draws `name` (FontStandIns::familyFor), empty when the name is
    // refused; each name is asked once.
    QString familyOf(const QString& name);
    Styles stylesOf(const QString& family);
    // `family` in that style, built on first use. A style the family has no face of its own for
    // is measured from the family's only face where that gives the same numbers (see FontFace);
    // otherwise it is Qt's face of that style.
    FontFace& face(const QString& family, bool bold, bool italic);

private:
    QHash<QString, QString> m_familyOfName;  // an empty family: refused
    QHash<QString, Styles> m_styles;
    std::unordered_map<QString, std::unique_ptr<FontFace>> m_faces;  // by family and style
};
