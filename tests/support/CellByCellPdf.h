#pragma once

#include "ports/Printer.h"
#include "printing/QtPrinter.h"

#include <QString>

// A PDF file drawn cell by cell on Qt's PDF writer, every cell in place: how every PDF was made
// before pages were composed, the page a composed one must look like.
class CellByCellPdf : public Printer {
public:
    explicit CellByCellPdf(const QString& pdf) : m_printer(QtPrinter::Destination::PdfFile, pdf) {}
    void setPaperSize(int widthMm, int heightMm) override {
        m_printer.setPaperSize(widthMm, heightMm);
    }
    bool beginDocument() override { return m_printer.beginDocument(); }
    DrawingSurface& page() override { return m_printer.page(); }
    bool newPage() override { return m_printer.newPage(); }
    bool endDocument() override { return m_printer.endDocument(); }
    QString errorText() const override { return m_printer.errorText(); }

private:
    QtPrinter m_printer;
};
