// Printing, the printer and the sheet: card sheet, template, printer setup, printer position,
// sheet selection.
#include "ui/mainwindow/MainWindow.h"

#include "document/MergeFields.h"
#include "files/PrinterFile.h"
#include "files/SettingsFile.h"
#include "files/UserSheetFile.h"
#include "output/SheetPrinting.h"
#include "output/TwoSidedPrinting.h"
#include "output/UserSheetLayout.h"
#include "ports/CommonDialogs.h"
#include "ports/Prompter.h"
#include "printing/CupsPrinter.h"
#include "printing/DevicePrinter.h"
#include "printing/QtPrinter.h"
#include "ui/AppState.h"
#include "ui/printing/PrinterPositionDialog.h"
#include "ui/printing/SheetPreviewDialog.h"
#include "ui/printing/SheetSelectDialog.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>

#include <memory>

std::optional<MainWindow::PrintTarget> MainWindow::printTarget() const {
    const PrinterChoice& chosen = m_state.Printer;
    if (chosen.ToFile && !chosen.FileName.isEmpty())
        return PrintTarget{QtPrinter::Destination::PdfFile, chosen.FileName};
    if (m_printers->hasPrinter(chosen.PrinterName))
        return PrintTarget{QtPrinter::Destination::NamedPrinter, chosen.PrinterName};
    // Also when the chosen printer has gone.
    if (const QString standard = m_printers->defaultPrinterName(); !standard.isEmpty())
        return PrintTarget{QtPrinter::Destination::DefaultPrinter, standard};
    return std::nullopt;
}

std::unique_ptr<Printer> MainWindow::makePrinter() {
    if (m_printerFactory) return m_printerFactory();
    if (const std::optional<PrintTarget> target = printTarget()) {
        if (target->destination == QtPrinter::Destination::PdfFile) {
            auto printer = std::make_unique<QtPrinter>(target->destination, target->name);
            printer->setGrayscale(m_state.Printer.Grayscale);
            return printer;
        }
        // A printer gets the print as one PDF document through CUPS, the document a PDF file
        // of the same print holds; the default printer by the name the preview shows.
        auto printer = std::make_unique<CupsPrinter>(target->name);
        printer->setGrayscale(m_state.Printer.Grayscale);
        return printer;
    }

    // No printer at all: the page can still go to a PDF file.
    const auto answer = m_prompter.ask(
        QStringLiteral("使用できるプリンターがありません。\rPDFファイルに印刷しますか？"),
        QStringLiteral("印刷"), Prompter::Answer::Yes);
    if (answer != Prompter::Answer::Yes) return nullptr;
    const std::optional<QString> path =
        m_dialogs.showSave({QStringLiteral("PDFファイルに印刷"), QStringLiteral("tavrin.pdf"),
                            QStringLiteral("PDF (*.pdf)|*.pdf"), QStringLiteral("pdf")});
    if (!path) return nullptr;
    return std::make_unique<QtPrinter>(QtPrinter::Destination::PdfFile, *path);
}

QString MainWindow::printerCaption() const {
    const std::optional<PrintTarget> target = printTarget();
    if (!target) return QStringLiteral("なし（印刷するときにPDFファイルを選びます）");
    if (target->destination == QtPrinter::Destination::PdfFile)
        return QStringLiteral("PDFファイル（%1）").arg(QFileInfo(target->name).fileName());
    return target->name;
}

QString MainWindow::sheetCaption() const {
    if (!m_state.UserSheets.Current.isEmpty()) return m_state.UserSheets.Current;
    return SheetSelectDialog::SheetName(m_state.SheetType);
}

// A serial number counts the cards of a merge: printed without a table, every cell would show
// the same card, so the card is refused with the way to number it.
bool MainWindow::refuseSerialNumberWithoutTable() {
    const std::optional<QString> serial = SerialNumberWithoutTableMessage(m_state.Document);
    if (serial) m_prompter.notify(*serial, QStringLiteral("印刷"));
    return serial.has_value();
}

void MainWindow::prtTavrin() {
    if (refuseSerialNumberWithoutTable()) return;
    std::unique_ptr<Printer> printer = makePrinter();
    if (!printer) return;
    // The front as the front and the back behind it, whichever side the window shows.
    PrintTwoSidedCardSheet(PrintableSidesOf(m_state.Document, m_previewSurface),
                           KeptDuplexPrint(m_state.UserSheets.Duplex), m_state.Sheet,
                           m_state.Offset, *printer, m_prompter, pictureFinder(),
                           [] { QCoreApplication::processEvents(); });
}

