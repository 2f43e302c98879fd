// Saves a picture of every window of the program, as a user sees it, into a folder:
//   grab-windows OUTDIR
// For looking at the forms after a change; runs on the offscreen platform.
#include "document/SampleCard.h"
#include "document/TextFit.h"
#include "drawing/QtSurface.h"
#include "files/CardFileFormat.h"
#include "files/UserSheetFile.h"
#include "output/SheetLayout.h"
#include "system/AppPaths.h"
#include "system/DocumentOpener.h"
#include "ui/AppState.h"
#include "ui/editor/ItemEditor.h"
#include "ui/editor/OneBytePicker.h"
#include "ui/editor/SpacingDialog.h"
#include "ui/filedialogs/CardFileDialog.h"
#include "ui/filedialogs/FilePicker.h"
#include "ui/mainwindow/CommandPalette.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/printing/PrinterPositionDialog.h"
#include "ui/printing/SheetSelectDialog.h"
#include "ui/printing/UserSheetDialog.h"
#include "ui/widgets/FontDialog.h"
#include "ui/widgets/QtCommonDialogs.h"
#include "ui/widgets/QtPrompter.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

// `prepare` runs once the window shows, before the picture is taken.
void save(QWidget& w, const QString& dir, const char* name,
          const std::function<void()>& prepare = {}) {
    // Events are processed after show() and again after prepare(), so that layout and repaints are
    // done before grab(). The widget is hidden at the end, not destroyed, so the same one can be
    // saved again in another state, as main() does with the user sheet dialog. A picture that
    // cannot be written is reported and the run goes on.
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

// Messages of a scene that runs a command: written to standard output instead of waiting for
// a click, each answered with its preselected button.
class PrintingPrompter : public Prompter {
public:
    void notify(const QString& text, const QString& title) override {
        // A message may hold carriage returns as line breaks; " / " keeps it on one output line,
        // so "a\rb" prints as "a / b". The copy is needed because replace() changes the string it
        // is called on.
        std::printf("[%s] %s\n", qPrintable(titleOrDefault(title)),
                    qPrintable(QString(text).replace(QChar(13), QStringLiteral(" / "))));
    }
    Answer ask(const QString& text, const QString& title, Answer preselected) override {
        notify(text, title);
        return preselected;
    }
};

// Picks the entry with a simulated mouse click, so the dialog reacts as it does to a user. The
// click goes to the viewport because visualItemRect() is in its coordinates; a name that is not
// listed is passed over.
void clickFileEntry(QWidget& dialog, const QString& name) {
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("File1"));
    const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
    if (found.isEmpty()) return;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(found.front()).center());
}

void printItems(const char* when, const CardDocument& doc) {
    std::printf("%s:\n", when);
    for (int s = 1; s <= doc.ItemCount; ++s) {
        const CardItem& item = doc.ItemTable[static_cast<std::size_t>(s)];
        std::printf("  %d: kind %g  X %g  Y %g  \"%s\"\n", s, item.Kind.value(), item.X.value(),
                    item.Y.value(), qPrintable(item.Text));
    }
}

