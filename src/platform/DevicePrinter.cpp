/*
 * Runs a print job on a caller's QPrinter: begin the document, draw on the page, start further
 * pages, end it. One painter stays active throughout, and the page surface borrows it.
 */
#include "DevicePrinter.h"

#include "QtSurface.h"

#include <QPrinter>

DevicePrinter::DevicePrinter(QPrinter& device)
    : m_device(device), m_page(std::make_unique<QtSurface>()) {}

DevicePrinter::~DevicePrinter() {
    // The page must let go of the painter before the painter ends.
    m_page->detachPainter();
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
    // Dots per inch become dots per millimetre: 254 dpi gives 10.
    m_page->attachPainter(&m_painter, m_device.resolution() / 25.4, QtSurface::Device::Printer);
    return true;
}

DrawingSurface& DevicePrinter::page() { return *m_page; }

bool DevicePrinter::newPage() {
    if (m_painter.isActive() && m_device.newPage()) return true;
    m_error = QStringLiteral("次のページを始められません。");
    return false;
}

bool DevicePrinter::endDocument() {
    m_page->detachPainter();
    if (!m_painter.isActive() || !m_painter.end() || m_device.printerState() == QPrinter::Error) {
        m_error = QStringLiteral("ページを印刷できませんでした。");
        return false;
    }
    return true;
}
