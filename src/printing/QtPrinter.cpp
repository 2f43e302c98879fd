#include "printing/QtPrinter.h"

#include "drawing/QtSurface.h"
#include "system/OutputFile.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

QtPrinter::QtPrinter(Destination destination, const QString& target)
    : m_destination(destination), m_target(target), m_page(std::make_unique<QtSurface>()) {}

QPageSize QtPrinter::pageSize() const {
    if (m_paperWidthMm == 210 && m_paperHeightMm == 297) return QPageSize(QPageSize::A4);
    // A size within a few points of a standard one (letter's 216 x 279) is that size.
    return QPageSize(QSizeF(m_paperWidthMm, m_paperHeightMm), QPageSize::Millimeter, QString(),
                     QPageSize::FuzzyMatch);
}

QtPrinter::~QtPrinter() {
    if (m_painter.isActive()) m_painter.end();
    m_pdfWriter.reset();
}

bool QtPrinter::beginDocument() {
    m_error.clear();
    if (m_painter.isActive()) m_painter.end();
    m_page = std::make_unique<QtSurface>();
    m_pdfWriter.reset();
    m_pdfFile.reset();
    m_printer.reset();

    if (m_destination == Destination::PdfFile) return beginPdf();

    const QPrinterInfo info = m_destination == Destination::DefaultPrinter
                                  ? QPrinterInfo::defaultPrinter()
                                  : QPrinterInfo::printerInfo(m_target);
    if (info.isNull()) {
        m_error =
            m_destination == Destination::DefaultPrinter
                ? QStringLiteral("プリンターがありません（既定のプリンターが設定されていません）。")
                : QStringLiteral("プリンター「") + m_target +
                      QStringLiteral("」が見つかりません。");
        return false;
    }
    m_printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    m_printer->setFullPage(false);
    m_printerName = info.printerName();
    m_printer->setDocName(m_documentName);
    m_printer->setPageOrientation(QPageLayout::Portrait);
    m_printer->setPageSize(pageSize());
    m_printer->setColorMode(m_grayscale ? QPrinter::GrayScale : QPrinter::Color);

    if (!m_painter.begin(m_printer.get())) {
        m_error = QStringLiteral("印刷を開始できません（") + m_printerName + QStringLiteral("）。");
        return false;
    }
    m_printableArea = m_printer->pageLayout().paintRect(QPageLayout::Millimeter);
    m_page->attachPainter(&m_painter, m_printer->resolution() / 25.4, QtSurface::Device::Printer);
    return true;
}

// The PDF goes through a file of our own rather than the printer's, so that a write that
// fails (a full disk) is seen and the older file of that name is kept.
bool QtPrinter::openPdfFile() {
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
    m_pdfWriter->setPageLayout(
        QPageLayout(pageSize(), QPageLayout::Portrait, m_pdfMarginsMm, QPageLayout::Millimeter));
    if (!m_painter.begin(m_pdfWriter.get())) {
        m_error = QStringLiteral("印刷を開始できません（") + m_target + QStringLiteral("）。");
        m_pdfWriter.reset();
        m_pdfFile.reset();
        return false;
    }
    m_printableArea = m_pdfWriter->pageLayout().paintRect(QPageLayout::Millimeter);
    m_page->attachPainter(&m_painter, m_pdfWriter->resolution() / 25.4, QtSurface::Device::Printer);
    return true;
}

DrawingSurface& QtPrinter::page() { return *m_page; }

bool QtPrinter::newPage() {
    const bool started = m_painter.isActive() &&
                         (m_pdfWriter ? m_pdfWriter->newPage() : m_printer && m_printer->newPage());
    if (!started) m_error = QStringLiteral("次のページを始められません。");
    return started;
}

bool QtPrinter::endDocument() {
    m_page->detachPainter();
    if (!m_painter.isActive()) {
        m_error = QStringLiteral("印刷が始まっていません。");
        return false;
    }
    const bool ended = m_painter.end();
    if (m_pdfFile) {
        m_pdfWriter.reset();
        const bool written = ended && m_pdfFile->commit();
        m_pdfFile.reset();
        if (!written) {
            m_error = QStringLiteral("PDFファイルを書き込めませんでした（") + m_target +
                      QStringLiteral("）。");
            return false;
        }
        return true;
    }
    if (!ended || m_printer->printerState() == QPrinter::Error) {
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
    const bool written = m_pdfFile->commit();
    m_pdfFile.reset();
    if (written) return true;
    m_error =
        QStringLiteral("PDFファイルを書き込めませんでした（") + m_target + QStringLiteral("）。");
    return false;
}
