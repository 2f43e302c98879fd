#pragma once

#include "ports/PrinterList.h"

// The printers Qt's print support finds (CUPS on Linux).
class QtPrinterList : public PrinterList {
public:
    QString defaultPrinterName() const override;
    bool hasPrinter(const QString& name) const override;
};