// The main window after the file command read a card made for a 92 x 55 mm card while the
// current sheet's card is 90 x 53 mm: the fit correction has pulled its lines back.
void saveFittedCard(const QString& dir) {
    CardDocument made;
    made.ResetAllItems();
    const struct {
        double x, y, size;
        const char* text;
    } lines[] = {
        {58, 8, 20, "山田　花子"},
        {6, 24, 10, "株式会社タヴリン　営業部　第一営業課　課長代理　兼　広報担当"},
        {62, 33, 10, "〒100-0001"},
        {30, 50, 10, "電話 (050)-000-0000"},
    };
    for (const auto& l : lines) {
        made.AppendItem();
        // AppendItem() has moved ItemCount on to the new item, so this is the slot just added.
        CardItem& item = made.ItemTable[static_cast<std::size_t>(made.ItemCount)];
        item.X = Cell::real(l.x);
        item.Y = Cell::real(l.y);
        item.FontSize = Cell::integer(static_cast<std::int16_t>(l.size));
        item.Text = QString::fromUtf8(l.text);
    }
    QTemporaryDir cards;
    QFile file(cards.filePath(QStringLiteral("名刺.tvr")));
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(CardFileBytes(made));
    file.close();
    printItems("as stored", made);

    const QString before = QDir::currentPath();
    // The card file dialog starts in the current folder, so this has to come before the command;
    // the old folder is put back before the temporary one is removed.
    QDir::setCurrent(cards.path());
    AppState state;
    state.AppDirectory = AppDir();
    state.ConfigDirectory = QDir::tempPath() + QStringLiteral("/");
    state.Document.ResetAllItems();
    // The type and its layout are separate fields and have to be set together; type 2 has the 90 x
    // 53 mm card.
    state.SheetType = 2;
    state.Sheet = SheetLayoutOf(2);
    PrintingPrompter prompter;
    QtCommonDialogs dialogs;
    DesktopOpener opener;
    MainWindow window(state, prompter, dialogs, opener);
    window.show();
    QApplication::processEvents();

    // The command below blocks in the dialog's modal loop, so the clicks have to come from a timer
    // started beforehand. It looks every 20 ms until a visible window named "file" turns up.
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() != QLatin1String("file") || !w->isVisible()) continue;
            // Stopped before the clicks, since a click can run further events and a second timeout
            // would then click again.
            answer.stop();
            clickFileEntry(*w, QStringLiteral("名刺.tvr"));
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("Command1")),
                              Qt::LeftButton);
        }
    });
    answer.start();
    window.command(QStringLiteral("File_RW"))->trigger();
    printItems("read back on a 90 x 53 mm card", state.Document);
    save(window, dir, "tavrin-fitted");
    QDir::setCurrent(before);
}

}  // namespace

