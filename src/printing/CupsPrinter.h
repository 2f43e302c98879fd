#pragma once

#include "ports/Printer.h"
#include "printing/CupsJob.h"

#include <QRectF>
#include <QString>

#include <memory>

class QTemporaryDir;
class QtPrinter;

// A system printer (a CUPS queue): the document's pages are collected into one PDF file, and
// at endDocument() that file goes to the queue as it is, so the printer gets the very document
// a PDF file of the same print holds. The page is a drawing surface in mm from the top-left
// corner of the printer's printable area, as the printer reports it for the paper; the PDF's
// pages are the whole paper. The file lives in a private temporary folder, removed once the
// scheduler has the document or the print failed.
// Whether queue `queue` (empty: the default printer) lists `sides` (an IPP sides keyword) in
// its sides-supported; false when it cannot be asked.
bool CupsQueuePrintsSides(const QString& queue, const char* sides);

class CupsPrinter : public Printer {
public:
    // `queue` is the printer's name; empty: the system's default printer.
    explicit CupsPrinter(const QString& queue = QString());
    ~CupsPrinter() override;

    void setPaperSize(int widthMm, int heightMm) override {
        m_paperWidthMm = widthMm;
        m_paperHeightMm = heightMm;
    }
    bool beginDocument() override;
    DrawingSurface& page() override;
    bool newPage() override;
    bool endDocument() override;
    QString errorText() const override { return m_error; }

    // A composed PDF document goes to the queue as it is, its pages' origin at the printable
    // area's corner.
    bool takesPdfDocument() const override { return true; }
    bool beginPdfDocument() override;
    bool endPdfDocument(const QByteArray& pdf) override;
    QPointF pdfPageOrigin() const override { return m_printableArea.topLeft(); }

    // Prints in shades of grey instead of colour.
    void setGrayscale(bool grayscale) { m_options.grayscale = grayscale; }
    // The title the print job carries in the printer's queue.
    void setDocumentName(const QString& name) { m_options.title = name; }
    void setCopies(int copies) { m_options.copies = copies; }
    void setSides(CupsJob::Sides sides) { m_options.sides = sides; }
    // Asks the queue for two-sided printing when its sides-supported holds the edge's kind.
    bool printBothSides(bool shortEdge) override;

    // The printable area of the document begun last, in mm from the paper's top-left edge.
    QRectF printableArea() const { return m_printableArea; }
    // The name of the printer the document goes to, once begun.
    QString printerName() const { return m_printerName; }
    // The scheduler's number of the job last sent; 0 before.
    int jobId() const { return m_jobId; }

private:
    // The pages as the PDF file `path` on the paper with the page's origin at `printable`: the
    // one place where the document the queue gets is made.
    std::unique_ptr<QtPrinter> pdfDocument(const QString& path, const QRectF& printable) const;
    void dropDocument();
    // The checks both kinds of document make first: the queue, its printable area for the
    // paper, the private folder the document is written to. False, with m_error, when one fails.
    bool prepare();
    // Sends the file at m_pdfPath to the queue and removes it.
    bool send();

    QString m_queue;
    CupsJob::Options m_options;
    int m_paperWidthMm = 210;
    int m_paperHeightMm = 297;
    QString m_error;
    QString m_printerName;
    QRectF m_printableArea;
    int m_jobId = 0;
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_pdfPath;
    std::unique_ptr<QtPrinter> m_pdf;
};
