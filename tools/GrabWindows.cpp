// Saves a picture of every window of the program, as a user sees it, into a folder:
//   grab-windows OUTDIR
// For looking at the forms after a change; runs on the offscreen platform.
#include "AppPaths.h"
#include "AppState.h"
#include "CardFileDialog.h"
#include "CommandPalette.h"
#include "DocumentOpener.h"
#include "FilePicker.h"
#include "FontDialog.h"
#include "MainWindow.h"
#include "PrinterPositionDialog.h"
#include "QtCommonDialogs.h"
#include "QtPrompter.h"
#include "QtSurface.h"
#include "SampleCard.h"
#include "SheetSelectDialog.h"
#include "SpacingDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>

namespace {

// `prepare` runs once the window shows, before the picture is taken.
void save(QWidget& w, const QString& dir, const char* name,
          const std::function<void()>& prepare = {}) {
    w.show();
    QApplication::processEvents();
    if (prepare) {
        prepare();
        QApplication::processEvents();
    }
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

    // The card file dialog in the home folder, then in a folder of cards and pictures with
    // Japanese names with one of them picked; the file picker beside them.
    const QString startDir = QDir::currentPath();
    QDir::setCurrent(QDir::homePath());
    {
        CardFileDialog file(state.Document, state.FileDialogs, prompter);
        save(file, dir, "file");
    }
    QTemporaryDir japanese;
    for (const char* name : {"山田花子.tvr", "営業部　名刺.tvr", "ロゴ（カラー）.bmp",
                             "会社案内_2024.tvr", "english card.tvr", "ｶﾀｶﾅ名刺.tvr"})
        QFile(japanese.filePath(QString::fromUtf8(name))).open(QIODevice::WriteOnly);
    for (const char* name : {"旧データ", "写真"})
        QDir(japanese.path()).mkdir(QString::fromUtf8(name));
    QDir::setCurrent(japanese.path());
    {
        CardFileDialog file(state.Document, state.FileDialogs, prompter);
        save(file, dir, "file-japanese", [&file] {
            auto* list = file.findChild<QListWidget*>(QStringLiteral("File1"));
            const QList<QListWidgetItem*> card =
                list->findItems(QStringLiteral("山田花子.tvr"), Qt::MatchExactly);
            if (!card.isEmpty())
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(card.front()).center());
        });
        FilePicker picker(state.FileDialogs, prompter);
        save(picker, dir, "Sel_File");
    }
    QDir::setCurrent(startDir);
    state.WorkItem = state.Document.ItemDefaults;
    state.WorkItem.Text = QStringLiteral("文字間隔ABC");
    state.WorkItem.Spacing = Cell::real(1);
    SpacingDialog spacing(state.WorkItem, state.KeepWorkItem);
    save(spacing, dir, "MojKan");
    FontDialog font;
    font.setChoice({QStringLiteral("ＭＳ 明朝"), 12, true, false, true, false, 0x0000C0});
    save(font, dir, "font");
    return 0;
}
