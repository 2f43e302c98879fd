#pragma once

#include "ports/PrinterList.h"

// The printers a test says the system has: none unless it names them.
class FixedPrinterList : public PrinterList {
public:
    explicit FixedPrinterList(QStringList names = {}, QString defaultName = {})
        : m_names(std::move(names)), m_default(std::move(defaultName)) {}
    QString defaultPrinterName() const override { return m_default; }
    bool hasPrinter(const QString& name) const override {
        return !name.isEmpty() && m_names.contains(name);
    }

private:
    QStringList m_names;
    QString m_default;
};
