#pragma once

#include "ports/Printer.h"

#include <QMarginsF>
#include <QPainter>
#include <QRectF>
#include <QString>

#include <memory>

class OutputFile;
class QPageSize;
class QPagedPaintDevice;
class QPdfWriter;
class QtSurface;
class QtSystemPrinter;

// Qt's printing: the system's default printer (CUPS), a printer named by the user, or a PDF
// file whose origin is the paper's top-left edge. Pages are portrait at the device's
// highest resolution (1200 dpi for a PDF file), on A4 paper unless told otherwise. A PDF file
// replaces an older one of its name only when it was written whole; "-" writes it to the standard
// output. A printer is Qt's printer from the plugin tavrin-qtprint (QtPrintSupport), opened at
// the first beginDocument() on one; a PDF file needs only QtGui.
class QtPrinter : public Printer {
public:
    enum class Destination { DefaultPrinter, NamedPrinter, PdfFile };

    // `target` is the printer's name or the PDF file's path; unused for the default printer.
    QtPrinter(Destination destination, const QString& target = QString());
    ~QtPrinter() override;

    bool beginDocument() override;
    DrawingSurface& page() override;
    bool newPage() override;
    bool endDocument() override;
    QString errorText() const override { return m_error; }
    // A PDF file takes the finished document and writes it as it is.
    bool takesPdfDocument() const override { return m_destination == Destination::PdfFile; }
    // A PDF file keeps front and back pages in one document, one after the other.
    bool printBothSides(bool) override { return m_destination == Destination::PdfFile; }
    bool beginPdfDocument() override;
    bool endPdfDocument(const QByteArray& pdf) override;
    // A PDF file's page starts at its margins' corner (the paper's, unless setPdfMargins).
    QPointF pdfPageOrigin() const override { return {m_pdfMarginsMm.left(), m_pdfMarginsMm.top()}; }
    void setPaperSize(int widthMm, int heightMm) override {
        m_paperWidthMm = widthMm;
        m_paperHeightMm = heightMm;
    }

    // Prints in shades of grey instead of colour.
    void setGrayscale(bool grayscale) { m_grayscale = grayscale; }
    // A PDF file's page drawn from this far in from the paper's edges, in mm (the printable
    // area of the printer the file is made for); from the paper's edges unless set.
    void setPdfMargins(const QMarginsF& marginsMm) { m_pdfMarginsMm = marginsMm; }
    // The title the print job carries in the printer's queue.
    void setDocumentName(const QString& name) { m_documentName = name; }
    // The printable area of the page begun last, in mm from the paper's top-left edge.
    QRectF printableArea() const { return m_printableArea; }
    // The name of the printer the document went to; empty for a PDF file.
    QString printerName() const { return m_printerName; }

private:
    static constexpr int kPdfDotsPerInch = 1200;

    bool beginPdf();
    bool openPdfFile();
    QPageSize pageSize() const;

    Destination m_destination;
    QString m_target;
    QString m_documentName = QStringLiteral("タヴリン");
    bool m_grayscale = false;
    int m_paperWidthMm = 210;
    int m_paperHeightMm = 297;
    QMarginsF m_pdfMarginsMm;
    QString m_error;
    QString m_printerName;
    QRectF m_printableArea;
    std::unique_ptr<QtSystemPrinter> m_printer;
    std::unique_ptr<OutputFile> m_pdfFile;
    std::unique_ptr<QPdfWriter> m_pdfWriter;
    std::unique_ptr<QtSurface> m_page;
    QPainter m_painter;
};
