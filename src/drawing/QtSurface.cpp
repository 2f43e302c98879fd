#include "drawing/QtSurface.h"

#include "drawing/GlyphSink.h"
#include "fonts/FontFace.h"
#include "fonts/FontFaceCache.h"

#include "fonts/VerticalShaper.h"
#include "pictures/Picture.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>

#include <cmath>
#include <limits>
#include <utility>

namespace {
constexpr double kMillimetresPerPoint = 25.4 / 72.0;
// The slant of an italic drawn from an upright face, and the extra stroke of a bold drawn from
// a regular one, in em.
constexpr double kSyntheticSlant = 0.2;
constexpr double kSyntheticBoldEm = 1.0 / 24;

QColor colorOf(std::uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xff), static_cast<int>((bgr >> 8) & 0xff),
                  static_cast<int>((bgr >> 16) & 0xff));
}

}  // namespace

namespace {
// The characters of `text` as code points, a surrogate pair as one.
template <typename F>
void forEachCodePoint(const QString& text, F&& f) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t cp = text[i].unicode();
        if (QChar::isHighSurrogate(cp) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        f(cp);
    }
}
}  // namespace

// A surface starts in the stand-in of the Windows UI font, as a fresh picture box does; see
// resolveInitialFont.
QtSurface::QtSurface() : m_fonts(FontFaceCache::shared()) {}

QtSurface::~QtSurface() = default;

void QtSurface::resolveInitialFont() const {
    if (!m_initialFontPending) return;
    m_initialFontPending = false;
    const QString name = QStringLiteral("System");
    const QString family = m_fonts->familyOf(name);
    if (family.isEmpty()) return;
    m_fontName = name;
    m_family = family;
}

bool QtSurface::setFontName(const QString& name) {
    const QString family = m_fonts->familyOf(name);
    // A refused name keeps the current font, which may still be the initial one.
    if (family.isEmpty()) return false;
    m_initialFontPending = false;
    m_fontName = name;
    m_family = family;
    return true;
}

double QtSurface::emMillimetres() const {
    if (!std::isfinite(m_fontSize) || m_fontSize <= 0) return 0;
    return m_fontSize * kMillimetresPerPoint;
}

QtSurface::Face& QtSurface::currentFace() { return face(m_bold, m_italic); }

QtSurface::Face& QtSurface::face(bool bold, bool italic) {
    resolveInitialFont();
    // The styles of the current family are looked up once per family, not per character.
    const int style = (bold ? 1 : 0) | (italic ? 2 : 0);
    if (m_cachedFamily != m_family) {
        m_cachedFamily = m_family;
        m_cachedFaces.fill(nullptr);
    }
    Face*& cached = m_cachedFaces[static_cast<std::size_t>(style)];
    if (!cached) cached = &m_fonts->face(m_family, bold, italic);
    return *cached;
}

const QRawFont& QtSurface::rawAt(Face& face, double pixelSize) {
    const qint64 key = std::llround(pixelSize * 1024);
    if (&face == m_lastSizedFace && key == m_lastSizeKey) return m_lastSized;
    QHash<qint64, QRawFont>& sizes = m_rawAtSize[&face];
    auto it = sizes.find(key);
    if (it == sizes.end()) {
        QRawFont sized = face.raw;
        sized.setPixelSize(pixelSize);
        if (sizes.size() > 64) sizes.clear();
        it = sizes.insert(key, sized);
    }
    m_lastSizedFace = &face;
    m_lastSizeKey = key;
    m_lastSized = *it;
    return m_lastSized;
}

double QtSurface::textWidth(const QString& text) {
    const double em = emMillimetres();
    if (em == 0 || text.isEmpty()) return 0;
    Face& face = currentFace();
    double sum = 0;
    forEachCodePoint(text, [&](char32_t cp) { sum += face.advanceOf(cp); });
    return sum * em * m_stretch;
}

void QtSurface::measureCharacters(std::span<const char32_t> characters, std::span<double> widths,
                                  std::span<double> heights) {
    const std::size_t n = std::min({characters.size(), widths.size(), heights.size()});
    const double em = emMillimetres();
    if (em == 0) {
        std::fill_n(widths.begin(), n, 0.0);
        std::fill_n(heights.begin(), n, 0.0);
        return;
    }
    Face& face = currentFace();
    // As textWidth and textHeight of each character alone: a sum of one advance, times em.
    const double height = (face.ascentEm + face.descentEm) * em;
    for (std::size_t k = 0; k < n; ++k) {
        double sum = 0;
        sum += face.advanceOf(characters[k]);
        widths[k] = sum * em * m_stretch;
        heights[k] = height;
    }
}

double QtSurface::textHeight(const QString&) {
    const double em = emMillimetres();
    if (em == 0) return 0;
    Face& face = currentFace();
    return (face.ascentEm + face.descentEm) * em;
}

