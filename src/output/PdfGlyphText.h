#pragma once

#include <QHash>
#include <QPainterPath>
#include <QPointF>
#include <QRawFont>
#include <QRectF>
#include <QTransform>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QPDF;
class QPDFObjectHandle;
struct GlyphRunCapture;
struct LineCapture;

// The text of a composed PDF written as PDF text by the program itself: glyph runs as the Qt
// surface hands them over, set with 2-byte glyph codes in fonts embedded as subsets of their
// own (one Type0 font per font file and face for the whole document, its glyphs subset with
// HarfBuzz), instead of through Qt's PDF writer and its font embedding.
//
// Runs are kept in pieces: each piece is the text a drawing draws between two other kinds of
// drawing, written as one form object in the device units of Qt's pages (1200 per inch, from
// the top-left corner), so that it lies exactly where Qt would have put the same glyphs.
class PdfGlyphText {
public:
    PdfGlyphText();
    ~PdfGlyphText();
    PdfGlyphText(const PdfGlyphText&) = delete;
    PdfGlyphText& operator=(const PdfGlyphText&) = delete;

    // Whether runs in `font` are written here: TrueType outlines whose licence lets them be
    // embedded. Others are left to Qt.
    bool takesFont(const QRawFont& font);
    // Starts a new piece; the runs added from now on belong to it. Its number.
    int beginPiece();
    // Adds `run` (in a font takesFont took) to the last piece.
    void addRun(const GlyphRunCapture& run);
    // Adds the stroke `line` to the last piece, after the runs added so far: written as Qt's PDF
    // writer writes the same stroke of the printer's pen.
    void addLine(const LineCapture& line);

    // Embeds the subset of every font in `doc`; before form().
    void writeFonts(QPDF& doc);
    // Piece `piece` as a form object of `widthPt` x `heightPt` points, its device units
    // mapped as Qt maps those of a page of that size.
    QPDFObjectHandle form(QPDF& doc, int piece, double widthPt, double heightPt);

private:
    struct Font;
    struct Run {
        int font = 0;
        double size = 0;  // device units per em
        QTransform transform;
        std::uint32_t bgr = 0;
        int clip = -1;  // in m_clips
        std::vector<quint32> glyphs;
        std::vector<QPointF> positions;
        // Lines instead of glyphs (font -1): one stroke, each line from a position to the next
        // (positions in pairs), or the closed outline of `outline`.
        double lineWidth = 0;
        double dash = 0;
        bool isOutline = false;
        QRectF outline;
    };
    int fontIndex(const QRawFont& font);
    // The clip and transform of `run`, in a graphics state of their own ("q" ...).
    std::string stateContent(const Run& run) const;
    void runContent(const Run& run, std::string& content) const;
    void lineContent(const Run& line, std::string& content) const;
    int clipIndex(const QPainterPath* clip);

    std::vector<std::unique_ptr<Font>> m_fonts;
    QHash<QByteArray, int> m_fontOfKey;              // -1: a font left to Qt
    std::vector<std::pair<QRawFont, int>> m_recent;  // fonts asked for lately, and their index
    std::vector<std::vector<Run>> m_pieces;
    std::vector<QPainterPath> m_clips;
};