void MainWindow::prtPreview() {
    if (refuseSerialNumberWithoutTable()) return;
    // A card with a back shows its front page and then its back page.
    auto sides =
        std::make_shared<PrintableSides>(PrintableSidesOf(m_state.Document, m_previewSurface));
    openSheetPreview(
        sides->hasBack ? 2 : 1,
        [this, sides](Printer& page, int number) {
            DuplexPrint duplex = KeptDuplexPrint(m_state.UserSheets.Duplex);
            duplex.sides = number == 0 ? PrintedSides::Front : PrintedSides::Back;
            // On the screen: a picture the run has reported is not reported again at each
            // repaint of the preview.
            PrintTwoSidedCardSheet(*sides, duplex, m_state.Sheet, m_state.Offset, page, m_prompter,
                                   pictureFinder(), {}, &m_state.ReportedPictures);
        },
        [this] { prtTavrin(); });
}

void MainWindow::openSheetPreview(int pages, std::function<void(Printer&, int page)> paint,
                                  std::function<void()> print) {
    // The paper and printable area of the printer the print command would use; without any
    // printer, the whole A4 page as a PDF file has it.
    const PrinterChoice& chosen = m_state.Printer;
    QPrinterInfo info;
    if (const std::optional<PrintTarget> target = printTarget();
        target && target->destination != QtPrinter::Destination::PdfFile)
        info = QPrinterInfo::printerInfo(target->name);
    QPrinter device(info, QPrinter::HighResolution);
    device.setFullPage(info.isNull());
    if (chosen.Grayscale) device.setColorMode(QPrinter::GrayScale);
    device.setPageOrientation(QPageLayout::Portrait);
    const SheetLayout& sheet = m_state.Sheet;
    device.setPageSize(sheet.PageWidth == 210 && sheet.PageHeight == 297
                           ? QPageSize(QPageSize::A4)
                           : QPageSize(QSizeF(sheet.PageWidth, sheet.PageHeight),
                                       QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch));
    if (!chosen.Grayscale) device.setColorMode(QPrinter::Color);

    SheetPreviewDialog dialog(
        device, pages,
        [paint](QPrinter& printer, int page) {
            DevicePrinter onDevice(printer, SheetPreviewDialog::kPageDpi);
            paint(onDevice, page);
        },
        std::move(print), sheetCaption(), printerCaption(), this);
    dialog.exec();
}

void MainWindow::prtKata() {
    std::unique_ptr<Printer> printer = makePrinter();
    if (!printer) return;
    PrintTemplateSheet(m_state.Sheet, m_state.Offset, *printer, m_prompter);
}

void MainWindow::prtSet() {
    if (!m_dialogs.showPrinterSetup(m_state.Printer)) return;
    const QString path = m_state.ConfigDirectory + QString::fromLatin1(kPrinterFileName);
    if (!WritePrinterFile(path, m_state.Printer))
        m_prompter.notify(PrinterFileNotWrittenMessage(path));
}

void MainWindow::prtPos() {
    const PrinterOffset before = m_state.Offset;
    PrinterPositionDialog dialog(
        m_state.Offset, m_state.Sheet,
        [this] {
            if (std::unique_ptr<Printer> printer = makePrinter())
                PrintCalibrationSheet(*printer, m_prompter, m_state.Offset);
        },
        this);
    m_positions.attach(PlacedWindow::PrinterPos, &dialog);
    dialog.exec();
    m_positions.detach(PlacedWindow::PrinterPos);
    // Only what the user changed: another copy of the program may have calibrated meanwhile.
    if (m_state.Offset.Px != before.Px || m_state.Offset.Py != before.Py)
        writeSettings(static_cast<unsigned>(SettingsKey::Offset));
    if (m_state.Offset.ScaleX != before.ScaleX || m_state.Offset.ScaleY != before.ScaleY)
        writeUserSheets(static_cast<unsigned>(UserSheetKey::Scale));
}

void MainWindow::prtSeet() {
    const UserSheetBook userSheets = m_state.UserSheets;
    const std::int16_t sheetType = m_state.SheetType;
    constexpr auto book = static_cast<unsigned>(UserSheetKey::Book);
    SheetSelectDialog dialog(
        m_state.SheetType, m_state.UserSheets, [this] { writeUserSheets(book); }, m_prompter, this);
    m_positions.attach(PlacedWindow::SeetSelect, &dialog);
    dialog.exec();
    m_positions.detach(PlacedWindow::SeetSelect);
    // Cancelled or not: the layout, the settings file and the preview follow the type.
    ApplySheetLayout(m_state.SheetType, m_state.Sheet, m_prompter);
    ApplyCurrentUserSheet(m_state.UserSheets, m_state.SheetType, m_state.Sheet, m_prompter);
    // The type goes with the current user sheet, which names the type it was chosen on.
    if (m_state.SheetType != sheetType || m_state.UserSheets.Current != userSheets.Current)
        writeSettings(static_cast<unsigned>(SettingsKey::SheetType));
    if (!(m_state.UserSheets == userSheets)) writeUserSheets(book);
    RedrawPreview();
}
