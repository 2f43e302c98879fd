/*
 * Prints one A4 portrait document to the default printer, a named printer or a PDF file.
 * beginDocument builds a new QPrinter and surface and starts the painter, drawing then goes
 * through page(), and endDocument closes the painter and checks the outcome. Both return false on
 * failure with the reason in m_error. Each beginDocument replaces the surface, so a reference from
 * page() must not be kept across it.
 */
#include "QtPrinter.h"

#include "QtSurface.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

QtPrinter::QtPrinter(Destination destination, const QString& target)
    : m_destination(destination), m_target(target), m_page(std::make_unique<QtSurface>()) {}

QtPrinter::~QtPrinter() {
    // A painter must end before its paint device is destroyed, so this comes ahead of the members'
    // own destruction.
    if (m_painter.isActive()) m_painter.end();
}

bool QtPrinter::beginDocument() {
    m_error.clear();
    // A document still open is ended first, because the painter is using the QPrinter that gets
    // replaced below.
    if (m_painter.isActive()) m_painter.end();
    m_page = std::make_unique<QtSurface>();

    if (m_destination == Destination::PdfFile) {
        if (m_target.isEmpty()) {
            m_error = QStringLiteral("PDFファイルの名前がありません。");
            return false;
        }
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setOutputFileName(m_target);
        m_printer->setFullPage(true);
        m_printerName.clear();
    } else {
        const QPrinterInfo info = m_destination == Destination::DefaultPrinter
                                      ? QPrinterInfo::defaultPrinter()
                                      : QPrinterInfo::printerInfo(m_target);
        if (info.isNull()) {
            m_error = m_destination == Destination::DefaultPrinter
                          ? QStringLiteral(
                                "プリンターがありません（既定のプリンターが設定されていません）。")
                          : QStringLiteral("プリンター「") + m_target +
                                QStringLiteral("」が見つかりません。");
            return false;
        }
        m_printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        m_printer->setFullPage(false);
        m_printerName = info.printerName();
    }
    m_printer->setDocName(m_documentName);
    m_printer->setPageOrientation(QPageLayout::Portrait);
    m_printer->setPageSize(QPageSize(QPageSize::A4));
    m_printer->setColorMode(m_grayscale ? QPrinter::GrayScale : QPrinter::Color);

    if (!m_painter.begin(m_printer.get())) {
        m_error = QStringLiteral("印刷を開始できません（") +
                  (m_printerName.isEmpty() ? m_target : m_printerName) + QStringLiteral("）。");
        return false;
    }
    const QPageLayout layout = m_printer->pageLayout();
    // A PDF offers the whole sheet, 210 x 297 mm; a printer offers only the part inside its
    // margins.
    m_printableArea = m_printer->fullPage() ? layout.fullRect(QPageLayout::Millimeter)
                                            : layout.paintRect(QPageLayout::Millimeter);
    // Dividing by 25.4 turns dots per inch into dots per millimetre: 600 dpi gives about 23.6.
    m_page->attachPainter(&m_painter, m_printer->resolution() / 25.4, QtSurface::Device::Printer);
    return true;
}

DrawingSurface& QtPrinter::page() { return *m_page; }

bool QtPrinter::endDocument() {
    // The constructor already makes a surface, so m_page is set even if no document was begun.
    m_page->detachPainter();
    if (!m_painter.isActive()) {
        m_error = QStringLiteral("印刷が始まっていません。");
        return false;
    }
    const bool ended = m_painter.end();
    if (!ended || m_printer->printerState() == QPrinter::Error) {
        m_error = QStringLiteral("ページを印刷できませんでした。");
        return false;
    }
    if (m_destination == Destination::PdfFile) {
        const QFileInfo file(m_target);
        // For a PDF, a clean end of painting is not enough: the file must also exist and hold
        // data.
        if (!file.exists() || file.size() == 0) {
            m_error = QStringLiteral("PDFファイルを書き込めませんでした（") + m_target +
                      QStringLiteral("）。");
            return false;
        }
    }
    return true;
}