double QtSurface::fontAscent() { return currentFace().ascentEm * emMillimetres(); }

void QtSurface::attachPainter(QPainter* painter, double dotsPerMillimetre, Device device) {
    m_painter = painter;
    m_dotsPerMm = dotsPerMillimetre;
    m_device = device;
    if (m_painter && !m_placement.isIdentity()) m_painter->setTransform(devicePlacement());
}

void QtSurface::setPlacement(const QTransform& placement) {
    m_placement = placement;
    if (m_painter) m_painter->setTransform(devicePlacement());
}

// The placement in device units: everything is worked out in device units as if unplaced, and
// the painter places it.
QTransform QtSurface::devicePlacement() const {
    if (m_placement.isIdentity()) return QTransform();
    const QTransform toMm = QTransform::fromScale(1 / m_dotsPerMm, 1 / m_dotsPerMm);
    const QTransform toDots = QTransform::fromScale(m_dotsPerMm, m_dotsPerMm);
    return toMm * m_placement * toDots;
}

// The one place where millimetres become device units.
// A length in mm as a device can take it: within kFarthestMm of the origin, 0 for no number.
// A PDF writes its numbers in a form that breaks far beyond any paper.
double QtSurface::withinReach(double mm) {
    if (std::isnan(mm)) return 0;
    return std::clamp(mm, -kFarthestMm, kFarthestMm);
}

QPointF QtSurface::toDevice(double x, double y) const {
    return QPointF(withinReach(x) * m_dotsPerMm, withinReach(y) * m_dotsPerMm);
}

// What drawing text in the current font needs, set up once per call.
struct QtSurface::TextSetup {
    Face* drawFace;  // the face whose glyphs are drawn: a real bold or italic one if any
    Face* measure;   // the face the characters were measured with
    double emPx;     // device units per em
    double scale;    // design units of drawFace to device units
    double baselineY;
    double boldShift;  // > 0: bold drawn from the regular face, a second time this far right
    bool slant;
    // Condensed text is drawn through a painter scaled across by the stretch: a device x
    // times `across` is where the painter puts it. 1 for text at full width.
    double stretch;
    double across;
    bool toSink;           // the glyph runs go to the glyph sink, the painter is left alone
    QTransform transform;  // the painter's transform for the glyphs
    bool transformed() const { return slant || stretch != 1; }
};

// Glyphs collected for one glyph run, positions relative to `originX` on the baseline.
struct QtSurface::GlyphBatch {
    QList<quint32> glyphs;
    QList<QPointF> positions;
    std::vector<char32_t> characters;  // by glyph, for the glyph sink only
    double originX = 0;
};

QtSurface::Face& QtSurface::drawingFace() {
    resolveInitialFont();
    const FontFaceCache::Styles styles = m_fonts->stylesOf(m_family);
    return face(m_bold && styles.bold, m_italic && styles.italic);
}

// Whether the glyph runs of a text call go to the glyph sink: it takes the face's font, and the
// call paints nothing else (no character of the fallback font, no line under or through it).
// When they do not, the sink is told that the painter paints.
bool QtSurface::capturesText(const Face& drawFace, bool allFound) {
    if (!m_glyphSink) return false;
    if (allFound && !m_underline && !m_strikethru && drawFace.raw.isValid() &&
        m_glyphSink->takesFont(drawFace.raw))
        return true;
    m_glyphSink->beforePainting();
    return false;
}

QtSurface::TextSetup QtSurface::beginText(double y, bool toSink) {
    resolveInitialFont();
    const FontFaceCache::Styles styles = m_fonts->stylesOf(m_family);
    const bool ownBold = m_bold && styles.bold;
    const bool ownItalic = m_italic && styles.italic;
    TextSetup t;
    t.toSink = toSink;
    t.drawFace = &face(ownBold, ownItalic);
    t.measure = &currentFace();
    // Measuring keeps any size; what is drawn is held to the largest font a device can take.
    const double em = std::min(emMillimetres(), kLargestFontPoints * kMillimetresPerPoint);
    t.emPx = em * m_dotsPerMm;
    t.scale = t.emPx / t.drawFace->unitsPerEm;
    t.baselineY = toDevice(0, withinReach(y) + currentFace().ascentEm * em).y();
    t.boldShift = m_bold && !ownBold ? kSyntheticBoldEm * t.emPx : 0;
    t.slant = m_italic && !ownItalic;
    t.stretch = m_stretch;
    t.across = 1 / m_stretch;
    // Slant about the baseline: the baseline stays where it is, the top leans right; then
    // narrowed across about the device's left edge, which the positions allow for.
    QTransform transform;
    if (t.slant)
        transform = QTransform(1, 0, -kSyntheticSlant, 1, kSyntheticSlant * t.baselineY, 0);
    if (t.stretch != 1) transform *= QTransform::fromScale(t.stretch, 1);
    t.transform = t.transformed() ? transform * devicePlacement() : devicePlacement();
    if (toSink) return t;

    // The painter's state is set, not saved and restored: every drawing call sets what it
    // needs, and a save per character would cost more than the character.
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter->setRenderHint(QPainter::Antialiasing, true);
    m_painter->setRenderHint(QPainter::TextAntialiasing, true);
    const QColor color = colorOf(m_color);
    if (m_painter->pen().color() != color || m_painter->pen().style() != Qt::SolidLine)
        m_painter->setPen(color);
    if (t.transformed()) m_painter->setTransform(t.transform);
    return t;
}

