/*
 * Prints a document by painting to one of two devices: a printer opened through the plugin, or a
 * QPdfWriter on an output file. beginDocument() drops what an earlier document left, opens the
 * device and attaches the painter to the surface that page() gives out; newPage() and
 * endDocument() then work on whichever device is open. A finished PDF takes the other path,
 * beginPdfDocument() and endPdfDocument(), which shares the output file but uses no painter.
 * Failures return false and leave their message in m_error.
 */
#include "printing/QtPrinter.h"

#include "drawing/QtSurface.h"
#include "printing/QtPrintSupport.h"
#include "system/OutputFile.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

QtPrinter::QtPrinter(Destination destination, const QString& target)
    : m_destination(destination), m_target(target), m_page(std::make_unique<QtSurface>()) {}

QPageSize QtPrinter::pageSize() const {
    // The default paper needs no matching; other sizes go through the fuzzy match below.
    if (m_paperWidthMm == 210 && m_paperHeightMm == 297) return QPageSize(QPageSize::A4);
    // A size within a few points of a standard one (letter's 216 x 279) is that size.
    return QPageSize(QSizeF(m_paperWidthMm, m_paperHeightMm), QPageSize::Millimeter, QString(),
                     QPageSize::FuzzyMatch);
}

// The painter ends while its device still exists, and the writer goes before the file it writes
// to. A PDF still open here is dropped without commit().
QtPrinter::~QtPrinter() {
    if (m_painter.isActive()) m_painter.end();
    m_pdfWriter.reset();
}

bool QtPrinter::beginDocument() {
    m_error.clear();
    // A document begun but not ended is abandoned here: its painter ends before its device is
    // destroyed, and its PDF file is never committed.
    if (m_painter.isActive()) m_painter.end();
    // A new surface for each document, so a reference taken from page() earlier must not be used
    // after this call.
    m_page = std::make_unique<QtSurface>();
    m_pdfWriter.reset();
    m_pdfFile.reset();
    m_printer.reset();

    if (m_destination == Destination::PdfFile) return beginPdf();

    const QtPrintFunctions* qtPrint = QtPrintSupport();
    if (!qtPrint) {
        m_error = QtPrintSupportMessage();
        return false;
    }
    QtSystemPrinterSetup setup;
    setup.defaultPrinter = m_destination == Destination::DefaultPrinter;
    setup.queue = m_target;
    setup.pageSize = pageSize();
    setup.documentName = m_documentName;
    setup.grayscale = m_grayscale;
    // Document name and grayscale are both filled in above, so the printer's own choice of colour
    // mode does not apply to these prints.
    m_printer.reset(qtPrint->openPrinter(setup));
    if (!m_printer) {
        m_error =
            m_destination == Destination::DefaultPrinter
                ? QStringLiteral("プリンターがありません（既定のプリンターが設定されていません）。")
                : QStringLiteral("プリンター「") + m_target +
                      QStringLiteral("」が見つかりません。");
        return false;
    }
    m_printerName = m_printer->printerName();

    if (!m_painter.begin(&m_printer->device())) {
        m_error = QStringLiteral("印刷を開始できません（") + m_printerName + QStringLiteral("）。");
        return false;
    }
    m_printableArea = m_printer->printableArea();
    // Dots per millimetre: at 600 dpi, 600 / 25.4 is about 23.6.
    m_page->attachPainter(&m_painter, m_printer->resolution() / 25.4, QtSurface::Device::Printer);
    return true;
}

// The PDF goes through a file of our own rather than the printer's, so that a write that
// fails (a full disk) is seen and the older file of that name is kept.
bool QtPrinter::openPdfFile() {
    // Clears the name a previous print may have left; a PDF has no printer.
    m_printerName.clear();
    if (m_target.isEmpty()) {
        m_error = QStringLiteral("PDFファイルの名前がありません。");
        return false;
    }
    m_pdfFile = std::make_unique<OutputFile>(m_target);
    if (!m_pdfFile->open()) {
        m_error = QStringLiteral("印刷を開始できません（") + m_target + QStringLiteral("）。");
        m_pdfFile.reset();
        return false;
    }
    return true;
}

