// Saves a picture of every window of the program, as a user sees it, into a folder:
//   grab-windows OUTDIR
// For looking at the forms after a change; runs on the offscreen platform.
#include "AppPaths.h"
#include "AppState.h"
#include "CommandPalette.h"
#include "DocumentOpener.h"
#include "FontDialog.h"
#include "MainWindow.h"
#include "OneBytePicker.h"
#include "PrinterPositionDialog.h"
#include "QtCommonDialogs.h"
#include "QtPrompter.h"
#include "QtSurface.h"
#include "SampleCard.h"
#include "SheetSelectDialog.h"
#include "SpacingDialog.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollBar>

#include <cstdio>
#include <functional>

namespace {

// Shows `w`, lets `prepare` set it up as a user would once it is shown, and saves its picture.
void save(QWidget& w, const QString& dir, const char* name,
          const std::function<void(QWidget&)>& prepare = {}) {
    w.show();
    if (prepare) prepare(w);
    QApplication::processEvents();
    const QString path = dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png");
    if (!w.grab().save(path)) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    w.hide();
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: grab-windows OUTDIR\n", stderr);
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir);

    AppState state;
    state.AppDirectory = AppDir();
    state.ConfigDirectory = QDir::tempPath() + QStringLiteral("/");
    QtPrompter prompter;
    QtCommonDialogs dialogs;
    DesktopOpener opener;
    state.Document.ResetAllItems();
    QtSurface measure;
    BuildSampleCard(state.Document, *state.Layout, state.AppDirectory, measure, prompter);
    state.Document.EditPointer = 1;

    MainWindow window(state, prompter, dialogs, opener);
    window.RedrawPreview();
    window.ShowStatus();
    save(window, dir, "tavrin");
    CommandPalette palette(window);
    save(palette, dir, "palet");

    SheetSelectDialog sheets(state.SheetType, prompter);
    save(sheets, dir, "SeetSelect");
    PrinterPositionDialog position(state.Offset, state.Sheet, {});
    save(position, dir, "PrinterPos");
    state.WorkItem = state.Document.ItemDefaults;
    state.WorkItem.Text = QStringLiteral("文字間隔ABC");
    state.WorkItem.Spacing = Cell::real(1);
    SpacingDialog spacing(state.WorkItem, state.KeepWorkItem);
    save(spacing, dir, "MojKan");
    state.WorkItem = state.Document.ItemDefaults;
    QLineEdit text1;
    OneBytePicker oneByte(state.WorkItem, state.KeepWorkItem, text1);
    save(oneByte, dir, "AscIn", [](QWidget& w) {
        w.findChild<QScrollBar*>(QStringLiteral("HScroll1"))->setValue(0xB1);  // half-width ｱ
    });
    FontDialog font;
    font.setChoice({QStringLiteral("ＭＳ 明朝"), 12, true, false, true, false, 0x0000C0});
    save(font, dir, "font");
    return 0;
}
