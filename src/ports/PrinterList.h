#pragma once

#include <QString>
#include <QStringList>

// The printers the system offers, as the print commands see them. Asked anew every time, so
// that a printer added or removed while the program runs is seen at the next print.
class PrinterList {
public:
    virtual ~PrinterList() = default;
    // The system's default printer; empty when there is none.
    virtual QString defaultPrinterName() const = 0;
    // Whether a printer of that name is there.
    virtual bool hasPrinter(const QString& name) const = 0;
};
