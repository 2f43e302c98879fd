#include "fonts/FontFaceCache.h"

#include "fonts/FontFace.h"
#include "fonts/FontStandIns.h"

#include <QFontDatabase>

FontFaceCache::FontFaceCache() = default;
FontFaceCache::~FontFaceCache() = default;

std::shared_ptr<FontFaceCache> FontFaceCache::shared() {
    // Held by the surfaces only: Qt's fonts belong to the thread that made them, and the cache
    // is gone once the last surface is, before the application that the fonts need.
    thread_local std::weak_ptr<FontFaceCache> current;
    std::shared_ptr<FontFaceCache> cache = current.lock();
    if (!cache) {
        cache = std::make_shared<FontFaceCache>();
        current = cache;
    }
    return cache;
}

QString FontFaceCache::familyOf(const QString& name) {
    auto it = m_familyOfName.constFind(name);
    if (it == m_familyOfName.constEnd())
        it = m_familyOfName.insert(name, FontStandIns::familyFor(name));
    return *it;
}

FontFaceCache::Styles FontFaceCache::stylesOf(const QString& family) {
    auto it = m_styles.constFind(family);
    if (it != m_styles.constEnd()) return *it;
    Styles f;
    const QStringList styles = QFontDatabase::styles(family);
    for (const QString& style : styles) {
        if (QFontDatabase::weight(family, style) >= QFont::DemiBold) f.bold = true;
        if (QFontDatabase::italic(family, style)) f.italic = true;
    }
    // One style, neither bold nor slanted (an oblique is not italic to the database): Qt's
    // match for any weight and slant of the family falls on that style's file, since every
    // candidate misses the asked style by the same amount.
    if (styles.size() == 1) {
        const QFont only = QFontDatabase::font(family, styles.front(), 12);
        f.onlyOne = !f.bold && only.style() == QFont::StyleNormal;
    }
    return *m_styles.insert(family, f);
}

FontFace& FontFaceCache::face(const QString& family, bool bold, bool italic) {
    const QString key = family + QLatin1Char(bold ? 'B' : '-') + QLatin1Char(italic ? 'I' : '-');
    auto it = m_faces.find(key);
    if (it != m_faces.end()) return *it->second;
    std::unique_ptr<FontFace> made;
    if ((bold || italic) && stylesOf(family).onlyOne) {
        FontFace& only = face(family, false, false);
        if (only.sharesFile()) made = std::make_unique<FontFace>(only, bold, italic);
    }
    if (!made) made = std::make_unique<FontFace>(family, bold, italic);
    return *m_faces.emplace(key, std::move(made)).first->second;
}
