// The main window's output commands: printing, the printer, the sheet and the bitmap export.
#include "document/SampleCard.h"
#include "drawing/QtSurface.h"
#include "files/PreferencesFile.h"
#include "files/PrinterFile.h"
#include "files/SettingsFile.h"
#include "files/UserSheetFile.h"
#include "output/SheetPrinting.h"
#include "output/TwoSidedPrinting.h"
#include "pictures/PictureFinder.h"
#include "printing/DevicePrinter.h"
#include "printing/QtPrinter.h"
#include "support/FixedPrinterList.h"
#include "support/GTestPrinters.h"
#include "support/ModalDialogs.h"
#include "support/PdfPages.h"
#include "support/RecordingOpener.h"
#include "support/ScriptedCommonDialogs.h"
#include "support/ScriptedPrompter.h"
#include "support/TestCards.h"
#include "support/TestFiles.h"
#include "support/TestProgram.h"
#include "system/AppPaths.h"
#include "ui/AppState.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/printing/DuplexOffsetDialog.h"
#include "ui/printing/PrinterPositionDialog.h"
#include "ui/printing/SheetPreviewDialog.h"
#include "ui/printing/SheetSelectDialog.h"

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGraphicsView>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <tuple>

namespace {

using Answer = Prompter::Answer;

class OutputCommands : public ::testing::Test, protected TestProgram {
protected:
    OutputCommands() {
        state.AppDirectory = AppDir();
        state.ConfigDirectory = dir.path() + "/";
        state.Document.ResetAllItems();
        QtSurface surface;
        BuildSampleCard(state.Document, *state.Layout, state.AppDirectory, surface, prompter);
        state.Document.EditPointer = state.Document.ItemCount;
        makeWindow();
        window->setPrinterFactory(
            [this] { return std::make_unique<QtPrinter>(QtPrinter::Destination::PdfFile, pdf()); });
    }

    QString pdf() const { return dir.path() + "/page.pdf"; }
    QString settingsFile() const { return dir.path() + "/tavrin.cfg"; }

