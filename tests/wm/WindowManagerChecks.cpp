// What only a window manager shows: real activations, frames around the windows.
#include "document/SampleCard.h"
#include "support/ModalDialogs.h"
#include "support/RecordingOpener.h"
#include "support/ScriptedCommonDialogs.h"
#include "support/TestCards.h"
#include "ui/AppState.h"
#include "ui/editor/ItemEditor.h"
#include "ui/editor/SpacingDialog.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/printing/PrinterPositionDialog.h"
#include "ui/printing/SheetSelectDialog.h"
#include "ui/widgets/PictureBox.h"
#include "ui/widgets/QtCommonDialogs.h"
#include "ui/widgets/QtPrompter.h"
#include "ui/widgets/QtTranslations.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QWindow>

#include <gtest/gtest.h>

#include <iostream>

namespace {

// Where the checks leave their pictures: $WM_CHECKS_OUT, else the current folder.
QString outputFile(const char* name) {
    const QString dir = qEnvironmentVariable("WM_CHECKS_OUT", QStringLiteral("."));
    return dir + QLatin1Char('/') + QLatin1String(name);
}

// Gives each test a shown main window over a fresh document and an empty config folder. The
// prompter is the real one, so questions open real boxes that a test must answer through
// WhenShown.
class UnderAWindowManager : public ::testing::Test {
protected:
    UnderAWindowManager() {
        // Set before the window is built, so that it starts from this empty folder; DialogPlaces
        // later reads Tavrin.Pos from the same place.
        state.ConfigDirectory = dir.path() + "/";
        state.Document.ResetAllItems();
        window = std::make_unique<MainWindow>(state, prompter, dialogs, opener);
        window->setEndProgram([] {});
        window->show();
        window->activateWindow();
        // ASSERT cannot be used in a constructor, so a window that does not become active is
        // recorded as a failure and the test body still runs.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // The order matters: members are destroyed in reverse, so the window goes before the state,
    // prompter, dialogs and opener it was given, and the folder is removed last.
    QTemporaryDir dir;
    AppState state;
    QtPrompter prompter;
    ScriptedCommonDialogs dialogs;
    RecordingOpener opener;
    std::unique_ptr<MainWindow> window;
};

TEST_F(UnderAWindowManager, TheQuitQuestionAsksInJapanese) {
    QTranslator* japanese = InstallQtJapanese(*qApp);
    ASSERT_NE(japanese, nullptr) << "Qt's Japanese translations (qt6-translations-l10n)";
    QString yes, no;
    {
        const ModalAnswer answer = WhenShown<QMessageBox>("", [&](QMessageBox& box) {
            QTest::qWait(300);  // drawn by now
            yes = box.button(QMessageBox::Yes)->text();
            no = box.button(QMessageBox::No)->text();
            box.grab().save(outputFile("quit-question.png"));
            box.button(QMessageBox::No)->click();
        });
        // The two strings are read right after this block, which relies on trigger() not returning
        // until the box has been answered.
        window->command(QStringLiteral("FileEnd"))->trigger();
    }
    std::cout << "quit question buttons: " << yes.toStdString() << " / " << no.toStdString()
              << " (picture: " << outputFile("quit-question.png").toStdString() << ")\n";
    // A failed ASSERT here would leave the test before the translator is removed, and later tests
    // in this process would then run with it installed.
    EXPECT_TRUE(yes.startsWith(QStringLiteral("はい")));
    EXPECT_TRUE(no.startsWith(QStringLiteral("いいえ")));
    QCoreApplication::removeTranslator(japanese);
    delete japanese;
}

TEST_F(UnderAWindowManager, ThePrinterSetupIsASetup) {
    QTranslator* japanese = InstallQtJapanese(*qApp);
    QtCommonDialogs common;
    PrinterChoice choice;
    QStringList entries;
    {
        const ModalAnswer answer = WhenShown<QDialog>("PrinterSetup", [&](QDialog& d) {
            QTest::qWait(300);
            auto* printers = d.findChild<QComboBox*>(QStringLiteral("Printer"));
            for (int i = 0; i < printers->count(); ++i) entries << printers->itemText(i);
            d.grab().save(outputFile("printer-setup.png"));
            d.reject();
        });
        // The handler rejects the dialog, so the call must return false and, as checked below,
        // leave the choice at its defaults.
        EXPECT_FALSE(common.showPrinterSetup(choice));
    }
    std::cout << "printer setup offers: " << entries.join(QStringLiteral(", ")).toStdString()
              << " (picture: " << outputFile("printer-setup.png").toStdString() << ")\n";
    // The file entry follows the printers, so the last entry is the one to check however many
    // printers the machine has, none included.
    EXPECT_EQ(entries.last(), QStringLiteral("PDFファイルに出力"));
    EXPECT_EQ(choice, PrinterChoice{});
    QCoreApplication::removeTranslator(japanese);
    delete japanese;
}

// Run with QT_SCALE_FACTOR=2: the preview and the status area at the screen's pixels.
TEST_F(UnderAWindowManager, ThePreviewIsDrawnAtTheScreensDensity) {
    const double ratio = window->devicePixelRatioF();
    if (ratio <= 1) GTEST_SKIP() << "the screen has one pixel to a logical pixel";
    state.AppDirectory = QCoreApplication::applicationDirPath() + "/";
    // BuildSampleCard takes a surface it may change, while the window hands out its preview as
    // const; the cast gives it the same surface that is checked below.
    BuildSampleCard(state.Document, *state.Layout, state.AppDirectory,
                    const_cast<ImageSurface&>(window->previewSurface()), prompter);
    state.Document.EditPointer = 1;
    window->ShowStatus();
    window->RedrawPreview();
    QTest::qWait(300);
    const ImageSurface& preview = window->previewSurface();
    EXPECT_EQ(preview.devicePixelRatio(), ratio);
    // qRound matters at fractional ratios: a logical width of 301 at ratio 1.5 gives 451.5, so 452
    // pixels.
    EXPECT_EQ(preview.image().width(), qRound(preview.logicalSize().width() * ratio));
    const QPixmap shot = window->grab();
    shot.save(outputFile("preview-scale2.png"));
    std::cout << "preview at ratio " << ratio << ": " << preview.logicalSize().width() << "x"
              << preview.logicalSize().height() << " logical, " << preview.image().width() << "x"
              << preview.image().height()
              << " pixels (picture: " << outputFile("preview-scale2.png").toStdString() << ")\n";
}

// Opens a dialog ten times through `command` and closes it with its cancel button: it opens
// where it was each time, and the position file reads as before.
struct Reopened {
    // Serves twice: WhenShown finds the dialog by it, and it becomes the last part of the test's
    // name, so it may hold only letters, digits and underscores.
    const char* name;
    PlacedWindow place;
    const char* command;
};

class DialogPlaces : public UnderAWindowManager, public ::testing::WithParamInterface<Reopened> {};

TEST_P(DialogPlaces, ADialogOpensWhereItWasAndThePositionFileStaysAsItWas) {
    const Reopened& r = GetParam();
    const QString positionFile = dir.filePath("Tavrin.Pos");
    // Writes the positions out before reading, so the bytes reflect what the window holds now; a
    // file that cannot be opened reads as empty.
    auto stored = [&] {
        window->writePositions();
        QFile f(positionFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = stored();
    const TwipsPoint first = window->positions().windowPosition(r.place);
    std::vector<QPoint> frames;
    for (int i = 0; i < 10; ++i) {
        const ModalAnswer answer = WhenShown<QDialog>(r.name, [&](QDialog& d) {
            QTest::qWait(250);  // framed and placed by the window manager
            // Asked of the window system: the widget's own copy of its frame can be older.
            frames.push_back(d.windowHandle()->framePosition());
            d.reject();
        });
        window->command(QString::fromLatin1(r.command))->trigger();
        QTest::qWait(100);
    }
    const TwipsPoint last = window->positions().windowPosition(r.place);
    std::cout << r.name << ": first frame at " << frames.front().x() << "," << frames.front().y()
              << ", tenth at " << frames.back().x() << "," << frames.back().y() << "; stored "
              << first.Left << "," << first.Top << " twips, then " << last.Left << "," << last.Top
              << "\n";
    // Every frame is held against the first, so a small shift adds up: one pixel lost per opening
    // would put the tenth frame nine pixels away.
    for (const QPoint& p : frames) EXPECT_EQ(p, frames.front()) << r.name;
    EXPECT_EQ(last, first) << r.name;
    EXPECT_EQ(stored(), before) << r.name;
}

TEST_F(UnderAWindowManager, TheMainWindowAndTheSpacingDialogStandWhereTheyWere) {
    QTest::qWait(300);
    // At 96 dpi a pixel is 1440 / 96 = 15 twips: 864 / 15 = 57.6 rounds to 58 and 1644 / 15 =
    // 109.6 to 110.
    EXPECT_EQ(window->windowHandle()->framePosition(), QPoint(58, 110));  // 864, 1644 twips

    // The spacing dialog, ten times from one showing of the item editor.
    AddTestItem(state.Document, 16, 10, 10, QStringLiteral("名刺"));
    state.Document.EditPointer = state.Document.ItemCount;
    const TwipsPoint first = window->positions().windowPosition(PlacedWindow::MojKan);
    std::vector<QPoint> frames;
    {
        // Runs inside the editor's own modal loop: each trigger() below opens a spacing dialog on
        // top and returns once the inner handler has rejected it. Only after ten rounds is the
        // editor rejected, which lets the outer command return.
        const ModalAnswer editor = WhenShown<QDialog>(ItemEditorControls::Form, [&](QDialog& e) {
            QTest::qWait(250);
            for (int i = 0; i < 10; ++i) {
                const ModalAnswer spacing =
                    WhenShown<QDialog>(SpacingDialogControls::Form, [&](QDialog& d) {
                        QTest::qWait(250);
                        frames.push_back(d.windowHandle()->framePosition());
                        d.reject();
                    });
                e.findChild<QAction*>(QStringLiteral("MojiKan"))->trigger();
            }
            e.reject();
        });
        window->command(QStringLiteral("EditEdit"))->trigger();
    }
    // Stops the test here if a dialog was missed, since front() and back() need a non-empty list.
    ASSERT_EQ(frames.size(), 10u);
    std::cout << "MojKan: first frame at " << frames.front().x() << "," << frames.front().y()
              << ", tenth at " << frames.back().x() << "," << frames.back().y() << "\n";
    for (const QPoint& p : frames) EXPECT_EQ(p, frames.front());
    EXPECT_EQ(window->positions().windowPosition(PlacedWindow::MojKan), first);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogPlaces,
    ::testing::Values(Reopened{SheetSelectControls::Form, PlacedWindow::SeetSelect, "prtSeet"},
                      Reopened{PrinterPositionControls::Form, PlacedWindow::PrinterPos, "prtPos"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