// Puts together one state and one main window, then walks through the scenes in order. They share
// that state, so a scene that changes the document or the sheet for its picture puts it back
// before the next.
int main(int argc, char** argv) {
    // Set before QApplication is constructed, which is when Qt chooses its platform; a value from
    // the environment is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Counted after QApplication is made, because it takes Qt's own options out of argc and argv.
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
    // The sample card is built before the main window exists, so it gets a surface of its own
    // instead of the window's preview.
    QtSurface measure;
    BuildSampleCard(state.Document, *state.Layout, state.AppDirectory, measure, prompter);
    state.Document.EditPointer = 1;

    MainWindow window(state, prompter, dialogs, opener);
    window.RedrawPreview();
    window.ShowStatus();
    save(window, dir, "tavrin");
    {
        // The edit menu once a line has been deleted: undo names the step.
        const CardDocument kept = state.Document;
        window.model().reset();
        state.Document.EditPointer = 2;
        window.command(QStringLiteral("EditDel"))->trigger();
        auto* edit = window.findChild<QMenu*>(QStringLiteral("mnuEdit"));
        // popup() returns at once, where exec() would wait for a choice, so the open menu can be
        // grabbed.
        edit->popup(window.mapToGlobal(QPoint(100, 30)));
        QApplication::processEvents();
        const QString path = dir + QStringLiteral("/mnuEdit.png");
        if (!edit->grab().save(path)) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        edit->hide();
        // Brings the deleted line back, because the later pictures show the same card.
        window.command(QStringLiteral("EditUndo"))->trigger();
        window.model().reset();
        if (!(state.Document.ItemCount == kept.ItemCount)) std::fprintf(stderr, "undo failed\n");
    }
    {
        // The print preview of sheet type 4 with the sample card, as the command opens it.
        const int type = state.SheetType;
        state.SheetType = 4;
        state.Sheet = SheetLayoutOf(4);
        // Scheduled before the command, which does not return while the preview is open: the timer
        // fires inside its loop, takes the picture and closes the window, and that lets trigger()
        // return.
        QTimer::singleShot(1500, [&dir] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() != QLatin1String("SheetPreview") || !w->isVisible()) continue;
                const QString path = dir + QStringLiteral("/SheetPreview.png");
                if (!w->grab().save(path))
                    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                w->close();
            }
        });
        window.command(QStringLiteral("prtPreview"))->trigger();
        // Back to the earlier sheet, type and layout together, for the sheet and position dialogs
        // below.
        state.SheetType = type;
        state.Sheet = SheetLayoutOf(type);
    }
    CommandPalette palette(window);
    save(palette, dir, "palet");

    SheetSelectDialog sheets(state.SheetType, state.UserSheets, {}, prompter);
    save(sheets, dir, "SeetSelect");
    {
        // The user's own sheets: a card paper of 86 x 54 mm cards with yellow cut marks, then
        // the same with a left margin that puts the right cards off the paper.
        UserSheetBook book;
        UserSheet own;
        own.Name = QStringLiteral("カード用紙 86×54");
        own.CardWidth = 86;
        own.CardHeight = 54;
        own.MarginLeft = 15;
        own.MarginTop = 13;
        // Pitch runs from one card's edge to the same edge of the next: 94 - 86 leaves 8 mm
        // between columns, 54 - 54 nothing between rows. A second column ends at 15 + 94 + 86 =
        // 195 mm.
        own.PitchX = 94;
        own.PitchY = 54;
        own.PrintedMarks = UserSheet::Marks::CutMarksYellow;
        book.Sheets.push_back(own);
        book.Sheets.push_back(UserSheet{QStringLiteral("A4 10面 91×55")});
        book.Current = own.Name;
        UserSheetDialog userSheet(book, {});
        save(userSheet, dir, "UserSheet");
        // With a margin of 40 a second column would end at 40 + 94 + 86 = 220 mm, beyond the 210
        // mm width of A4.
        save(userSheet, dir, "UserSheetProblem", [&userSheet] {
            if (auto* margin = userSheet.findChild<QSpinBox*>(QStringLiteral("MarginLeft")))
                margin->setValue(40);
        });
    }
    PrinterPositionDialog position(state.Offset, state.Sheet, {});
    save(position, dir, "PrinterPos");
    {
        // The item editor on the card's first line, placed at a fractional point by a click.
        CardItem& first = state.Document.ItemTable[1];
        const CardItem kept = first;
        first.X = Cell::single(41.80416f);
        first.Y = Cell::single(25.92917f);
        state.Document.EditPointer = 1;
        ItemEditor editor(state, prompter, dialogs, window.positions());
        save(editor, dir, "editmoji");
        // `first` refers into the shared document, so the copy goes back for the scenes that
        // follow, and DialogBusy is cleared with it.
        first = kept;
        state.DialogBusy = 0;
    }

    // The card file dialog in the home folder, then in a folder of cards and pictures with
    // Japanese names with one of them picked; the file picker beside them.
    const QString startDir = QDir::currentPath();
    QDir::setCurrent(QDir::homePath());
    {
        CardFileDialog file(state.Document, state.FileDialogs, prompter);
        save(file, dir, "file");
    }
    QTemporaryDir japanese;
    // Only the names matter to the list: each temporary QFile creates an empty file and closes it
    // at the end of the statement.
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
    // Leaves the temporary folder before it is deleted at the end of main().
    QDir::setCurrent(startDir);

    saveFittedCard(dir);
    state.WorkItem = state.Document.ItemDefaults;
    state.WorkItem.Text = QStringLiteral("文字間隔ABC");
    state.WorkItem.Spacing = Cell::real(1);
    SpacingDialog spacing(state.WorkItem, state.KeepWorkItem);
    save(spacing, dir, "MojKan");
    // Starts again from the defaults, so the spacing sample's text and value do not carry over
    // into the next dialog.
    state.WorkItem = state.Document.ItemDefaults;
    // Declared before the picker, so it outlives the dialog that is given it.
    QLineEdit text1;
    OneBytePicker oneByte(state.WorkItem, state.KeepWorkItem, text1);
    save(oneByte, dir, "AscIn", [&oneByte] {
        oneByte.findChild<QScrollBar*>(QStringLiteral("HScroll1"))->setValue(0xB1);  // half-width ｱ
    });
    FontDialog font;
    font.setChoice({QStringLiteral("ＭＳ 明朝"), 12, true, false, true, false, 0x0000C0});
    save(font, dir, "font");
    return 0;
}
