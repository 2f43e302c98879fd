#pragma once

#include <QByteArray>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QString>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

// One family in one style, with its metrics in em units. Advances come from the design units of
// the font file; a character the font lacks is measured on the fallback font Qt draws it with.
// The Qt surface measures and draws its text with it.
struct FontFace {
    QFont reference;  // at a pixel size of one em in design units, unhinted
    QRawFont raw;
    double unitsPerEm = 1;
    double ascentEm = 0;
    double descentEm = 0;
    double underlineEm = 0.1;
    double strikeOutEm = 0.25;
    double lineThicknessEm = 0.05;
    QHash<char32_t, double> advanceEm;
    QHash<char32_t, quint32> glyphOf;  // 0: the face lacks it and Qt's fallback draws it
    // Set for a style the family has no face of its own for: the family's only face, whose
    // file this style is measured from (see the constructor below). Null for a face of its own.
    FontFace* sameFile = nullptr;

    FontFace(const QString& family, bool bold, bool italic) {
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
            lineThicknessEm = raw.lineThickness() / unitsPerEm;
            underlineEm = raw.underlinePosition() / unitsPerEm;
            strikeOutEm = QFontMetricsF(reference).strikeOutPos() / unitsPerEm;
            readAdvanceTable();
        } else {
            QFontMetricsF fm(reference);
            unitsPerEm = 2048;
            ascentEm = fm.ascent() / unitsPerEm;
            descentEm = fm.descent() / unitsPerEm;
        }
    }

    // `family` in a style it has no face of its own for, measured from `only`, the family's only
    // face, without loading the slanted or thickened engine Qt would make of the same file:
    // every style of such a family is drawn from that one file, so its glyphs, their advances
    // from the file's own table and the metrics of the face (ascent, descent, line thickness,
    // underline and strike-out positions, all read from the file at the same size) are the
    // same numbers. Only a character the file lacks is measured on the fallback font Qt draws
    // it with in this style, loaded when the first such character is met. For a face that
    // sharesFile() only.
    FontFace(FontFace& only, bool bold, bool italic)
        : reference(only.reference),
          raw(only.raw),
          unitsPerEm(only.unitsPerEm),
          ascentEm(only.ascentEm),
          descentEm(only.descentEm),
          underlineEm(only.underlineEm),
          strikeOutEm(only.strikeOutEm),
          lineThicknessEm(only.lineThicknessEm),
          sameFile(&only),
          hmtx(only.hmtx),
          advanceCount(only.advanceCount),
          glyphTotal(only.glyphTotal) {
        reference.setBold(bold);
        reference.setItalic(italic);
    }

    // Whether another style may be measured from this face's file (the constructor above):
    // an upright regular face read from an outline font whose every advance is in its table.
    bool sharesFile() const {
        return sameFile == nullptr && raw.isValid() && advanceCount > 0 && !reference.bold() &&
               !reference.italic();
    }

    // Advances of the BMP in pages of 256 code points, made as their characters are first
    // measured (NaN: not yet measured), so that measuring a row is a look-up in an array;
    // characters beyond the BMP are kept in advanceEm.
    using AdvancePage = std::array<double, 256>;
    std::array<std::unique_ptr<AdvancePage>, 256> advancePages;

    // The advances of an outline font's glyphs in design units, as its horizontal metrics
    // table holds them: what the font engine reports as the design advance of a glyph, read
    // without loading the glyph's outline. Empty for a font without such a table (or one whose
    // glyphs are scaled bitmaps); Qt's measurement is used then.
    QByteArray hmtx;
    int advanceCount = 0;  // the number of advances in hmtx; later glyphs have the last one
    quint32 glyphTotal = 0;

    void readAdvanceTable() {
        // Outlines: TrueType glyphs (a location table) or CFF ones (a profile of version 0.5).
        // The small tables are asked for, not the glyphs themselves.
        const QByteArray maxp = raw.fontTable("maxp");
        const bool cff = maxp.size() >= 4 && qFromBigEndian<quint32>(maxp.constData()) == 0x5000;
        const bool outlines = cff || !raw.fontTable("loca").isEmpty();
        const bool bitmaps = !raw.fontTable("CBLC").isEmpty() || !raw.fontTable("sbix").isEmpty();
        const QByteArray hhea = raw.fontTable("hhea");
        if (!outlines || bitmaps || hhea.size() < 36 || maxp.size() < 6) return;
        const int count = qFromBigEndian<quint16>(hhea.constData() + 34);
        QByteArray table = raw.fontTable("hmtx");
        if (count <= 0 || table.size() < 4 * count) return;
        hmtx = std::move(table);
        advanceCount = count;
        glyphTotal = qFromBigEndian<quint16>(maxp.constData() + 4);
    }

    // The design advance of glyph `g` in em; false when the table cannot say.
    bool tableAdvance(quint32 g, double& em) const {
        if (advanceCount == 0 || g == 0 || g >= glyphTotal) return false;
        const int i = std::min<int>(static_cast<int>(g), advanceCount - 1);
        em = qFromBigEndian<quint16>(hmtx.constData() + 4 * i) / unitsPerEm;
        return true;
    }

    double advanceOf(char32_t codePoint) {
        if (codePoint <= 0xFFFF) {
            const AdvancePage* page = advancePages[codePoint >> 8].get();
            if (page) {
                const double em = (*page)[codePoint & 0xFF];
                if (!std::isnan(em)) return em;
            }
        } else {
            auto it = advanceEm.constFind(codePoint);
            if (it != advanceEm.constEnd()) return *it;
        }
        const QString ch = QString::fromUcs4(&codePoint, 1);
        double em = 0;
        const QList<quint32> glyphs =
            sameFile || !raw.isValid() ? QList<quint32>{} : raw.glyphIndexesForString(ch);
        if (sameFile && sameFile->glyph(codePoint) != 0) {
            em = sameFile->advanceOf(codePoint);  // the file's own advance
        } else if (sameFile) {
            em = QFontMetricsF(reference).horizontalAdvance(ch) / unitsPerEm;
        } else if (glyphs.size() == 1 && tableAdvance(glyphs[0], em)) {
            // read from the table
        } else if (glyphs.size() == 1 && glyphs[0] != 0) {
            const QList<QPointF> adv =
                raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
            em = adv.isEmpty() ? 0 : adv[0].x() / unitsPerEm;
        } else {
            em = QFontMetricsF(reference).horizontalAdvance(ch) / unitsPerEm;
        }
        if (codePoint <= 0xFFFF) {
            std::unique_ptr<AdvancePage>& page = advancePages[codePoint >> 8];
            if (!page) {
                page = std::make_unique<AdvancePage>();
                page->fill(std::numeric_limits<double>::quiet_NaN());
            }
            (*page)[codePoint & 0xFF] = em;
        } else {
            advanceEm.insert(codePoint, em);
        }
        return em;
    }

    // The glyphs of the BMP in pages as the advances (kNoGlyphYet: not yet looked up).
    static constexpr quint32 kNoGlyphYet = 0xFFFFFFFF;
    using GlyphPage = std::array<quint32, 256>;
    std::array<std::unique_ptr<GlyphPage>, 256> glyphPages;

    quint32 glyph(char32_t codePoint) {
        if (sameFile) return sameFile->glyph(codePoint);
        if (codePoint <= 0xFFFF) {
            const GlyphPage* page = glyphPages[codePoint >> 8].get();
            if (page && (*page)[codePoint & 0xFF] != kNoGlyphYet) return (*page)[codePoint & 0xFF];
        } else {
            auto it = glyphOf.constFind(codePoint);
            if (it != glyphOf.constEnd()) return *it;
        }
        const QList<quint32> glyphs =
            raw.isValid() ? raw.glyphIndexesForString(QString::fromUcs4(&codePoint, 1))
                          : QList<quint32>{};
        const quint32 g = glyphs.size() == 1 ? glyphs[0] : 0;
        if (codePoint <= 0xFFFF) {
            std::unique_ptr<GlyphPage>& page = glyphPages[codePoint >> 8];
            if (!page) {
                page = std::make_unique<GlyphPage>();
                page->fill(kNoGlyphYet);
            }
            (*page)[codePoint & 0xFF] = g;
        } else {
            glyphOf.insert(codePoint, g);
        }
        return g;
    }

    // The box every glyph of the face lies within, as the font's header states it, in em from
    // a glyph's origin on the baseline, y upwards (left, bottom, right, top); all four 0 when
    // the font states none.
    struct InkBox {
        double left = 0, bottom = 0, right = 0, top = 0;
        bool known() const { return left < right && bottom < top; }
    };
    const InkBox& inkBox() {
        if (!inkBoxRead) {
            inkBoxRead = true;
            const QByteArray head = raw.isValid() ? raw.fontTable("head") : QByteArray();
            if (head.size() >= 44) {
                const auto at = [&](int offset) {
                    return qFromBigEndian<qint16>(head.constData() + offset) / unitsPerEm;
                };
                inkBoxEm = {at(36), at(38), at(40), at(42)};
            }
        }
        return inkBoxEm;
    }
    bool inkBoxRead = false;
    InkBox inkBoxEm;
};
