// The plugin tavrin-qtprint: the system printers through Qt's print support.
#include "printing/QtSystemPrinter.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

class QtPrintSupportPrinter final : public QtSystemPrinter {
public:
    explicit QtPrintSupportPrinter(const QPrinterInfo& info)
        : m_name(info.printerName()), m_printer(info, QPrinter::HighResolution) {}

    QString printerName() const override { return m_name; }
    QPagedPaintDevice& device() override { return m_printer; }
    int resolution() const override { return m_printer.resolution(); }
    QRectF printableArea() const override {
        return m_printer.pageLayout().paintRect(QPageLayout::Millimeter);
    }
    bool newPage() override { return m_printer.newPage(); }
    bool failed() const override { return m_printer.printerState() == QPrinter::Error; }

    QPrinter& printer() { return m_printer; }

private:
    QString m_name;
    QPrinter m_printer;
};

QtSystemPrinter* openPrinter(const QtSystemPrinterSetup& setup) {
    const QPrinterInfo info = setup.defaultPrinter ? QPrinterInfo::defaultPrinter()
                                                   : QPrinterInfo::printerInfo(setup.queue);
    // With no default printer set, or a queue Qt does not know, the info is null; leaving here
    // means no QPrinter is built for it.
    if (info.isNull()) return nullptr;
    auto* opened = new QtPrintSupportPrinter(info);
    QPrinter& printer = opened->printer();
    // The painter's origin is then the corner of the printable area, the same corner
    // printableArea() reports, and not the corner of the paper.
    printer.setFullPage(false);
    if (setup.documentName) printer.setDocName(*setup.documentName);
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageSize(setup.pageSize);
    // Three cases: unset keeps the printer's own mode, true asks for grey, and false asks for
    // colour even where the printer's own setting is grey.
    if (setup.grayscale)
        printer.setColorMode(*setup.grayscale ? QPrinter::GrayScale : QPrinter::Color);
    return opened;
}

// Static, so the pointer the entry point returns stays good for as long as the plugin is loaded.
const QtPrintFunctions kFunctions{&openPrinter};

}  // namespace

// Exported by its C name even when the plugin is built with hidden symbols; the program looks it
// up with dlsym.
extern "C" __attribute__((visibility("default"))) const QtPrintFunctions* TAVRIN_QTPRINT_ENTRY() {
    return &kFunctions;
}
