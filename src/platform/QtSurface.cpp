#include "QtSurface.h"

#include "FontStandIns.h"

#include <QFontMetricsF>

#include <cmath>

namespace {
constexpr double kMillimetresPerPoint = 25.4 / 72.0;
const QString kRefused = QStringLiteral("\x01refused");
}  // namespace

// One family in one style, with its metrics in em units. Advances come from the design units of
// the font file; a character the font lacks is measured on the fallback font Qt draws it with.
struct QtSurface::Face {
    QFont reference;  // at a pixel size of one em in design units, unhinted
    QRawFont raw;
    double unitsPerEm = 1;
    double ascentEm = 0;
    double descentEm = 0;
    QHash<char32_t, double> advanceEm;

    Face(const QString& family, bool bold, bool italic) {
        reference.setFamily(family);
        reference.setBold(bold);
        reference.setItalic(italic);
        reference.setHintingPreference(QFont::PreferNoHinting);
        reference.setStyleStrategy(QFont::PreferOutline);
        reference.setPixelSize(2048);
        raw = QRawFont::fromFont(reference);
        if (raw.isValid() && raw.unitsPerEm() > 0) {
            unitsPerEm = raw.unitsPerEm();
            // At a pixel size of one em in design units the metrics are the design values,
            // which FreeType's rounding to whole pixels cannot change.
            raw.setPixelSize(unitsPerEm);
            reference.setPixelSize(static_cast<int>(unitsPerEm));
            ascentEm = raw.ascent() / unitsPerEm;
            descentEm = raw.descent() / unitsPerEm;
        } else {
            QFontMetricsF fm(reference);
            unitsPerEm = 2048;
            ascentEm = fm.ascent() / unitsPerEm;
            descentEm = fm.descent() / unitsPerEm;
        }
    }

    double advanceOf(char32_t codePoint) {
        auto it = advanceEm.constFind(codePoint);
        if (it != advanceEm.constEnd()) return *it;
        const QString ch = QString::fromUcs4(&codePoint, 1);
        double em = 0;
        const QList<quint32> glyphs = raw.isValid() ? raw.glyphIndexesForString(ch) : QList<quint32>{};
        if (glyphs.size() == 1 && glyphs[0] != 0) {
            const QList<QPointF> adv =
                raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
            em = adv.isEmpty() ? 0 : adv[0].x() / unitsPerEm;
        } else {
            em = QFontMetricsF(reference).horizontalAdvance(ch) / unitsPerEm;
        }
        advanceEm.insert(codePoint, em);
        return em;
    }
};

QtSurface::QtSurface() {
    // A surface starts in the stand-in of the Windows UI font, as a fresh picture box does.
    setFontName(QStringLiteral("System"));
}

QtSurface::~QtSurface() = default;

bool QtSurface::setFontName(const QString& name) {
    auto it = m_familyOfName.constFind(name);
    if (it == m_familyOfName.constEnd()) {
        const QString family = FontStandIns::familyFor(name);
        it = m_familyOfName.insert(name, family.isEmpty() ? kRefused : family);
    }
    if (*it == kRefused) return false;
    m_fontName = name;
    m_family = *it;
    return true;
}

double QtSurface::emMillimetres() const {
    if (!std::isfinite(m_fontSize) || m_fontSize <= 0) return 0;
    return m_fontSize * kMillimetresPerPoint;
}

QtSurface::Face& QtSurface::currentFace() {
    const QString key = m_family + QLatin1Char(m_bold ? 'B' : '-') + QLatin1Char(m_italic ? 'I' : '-');
    auto it = m_faces.constFind(key);
    if (it == m_faces.constEnd())
        it = m_faces.insert(key, std::make_shared<Face>(m_family, m_bold, m_italic));
    return **it;
}

double QtSurface::textWidth(const QString& text) {
    const double em = emMillimetres();
    if (em == 0 || text.isEmpty()) return 0;
    Face& face = currentFace();
    double sum = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t cp = text[i].unicode();
        if (QChar::isHighSurrogate(cp) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        sum += face.advanceOf(cp);
    }
    return sum * em;
}

double QtSurface::textHeight(const QString&) {
    const double em = emMillimetres();
    if (em == 0) return 0;
    Face& face = currentFace();
    return (face.ascentEm + face.descentEm) * em;
}

double QtSurface::fontAscent() {
    return currentFace().ascentEm * emMillimetres();
}
