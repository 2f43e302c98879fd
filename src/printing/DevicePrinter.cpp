/*
 * Draws a print document onto a QPrinter that the caller owns, either directly or through a white
 * bitmap per page. beginDocument() attaches the page surface to m_painter or, with a raster
 * resolution, to m_rasterPainter; newPage() and endDocument() then carry each bitmap over to the
 * device through m_painter.
 */
#include "printing/DevicePrinter.h"

#include "drawing/QtSurface.h"
#include "printing/PageBitmap.h"

#include <QPrinter>

DevicePrinter::DevicePrinter(QPrinter& device, double rasterDpi)
    : m_device(device), m_rasterDpi(rasterDpi), m_page(std::make_unique<QtSurface>()) {}

// Covers a document never ended: the surface lets go first, then the painters end, as a QPainter
// must before its device goes away.
DevicePrinter::~DevicePrinter() {
    m_page->detachPainter();
    if (m_rasterPainter.isActive()) m_rasterPainter.end();
    if (m_painter.isActive()) m_painter.end();
}

bool DevicePrinter::beginDocument() {
    m_error.clear();
    if (m_painter.isActive()) m_painter.end();
    m_page = std::make_unique<QtSurface>();
    if (!m_painter.begin(&m_device)) {
        m_error = QStringLiteral("印刷を開始できません。");
        return false;
    }
    if (m_rasterDpi <= 0) {
        m_page->attachPainter(&m_painter, m_device.resolution() / 25.4, QtSurface::Device::Printer);
        return true;
    }
    const QSizeF page = m_device.pageRect(QPrinter::Millimeter).size();
    // 25.4 mm are an inch: 210 x 297 mm at 300 dpi gives 2480 x 3508 pixels.
    const QSize pixels(qRound(page.width() * m_rasterDpi / 25.4),
                       qRound(page.height() * m_rasterDpi / 25.4));
    m_raster = WhitePageBitmap(pixels);
    if (m_raster.isNull()) {
        m_painter.end();
        m_error = QStringLiteral("印刷を開始できません。");
        return false;
    }
    m_rasterPainter.begin(&m_raster);
    m_page->attachPainter(&m_rasterPainter, m_rasterDpi / 25.4, QtSurface::Device::Printer);
    return true;
}

DrawingSurface& DevicePrinter::page() { return *m_page; }

void DevicePrinter::putRaster(const QImage& raster) {
    if (!m_painter.isActive()) return;
    // Device dots per bitmap pixel: 1200 dpi over 300 gives 4, so 2480 pixels span 9920 dots.
    const double scale = m_device.resolution() / m_rasterDpi;
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform);
    m_painter.drawImage(QRectF(0, 0, raster.width() * scale, raster.height() * scale), raster);
}

bool DevicePrinter::newPage() {
    // Drawn as a bitmap, a page goes onto the device before the next one begins on the same
    // bitmap made white again; the bitmap's painter keeps its state, as a device's does.
    if (m_rasterPainter.isActive()) {
        // A deep copy, since the device may hold on to the image while the bitmap is cleared and
        // drawn on again.
        putRaster(m_raster.copy());
        m_rasterPainter.save();
        m_rasterPainter.resetTransform();
        m_rasterPainter.setClipping(false);
        m_rasterPainter.setCompositionMode(QPainter::CompositionMode_Source);
        m_rasterPainter.fillRect(m_raster.rect(), Qt::white);
        m_rasterPainter.restore();
    }
    if (m_painter.isActive() && m_device.newPage()) return true;
    m_error = QStringLiteral("次のページを始められません。");
    return false;
}

bool DevicePrinter::endDocument() {
    m_page->detachPainter();
    if (m_rasterPainter.isActive()) {
        m_rasterPainter.end();
        putRaster(m_raster);
        m_raster = QImage();
    }
    // The order counts: ending the painter finishes the document, and only then does the printer's
    // state tell of an error in it.
    if (!m_painter.isActive() || !m_painter.end() || m_device.printerState() == QPrinter::Error) {
        m_error = QStringLiteral("ページを印刷できませんでした。");
        return false;
    }
    return true;
}
