// The duplex calibration: the back offset and the edge, kept in the user sheet file.
#include "ui/mainwindow/MainWindow.h"

#include "files/UserSheetFile.h"
#include "output/TwoSidedPrinting.h"
#include "ports/Printer.h"
#include "ui/AppState.h"
#include "ui/printing/DuplexOffsetDialog.h"

void MainWindow::prtDuplexCalibration() {
    const KeptDuplex before = m_state.UserSheets.Duplex;
    DuplexOffsetDialog dialog(
        m_state.UserSheets.Duplex,
        [this](DuplexEdge edge) {
            // At the printer's scale about its origin, without the offsets it is to measure.
            if (std::unique_ptr<Printer> printer = makePrinter())
                PrintDuplexCalibrationSheet(
                    edge, PrinterOffset{0, 0, m_state.Offset.ScaleX, m_state.Offset.ScaleY},
                    *printer, m_prompter);
        },
        this);
    dialog.exec();
    // Only what the user changed: another copy of the program may have calibrated meanwhile.
    if (!(m_state.UserSheets.Duplex == before))
        writeUserSheets(static_cast<unsigned>(UserSheetKey::Duplex));
}