    QTemporaryDir dir;
};

TEST_F(OutputCommands, PrintsTheCardOnEveryCellOfTheSheet) {
    state.SheetType = 4;
    state.Sheet = SheetLayoutOf(4);
    run("prtTavrin");
    const PdfPages page = PdfPages::read(pdf());
    ASSERT_EQ(page.pages, 1);
    // "ベルノ" of the sample card stands once in each of the 8 cells.
    int be = 0;
    for (const PdfCharacter& c : page.characters) be += c.text == QStringLiteral("ベ");
    EXPECT_EQ(be, 8);
    EXPECT_TRUE(prompter.messages().empty());
}

TEST_F(OutputCommands, ThePreviewShowsTheSheetAndPrintsThroughThePrintCommand) {
    QAction* preview = window->command(QStringLiteral("prtPreview"));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->text(), QStringLiteral("印刷プレビュー"));
    EXPECT_EQ(preview->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    int pages = -1;
    {
        const ModalAnswer answer = WhenShown<SheetPreviewDialog>(
            SheetPreviewDialogControls::Form, [&pages](SheetPreviewDialog& d) {
                d.preview().updatePreview();
                pages = d.preview().pageCount();
                QTest::mouseClick(d.findChild<QPushButton*>(
                                      QString::fromLatin1(SheetPreviewDialogControls::Close)),
                                  Qt::LeftButton);
            });
        run("prtPreview");
    }
    EXPECT_EQ(pages, 1);
    EXPECT_FALSE(QFile::exists(pdf()));  // closing prints nothing
    {
        const ModalAnswer answer = WhenShown<SheetPreviewDialog>(
            SheetPreviewDialogControls::Form, [](SheetPreviewDialog& d) {
                QTest::mouseClick(d.findChild<QPushButton*>(
                                      QString::fromLatin1(SheetPreviewDialogControls::Print)),
                                  Qt::LeftButton);
            });
        run("prtPreview");
    }
    EXPECT_EQ(PdfPages::read(pdf()).pages, 1);  // the print command's printer
    EXPECT_TRUE(prompter.messages().empty());
}

// A card with a back, the back shown in the window: the print command prints the front page
// and then the back page, and the preview shows both.
TEST_F(OutputCommands, ACardWithABackPrintsAndPreviewsItsFrontThenItsBack) {
    state.Document.ShowSide(true);
    state.Document.AppendItem();
    CardItem& back = state.Document.ItemTable[1];
    back.X = Cell::integer(10);
    back.Y = Cell::integer(20);
    back.Text = QStringLiteral("裏面");
    QtSurface surface;
    LayoutItems(state.Document, *state.Layout, surface, prompter);
    run("prtTavrin");
    ASSERT_EQ(PdfPages::read(pdf()).pages, 2);
    const QRectF paper(0, 0, state.Sheet.PageWidth, state.Sheet.PageHeight);
    EXPECT_TRUE(PdfTextIn(pdf(), 1, paper).contains(QStringLiteral("ベルノ")));
    EXPECT_FALSE(PdfTextIn(pdf(), 1, paper).contains(QStringLiteral("裏面")));
    EXPECT_EQ(PdfTextIn(pdf(), 2, paper),
              QStringLiteral("裏面").repeated(state.Sheet.Rows * state.Sheet.Columns));
    QString pages;
    {
        const ModalAnswer answer = WhenShown<SheetPreviewDialog>(
            SheetPreviewDialogControls::Form, [&pages](SheetPreviewDialog& d) {
                QTest::mouseClick(d.findChild<QPushButton*>(
                                      QString::fromLatin1(SheetPreviewDialogControls::NextPage)),
                                  Qt::LeftButton);
                pages =
                    d.findChild<QLabel*>(QString::fromLatin1(SheetPreviewDialogControls::PageLabel))
                        ->text();
                QTest::mouseClick(d.findChild<QPushButton*>(
                                      QString::fromLatin1(SheetPreviewDialogControls::Close)),
                                  Qt::LeftButton);
            });
        run("prtPreview");
    }
    EXPECT_EQ(pages, QStringLiteral("2 / 2"));
    EXPECT_TRUE(state.Document.ShowingBack);  // printing shows no other side
    EXPECT_TRUE(prompter.messages().empty());
}

// The print command prints the back page moved by the kept back offset, the front page where
// it was.
TEST_F(OutputCommands, TheBackPageIsMovedByTheKeptBackOffset) {
    state.Document.ShowSide(true);
    state.Document.AppendItem();
    CardItem& back = state.Document.ItemTable[1];
    back.X = Cell::integer(10);
    back.Y = Cell::integer(20);
    back.Text = QStringLiteral("裏");
    state.Document.ShowSide(false);
    QtSurface surface;
    LayoutItems(state.Document, *state.Layout, surface, prompter);
    const auto firstOn = [this](int page, const QString& text) {
        for (const PdfCharacter& c : PdfCharactersOn(pdf(), page))
            if (c.text == text) return c.box;
        return QRectF();
    };
    run("prtTavrin");
    const QRectF frontWas = firstOn(1, QStringLiteral("ベ"));
    const QRectF backWas = firstOn(2, QStringLiteral("裏"));
    ASSERT_FALSE(frontWas.isNull());
    ASSERT_FALSE(backWas.isNull());

    state.UserSheets.Duplex = {false, 1.5, -1};
    run("prtTavrin");
    EXPECT_EQ(firstOn(1, QStringLiteral("ベ")), frontWas);
    const QRectF backIs = firstOn(2, QStringLiteral("裏"));
    EXPECT_NEAR(backIs.left() - backWas.left(), 1.5, 0.05);
    EXPECT_NEAR(backIs.top() - backWas.top(), -1, 0.05);
    EXPECT_TRUE(prompter.messages().empty());
}

// The preview names the sheet and the printer the print command would use, and shows the whole
// page or the page at its real size on the screen.
TEST_F(OutputCommands, ThePreviewNamesTheSheetAndThePrinterAndZooms) {
    const struct {
        const char* name;
        int sheetType;
        const char* userSheet;
        bool toFile;
        const char* systemDefault;  // the system's default printer, "" for none
        const char* sheetLabel;
        const char* printerLabel;
    } cases[] = {
        {"a built-in sheet, to a PDF file", 3, "", true, "", "用紙：Ａ４用紙（枠線黒）",
         "プリンター：PDFファイル（chosen.pdf）"},
        {"the user's own sheet, no printer", 2, "社名入り", false, "", "用紙：社名入り",
         "プリンター：なし（印刷するときにPDFファイルを選びます）"},
        {"the system's default printer", 2, "", false, "office", "用紙：エレコム MT-450",
         "プリンター：office"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString systemDefault = QString::fromUtf8(c.systemDefault);
        window->setPrinterList(std::make_unique<FixedPrinterList>(
            systemDefault.isEmpty() ? QStringList() : QStringList{systemDefault}, systemDefault));
        state.SheetType = static_cast<std::int16_t>(c.sheetType);
        state.Sheet = SheetLayoutOf(c.sheetType);
        state.UserSheets.Current = QString::fromUtf8(c.userSheet);
        state.Printer.ToFile = c.toFile;
        state.Printer.FileName = c.toFile ? dir.path() + "/chosen.pdf" : QString();
        QStringList labels;
        double shownInch = 0, screenInch = -1;
        QPrintPreviewWidget::ZoomMode fitted = QPrintPreviewWidget::CustomZoom;
        {
            const ModalAnswer answer = WhenShown<SheetPreviewDialog>(
                SheetPreviewDialogControls::Form, [&](SheetPreviewDialog& d) {
                    for (const char* label : {SheetPreviewDialogControls::SheetLabel,
                                              SheetPreviewDialogControls::PrinterLabel,
                                              SheetPreviewDialogControls::PageLabel}) {
                        auto* l = d.findChild<QLabel*>(QString::fromLatin1(label));
                        labels.append(l ? l->text() : QString());
                    }
                    QTest::mouseClick(
                        d.findChild<QPushButton*>(SheetPreviewDialogControls::ActualSize),
                        Qt::LeftButton);
                    d.preview().updatePreview();
                    // One inch of paper (the device's resolution in the scene) stands over as
                    // many of the screen's pixels as the screen has in an inch.
                    auto* view = d.preview().findChild<QGraphicsView*>();
                    ASSERT_NE(view, nullptr);
                    shownInch = view->transform().m11() *
                                QPrinter(QPrinterInfo(), QPrinter::HighResolution).resolution();
                    screenInch = d.screen()->physicalDotsPerInchY();
                    if (qEnvironmentVariableIsSet("TAVRIN_SHOTS"))
                        d.grab().save(qEnvironmentVariable("TAVRIN_SHOTS") + "/preview-100.png");
                    QTest::mouseClick(
                        d.findChild<QPushButton*>(SheetPreviewDialogControls::FitPage),
                        Qt::LeftButton);
                    fitted = d.preview().zoomMode();
                    if (qEnvironmentVariableIsSet("TAVRIN_SHOTS"))
                        d.grab().save(qEnvironmentVariable("TAVRIN_SHOTS") + "/preview-page.png");
                    d.reject();
                });
            run("prtPreview");
        }
        EXPECT_EQ(labels, QStringList({QString::fromUtf8(c.sheetLabel),
                                       QString::fromUtf8(c.printerLabel), "1 / 1"}));
        EXPECT_EQ(fitted, QPrintPreviewWidget::FitInView);
        EXPECT_NEAR(shownInch, screenInch, screenInch * 0.005);
    }
}

// Each page is drawn when it is shown, and only it: the preview holds one page at a time.
TEST(SheetPreview, DrawsThePageItShows) {
    QPrinter device(QPrinter::HighResolution);
    std::vector<int> drawn;
    SheetPreviewDialog dialog(
        device, 3,
        [&drawn](QPrinter& printer, int page) {
            drawn.push_back(page);
            QPainter(&printer).drawLine(0, 0, 100, 100);
        },
        [] {}, QStringLiteral("用紙"), QStringLiteral("プリンター"));
    dialog.preview().updatePreview();
    auto* next =
        dialog.findChild<QPushButton*>(QString::fromLatin1(SheetPreviewDialogControls::NextPage));
    auto* previous = dialog.findChild<QPushButton*>(
        QString::fromLatin1(SheetPreviewDialogControls::PreviousPage));
    ASSERT_TRUE(next && previous);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back(), 0);
    for (const auto& [button, page] : {std::pair{next, 1}, {next, 2}, {previous, 1}}) {
        drawn.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(drawn, std::vector<int>{page});
        EXPECT_EQ(dialog.preview().pageCount(), 1);
    }
    drawn.clear();
    dialog.showPage(7);  // beyond the last page: the last
    EXPECT_EQ(drawn, std::vector<int>{2});
}

// A picture that cannot be loaded is reported once in the run, however often the preview
// draws its page, and not at all once the main window has reported it.
TEST_F(OutputCommands, ThePreviewReportsAMissingPictureOncePerRun) {
    const QString gone = dir.path() + "/gone.bmp";
    AddTestItem(state.Document, 32, 10, 10, gone);
    const int slot = state.Document.ItemCount;
    for (int opening = 0; opening < 2; ++opening) {
        const ModalAnswer answer = WhenShown<SheetPreviewDialog>(
            SheetPreviewDialogControls::Form, [](SheetPreviewDialog& d) {
                for (int i = 0; i < 3; ++i) d.preview().updatePreview();
                QTest::mouseClick(d.findChild<QPushButton*>(SheetPreviewDialogControls::ActualSize),
                                  Qt::LeftButton);
                d.resize(d.width() + 40, d.height());
                QApplication::processEvents();
                d.reject();
            });
        run("prtPreview");
    }
    EXPECT_EQ(
        prompter.texts(),
        QStringList{QStringLiteral("画像ファイルが不正です。(%1)\rスキップします。\r").arg(slot) +
                    gone});
    // Printed, the page still says what is missing from it.
    prompter.clear();
    run("prtTavrin");
    EXPECT_EQ(prompter.texts().size(), 1);
}

// The preview draws on the printer device it is given, as the print command draws on its own:
// the same page, pixel for pixel.
TEST_F(OutputCommands, APageDrawnOnAGivenDeviceIsThePrintedPage) {
    state.SheetType = 4;
    state.Sheet = SheetLayoutOf(4);
    state.Offset = {-1.5, 2};
    const PictureFinder pictures(QString(), state.AppDirectory);
    const QString given = dir.path() + "/given.pdf";
    {
        QPrinter device(QPrinter::HighResolution);
        device.setOutputFormat(QPrinter::PdfFormat);
        device.setOutputFileName(given);
        device.setFullPage(true);
        device.setPageSize(QPageSize(QPageSize::A4));
        DevicePrinter page(device);
        ASSERT_TRUE(PrintCardSheet(state.Document, *state.Layout, state.Sheet, state.Offset, page,
                                   prompter, pictures));
    }
    // The preview's way: the same page drawn at 300 dpi and put on the device as one bitmap.
    const QString raster = dir.path() + "/raster.pdf";
    {
        QPrinter device(QPrinter::HighResolution);
        device.setOutputFormat(QPrinter::PdfFormat);
        device.setOutputFileName(raster);
        device.setFullPage(true);
        device.setPageSize(QPageSize(QPageSize::A4));
        DevicePrinter page(device, 300);
        ASSERT_TRUE(PrintCardSheet(state.Document, *state.Layout, state.Sheet, state.Offset, page,
                                   prompter, pictures));
    }
    run("prtTavrin");
    const QImage a = RenderPdfPage(given, 150, dir.path() + "/given");
    const QImage b = RenderPdfPage(pdf(), 150, dir.path() + "/printed");
    const QImage c = RenderPdfPage(raster, 150, dir.path() + "/raster");
    ASSERT_FALSE(a.isNull());
    ASSERT_FALSE(b.isNull());
    EXPECT_TRUE(InkNear(a, 30, 30, 150, 40));  // not two empty pages
    // The printed PDF is A4 to the thousandth of a point, the given device's page whole points
    // (a pixel more or less at 150 dpi): the two are compared from the paper's top-left corner,
    // square millimetre by square millimetre, the same ink at the same places up to the
    // smoothing of edges (a card out of place by a millimetre is off by all of it).
    const QSize common = a.size().boundedTo(b.size());
    const QSize mm(common.width() * 25.4 / 150, common.height() * 25.4 / 150);
    const QImage ma = a.copy(QRect(QPoint(0, 0), common))
                          .scaled(mm, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage mb = b.copy(QRect(QPoint(0, 0), common))
                          .scaled(mm, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    int printedWorst = 0;
    for (int y = 0; y < ma.height(); ++y)
        for (int x = 0; x < ma.width(); ++x)
            printedWorst =
                std::max(printedWorst, std::abs(qGray(ma.pixel(x, y)) - qGray(mb.pixel(x, y))));
    EXPECT_LE(printedWorst, 24);
    // The bitmap differs only by the smoothing of edges and strokes, which moves some ink by a
    // fraction of a pixel: over every square millimetre the ink is the given device's page
    // within well under half of full black.
    ASSERT_EQ(c.size(), a.size());
    const QImage mc = c.copy(QRect(QPoint(0, 0), common))
                          .scaled(mm, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    int worst = 0;
    for (int y = 0; y < ma.height(); ++y)
        for (int x = 0; x < ma.width(); ++x)
            worst = std::max(worst, std::abs(qGray(ma.pixel(x, y)) - qGray(mc.pixel(x, y))));
    EXPECT_LE(worst, 96);
}

TEST_F(OutputCommands, PrintsTheTemplateWithTheOffset) {
    state.Offset = {1.5, 0};
    run("prtKata");
    const QImage page = RenderPdfPage(pdf(), 100, dir.path() + "/kata");
    ASSERT_FALSE(page.isNull());
    // Type 1's first cell outline starts at 8 + 1.5 = 9.5 mm, and is printed there.
    EXPECT_TRUE(InkNear(page, 9.5, 40, 100, 1));
    EXPECT_FALSE(InkNear(page, 10.5, 40, 100, 1));
    EXPECT_FALSE(InkNear(page, 8, 40, 100, 1));
}

TEST_F(OutputCommands, WithoutAnyPrinterThePageCanGoToAPdfFile) {
    // The system offers no printer at all.
    window->setPrinterList(std::make_unique<FixedPrinterList>());
    window->setPrinterFactory({});
    const QString chosen = dir.path() + "/card.pdf";
    prompter.answer(Answer::Yes);
    dialogs.chooseSavePath(chosen);
    run("prtTavrin");
    prompter.answer(Answer::No);
    run("prtKata");

    ASSERT_EQ(prompter.messages().size(), 2u);
    for (const auto& m : prompter.messages()) {
        EXPECT_EQ(m.text, QStringLiteral(
                              "使用できるプリンターがありません。\rPDFファイルに印刷しますか？"));
        EXPECT_EQ(m.title, QStringLiteral("印刷"));
    }
    EXPECT_EQ(PdfPages::read(chosen).pages, 1);
    EXPECT_EQ(dialogs.saveRequests().size(), 1u);  // declined: nothing printed, nothing asked
}

TEST_F(OutputCommands, PrinterSetupKeepsTheChosenPrinterForTheNextRun) {
    const QString printerFile = dir.path() + "/tavrin.prn";
    PrinterChoice office;
    office.PrinterName = QStringLiteral("Office");
    office.Grayscale = true;
    dialogs.choosePrinter(office);
    run("prtSet");
    EXPECT_EQ(state.Printer, office);
    EXPECT_EQ(ReadPrinterFile(printerFile), office);
    dialogs.cancelPrinterSetup();
    run("prtSet");
    EXPECT_EQ(state.Printer, office);

    // Into a file: the next prints go there for the rest of the run; the next run goes back
    // to the printer.
    PrinterChoice toFile = office;
    toFile.ToFile = true;
    toFile.FileName = dir.path() + "/chosen.pdf";
    dialogs.choosePrinter(toFile);
    run("prtSet");
    window->setPrinterFactory({});
    run("prtTavrin");
    EXPECT_EQ(PdfPages::read(toFile.FileName).pages, 1);
    EXPECT_EQ(ReadPrinterFile(printerFile), office);
    EXPECT_TRUE(prompter.messages().empty());
}

TEST_F(OutputCommands, SheetSelectionAppliesStoresAndRedraws) {
    const ModalAnswer answer1 =
        WhenShown<SheetSelectDialog>(SheetSelectControls::Form, [](SheetSelectDialog& d) {
            QTest::mouseClick(d.findChild<QRadioButton*>(SheetSelectControls::Elecom),
                              Qt::LeftButton);
        });
    run("prtSeet");
    EXPECT_EQ(state.SheetType, 2);
    EXPECT_EQ(state.Sheet.CellHeight, 53);
    // The preview is 90 x 53 mm at once, at 96 dpi.
    EXPECT_EQ(window->previewSurface().image().width(), qRound(90 * 56.7 / 15));
    EXPECT_EQ(window->previewSurface().image().height(), qRound(53 * 56.7 / 15));
    ASSERT_TRUE(QFile::exists(settingsFile()));

    // Cancelled: the type stays, and the settings file is left as another copy of the program
    // wrote it meanwhile.
    QFile file(settingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("other");
    file.close();
    const ModalAnswer answer2 =
        WhenShown<SheetSelectDialog>(SheetSelectControls::Form, [](SheetSelectDialog& d) {
            QTest::mouseClick(d.findChild<QPushButton*>(SheetSelectControls::Cancel),
                              Qt::LeftButton);
        });
    run("prtSeet");
    EXPECT_EQ(state.SheetType, 2);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("other"));
}

TEST_F(OutputCommands, PrinterPositionStoresTheOffsetAndPrintsTheCalibrationSheet) {
    const ModalAnswer answer3 = WhenShown<PrinterPositionDialog>(
        PrinterPositionControls::Form, [](PrinterPositionDialog& d) {
            d.findChild<QScrollBar*>(PrinterPositionControls::AcrossScroll)->setValue(209);
            QTest::mouseClick(d.findChild<QPushButton*>(PrinterPositionControls::PrintSheet),
                              Qt::LeftButton);
            QTest::mouseClick(d.findChild<QPushButton*>(PrinterPositionControls::Set),
                              Qt::LeftButton);
        });
    run("prtPos");
    EXPECT_EQ(state.Offset.Px, -4.5);
    EXPECT_EQ(state.Offset.Py, 0);
    EXPECT_EQ(prompter.texts(),
              (QStringList{QStringLiteral("位置設定用紙を印字します。"),
                           QStringLiteral("Ｐｘ，Ｐｙを測定し入力してください")}));
    EXPECT_EQ(PdfPages::read(pdf()).pages, 1);
    EXPECT_TRUE(QFile::exists(settingsFile()));
}

// Two copies of the program on the same settings: closing the printer position dialog with
// 設定 and nothing changed leaves the file as the other copy wrote it; a change writes the
// offset alone over it.
// The duplex calibration prints the sheet for the edge chosen and keeps the pair entered, with
// the edge, in the user sheet file over what another copy wrote there; a cancel keeps both.
TEST_F(OutputCommands, TheDuplexCalibrationPrintsItsSheetAndKeepsTheEnteredPair) {
    const QString sheets = dir.filePath(QString::fromLatin1(kUserSheetFileName));
    UserSheetBook theirs;
    theirs.Sheets.push_back(UserSheet{});
    theirs.Sheets[0].Name = QStringLiteral("向こうの");
    ASSERT_TRUE(WriteUserSheetFile(sheets, theirs, 101, 99));
    const auto enter = [](bool shortEdge, double dx, double dy, bool set) {
        return [=](DuplexOffsetDialog& d) {
            d.findChild<QRadioButton*>(shortEdge ? DuplexOffsetControls::ShortEdge
                                                 : DuplexOffsetControls::LongEdge)
                ->setChecked(true);
            QTest::mouseClick(d.findChild<QPushButton*>(DuplexOffsetControls::PrintSheet),
                              Qt::LeftButton);
            d.findChild<QDoubleSpinBox*>(DuplexOffsetControls::Across)->setValue(dx);
            d.findChild<QDoubleSpinBox*>(DuplexOffsetControls::Down)->setValue(dy);
            QTest::mouseClick(d.findChild<QPushButton*>(set ? DuplexOffsetControls::Set
                                                            : DuplexOffsetControls::Cancel),
                              Qt::LeftButton);
        };
    };
    {
        const ModalAnswer answer =
            WhenShown<DuplexOffsetDialog>(DuplexOffsetControls::Form, enter(true, 1.5, -0.5, true));
        run("prtDuplexCalibration");
    }
    // The calibration sheet's front and back, for the edge chosen.
    const auto boxes = [](const QString& file) {
        QList<QRectF> all;
        for (int page = 1; page <= PdfPages::read(file).pages; ++page)
            for (const PdfCharacter& c : PdfCharactersOn(file, page)) all << c.box;
        return all;
    };
    const QString shortEdge = dir.filePath(QStringLiteral("short.pdf"));
    {
        QtPrinter reference(QtPrinter::Destination::PdfFile, shortEdge);
        ASSERT_TRUE(PrintDuplexCalibrationSheet(DuplexEdge::Short, PrinterOffset{0, 0, 100, 100},
                                                reference, prompter));
    }
    EXPECT_EQ(PdfPages::read(pdf()).pages, 2);
    EXPECT_FALSE(boxes(pdf()).isEmpty());
    EXPECT_EQ(boxes(pdf()), boxes(shortEdge));
    EXPECT_EQ(state.UserSheets.Duplex, (KeptDuplex{true, 1.5, -0.5}));
    UserSheetBook read;
    double scaleX = 0, scaleY = 0;
    ASSERT_EQ(ReadUserSheetFile(sheets, read, scaleX, scaleY, prompter), UserSheetParse::Read);
    EXPECT_EQ(read.Duplex, (KeptDuplex{true, 1.5, -0.5}));
    EXPECT_EQ(read.Sheets, theirs.Sheets);
    EXPECT_EQ(scaleX, 101);

    QFile::remove(pdf());
    {
        const ModalAnswer answer =
            WhenShown<DuplexOffsetDialog>(DuplexOffsetControls::Form, enter(false, 2, 2, false));
        run("prtDuplexCalibration");
    }
    EXPECT_TRUE(QFile::exists(pdf()));
    EXPECT_EQ(state.UserSheets.Duplex, (KeptDuplex{true, 1.5, -0.5}));
    ASSERT_EQ(ReadUserSheetFile(sheets, read, scaleX, scaleY, prompter), UserSheetParse::Read);
    EXPECT_EQ(read.Duplex, (KeptDuplex{true, 1.5, -0.5}));
    EXPECT_TRUE(prompter.messages().empty());
}

TEST_F(OutputCommands, ThePrinterPositionWritesOnlyAChangedOffsetOverTheFileAsItIs) {
    double px = 2, py = 1.5;
    std::int16_t sheetType = 5;
    CardItem defaults = state.Document.ItemDefaults;
    const QByteArray theirs = SettingsBytes({px, py, sheetType, defaults});
    QFile file(settingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(theirs);
    file.close();
    const auto readBack = [&] {
        double x = 0, y = 0;
        std::int16_t type = 0;
        CardItem d;
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        file.close();
        EXPECT_EQ(ParseSettings(bytes, {x, y, type, d}), SettingsParse::Complete);
        return std::tuple{x, y, int{type}, bytes};
    };
    {
        const ModalAnswer unchanged = WhenShown<PrinterPositionDialog>(
            PrinterPositionControls::Form, [](PrinterPositionDialog& d) {
                QTest::mouseClick(d.findChild<QPushButton*>(PrinterPositionControls::Set),
                                  Qt::LeftButton);
            });
        run("prtPos");
    }
    EXPECT_EQ(std::get<3>(readBack()), theirs);
    {
        const ModalAnswer changed = WhenShown<PrinterPositionDialog>(
            PrinterPositionControls::Form, [](PrinterPositionDialog& d) {
                d.findChild<QScrollBar*>(PrinterPositionControls::AcrossScroll)->setValue(209);
                QTest::mouseClick(d.findChild<QPushButton*>(PrinterPositionControls::Set),
                                  Qt::LeftButton);
            });
        run("prtPos");
    }
    const auto [x, y, type, bytes] = readBack();
    EXPECT_EQ(x, -4.5);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(type, 5);  // the other copy's sheet type stays
    EXPECT_TRUE(prompter.messages().empty());
}

// A printer file or a position file that cannot be written is told, naming it; the position
// file, written at every question to quit, once a run.
TEST_F(OutputCommands, AFileThatCannotBeWrittenIsTold) {
    state.ConfigDirectory = dir.path() + "/gone/";
    PrinterChoice office;
    office.PrinterName = QStringLiteral("Office");
    dialogs.choosePrinter(office);
    run("prtSet");
    EXPECT_EQ(state.Printer, office);  // kept for the run
    window->writePositions();
    window->writePositions();
    EXPECT_EQ(prompter.texts(),
              (QStringList{QStringLiteral("%1tavrin.prn に書き込めませんでした。\r"
                                          "プリンタの選択はこの実行の間だけ使えます。")
                               .arg(state.ConfigDirectory),
                           QStringLiteral("%1Tavrin.Pos に書き込めませんでした。\r"
                                          "ウィンドウの位置は次の起動には残りません。")
                               .arg(state.ConfigDirectory)}));
}

TEST_F(OutputCommands, ExportSavesThePreviewAsABitmap) {
    const QString target = dir.path() + "/card.BMP";
    // Cancelled: a notice, nothing written.
    dialogs.cancelPictureSave();
    run("FileOut");
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Cancel")});
    ASSERT_EQ(dialogs.pictureSaveRequests().size(), 1u);
    const CommonDialogs::PictureSaveRequest& request = dialogs.pictureSaveRequests()[0];
    EXPECT_EQ(request.save.fileName, QStringLiteral("Noname.BMP"));
    EXPECT_EQ(request.save.filter, QStringLiteral("BMP|*.BMP;*.bmp|PNG|*.PNG;*.png"));
    EXPECT_EQ(request.save.defaultExt, QStringLiteral("BMP"));
    EXPECT_EQ(request.leastDotsPerInch, 96);
    EXPECT_EQ(request.greatestDotsPerInch, 1200);

    struct Case {
        int type;
        int widthMm, heightMm;
    };
    for (const Case& c : {Case{1, 92, 55}, Case{2, 90, 53}, Case{6, 90, 55}, Case{7, 91, 55}}) {
        state.SheetType = static_cast<std::int16_t>(c.type);
        state.Sheet = SheetLayoutOf(c.type);
        window->RedrawPreview();
        QFile::remove(target);
        prompter.clear();
        dialogs.choosePictureSave(target, 300);
        run("FileOut");
        EXPECT_EQ(prompter.texts(), QStringList{target}) << c.type;
        const QImage saved(target, "BMP");
        ASSERT_FALSE(saved.isNull()) << c.type;
        EXPECT_NEAR(saved.width() / double(saved.height()), c.widthMm / double(c.heightMm), 0.01)
            << c.type;
    }

    // An existing file: the question, and No leaves it untouched.
    QFile(target).resize(10);
    prompter.clear();
    dialogs.choosePictureSave(target, 300);
    prompter.answer(Answer::No);
    run("FileOut");
    ASSERT_EQ(prompter.messages().size(), 2u);
    EXPECT_EQ(prompter.messages()[1].text,
              QStringLiteral("同名のファイルが存在します。\r上書きしてもいいのですか？"));
    EXPECT_EQ(prompter.messages()[1].title, QStringLiteral("書き込み"));
    EXPECT_EQ(QFileInfo(target).size(), 10);

    // Busy: nothing at all.
    state.DialogBusy = 1;
    prompter.clear();
    run("FileOut");
    EXPECT_TRUE(prompter.messages().empty());
}

// The format follows the name's extension: PNG at the resolution chosen, a bitmap at the
// screen's otherwise; the resolution is kept for the next export and the next run.
TEST_F(OutputCommands, ExportWritesTheFormatItsNameAsksFor) {
    struct Case {
        const char* name;
        int dotsPerInch;  // chosen in the dialog
        bool png;
    };
    const Case cases[] = {
        {"card.png", 300, true}, {"card.PNG", 1200, true}, {"card.bmp", 600, false},
        {"card.BMP", 96, false}, {"card.dat", 300, false},
    };
    const double widthMm = state.Sheet.CellWidth, heightMm = state.Sheet.CellHeight;
    int remembered = 300;     // offered first, with no preferences file yet
    window->RedrawPreview();  // as start-up draws it
    for (const Case& c : cases) {
        const QString target = dir.path() + "/" + QString::fromLatin1(c.name);
        prompter.clear();
        dialogs.choosePictureSave(target, c.dotsPerInch);
        run("FileOut");
        EXPECT_EQ(prompter.texts(), QStringList{target}) << c.name;
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.name;
        const QByteArray head = file.read(8);
        if (c.png)
            EXPECT_EQ(head, QByteArray("\x89PNG\r\n\x1a\n", 8)) << c.name;
        else
            EXPECT_EQ(head.left(2), QByteArray("BM")) << c.name;
        const QImage saved(target);
        const double dpi = c.png ? c.dotsPerInch : 96;
        EXPECT_NEAR(saved.width(), widthMm / 25.4 * dpi, 1) << c.name;
        EXPECT_NEAR(saved.height(), heightMm / 25.4 * dpi, 1) << c.name;
        EXPECT_EQ(dialogs.pictureSaveRequests().back().dotsPerInch, remembered) << c.name;
        if (c.png) remembered = c.dotsPerInch;
    }
    // The next run offers the resolution last written.
    AppState next;
    next.AppDirectory = state.AppDirectory;
    next.ConfigDirectory = state.ConfigDirectory;
    next.Document.ResetAllItems();
    MainWindow again(next, prompter, dialogs, opener);
    dialogs.cancelPictureSave();
    again.command("FileOut")->trigger();
    EXPECT_EQ(dialogs.pictureSaveRequests().back().dotsPerInch, 1200);
}

// A preferences file that is not ours is said, kept aside and replaced at the next change.
TEST_F(OutputCommands, ABrokenPreferencesFileIsReportedAndKept) {
    const QString path = dir.path() + "/tavrin-preferences.json";
    ASSERT_NO_FATAL_FAILURE(
        WriteTestFile(path, "{\"format\": \"tavrin-preferences\", \"pngExportDpi\": 5000}"));
    dialogs.choosePictureSave(dir.path() + "/card.png", 150);
    run("FileOut");
    ASSERT_FALSE(prompter.texts().isEmpty());
    EXPECT_EQ(prompter.texts()[0],
              QStringLiteral("tavrin-preferences.json が読めないので、既定の値を使います。\r"
                             "元のファイルは ") +
                  path + QStringLiteral(".broken に残しました。"));
    EXPECT_EQ(dialogs.pictureSaveRequests().back().dotsPerInch, 300);
    QFile kept(path + ".broken");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_TRUE(kept.readAll().contains("5000"));
    Preferences read;
    EXPECT_EQ(ReadPreferencesFile(path, read), PreferencesParse::Read);
    EXPECT_EQ(read.PngExportDpi, 150);
}

}  // namespace
