#pragma once

#include "ports/Printer.h"

#include <QImage>
#include <QPainter>

#include <memory>

class QPrinter;
class QtSurface;

// A print document on a printer device its caller has set up and keeps: the print preview's,
// or any other QPrinter. The page is drawn exactly as QtPrinter draws it for a printer, in mm
// from the top-left corner of the device's printable area (of the paper when the device prints
// the full page).
//
// With `rasterDpi`, the page is drawn at that resolution onto a white bitmap of the device's
// page, which goes onto the device in one piece when the document ends: for the print preview,
// whose device records every drawing call and would take seconds over a full card's ten cells
// of text. The drawing is the same; only the resolution of the result differs. Each page is its
// own bitmap, put onto its page when the next begins or the document ends.
class DevicePrinter : public Printer {
public:
    explicit DevicePrinter(QPrinter& device, double rasterDpi = 0);
    ~DevicePrinter() override;

    bool beginDocument() override;
    DrawingSurface& page() override;
    bool newPage() override;
    bool endDocument() override;
    QString errorText() const override { return m_error; }

private:
    // Puts `raster`, the bitmap of the page, onto the device's page.
    void putRaster(const QImage& raster);

    QPrinter& m_device;
    double m_rasterDpi;
    std::unique_ptr<QtSurface> m_page;
    QPainter m_painter;
    QImage m_raster;
    QPainter m_rasterPainter;
    QString m_error;
};
