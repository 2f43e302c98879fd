#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class DrawingSurface;
class Printer;
class Prompter;
struct PrinterOffset;

// How every page of a print job is made: the job says what each page shows (the paper, what is
// drawn straight on it, and the drawings placed on it), a back-end makes it.
//
// A drawing is made once and placed wherever the job puts it: a card drawn once stands in every
// cell that shows it. Drawings and pages are in mm from their top-left corner. The printer's
// scale correction applies to the whole page about the composer's origin, exactly as
// ScaledSurface applies it: places follow the scale, characters and pictures keep their size.
//
// Two back-ends: a PDF document (Qt draws each drawing once, on a page of its own; the pages
// are then assembled so that each drawing becomes one reusable object placed by a transform),
// and a printer's own pages, on which every placement is drawn in place as it comes.
class PageComposer {
public:
    // Draws on `surface` with the drawing's (or the page's) top-left corner at (x, y) mm.
    using Draw = std::function<void(DrawingSurface& surface, double x, double y)>;

    virtual ~PageComposer() = default;

    // Starts the next page, of `widthMm` x `heightMm` paper. False, with errorText(), when the
    // page cannot be started.
    virtual bool beginPage(double widthMm, double heightMm) = 0;
    // Draws `draw` straight on the page begun last, on pageSurface() at the page's corner,
    // unclipped, above what was placed or drawn on the page before.
    virtual void drawOnPage(const Draw& draw) = 0;
    // A drawing of `widthMm` x `heightMm`, drawn by `draw` on cardSurface(): a back-end may draw
    // it now and only once, or at each placement. Its number for place().
    virtual int addDrawing(double widthMm, double heightMm, const Draw& draw) = 0;
    // Places drawing `drawing` on the page begun last with its top-left corner at (x, y) mm,
    // clipped to its own size.
    virtual void place(int drawing, double x, double y) = 0;
    // The surface drawings are drawn on (what a card painter for them is made on).
    virtual DrawingSurface& cardSurface() = 0;
    // The surface drawOnPage draws on, in mm of the page.
    virtual DrawingSurface& pageSurface() = 0;
    // Whether a drawing placed many times is made once (a PDF document): then a job gains by
    // sharing drawings; on a printer's pages every placement is drawn anew.
    virtual bool sharesDrawings() const = 0;
    // Ends the job: the document goes to its printer or file. False, with errorText().
    virtual bool finish() = 0;
    virtual QString errorText() const = 0;
};

// The composer for a job on `printer`: a PDF document when the printer takes one whole (see
// Printer::takesPdfDocument), its own pages otherwise. `scale` (its ScaleX, ScaleY) is applied
// about (originX, originY) mm, when it is not 100 %. The printer's document is begun here:
// null, after the message "印刷できません。\r" and the printer's error, when it cannot be.
std::unique_ptr<PageComposer> BeginComposedJob(Printer& printer, Prompter& prompter,
                                               const PrinterOffset& scale, double originX,
                                               double originY);

// Ends a job begun by BeginComposedJob: false, after the message "印刷できませんでした。\r" and the
// error, when the document could not be finished.
bool FinishComposedJob(PageComposer& composer, Prompter& prompter);
