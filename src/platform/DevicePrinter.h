#pragma once

#include "Printer.h"

#include <QPainter>

#include <memory>

class QPrinter;
class QtSurface;

// A print document on a printer device its caller has set up and keeps: the print preview's,
// or any other QPrinter. The page is drawn exactly as QtPrinter draws it for a printer, in mm
// from the top-left corner of the device's printable area (of the paper when the device prints
// the full page).
class DevicePrinter : public Printer {
public:
    explicit DevicePrinter(QPrinter& device);
    ~DevicePrinter() override;

    bool beginDocument() override;
    DrawingSurface& page() override;
    bool newPage() override;
    bool endDocument() override;
    QString errorText() const override { return m_error; }

private:
    QPrinter& m_device;
    std::unique_ptr<QtSurface> m_page;
    QPainter m_painter;
    QString m_error;
};
