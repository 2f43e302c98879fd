#pragma once

#include <QPageSize>
#include <QRectF>
#include <QString>

#include <optional>

class QPagedPaintDevice;

// A system printer as Qt's print support opens it: a QPrinter on the queue's QPrinterInfo at
// the printer's highest resolution, portrait, drawing within the printable area. Made by the
// plugin tavrin-qtprint, the one part of the printing that links Qt's print support (and the
// QtWidgets it brings along), so that a program that never prints to a system printer does not
// load either.
class QtSystemPrinter {
public:
    virtual ~QtSystemPrinter() = default;

    // The printer's name as the system gives it.
    virtual QString printerName() const = 0;
    // The device to paint the pages on, and its resolution in dots per inch.
    virtual QPagedPaintDevice& device() = 0;
    virtual int resolution() const = 0;
    // The printable area of the page set up, in mm from the paper's top-left edge.
    virtual QRectF printableArea() const = 0;
    virtual bool newPage() = 0;
    // True when the printer reports an error (after the painter ended, the print failed).
    virtual bool failed() const = 0;
};

// What the printer is set up with; a setting left empty is the printer's own.
struct QtSystemPrinterSetup {
    bool defaultPrinter = false;  // the system's default printer, else `queue`
    QString queue;
    QPageSize pageSize;
    std::optional<QString> documentName;
    std::optional<bool> grayscale;
};

// The plugin's functions, which its one entry point returns.
struct QtPrintFunctions {
    // The printer of `setup`, owned by the caller; null when Qt's printing knows no such printer.
    QtSystemPrinter* (*openPrinter)(const QtSystemPrinterSetup& setup);
};

// The plugin's entry point; its name changes with the interface above, so that a plugin of
// another interface is not taken for this one.
#define TAVRIN_QTPRINT_ENTRY tavrin_qtprint_functions_1
extern "C" const QtPrintFunctions* TAVRIN_QTPRINT_ENTRY();
