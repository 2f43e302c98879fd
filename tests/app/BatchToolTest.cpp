#include "BatchOptions.h"
#include "PdfPages.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(BatchOptions, ReadsTheDocumentedInterface) {
    QString error;
    auto o = BatchOptions::parse(
        {"--sheet", "5", "--offset=-4.5,2", "--pdf", "out.pdf", "card.tvr"}, error);
    ASSERT_TRUE(o) << error.toStdString();
    EXPECT_EQ(o->task, BatchOptions::Task::PrintCard);
    EXPECT_EQ(o->sheetType, 5);
    EXPECT_EQ(o->offsetX, -4.5);
    EXPECT_EQ(o->offsetY, 2);
    EXPECT_EQ(o->pdfFile, QStringLiteral("out.pdf"));
    EXPECT_EQ(o->cardFile, QStringLiteral("card.tvr"));

    o = BatchOptions::parse({"--template", "--sheet=1", "--printer", "office"}, error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->task, BatchOptions::Task::PrintTemplate);
    EXPECT_EQ(o->printerName, QStringLiteral("office"));

    o = BatchOptions::parse({"--export", "card.PNG", "--dpi", "300"}, error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->task, BatchOptions::Task::Export);
    EXPECT_EQ(o->exportFormat, QByteArray("PNG"));
    EXPECT_EQ(o->dpi, 300);

    o = BatchOptions::parse({"--calibration"}, error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->task, BatchOptions::Task::PrintCalibration);
    EXPECT_FALSE(o->sheetType);
}

TEST(BatchOptions, UsageErrorsSayWhatIsWrong) {
    const QStringList bad[] = {
        {"--sheet", "8"},
        {"--sheet", "x"},
        {"--sheet"},
        {"--offset", "1.25,0"},
        {"--offset", "1"},
        {"--offset", "a,b"},
        {"--pdf", "a.pdf", "--printer", "p"},
        {"--template", "--calibration"},
        {"--export", "card.jpg"},
        {"--export", "card.bmp", "--pdf", "a.pdf"},
        {"--dpi", "300"},
        {"--export", "card.bmp", "--dpi", "0"},
        {"--calibration", "--sheet", "2"},
        {"--template", "card.tvr"},
        {"a.tvr", "b.tvr"},
        {"--frobnicate"},
        {"-x"},
        {"--template=yes"},
    };
    for (const QStringList& args : bad) {
        QString error;
        EXPECT_FALSE(BatchOptions::parse(args, error)) << args.join(' ').toStdString();
        EXPECT_FALSE(error.isEmpty()) << args.join(' ').toStdString();
    }
}

struct ToolRun {
    int exitCode = -1;
    QString out, err;
};

ToolRun tool(const QStringList& args) {
    QProcess p;
    p.setProgram(QStringLiteral(TAVRIN_PRINT));
    p.setArguments(args);
    p.start();
    ToolRun r;
    if (!p.waitForFinished(60000)) return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

TEST(BatchTool, PrintsTheSampleCardIntoAPdf) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("cards.pdf"));
    const ToolRun r = tool({"--sheet", "3", "--offset", "0.5,1", "--pdf", pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const PdfPages pages = PdfPages::read(pdf);
    EXPECT_EQ(pages.pages, 1);
    // Ten cards of the sample card: its name line once per cell.
    int names = 0;
    for (const PdfCharacter& c : pages.characters) names += c.text == QStringLiteral("花");
    EXPECT_EQ(names, 10);
    // Offset 0.5, 1: the first cell lies at 13.5 -> 14 (half to even), 10 + 1 = 11.
    for (const PdfCharacter& c : pages.characters) {
        if (c.text != QStringLiteral("ベ")) continue;
        EXPECT_NEAR(c.box.left(), 14 + 22, 0.1);
        EXPECT_NEAR(c.box.top(), 11 + 10, 0.1);
        break;
    }
}

TEST(BatchTool, TemplateAndCalibrationSheets) {
    QTemporaryDir dir;
    const QString templ = dir.filePath(QStringLiteral("t.pdf"));
    ToolRun r = tool({"--template", "--sheet", "1", "--pdf", templ});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(PdfPages::read(templ).pages, 1);

    const QString calibration = dir.filePath(QStringLiteral("c.pdf"));
    r = tool({"--calibration", "--pdf", calibration});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.err,
              QStringLiteral("位置設定用紙を印字します。\nＰｘ，Ｐｙを測定し入力してください\n"));
    QString text;
    for (const PdfCharacter& c : PdfPages::read(calibration).characters) text += c.text;
    EXPECT_TRUE(text.contains(QStringLiteral("点Ｐ")));
}

TEST(BatchTool, ExportsTheCardAtTheChosenResolution) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QStringList extra;
        QSize size;
    };
    const Case cases[] = {
        {"card.bmp", {}, QSize(348, 208)},                 // 92 x 55 mm at 96 dpi
        {"card.png", {"--dpi", "300"}, QSize(1087, 650)},  // at 300 dpi
        {"small.BMP", {"--sheet", "2"}, QSize(340, 200)},  // 90 x 53 mm
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromUtf8(c.name));
        const ToolRun r = tool(QStringList{"--export", path} + c.extra);
        ASSERT_EQ(r.exitCode, 0) << c.name << r.err.toStdString();
        const QImage image(path);
        EXPECT_EQ(image.size(), c.size) << c.name;
        // The name line (20 pt at 30, 20 mm) is drawn: ink in its first character's cell.
        const double dots = image.width() / (c.size.width() == 340 ? 90.0 : 92.0);
        int ink = 0;
        for (int y = int(20 * dots); y < int(27 * dots); ++y)
            for (int x = int(30 * dots); x < int(37 * dots); ++x)
                ink += qGray(image.pixel(x, y)) < 128;
        EXPECT_GT(ink, 10) << c.name;
    }
}

TEST(BatchTool, ExitStatusTellsUsageErrorsFromFailures) {
    QTemporaryDir dir;
    EXPECT_EQ(tool({"--sheet", "9"}).exitCode, 2);
    const ToolRun help = tool({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("--calibration")));
    EXPECT_TRUE(tool({"--version"}).out.startsWith(QStringLiteral("tavrin-print ")));

    ToolRun r = tool({"--pdf", dir.filePath(QStringLiteral("no/such/folder/x.pdf"))});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("印刷できません。\n"))) << r.err.toStdString();

    r = tool({"--printer", "tavrin-no-such-printer"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("tavrin-no-such-printer"))) << r.err.toStdString();

    r = tool({"--export", dir.filePath(QStringLiteral("no/such/folder/x.png"))});
    EXPECT_EQ(r.exitCode, 1);
}

}  // namespace