void QtSurface::endText(const TextSetup& t) {
    if (!t.toSink && t.transformed()) m_painter->setTransform(devicePlacement());
}

// Adds the glyphs of `text` whose first character starts at device x `x`, moved right by
// `shift` (the second stroke of a bold drawn from the regular face). A character the face
// lacks is drawn at once in Qt's fallback font, scaled from its design size.
void QtSurface::addGlyphs(const TextSetup& t, GlyphBatch& batch, const QString& text, double x,
                          double shift) {
    forEachCodePoint(text, [&](char32_t cp) {
        const quint32 g = t.drawFace->glyph(cp);
        if (g != 0) {
            batch.glyphs.append(g);
            batch.positions.append(QPointF((x + shift - batch.originX) * t.across, 0));
            if (t.toSink) batch.characters.push_back(cp);
        } else {
            m_painter->save();
            m_painter->translate(QPointF((x + shift) * t.across, t.baselineY));
            m_painter->scale(t.scale, t.scale);
            m_painter->setFont(t.drawFace->reference);
            m_painter->drawText(QPointF(0, 0), QString::fromUcs4(&cp, 1));
            m_painter->restore();
        }
        // Glyph positions come from the measuring face, so a string drawn here is exactly as
        // wide as textWidth said.
        x += t.measure->advanceOf(cp) * t.emPx * t.stretch;
    });
}

void QtSurface::drawBatch(const TextSetup& t, GlyphBatch& batch) {
    if (batch.glyphs.isEmpty()) return;
    if (t.toSink) {
        const QPointF origin(batch.originX * t.across, t.baselineY);
        for (QPointF& p : batch.positions) p += origin;
        sendRun(t, rawAt(*t.drawFace, t.emPx), batch.glyphs, batch.positions, batch.characters);
        batch.glyphs.clear();
        batch.positions.clear();
        batch.characters.clear();
        return;
    }
    QGlyphRun run;
    run.setRawFont(rawAt(*t.drawFace, t.emPx));
    run.setGlyphIndexes(batch.glyphs);
    run.setPositions(batch.positions);
    m_painter->drawGlyphRun(QPointF(batch.originX * t.across, t.baselineY), run);
    batch.glyphs.clear();
    batch.positions.clear();
}

void QtSurface::sendRun(const TextSetup& t, const QRawFont& font, const QList<quint32>& glyphs,
                        const QList<QPointF>& positions, std::span<const char32_t> characters) {
    GlyphRunCapture run;
    run.font = &font;
    run.glyphs =
        std::span<const quint32>(glyphs.constData(), static_cast<std::size_t>(glyphs.size()));
    run.positions =
        std::span<const QPointF>(positions.constData(), static_cast<std::size_t>(positions.size()));
    run.characters = characters;
    run.transform = t.transform;
    run.bgr = m_color;
    run.clip = m_clipped ? &m_clipPath : nullptr;
    m_glyphSink->takeRun(run);
}

void QtSurface::drawText(double x, double y, const QString& text) {
    const double em = emMillimetres();
    if ((!m_painter && !m_glyphSink) || text.isEmpty() || em == 0) return;
    bool toSink = false;
    if (m_glyphSink) {
        Face& drawFace = drawingFace();
        bool allFound = true;
        forEachCodePoint(text,
                         [&](char32_t cp) { allFound = allFound && drawFace.glyph(cp) != 0; });
        toSink = capturesText(drawFace, allFound);
    }
    if (!toSink && !m_painter) return;
    const TextSetup t = beginText(y, toSink);
    const double emPx = t.emPx;
    const QPointF baseline(toDevice(x, y).x(), t.baselineY);
    GlyphBatch batch;
    batch.originX = baseline.x();
    addGlyphs(t, batch, text, baseline.x(), 0);
    drawBatch(t, batch);
    if (t.boldShift > 0) {
        addGlyphs(t, batch, text, baseline.x(), t.boldShift);
        drawBatch(t, batch);
    }
    endText(t);

    if (m_underline || m_strikethru) {
        const Face& measure = *t.measure;
        const double width = textWidth(text) * m_dotsPerMm;
        const double thickness =
            std::max(measure.lineThicknessEm * emPx, m_device == Device::Raster ? 1.0 : 0.0);
        m_painter->save();
        m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        m_painter->setRenderHint(QPainter::Antialiasing, m_device == Device::Printer);
        QPen pen(colorOf(m_color), thickness, Qt::SolidLine, Qt::FlatCap);
        m_painter->setPen(pen);
        if (m_underline) {
            const double uy = baseline.y() + std::max(measure.underlineEm * emPx, thickness);
            m_painter->drawLine(QPointF(baseline.x(), uy), QPointF(baseline.x() + width, uy));
        }
        if (m_strikethru) {
            const double sy = baseline.y() - measure.strikeOutEm * emPx;
            m_painter->drawLine(QPointF(baseline.x(), sy), QPointF(baseline.x() + width, sy));
        }
        m_painter->restore();
    }
}