bool QtPrinter::beginPdf() {
    if (!openPdfFile()) return false;
    m_pdfWriter = std::make_unique<QPdfWriter>(m_pdfFile.get());
    m_pdfWriter->setResolution(kPdfDotsPerInch);
    m_pdfWriter->setTitle(m_documentName);
    m_pdfWriter->setCreator(m_documentName);
    // The margins move the painter's origin in from the paper's corner, which is why
    // pdfPageOrigin() returns their left and top.
    m_pdfWriter->setPageLayout(
        QPageLayout(pageSize(), QPageLayout::Portrait, m_pdfMarginsMm, QPageLayout::Millimeter));
    if (!m_painter.begin(m_pdfWriter.get())) {
        m_error = QStringLiteral("印刷を開始できません（") + m_target + QStringLiteral("）。");
        // The writer holds a pointer to the file, so it goes first.
        m_pdfWriter.reset();
        m_pdfFile.reset();
        return false;
    }
    m_printableArea = m_pdfWriter->pageLayout().paintRect(QPageLayout::Millimeter);
    // At 1200 dpi this is about 47.2 dots per millimetre.
    m_page->attachPainter(&m_painter, m_pdfWriter->resolution() / 25.4, QtSurface::Device::Printer);
    return true;
}

DrawingSurface& QtPrinter::page() { return *m_page; }

bool QtPrinter::newPage() {
    // The painter is active only between a successful beginDocument() and endDocument(), so this
    // fails outside them, and also during beginPdfDocument(), which starts no painter. A writer
    // means the document is a PDF; otherwise the printer is asked.
    const bool started = m_painter.isActive() &&
                         (m_pdfWriter ? m_pdfWriter->newPage() : m_printer && m_printer->newPage());
    if (!started) m_error = QStringLiteral("次のページを始められません。");
    return started;
}

bool QtPrinter::endDocument() {
    // Detached before the painter ends, and even when none was started, so the surface is not left
    // drawing through an ended painter.
    m_page->detachPainter();
    if (!m_painter.isActive()) {
        m_error = QStringLiteral("印刷が始まっていません。");
        return false;
    }
    const bool ended = m_painter.end();
    if (m_pdfFile) {
        // Ending the painter finished the PDF's data; the writer then goes before the file is
        // committed and destroyed under it.
        m_pdfWriter.reset();
        // When the painter did not end well, commit() is not called at all, so an incomplete PDF
        // does not replace the older file.
        const bool written = ended && m_pdfFile->commit();
        m_pdfFile.reset();
        if (!written) {
            m_error = QStringLiteral("PDFファイルを書き込めませんでした（") + m_target +
                      QStringLiteral("）。");
            return false;
        }
        return true;
    }
    // An active painter without a PDF file means a printer was opened, so m_printer is set here.
    // Its state is read only after end(), which closes the job.
    if (!ended || m_printer->failed()) {
        m_error = QStringLiteral("ページを印刷できませんでした。");
        return false;
    }
    return true;
}

bool QtPrinter::beginPdfDocument() {
    m_error.clear();
    if (m_painter.isActive()) m_painter.end();
    m_pdfWriter.reset();
    m_pdfFile.reset();
    m_printer.reset();
    // The other members are already reset here, so a refusal also abandons a document that was
    // open.
    if (m_destination != Destination::PdfFile) {
        m_error = QStringLiteral("このプリンターにはPDFの文書を送れません。");
        return false;
    }
    return openPdfFile();
}

bool QtPrinter::endPdfDocument(const QByteArray& pdf) {
    if (!m_pdfFile) {
        m_error = QStringLiteral("印刷が始まっていません。");
        return false;
    }
    m_pdfFile->write(pdf);
    // The result of commit() alone decides whether the document counts as written; either way the
    // file is released, and another document needs a new begin.
    const bool written = m_pdfFile->commit();
    m_pdfFile.reset();
    if (written) return true;
    m_error =
        QStringLiteral("PDFファイルを書き込めませんでした（") + m_target + QStringLiteral("）。");
    return false;
}
