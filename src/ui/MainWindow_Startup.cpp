// Start-up, and the settings and position files the main window keeps.
#include "MainWindow.h"

#include "AppState.h"
#include "ConfigLocation.h"
#include "PositionFile.h"
#include "PrinterFile.h"
#include "ProgramStartup.h"
#include "Prompter.h"
#include "SettingsFile.h"
#include "StaleTemporaries.h"

namespace {

SettingsValues settingsOf(AppState& s) {
    return {s.Offset.Px, s.Offset.Py, s.SheetType, s.Document.ItemDefaults};
}

}  // namespace

void MainWindow::writeSettings(unsigned changed) {
    if (changed == 0) return;
    UpdateSettings(m_state.ConfigDirectory + QString::fromLatin1(kSettingsFileName),
                   settingsOf(m_state), changed, m_prompter, m_state.SettingsWriteFailureReported);
}

void MainWindow::writePositions() {
    const QString path = m_state.ConfigDirectory + QString::fromLatin1(kPositionFileName);
    if (WritePositions(path, m_positions) || m_positionsFailureReported) return;
    m_positionsFailureReported = true;
    m_prompter.notify(PositionFileNotWrittenMessage(path));
}

void MainWindow::StartUp(QWidget& palette) {
    // What a killed run of the program left half-written beside the settings.
    RemoveStaleTemporaries(m_state.ConfigDirectory, ConfigFileNames(),
                           QDateTime::currentDateTime());
    m_positions.attach(PlacedWindow::palet, &palette);
    // Both file dialogs exist from the start, so that the position file places real windows.
    cardFileDialog();
    filePicker();

    // A missing or invalid settings file asks for the defaults before the window shows. The
    // positions follow the settings: the dialogs they place take their values from them.
    StartupSteps steps;
    steps.AppDirectory = m_state.AppDirectory;
    steps.ConfigDirectory = m_state.ConfigDirectory;
    steps.files = StartupSteps::Files::Mend;
    steps.runDefaultsCommand = [this] { EditDef(); };
    steps.afterSettings = [this] {
        const QString positionsName = QString::fromLatin1(kPositionFileName);
        ReadPositions(
            ConfigFileToRead(m_state.ConfigDirectory, m_state.AppDirectory, positionsName),
            m_positions, m_state.WorkItem, m_state.Document.ItemDefaults.FontName, m_prompter);
        m_state.Printer = ReadPrinterFile(ConfigFileToRead(
            m_state.ConfigDirectory, m_state.AppDirectory, QString::fromLatin1(kPrinterFileName)));
        m_previewSurface.clear();
        m_statusSurface.clear();
        m_statusText.clear();
    };
    StartProgram({m_state.Document, *m_state.Layout, m_state.SheetType, m_state.Sheet,
                  m_state.UserSheets, m_state.Offset, m_state.SettingsWriteFailureReported},
                 steps, m_previewSurface, m_prompter);
    m_model.reset();
    RedrawPreview();
    palette.show();
    ShowStatus();
}