void QtSurface::drawCharacters(double x, double y, const QStringList& characters,
                               std::span<const double> offsets) {
    // The font's own lines belong to each drawText call; cards draw theirs over the whole run.
    if (m_underline || m_strikethru) {
        DrawingSurface::drawCharacters(x, y, characters, offsets);
        return;
    }
    const std::size_t n =
        std::min<std::size_t>(static_cast<std::size_t>(characters.size()), offsets.size());
    if ((!m_painter && !m_glyphSink) || n == 0 || emMillimetres() == 0) return;
    bool toSink = false;
    if (m_glyphSink) {
        Face& drawFace = drawingFace();
        bool allFound = true;
        for (std::size_t k = 0; k < n && allFound; ++k)
            forEachCodePoint(characters[static_cast<qsizetype>(k)],
                             [&](char32_t cp) { allFound = allFound && drawFace.glyph(cp) != 0; });
        toSink = capturesText(drawFace, allFound);
    }
    if (!toSink && !m_painter) return;
    const TextSetup t = beginText(y, toSink);
    GlyphBatch batch;
    batch.originX = toDevice(x + offsets[0], y).x();
    for (std::size_t k = 0; k < n; ++k)
        addGlyphs(t, batch, characters[static_cast<qsizetype>(k)], toDevice(x + offsets[k], y).x(),
                  0);
    drawBatch(t, batch);
    // The second stroke of a bold drawn from the regular face is a run of its own: in one run
    // with the first, a large glyph filled as an outline would be filled once where the two
    // overlap, not twice as a character drawn by itself is.
    if (t.boldShift > 0) {
        for (std::size_t k = 0; k < n; ++k)
            addGlyphs(t, batch, characters[static_cast<qsizetype>(k)],
                      toDevice(x + offsets[k], y).x(), t.boldShift);
        drawBatch(t, batch);
    }
    endText(t);
}

// The shaper of one family in one style, on the file fontconfig draws it with. Its glyphs are
// drawn from the face Qt draws the family's lines with, so that a PDF page knows their
// characters as it knows a line's; should that face not be the same font (its head table
// differs), from the shaper's own file.
struct QtSurface::ColumnFont {
    VerticalShaper shaper;
    QRawFont ownFile;  // null while Qt's face is the shaper's font
    QHash<qint64, QRawFont> rawAtSize;

    ColumnFont(const VerticalShaper::FontFile& file, const QRawFont& qtFace)
        : shaper(file.path, file.index) {
        if (!shaper.isValid()) return;
        const QByteArray head = shaper.table("head");
        if (qtFace.isValid() && !head.isEmpty() && qtFace.fontTable("head") == head) return;
        if (file.index == 0)
            ownFile = QRawFont(file.path, shaper.unitsPerEm(), QFont::PreferNoHinting);
        if (!ownFile.isValid()) ownFile = QRawFont();
    }
    bool isValid(const QRawFont& qtFace) const {
        return shaper.isValid() && (ownFile.isValid() || qtFace.isValid());
    }

    // The glyphs at `pixelSize` device units per em.
    const QRawFont& rawAt(QtSurface& surface, Face& qtFace, double pixelSize) {
        if (!ownFile.isValid()) return surface.rawAt(qtFace, pixelSize);
        const qint64 key = std::llround(pixelSize * 1024);
        auto it = rawAtSize.find(key);
        if (it == rawAtSize.end()) {
            QRawFont sized = ownFile;
            sized.setPixelSize(pixelSize);
            if (rawAtSize.size() > 64) rawAtSize.clear();
            it = rawAtSize.insert(key, sized);
        }
        return *it;
    }
};

