#pragma once

#include <QByteArray>
#include <QPointF>
#include <QString>

class DrawingSurface;

// A print document of portrait pages, A4 unless set otherwise, one unless newPage() adds more.
// The page is a drawing surface in mm from the top-left corner of the printer's printable area
// (for a PDF file: of the paper).
class Printer {
public:
    virtual ~Printer() = default;

    // The paper of the documents begun from now on, portrait, in whole mm (A4, 210 x 297, when
    // never set). A printer whose paper its caller set up keeps it.
    virtual void setPaperSize(int widthMm, int heightMm) {
        (void)widthMm;
        (void)heightMm;
    }

    // Starts the document. False, with errorText(), when there is no printer or it cannot
    // start a page.
    virtual bool beginDocument() = 0;
    // The page of the document begun last.
    virtual DrawingSurface& page() = 0;
    // Ends the page and starts the next one of the same document, on the same surface. False,
    // with errorText(), when the next page cannot be started; a printer of one page only has
    // no next page.
    virtual bool newPage() { return false; }
    // Ends the document and sends the page. False, with errorText(), when the page was
    // refused or could not be written.
    virtual bool endDocument() = 0;
    virtual QString errorText() const = 0;

    // A printer that prints a finished PDF document as it is (a PDF file; a print queue that
    // takes PDF): the page composer makes the whole document and hands it over instead of
    // drawing on page(). beginPdfDocument makes the checks beginDocument makes, with the same
    // errors; endPdfDocument writes or sends `pdf` whole. Both false, with errorText(), when
    // they cannot; a printer that does not take PDF documents refuses both.
    virtual bool takesPdfDocument() const { return false; }
    virtual bool beginPdfDocument() { return false; }
    virtual bool endPdfDocument(const QByteArray& pdf) {
        (void)pdf;
        return false;
    }
    // Where page()'s origin lies on the paper of a PDF document this printer takes, in mm from
    // the paper's top-left corner, once beginPdfDocument has succeeded: the paper's corner for a
    // PDF file, the printable area's corner for a printer, so that a composed page lands where
    // the same page drawn on page() would.
    virtual QPointF pdfPageOrigin() const { return {}; }

    // Asks for both sides of each sheet in the documents begun from now on, the sheet turned
    // over its long edge (or its short edge): true when this printer prints each second page on
    // the back of the first, or keeps both in one document (a PDF file); false when it prints
    // one side only, and the backs are then a document of their own.
    virtual bool printBothSides(bool shortEdge) {
        (void)shortEdge;
        return false;
    }
};
