#pragma once

#include "printing/QtPrinter.h"

// A PDF file drawn page by page on Qt's PDF writer, every cell drawn where it stands: the way
// every PDF was made before the page composer, kept as the peer the composed PDF is measured
// beside in the same run.
class PageByPagePrinter : public Printer {
public:
    explicit PageByPagePrinter(const QString& pdf)
        : m_printer(QtPrinter::Destination::PdfFile, pdf) {}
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