QtSurface::ColumnFont* QtSurface::columnFont() {
    const FontFaceCache::Styles styles = m_fonts->stylesOf(m_family);
    const bool bold = m_bold && styles.bold;
    const bool italic = m_italic && styles.italic;
    const QString key = m_family + QLatin1Char(bold ? 'B' : '-') + QLatin1Char(italic ? 'I' : '-');
    const QRawFont& qtFace = face(bold, italic).raw;
    auto it = m_columnFonts.constFind(key);
    if (it == m_columnFonts.constEnd())
        it = m_columnFonts.insert(
            key, std::make_shared<ColumnFont>(VerticalShaper::FontFileOf(m_family, bold, italic),
                                              qtFace));
    return (*it)->isValid(qtFace) ? it->get() : nullptr;
}

void QtSurface::drawColumn(double x, double y, const QStringList& cells,
                           std::span<const double> offsets) {
    // A column is set at full width whatever stretch a line left on the surface.
    struct FullWidth {
        double& stretch;
        double kept;
        ~FullWidth() { stretch = kept; }
    } fullWidth{m_stretch, std::exchange(m_stretch, 1.0)};
    const std::size_t n =
        std::min<std::size_t>(static_cast<std::size_t>(cells.size()), offsets.size());
    if ((!m_painter && !m_glyphSink) || n == 0 || emMillimetres() == 0) return;
    ColumnFont* font = columnFont();
    if (!font || m_underline || m_strikethru) {
        DrawingSurface::drawColumn(x, y, cells, offsets);
        return;
    }
    // A column's glyphs are painted by Qt.
    if (m_glyphSink) m_glyphSink->beforePainting();
    if (!m_painter) return;
    const QStringList shown = n == static_cast<std::size_t>(cells.size())
                                  ? cells
                                  : cells.mid(0, static_cast<qsizetype>(n));
    const std::vector<VerticalShaper::Cell>& shaped = font->shaper.shape(shown);

    const TextSetup t = beginText(y);
    if (t.slant) m_painter->setTransform(devicePlacement());
    const QRawFont& raw = font->rawAt(*this, *t.drawFace, t.emPx);
    const QPointF origin = toDevice(x, y);
    std::vector<std::size_t> missing;  // cells the font has no glyph for

    // Adds the glyphs of cells [from, to) to one run, moved right by `shift` device units.
    auto runOf = [&](std::size_t from, std::size_t to, double shift) {
        QList<quint32> glyphs;
        QList<QPointF> positions;
        glyphs.reserve(static_cast<qsizetype>(to - from));
        positions.reserve(static_cast<qsizetype>(to - from));
        for (std::size_t k = from; k < to; ++k) {
            const double top = toDevice(x, y + offsets[k]).y();
            for (const VerticalShaper::Glyph& g : shaped[k]) {
                if (g.id == 0) {
                    if (shift == 0 && (missing.empty() || missing.back() != k))
                        missing.push_back(k);
                    continue;
                }
                glyphs.append(g.id);
                positions.append(QPointF(g.x * t.emPx + shift, top - origin.y() + g.y * t.emPx));
            }
        }
        if (glyphs.isEmpty()) return;
        QGlyphRun run;
        run.setRawFont(raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        m_painter->drawGlyphRun(origin, run);
    };
    auto drawCells = [&](std::size_t from, std::size_t to) {
        runOf(from, to, 0);
        if (t.boldShift > 0) runOf(from, to, t.boldShift);
    };

    if (!t.slant) {
        drawCells(0, n);
    } else {
        // Each cell slanted about its own baseline, as a line's characters are about theirs.
        for (std::size_t k = 0; k < n; ++k) {
            const double baseline = toDevice(x, y + offsets[k]).y() +
                                    (shaped[k].empty() ? 0 : shaped[k].front().y * t.emPx);
            m_painter->setTransform(
                QTransform(1, 0, -kSyntheticSlant, 1, kSyntheticSlant * baseline, 0) *
                devicePlacement());
            drawCells(k, k + 1);
        }
        m_painter->setTransform(devicePlacement());
    }
    endText(t);

    // A character the font lacks is drawn upright in the fallback font, centred in its square.
    const double em = emMillimetres();
    for (const std::size_t k : missing) {
        const QString& cell = shown[static_cast<qsizetype>(k)];
        drawText(x + (em - textWidth(cell)) / 2, y + offsets[k], cell);
    }
}

// A line's characters with the glyph each has in the face it is drawn from (0: drawn in Qt's
// fallback font), and the face they were looked up in.
class QtSurface::GlyphLine : public PreparedCharacters {
public:
    using PreparedCharacters::PreparedCharacters;
    const Face* face = nullptr;
    std::vector<quint32> glyphOf;  // by character
    QList<quint32> drawn;          // the non-zero glyphs in order: one glyph run

    void lookUp(Face& drawFace) {
        face = &drawFace;
        const std::span<const char32_t> chars = characters();
        glyphOf.resize(chars.size());
        drawn.clear();
        for (std::size_t k = 0; k < chars.size(); ++k) {
            glyphOf[k] = drawFace.glyph(chars[k]);
            if (glyphOf[k] != 0) drawn.append(glyphOf[k]);
        }
    }
};

std::unique_ptr<DrawingSurface::PreparedCharacters> QtSurface::prepareCharacters(
    std::span<const char32_t> characters) {
    return std::make_unique<GlyphLine>(characters);
}

void QtSurface::drawPrepared(double x, double y, PreparedCharacters& prepared,
                             std::span<const double> offsets) {
    auto* line = dynamic_cast<GlyphLine*>(&prepared);
    // The font's own lines belong to each drawText call; cards draw theirs over the whole run.
    if (!line || m_underline || m_strikethru) {
        DrawingSurface::drawPrepared(x, y, prepared, offsets);
        return;
    }
    const std::span<const char32_t> chars = line->characters();
    const std::size_t n = std::min(chars.size(), offsets.size());
    if ((!m_painter && !m_glyphSink) || n == 0 || emMillimetres() == 0) return;
    bool toSink = false;
    if (m_glyphSink) {
        Face& drawFace = drawingFace();
        if (line->face != &drawFace) line->lookUp(drawFace);
        bool allFound = true;
        for (std::size_t k = 0; k < n && allFound; ++k) allFound = line->glyphOf[k] != 0;
        toSink = capturesText(drawFace, allFound);
    }
    if (!toSink && !m_painter) return;
    const TextSetup t = beginText(y, toSink);
    if (line->face != t.drawFace) line->lookUp(*t.drawFace);
    // A glyph whose ink cannot reach the clip would draw nothing: on a bitmap it is left out of
    // the run, so that the part of a line beyond its card costs nothing (a sheet's long lines
    // in every cell). Every other glyph is drawn as before, in the same order.
    double reachFrom = 0, reachTo = 0;
    const bool culled = originsReachingClip(t, reachFrom, reachTo);
    // A line drawn shorter than it was made (fewer offsets) is a run of its own glyphs only.
    QList<quint32> shorter;
    if (n < chars.size() && !culled) {
        for (std::size_t k = 0; k < n; ++k)
            if (line->glyphOf[k] != 0) shorter.append(line->glyphOf[k]);
    }
    const QList<quint32>& whole = n < chars.size() ? shorter : line->drawn;

    // The same numbers as addGlyphs and drawBatch, in the same order, for each stroke.
    const double originX = toDevice(x + offsets[0], y).x();
    auto stroke = [&](double shift) {
        QList<QPointF> positions;
        QList<quint32> reaching;
        positions.reserve(culled ? 0 : whole.size());
        for (std::size_t k = 0; k < n; ++k) {
            const double px = toDevice(x + offsets[k], y).x();
            if (line->glyphOf[k] != 0) {
                if (culled) {
                    if (!(px + shift >= reachFrom && px + shift <= reachTo)) continue;
                    reaching.append(line->glyphOf[k]);
                }
                positions.append(QPointF((px + shift - originX) * t.across, 0));
            } else {
                m_painter->save();
                m_painter->translate(QPointF((px + shift) * t.across, t.baselineY));
                m_painter->scale(t.scale, t.scale);
                m_painter->setFont(t.drawFace->reference);
                const char32_t cp = chars[k];
                m_painter->drawText(QPointF(0, 0), QString::fromUcs4(&cp, 1));
                m_painter->restore();
            }
        }
        const QList<quint32>& glyphs = culled ? reaching : whole;
        if (glyphs.isEmpty()) return;
        if (t.toSink) {
            const QPointF origin(originX * t.across, t.baselineY);
            for (QPointF& p : positions) p += origin;
            sendRun(t, rawAt(*t.drawFace, t.emPx), glyphs, positions, chars.first(n));
            return;
        }
        QGlyphRun run;
        run.setRawFont(rawAt(*t.drawFace, t.emPx));
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        m_painter->drawGlyphRun(QPointF(originX * t.across, t.baselineY), run);
    };
    stroke(0);
    if (t.boldShift > 0) stroke(t.boldShift);
    endText(t);
}

bool QtSurface::originsReachingClip(const TextSetup& t, double& from, double& to) const {
    // Only on a bitmap: a PDF page or a printer keeps every glyph of the line as it was drawn,
    // and glyphs handed to a sink are all handed on.
    if (t.toSink || !m_painter) return false;
    const QPaintEngine* engine = m_painter->paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !m_painter->hasClipping())
        return false;
    const FontFace::InkBox& ink = t.drawFace->inkBox();
    if (!ink.known()) return false;
    bool invertible = false;
    const QTransform unplace = devicePlacement().inverted(&invertible);
    if (!invertible) return false;
    // The clip in the units toDevice gives, before the placement and the text's own transform.
    const QRectF clip =
        unplace.mapRect(m_painter->transform().mapRect(m_painter->clipBoundingRect()));
    // Room beyond the font's box for the bitmap's antialiased edge and any rounding.
    const double margin = 0.25 * t.emPx + 3;
    const double slanted =
        t.slant ? kSyntheticSlant * std::max(std::fabs(ink.top), std::fabs(ink.bottom)) * t.emPx
                : 0;
    const double top = t.baselineY - ink.top * t.emPx - margin;
    const double bottom = t.baselineY - ink.bottom * t.emPx + margin;
    if (bottom < clip.top() || top > clip.bottom()) {
        from = 1;
        to = 0;
        return true;
    }
    from = clip.left() - (ink.right * t.emPx * t.stretch + slanted + margin);
    to = clip.right() - (ink.left * t.emPx * t.stretch - slanted - margin);
    return true;
}

