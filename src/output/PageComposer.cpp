/*
 * Makes the pages of a print job in one of two ways, chosen by whether the printer takes a whole
 * PDF. BeginComposedJob opens the printer's document and returns the back-end; the job then begins
 * pages, registers drawings and places them by number, and FinishComposedJob closes the document.
 * One back-end draws on the printer through a scale-corrected surface as the calls come, the other
 * collects them in a PdfPageComposer and hands over the bytes at the end. Both keep a reference to
 * the printer, which must outlive them.
 */
#include "output/PageComposer.h"

#include "drawing/DrawingSurface.h"
#include "output/CorrectedPage.h"
#include "output/PdfPageComposer.h"
#include "output/SheetLayout.h"
#include "ports/Printer.h"
#include "ports/Prompter.h"

#include <optional>
#include <vector>

namespace {

// The printer's own pages: each placement is drawn where it stands, as it comes, so the pages
// are drawn call for call as sheet printing always drew them.
class PrinterPageComposer : public PageComposer {
public:
    PrinterPageComposer(Printer& printer, const PrinterOffset& scale, double originX,
                        double originY)
        : m_printer(printer), m_corrected(printer, scale, originX, originY) {}

    bool beginPage(double, double) override {
        // The document begun in BeginComposedJob already stands on its first page, so the first
        // call asks the printer for nothing; a newPage here would leave a blank sheet in front.
        if (m_pages++ == 0) return true;
        return m_printer.newPage();
    }
    void drawOnPage(const Draw& draw) override { draw(m_corrected.surface(), 0, 0); }
    int addDrawing(double, double, const Draw& draw) override {
        // The function is kept, not run: each place() calls it anew, so whatever it refers to must
        // live until the last placement. Its number is its index, 0 for the first.
        m_drawings.push_back(draw);
        return static_cast<int>(m_drawings.size()) - 1;
    }
    void place(int drawing, double x, double y) override {
        m_drawings[static_cast<std::size_t>(drawing)](m_corrected.surface(), x, y);
    }
    DrawingSurface& cardSurface() override { return m_corrected.surface(); }
    DrawingSurface& pageSurface() override { return m_corrected.surface(); }
    bool sharesDrawings() const override { return false; }
    bool finish() override { return m_printer.endDocument(); }
    QString errorText() const override { return m_printer.errorText(); }

private:
    Printer& m_printer;
    CorrectedPage m_corrected;
    std::vector<Draw> m_drawings;
    int m_pages = 0;
};

// The whole document made as one PDF, handed to the printer when it is finished.
class PdfDocumentComposer : public PageComposer {
public:
    // The correction comes in per cent and goes on as a factor: 98.5 becomes 0.985.
    PdfDocumentComposer(Printer& printer, const PrinterOffset& scale, double originX,
                        double originY)
        : m_printer(printer), m_pdf(scale.ScaleX / 100, scale.ScaleY / 100, originX, originY) {
        const QPointF origin = printer.pdfPageOrigin();
        m_pdf.setPageOrigin(origin.x(), origin.y());
    }

    bool beginPage(double widthMm, double heightMm) override {
        m_pdf.beginPage(widthMm, heightMm);
        return true;
    }
    void drawOnPage(const Draw& draw) override { m_pdf.drawOnPage(draw); }
    int addDrawing(double widthMm, double heightMm, const Draw& draw) override {
        return m_pdf.addDrawing(widthMm, heightMm, draw);
    }
    void place(int drawing, double x, double y) override { m_pdf.place(drawing, x, y); }
    DrawingSurface& cardSurface() override { return m_pdf.cardSurface(); }
    DrawingSurface& pageSurface() override { return m_pdf.pageSurface(); }
    bool sharesDrawings() const override { return true; }
    bool finish() override {
        QByteArray document;
        // The printer sees nothing when the PDF cannot be made. Either failure leaves its text in
        // m_error, so errorText() tells of the step that failed.
        if (!m_pdf.finish(document)) {
            m_error = m_pdf.errorText();
            return false;
        }
        if (m_printer.endPdfDocument(document)) return true;
        m_error = m_printer.errorText();
        return false;
    }
    QString errorText() const override { return m_error; }

private:
    Printer& m_printer;
    PdfPageComposer m_pdf;
    QString m_error;
};

}  // namespace

std::unique_ptr<PageComposer> BeginComposedJob(Printer& printer, Prompter& prompter,
                                               const PrinterOffset& scale, double originX,
                                               double originY) {
    // Asked once, so that the kind of document begun and the back-end returned below belong
    // together.
    const bool whole = printer.takesPdfDocument();
    if (whole ? !printer.beginPdfDocument() : !printer.beginDocument()) {
        prompter.notify(QStringLiteral("印刷できません。\r") + printer.errorText());
        return nullptr;
    }
    if (whole) return std::make_unique<PdfDocumentComposer>(printer, scale, originX, originY);
    return std::make_unique<PrinterPageComposer>(printer, scale, originX, originY);
}

bool FinishComposedJob(PageComposer& composer, Prompter& prompter) {
    if (composer.finish()) return true;
    prompter.notify(QStringLiteral("印刷できませんでした。\r") + composer.errorText());
    return false;
}
