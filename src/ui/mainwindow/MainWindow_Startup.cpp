// Start-up, and the settings and position files the main window keeps.
#include "ui/mainwindow/MainWindow.h"

#include "files/ConfigLocation.h"
#include "files/PositionFile.h"
#include "files/PrinterFile.h"
#include "files/SettingsFile.h"
#include "files/StaleTemporaries.h"
#include "output/ProgramStartup.h"
#include "ports/Prompter.h"
#include "ui/AppState.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QIcon>
#include <QTimer>

#include <functional>

namespace {

// Runs `work` once, as soon as the event loop is free after the first paint of `window` (or of
// a widget in it), then goes.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget& window, std::function<void()> work)
        : QObject(&window), m_window(window), m_work(std::move(work)) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (m_seen || event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget != &m_window && !m_window.isAncestorOf(widget)) return false;
        m_seen = true;
        QCoreApplication::instance()->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] {
            m_work();
            deleteLater();
        });
        return false;
    }

private:
    QWidget& m_window;
    std::function<void()> m_work;
    bool m_seen = false;
};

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

void MainWindow::StartUp(QWidget& palette, bool paletteAfterFirstPaint) {
    // What a killed run of the program left half-written beside the settings.
    RemoveStaleTemporaries(m_state.ConfigDirectory, ConfigFileNames(),
                           QDateTime::currentDateTime());
    m_positions.attach(PlacedWindow::palet, &palette);
    // The window's icon and both file dialogs are made once the window has been painted (the
    // dialogs when first used, if sooner), off the way to the first paint: the dialogs take
    // their places from the position file when they are made.
    new AfterFirstPaint(*this, [this, &palette, paletteAfterFirstPaint] {
        if (paletteAfterFirstPaint) {
            // Beside the window, as if shown before it: the window keeps the focus.
            palette.setAttribute(Qt::WA_ShowWithoutActivating);
            palette.show();
            palette.setAttribute(Qt::WA_ShowWithoutActivating, false);
        }
        const QString icon = m_state.AppDirectory + QStringLiteral("icons/tavrin.svg");
        if (QFile::exists(icon)) setWindowIcon(QIcon(icon));
        cardFileDialog();
        filePicker();
    });

    // A missing or invalid settings file asks for the defaults before the window shows. The
    // positions follow the settings: the dialogs they place take their values from them.
    StartupSteps steps;
    steps.AppDirectory = m_state.AppDirectory;
    steps.ConfigDirectory = m_state.ConfigDirectory;
    steps.files = StartupSteps::Files::Mend;
    steps.runDefaultsCommand = [this] { command(QStringLiteral("EditDef"))->trigger(); };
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
    if (!paletteAfterFirstPaint) palette.show();
    ShowStatus();
}
