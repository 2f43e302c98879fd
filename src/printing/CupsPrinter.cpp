/*
 * Prints to a CUPS queue by way of a PDF in a temporary folder. prepare() checks the library and
 * the queue, reads the printable area and makes the folder. Then either pages are drawn through a
 * QtPrinter, or a ready PDF is written whole by endPdfDocument(). Both ways end in send(), which
 * passes the file to a CupsJob and drops the folder whatever the result.
 */
#include "printing/CupsPrinter.h"

#include "printing/CupsLibrary.h"
#include "printing/QtPrintSupport.h"
#include "printing/QtPrinter.h"
#include "system/OutputFile.h"

#include <QDir>
#include <QPageSize>
#include <QTemporaryDir>

CupsPrinter::CupsPrinter(const QString& queue) : m_queue(queue) {}

CupsPrinter::~CupsPrinter() { dropDocument(); }

// The PDF writer goes first because its file lies inside the folder, which QTemporaryDir deletes
// with its contents.
void CupsPrinter::dropDocument() {
    m_pdf.reset();
    m_folder.reset();
    m_pdfPath.clear();
}

std::unique_ptr<QtPrinter> CupsPrinter::pdfDocument(const QString& path,
                                                    const QRectF& printable) const {
    auto pdf = std::make_unique<QtPrinter>(QtPrinter::Destination::PdfFile, path);
    pdf->setPaperSize(m_paperWidthMm, m_paperHeightMm);
    pdf->setDocumentName(m_options.title);
    // Turns the printable rectangle into the four margins: an area from (4, 5) to (206, 292) on
    // 210 x 297 mm paper gives 4, 5, 4 and 5.
    pdf->setPdfMargins(QMarginsF(printable.left(), printable.top(),
                                 m_paperWidthMm - printable.right(),
                                 m_paperHeightMm - printable.bottom()));
    return pdf;
}

bool CupsPrinter::prepare() {
    m_error.clear();
    m_jobId = 0;
    dropDocument();
    // Before the queue is looked for: without libcups Qt's printing finds no queue either, and
    // would say there is none.
    if (!CupsLibrary().get()) {
        m_error = CupsLibraryMessage();
        return false;
    }

    const QtPrintFunctions* qtPrint = QtPrintSupport();
    if (!qtPrint) {
        m_error = QtPrintSupportMessage();
        return false;
    }

    // The printable area the printer reports for the paper, as its print preview shows it.
    QtSystemPrinterSetup setup;
    setup.defaultPrinter = m_queue.isEmpty();
    setup.queue = m_queue;
    // Exactly 210 x 297 is named as A4 outright. Other sizes are matched loosely, so one close to
    // a standard size counts as that size.
    setup.pageSize = m_paperWidthMm == 210 && m_paperHeightMm == 297
                         ? QPageSize(QPageSize::A4)
                         : QPageSize(QSizeF(m_paperWidthMm, m_paperHeightMm), QPageSize::Millimeter,
                                     QString(), QPageSize::FuzzyMatch);
    const std::unique_ptr<QtSystemPrinter> device(qtPrint->openPrinter(setup));
    if (!device) {
        m_error =
            m_queue.isEmpty()
                ? QStringLiteral("プリンターがありません（既定のプリンターが設定されていません）。")
                : QStringLiteral("プリンター「") + m_queue + QStringLiteral("」が見つかりません。");
        return false;
    }
    // send() addresses the job by this name and not by m_queue, so a default printer changed in
    // the meantime does not divert a document laid out for this one.
    m_printerName = device->printerName();
    m_printableArea = device->printableArea();
    m_options.paperMm = QSizeF(m_paperWidthMm, m_paperHeightMm);

    m_folder =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tavrin-print-XXXXXX"));
    if (!m_folder->isValid()) {
        m_error = QStringLiteral("印刷を開始できません（一時フォルダーを作れません）。");
        dropDocument();
        return false;
    }
    m_pdfPath = m_folder->filePath(QStringLiteral("print.pdf"));
    return true;
}

bool CupsPrinter::beginDocument() {
    if (!prepare()) return false;
    m_pdf = pdfDocument(m_pdfPath, m_printableArea);
    if (!m_pdf->beginDocument()) {
        m_error = m_pdf->errorText();
        dropDocument();
        return false;
    }
    return true;
}

bool CupsPrinter::beginPdfDocument() { return prepare(); }

bool CupsPrinter::endPdfDocument(const QByteArray& pdf) {
    // The folder exists only from a successful prepare() until dropDocument(), so its absence
    // means that no document is open.
    if (!m_folder) {
        m_error = QStringLiteral("印刷が始まっていません。");
        return false;
    }
    if (!WriteWholeFile(m_pdfPath, pdf)) {
        m_error = QStringLiteral("印刷する文書を一時フォルダーに書き込めませんでした（") +
                  m_folder->path() + QStringLiteral("）。");
        dropDocument();
        return false;
    }
    return send();
}

// Before a document is begun this makes a QtPrinter without a path, so that there is a surface to
// refer to. Beginning or sending a document destroys the QtPrinter, so fetch the surface again
// afterwards.
DrawingSurface& CupsPrinter::page() {
    if (!m_pdf) m_pdf = std::make_unique<QtPrinter>(QtPrinter::Destination::PdfFile);
    return m_pdf->page();
}

bool CupsPrinter::newPage() {
    if (!m_pdf) {
        m_error = QStringLiteral("次のページを始められません。");
        return false;
    }
    const bool started = m_pdf->newPage();
    if (!started) m_error = m_pdf->errorText();
    return started;
}

bool CupsPrinter::endDocument() {
    if (!m_pdf) {
        m_error = QStringLiteral("印刷が始まっていません。");
        return false;
    }
    // The PDF must be finished here before send() reads it from the folder.
    if (!m_pdf->endDocument()) {
        m_error = QStringLiteral("印刷する文書を一時フォルダーに書き込めませんでした（") +
                  m_folder->path() + QStringLiteral("）。");
        dropDocument();
        return false;
    }
    return send();
}

bool CupsPrinter::send() {
    CupsJob job(m_printerName);
    const bool sent = job.send(m_pdfPath, m_options);
    m_jobId = job.jobId();
    if (!sent) m_error = job.errorText();
    // The folder can go at once, since job.send() has finished with the file when it returns.
    dropDocument();
    return sent;
}
