// Start-up, and the settings and position files the main window keeps.
#include "MainWindow.h"

#include "AppState.h"
#include "ConfigLocation.h"
#include "PositionFile.h"
#include "PrinterFile.h"
#include "SampleCard.h"
#include "SettingsFile.h"

namespace {

SettingsValues settingsOf(AppState& s) {
    return {s.Offset.Px, s.Offset.Py, s.SheetType, s.Document.ItemDefaults};
}

}  // namespace

void MainWindow::writeSettings() {
    WriteSettings(m_state.ConfigDirectory + QString::fromLatin1(kSettingsFileName),
                  settingsOf(m_state), m_prompter, m_state.SettingsWriteFailureReported);
}

void MainWindow::writePositions() {
    WritePositions(m_state.ConfigDirectory + QString::fromLatin1(kPositionFileName), m_positions);
}

void MainWindow::StartUp(QWidget& palette) {
    m_positions.attach(PlacedWindow::palet, &palette);
    // Both file dialogs exist from the start, so that the position file places real windows.
    cardFileDialog();
    filePicker();

    CardDocument& doc = m_state.Document;
    m_state.SheetType = 1;
    m_state.Offset = PrinterOffset{};
    doc.ItemDefaults = CardDocument::InitialItemDefaults();

    // A missing or invalid settings file asks for the defaults before the window shows.
    // Read from where they were written last, or else from the program's folder; written to
    // the configuration folder.
    const QString settingsName = QString::fromLatin1(kSettingsFileName);
    const QString positionsName = QString::fromLatin1(kPositionFileName);
    ReadSettings(
        ConfigFileToRead(m_state.ConfigDirectory, m_state.AppDirectory, settingsName),
        m_state.ConfigDirectory + settingsName, settingsOf(m_state), m_prompter,
        [this] { EditDef(); }, m_state.SettingsWriteFailureReported);
    ReadPositions(ConfigFileToRead(m_state.ConfigDirectory, m_state.AppDirectory, positionsName),
                  m_positions, m_state.WorkItem, doc.ItemDefaults.FontName, m_prompter);
    m_state.Printer = ReadPrinterFile(ConfigFileToRead(
        m_state.ConfigDirectory, m_state.AppDirectory, QString::fromLatin1(kPrinterFileName)));

    m_previewSurface.clear();
    m_statusSurface.clear();
    m_statusText.clear();
    doc.ResetAllItems();
    BuildSampleCard(doc, *m_state.Layout, m_state.AppDirectory, m_previewSurface, m_prompter);
    ApplySheetLayout(m_state.SheetType, m_state.Sheet, m_prompter);
    readUserSheets();
    applyUserSheet();
    m_model.reset();
    RedrawPreview();
    doc.EditPointer = doc.ItemCount;
    palette.show();
    ShowStatus();
}
