/*
 * Asks QPrinterInfo afresh at each call; the default name is empty when there is none.
 */
#include "printing/QtPrinterList.h"

#include <QPrinterInfo>

QString QtPrinterList::defaultPrinterName() const {
    return QPrinterInfo::defaultPrinter().printerName();
}

bool QtPrinterList::hasPrinter(const QString& name) const {
    return !name.isEmpty() && !QPrinterInfo::printerInfo(name).isNull();
}