void QtSurface::prepareLinePen(std::uint32_t bgr, bool useMode) {
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    if (useMode && m_device == Device::Raster) {
        if (m_lineMode == LineMode::MaskPen) mode = QPainter::RasterOp_SourceAndDestination;
        if (m_lineMode == LineMode::Invert) mode = QPainter::RasterOp_NotDestination;
    }
    m_painter->setCompositionMode(mode);
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    const double width = m_device == Device::Raster ? 1.0 : kPrinterLineMillimetres * m_dotsPerMm;
    QPen pen(colorOf(bgr), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    if (m_lineStyle == LineStyle::Dashed && m_device == Device::Printer) {
        // Dashes measured in millimetres along the line, not in device pixels: Qt's own dash
        // pattern of a thin pen is a few device pixels and prints as a solid line at 1200 dpi.
        // The pattern is given in pen widths; flat caps keep each dash its exact length.
        const double dash = kDashMillimetres * m_dotsPerMm / width;
        pen.setDashPattern({dash, dash});
        pen.setDashOffset(0);
    }
    m_painter->setPen(pen);
    m_painter->setBrush(Qt::NoBrush);
}

void QtSurface::strokeLines(std::span<const QLineF> lines) {
    if (m_lineStyle == LineStyle::Solid || m_device == Device::Printer) {
        // One stroke for them all; a dashed pen starts its pattern again at each line.
        QPainterPath path;
        for (const QLineF& line : lines) {
            path.moveTo(line.p1());
            path.lineTo(line.p2());
        }
        m_painter->drawPath(path);
        return;
    }
    // On a raster image each dash is a line of its own: Qt's one-pixel dasher drifts from
    // the millimetre grid by a pixel or two along a long line.
    const double dash = kDashMillimetres * m_dotsPerMm;
    for (const QLineF& line : lines) {
        const QPointF d = line.p2() - line.p1();
        const double length = std::hypot(d.x(), d.y());
        if (length == 0) continue;
        const int dashes = static_cast<int>(std::ceil(length / (2 * dash) - 1e-9));
        for (int i = 0; i < dashes; ++i) {
            const double start = 2 * dash * i;
            const double end = std::min(start + dash, length);
            m_painter->drawLine(line.p1() + d * (start / length), line.p1() + d * (end / length));
        }
    }
}

// Whether the glyph sink takes the next line or outline; then `lines` (or `outline`) go to it
// with the numbers prepareLinePen and strokeLines give the painter.
bool QtSurface::sendsLines(std::span<const QLineF> lines, const QRectF* outline,
                           std::uint32_t bgr) {
    if (!m_glyphSink || m_device != Device::Printer || !m_glyphSink->takesLines()) return false;
    LineCapture capture;
    capture.lines = lines;
    capture.outline = outline;
    capture.width = kPrinterLineMillimetres * m_dotsPerMm;
    capture.bgr = bgr;
    // As the pen's dash pattern in pen widths, times the width.
    if (m_lineStyle == LineStyle::Dashed)
        capture.dash = kDashMillimetres * m_dotsPerMm / capture.width * capture.width;
    capture.transform = devicePlacement();
    capture.clip = m_clipped ? &m_clipPath : nullptr;
    m_glyphSink->takeLine(capture);
    return true;
}

void QtSurface::drawLine(double x1, double y1, double x2, double y2, std::uint32_t bgr) {
    const QLineF line(toDevice(x1, y1), toDevice(x2, y2));
    if (sendsLines({&line, 1}, nullptr, bgr)) return;
    if (!m_painter) return;
    m_painter->save();
    prepareLinePen(bgr, true);
    if (m_lineStyle == LineStyle::Solid)
        m_painter->drawLine(line);
    else
        strokeLines({&line, 1});
    m_painter->restore();
}

void QtSurface::drawRect(double x1, double y1, double x2, double y2, std::uint32_t bgr) {
    if (!m_painter && !m_glyphSink) return;
    const QRectF r = QRectF(toDevice(x1, y1), toDevice(x2, y2)).normalized();
    // Every edge is dashed left to right or top to bottom, so that the shared edge of two
    // touching frames gets the same dashes twice instead of filling each other's gaps.
    const QLineF edges[] = {{r.topLeft(), r.topRight()},
                            {r.bottomLeft(), r.bottomRight()},
                            {r.topLeft(), r.bottomLeft()},
                            {r.topRight(), r.bottomRight()}};
    const bool solid = m_lineStyle == LineStyle::Solid;
    if (solid ? sendsLines({}, &r, bgr) : sendsLines(edges, nullptr, bgr)) return;
    if (!m_painter) return;
    m_painter->save();
    prepareLinePen(bgr, true);
    if (solid)
        m_painter->drawRect(r);
    else
        strokeLines(edges);
    m_painter->restore();
}

void QtSurface::drawPicture(const Picture& picture, double x, double y) {
    const QSizeF natural = picture.naturalSize();
    drawPicture(picture, x, y, natural.width(), natural.height());
}

void QtSurface::drawPicture(const Picture& picture, double x, double y, double width,
                            double height) {
    if (!m_painter || picture.isNull() || width == 0 || height == 0) return;
    m_painter->save();
    // Pictures always replace what lies beneath, whatever the line mode.
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    m_painter->setRenderHint(QPainter::Antialiasing, true);
    // On paper and in PDF files a picture's pixels go out as they are, never recompressed
    // lossily (Qt would otherwise embed them as JPEG).
    m_painter->setRenderHint(QPainter::LosslessImageRendering, m_device == Device::Printer);
    m_painter->translate(toDevice(x, y));
    m_painter->scale(width < 0 ? -1 : 1, height < 0 ? -1 : 1);
    picture.paint(*m_painter, QRectF(0, 0, std::fabs(withinReach(width)) * m_dotsPerMm,
                                     std::fabs(withinReach(height)) * m_dotsPerMm));
    m_painter->restore();
}

// Without antialiasing, so that on a raster surface the edges of squares that meet leave no
// grey seam; a PDF keeps the outline as it is.
void QtSurface::fillShape(const QPainterPath& shape, std::uint32_t bgr) {
    if (!m_painter || shape.isEmpty()) return;
    m_painter->save();
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    m_painter->setPen(Qt::NoPen);
    m_painter->setBrush(colorOf(bgr));
    // Every corner on the device's own grid of dots: a straight edge falls between two rows of
    // dots instead of across one (a printer's squares come out whole), and a page's path is
    // written in whole numbers, which keeps a PDF of many QR codes small.
    QPainterPath device = shape;
    for (int i = 0; i < device.elementCount(); ++i) {
        const QPainterPath::Element e = device.elementAt(i);
        const QPointF p = toDevice(e.x, e.y);
        device.setElementPositionAt(i, std::round(p.x()), std::round(p.y()));
    }
    m_painter->drawPath(device);
    m_painter->restore();
}

void QtSurface::fillRects(std::span<const QRectF> rects, std::uint32_t bgr) {
    if (!m_painter || rects.empty()) return;
    m_painter->save();
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    m_painter->setPen(Qt::NoPen);
    m_painter->setBrush(colorOf(bgr));
    // Corners on the device's grid as in fillShape, so that rectangles side by side meet
    // exactly and a PDF page holds whole numbers.
    std::vector<QRectF> device;
    device.reserve(rects.size());
    for (const QRectF& r : rects) {
        const QPointF a = toDevice(r.left(), r.top());
        const QPointF b = toDevice(r.right(), r.bottom());
        device.push_back(QRectF(QPointF(std::round(a.x()), std::round(a.y())),
                                QPointF(std::round(b.x()), std::round(b.y())))
                             .normalized());
    }
    m_painter->drawRects(device.data(), static_cast<int>(device.size()));
    m_painter->restore();
}

void QtSurface::clipTo(double x1, double y1, double x2, double y2) {
    const QRectF clip = QRectF(toDevice(x1, y1), toDevice(x2, y2)).normalized();
    if (m_glyphSink) {
        // Where the painter's clip lies on the page: set under the placement.
        m_clipped = true;
        m_clipPath = QPainterPath();
        m_clipPath.addPolygon(devicePlacement().map(QPolygonF(clip)));
        m_clipPath.closeSubpath();
    }
    if (!m_painter) return;
    m_painter->setClipRect(clip);
}

void QtSurface::unclip() {
    m_clipped = false;
    if (m_painter) m_painter->setClipping(false);
}
