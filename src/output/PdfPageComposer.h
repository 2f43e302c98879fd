#pragma once

#include "output/PageComposer.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class PdfGlyphText;
class QBuffer;
class QPdfWriter;
class QtSurface;
class ScaledSurface;

// Composes a PDF document. Qt draws each drawing (a card, a page's marks) once, on a page of
// its own sized to it; the text Qt's surface hands over is set by the composer itself
// (PdfGlyphText, in font subsets of its own, still text a reader extracts), and so are the
// lines and outlines drawn where Qt's page of the drawing is not the last thing drawn (a page's
// frames and cut marks, a line's underline: a page of only these and text needs no Qt page at
// all), in pieces between Qt's pages where what Qt draws comes after it; finish() then turns each
// page and piece into a form object and builds the document's real pages from placements of them: a
// transform, a clip to the drawing's size and the objects in the order drawn, as often as it is
// placed. Pages are exactly their paper's size (A4 is 595.276 x 841.890 points), with that paper as
// their TrimBox, and every embedded font subset is named with its six-letter tag.
//
// The printer's scale correction (scaleX, scaleY about originX, originY mm of the page) is
// applied as ScaledSurface applies it: a drawing is drawn through ScaledSurface about its own
// corner and placed at its corner's scaled place, so every place on the page lands where a
// ScaledSurface over the whole page puts it, and characters keep their size.
class PdfPageComposer {
public:
    PdfPageComposer(double scaleX = 1, double scaleY = 1, double originX = 0, double originY = 0);
    ~PdfPageComposer();
    PdfPageComposer(const PdfPageComposer&) = delete;
    PdfPageComposer& operator=(const PdfPageComposer&) = delete;

    void beginPage(double widthMm, double heightMm);
    void drawOnPage(const PageComposer::Draw& draw);
    int addDrawing(double widthMm, double heightMm, const PageComposer::Draw& draw);
    void place(int drawing, double x, double y);
    DrawingSurface& cardSurface();
    DrawingSurface& pageSurface();

    // Every page's drawing moved by (xMm, yMm) on its paper: the corner of a printer's printable
    // area, where a printer's page has its origin. (0, 0) unless set.
    void setPageOrigin(double xMm, double yMm) {
        m_pageOriginX = xMm;
        m_pageOriginY = yMm;
    }
    // The finished document in `pdf`. False, with errorText(), when it could not be made.
    bool finish(QByteArray& pdf);
    QString errorText() const { return m_error; }

    // How many pages Qt drew so far (each a part of a drawing).
    int qtPageCount() const { return static_cast<int>(m_qtPages.size()); }

    class Surface;
    class TextSink;

private:
    friend class Surface;
    friend class TextSink;
    // A part of a drawing, in the order drawn: a page of Qt's document, a grid of modules
    // held as an image mask, an opaque bitmap picture, or text the composer writes itself.
    struct Part {
        int qtPage = -1;
        int mask = -1;
        int bitmap = -1;
        int text = -1;  // a piece of m_text
    };
    // An opaque bitmap picture, written as an RGB image of its own: Qt's writer would first ask
    // every image plugin whether it can write JPEG, which loads them all.
    struct Bitmap {
        int image = 0;                               // in m_images
        double x = 0, y = 0, width = 0, height = 0;  // mm from the drawing's corner, scaled
        bool clipped = false;
        QRectF clip;
    };
    struct Mask {
        std::vector<std::uint8_t> dark;
        int modules = 0;
        double x = 0, y = 0, side = 0;  // mm from the drawing's corner, scaled
        double sideY = 0;
        std::uint32_t color = 0;
        // The clip in force where it was drawn, mm from the drawing's corner, scaled.
        bool clipped = false;
        QRectF clip;
    };
    struct Drawing {
        double widthMm = 0;  // as drawn (scaled)
        double heightMm = 0;
        std::vector<Part> parts;
    };
    struct Placement {
        int drawing = 0;
        double x = 0;  // the drawing's top-left corner on the page, mm, scaled
        double y = 0;
        bool clipped = true;
    };
    struct Page {
        double widthMm = 0;
        double heightMm = 0;
        std::vector<Placement> placements;
    };

    // Starts a page of Qt's document for drawing `drawing` unless its last part is the page Qt
    // draws on now; true when a page was started.
    bool ensureQtPart(int drawing);
    // Whether drawing `drawing` draws on the page Qt draws on now.
    bool drawsOnQt(int drawing) const;
    void addMask(int drawing, Mask mask);
    void addBitmap(int drawing, const QImage& image, Bitmap bitmap);
    int newQtPage(double widthMm, double heightMm);
    bool assemble(QByteArray& pdf);

    double m_scaleX, m_scaleY, m_originX, m_originY;
    double m_pageOriginX = 0, m_pageOriginY = 0;
    QByteArray m_qtBytes;
    std::unique_ptr<QBuffer> m_buffer;
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_painter;
    std::unique_ptr<QtSurface> m_surface;
    std::unique_ptr<ScaledSurface> m_cardScaled;
    std::unique_ptr<ScaledSurface> m_pageScaled;
    std::unique_ptr<Surface> m_cardSurface;
    std::unique_ptr<Surface> m_pageSurface;
    std::unique_ptr<PdfGlyphText> m_text;
    std::unique_ptr<TextSink> m_textSink;
    Surface* m_textSurface = nullptr;  // the surface whose text call the Qt surface draws
    bool m_linesToText = false;        // a line now drawn goes to the composer's text
    std::vector<double> m_qtPages;     // by page of Qt's document: its height in mm as asked
    std::vector<Drawing> m_drawings;
    std::vector<Mask> m_masks;
    std::vector<Bitmap> m_bitmaps;
    std::vector<QImage> m_images;  // each image once, however often it is drawn
    std::vector<Page> m_pages;
    int m_openPageDrawing = -1;  // the drawing drawOnPage adds to, on the last page
    QString m_error;
};
