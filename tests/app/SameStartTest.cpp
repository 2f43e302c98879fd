// The window and the batch tool start alike: the same files give the same card on the same
// sheet, and the same pages.
#include "document/CardDocument.h"
#include "files/CardFileFormat.h"
#include "files/SettingsFile.h"
#include "files/UserSheetFile.h"
#include "printing/QtPrinter.h"
#include "support/PdfPages.h"
#include "support/RecordingOpener.h"
#include "support/ScriptedCommonDialogs.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFiles.h"
#include "system/AppPaths.h"
#include "ui/AppState.h"
#include "ui/mainwindow/CommandPalette.h"
#include "ui/mainwindow/MainWindow.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray settingsFor(double px, double py, std::int16_t sheetType) {
    CardItem defaults = CardDocument::InitialItemDefaults();
    return SettingsBytes({px, py, sheetType, defaults});
}

// A card of two text lines, the first at (x, 10) mm.
QByteArray twoLineCard(int x) {
    CardDocument doc;
    doc.ItemDefaults = CardDocument::InitialItemDefaults();
    doc.ResetAllItems();
    doc.AppendItem();
    doc.ItemTable[1].X = Cell::integer(static_cast<std::int16_t>(x));
    doc.ItemTable[1].Y = Cell::integer(10);
    doc.ItemTable[1].FontSize = Cell::single(12);
    doc.ItemTable[1].Text = QStringLiteral("山田太郎");
    doc.AppendItem();
    doc.ItemTable[2].X = Cell::integer(5);
    doc.ItemTable[2].Y = Cell::integer(30);
    doc.ItemTable[2].Text = QStringLiteral("株式会社ベルノ");
    return CardFileBytes(doc);
}

QByteArray fixture(const char* name) {
    QFile f(QStringLiteral(TAVRIN_TEST_DATA "/") + QString::fromUtf8(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class SameStart : public ::testing::Test {
protected:
    SameStart() {
        EXPECT_TRUE(QFile::copy(QStringLiteral(TAVRIN_PRINT), path("tavrin-print")));
        EXPECT_TRUE(QFile::copy(AppDir() + "tavrin1.bmp", path("tavrin1.bmp")));
    }
    QString path(const QString& name) const { return program.filePath(name); }
    void write(const QString& name, const QByteArray& bytes) const {
        WriteTestFile(path(name), bytes);
    }

    // The window started on the program's folder, with `card` read as the command line reads
    // it, prints into `pdf`; what it said, one message a line.
    QString printThroughTheWindow(const QString& card, const QString& pdf) const {
        AppState state;
        state.AppDirectory = program.path() + "/";
        state.ConfigDirectory = state.AppDirectory;
        ScriptedPrompter prompter;
        ScriptedCommonDialogs dialogs;
        RecordingOpener opener;
        MainWindow window(state, prompter, dialogs, opener);
        CommandPalette palette(window);
        window.StartUp(palette);
        if (!card.isEmpty()) window.OpenCardFile(card);
        window.setPrinterFactory(
            [pdf] { return std::make_unique<QtPrinter>(QtPrinter::Destination::PdfFile, pdf); });
        window.command(QStringLiteral("prtTavrin"))->trigger();
        QString said;
        for (QString text : prompter.texts()) said += text.replace(QChar(13), '\n') + '\n';
        return said;
    }

    // The batch tool from the same folder prints `card` into `pdf`; its standard error.
    QString printThroughTheTool(const QString& card, const QString& pdf) const {
        QProcess p;
        QStringList args{"--pdf", pdf};
        if (!card.isEmpty()) args << card;
        p.start(path("tavrin-print"), args);
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0);
        return QString::fromUtf8(p.readAllStandardError());
    }

    QTemporaryDir program;
};

TEST_F(SameStart, TheWindowAndTheToolPrintTheSamePages) {
    // Eight 86 x 54 mm cards with yellow cut marks, chosen beside sheet type 6.
    const QByteArray userSheets = R"({"format": "tavrin-sheets", "version": 1,
        "current": {"name": "八面", "sheetType": 6}, "printerScale": {"x": 99, "y": 100.4},
        "sheets": [{"name": "八面", "paper": "A4", "cardWidth": 86, "cardHeight": 54,
                    "columns": 2, "rows": 4, "marginLeft": 12, "marginTop": 30, "pitchX": 96,
                    "pitchY": 60, "marks": "cutMarksYellow"}]})";

    struct Case {
        const char* name;
        QByteArray settings;
        QByteArray userSheets;  // null: none
        QByteArray card;        // null: the sample card
        const char* said;       // what both say, one message a line
    };
    const Case cases[] = {
        {"the sample card on a sheet with cut marks, offset", settingsFor(1.5, -2, 5), QByteArray(),
         QByteArray(), ""},
        {"a card file on the user's sheet, scaled", settingsFor(0, 0, 6), userSheets,
         fixture("example.tvr"), ""},
        {"a line past the card's edge", settingsFor(0.5, 0, 7), QByteArray(), twoLineCard(80),
         "Ｘ方向にはみだしたので位置を修正します。\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path(QString::fromLatin1(kUserSheetFileName)));
        write(QString::fromLatin1(kSettingsFileName), c.settings);
        if (!c.userSheets.isNull()) write(QString::fromLatin1(kUserSheetFileName), c.userSheets);
        QString card;
        if (!c.card.isNull()) {
            card = path("card.tvr");
            write("card.tvr", c.card);
            // The example card's picture, under its Windows path's file name.
            QImage red(8, 8, QImage::Format_RGB32);
            red.fill(Qt::red);
            ASSERT_TRUE(red.save(path("Noname.BMP"), "PNG"));
        }
        const QString windowPdf = path("window.pdf"), toolPdf = path("tool.pdf");
        const QString windowSaid = printThroughTheWindow(card, windowPdf);
        const QString toolSaid = printThroughTheTool(card, toolPdf);
        EXPECT_EQ(windowSaid, QString::fromUtf8(c.said));
        EXPECT_EQ(toolSaid, windowSaid);

        const QImage windowPage = RenderPdfPage(windowPdf, 100, path("window"));
        const QImage toolPage = RenderPdfPage(toolPdf, 100, path("tool"));
        ASSERT_FALSE(windowPage.isNull());
        ASSERT_EQ(toolPage.size(), windowPage.size());
        int differing = 0, ink = 0;
        for (int y = 0; y < windowPage.height(); ++y)
            for (int x = 0; x < windowPage.width(); ++x) {
                differing += windowPage.pixel(x, y) != toolPage.pixel(x, y);
                ink += qGray(windowPage.pixel(x, y)) < 128;
            }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(ink, 1000);  // a page with cards on it, not two blank ones
    }
}

}  // namespace
