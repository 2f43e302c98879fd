#include "app/BatchOptions.h"
#include "document/CardDocument.h"
#include "files/CardFileFormat.h"
#include "files/SettingsFile.h"
#include "files/UserSheetFile.h"
#include "output/SheetLayout.h"
#include "support/BarcodeReader.h"
#include "support/PdfPages.h"
#include "support/QRCodeReader.h"
#include "support/SmallDisk.h"
#include "support/TestFiles.h"
#include "system/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <optional>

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

    o = BatchOptions::parse({"--export", "-", "--format", "BMP"}, error);
    ASSERT_TRUE(o) << error.toStdString();
    EXPECT_EQ(o->exportFile, QStringLiteral("-"));
    EXPECT_EQ(o->exportFormat, QByteArray("BMP"));
    o = BatchOptions::parse({"--export=card", "--format=png"}, error);
    ASSERT_TRUE(o) << error.toStdString();
    EXPECT_EQ(o->exportFormat, QByteArray("PNG"));

    o = BatchOptions::parse({"--calibration"}, error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->task, BatchOptions::Task::PrintCalibration);
    EXPECT_FALSE(o->sheetType);

    o = BatchOptions::parse(
        {"--merge", "people.csv", "--rows", "3-12", "--per-person=sheet", "--force", "card.tvr"},
        error);
    ASSERT_TRUE(o) << error.toStdString();
    EXPECT_EQ(o->task, BatchOptions::Task::PrintCard);
    EXPECT_EQ(o->mergeFile, QStringLiteral("people.csv"));
    EXPECT_EQ(o->firstRow, 3);
    EXPECT_EQ(o->lastRow, 12);
    EXPECT_TRUE(o->sheetPerPerson);
    EXPECT_TRUE(o->force);
    EXPECT_EQ(o->tableSheet, QString());
    EXPECT_EQ(o->condenseMinimum, 0);
    o = BatchOptions::parse({"--merge", "people.csv", "--condense=85"}, error);
    ASSERT_TRUE(o) << error.toStdString();
    EXPECT_EQ(o->condenseMinimum, 85);
    o = BatchOptions::parse({"--merge", "people.csv", "--copies-column=枚数"}, error);
    ASSERT_TRUE(o) << error.toStdString();
    EXPECT_EQ(o->copiesColumn, QStringLiteral("枚数"));
    o = BatchOptions::parse({"--merge", "people.csv", "--per-person", "cell"}, error);
    ASSERT_TRUE(o) << error.toStdString();
    EXPECT_TRUE(o->copiesColumn.isEmpty());
    EXPECT_FALSE(o->sheetPerPerson);
    EXPECT_FALSE(o->force);
    EXPECT_EQ(o->firstRow, 0);
    o = BatchOptions::parse({"--merge", "staff.xlsx", "--table-sheet", "社員"}, error);
    ASSERT_TRUE(o) << error.toStdString();
    EXPECT_EQ(o->tableSheet, QStringLiteral("社員"));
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
        {"--export", "-"},
        {"--export", "card.png", "--format", "gif"},
        {"--format", "png"},
        {"--pdf", "-", "--format", "png"},
        {"--rows", "1-2"},
        {"--force", "--template"},
        {"--calibration", "--force"},
        {"--merge", "t.csv", "--rows", "3-2"},
        {"--merge", "t.csv", "--rows", "0-2"},
        {"--merge", "t.csv", "--rows", "2"},
        {"--merge", "t.csv", "--per-person", "page"},
        {"--merge", "t.csv", "--template"},
        {"--merge", "t.csv", "--export", "c.png"},
        {"--condense", "70"},
        {"--merge", "t.csv", "--condense", "40"},
        {"--merge", "t.csv", "--condense", "101"},
        {"--merge", "t.csv", "--condense", "x"},
        {"--copies-column", "枚数"},
        {"--merge", "t.csv", "--copies-column="},
        {"--merge", "t.csv", "--copies-column"},
        {"--table-sheet", "S"},
        {"--merge", "t.xlsx", "--table-sheet="},
        {"--trim", "91x55"},
        {"--marks", "--pdf", "x.pdf"},
        {"--print-shop", "s.pdf", "--trim", "91"},
        {"--print-shop", "s.pdf", "--trim", "91x0"},
        {"--print-shop", "s.pdf", "--trim", "axb"},
        {"--print-shop", "s.pdf", "--pdf", "x.pdf"},
        {"--print-shop", "s.pdf", "--template"},
        {"--print-shop="},
        {"--print-shop", "s.pdf", "--merge", "t.csv", "--copies-column", "枚数"},
    };
    for (const QStringList& args : bad) {
        QString error;
        EXPECT_FALSE(BatchOptions::parse(args, error)) << args.join(' ').toStdString();
        EXPECT_FALSE(error.isEmpty()) << args.join(' ').toStdString();
    }
}

// The message names the first mistake in the order of the arguments, as the user wrote it, also
// where the parser stumbles only over a later one; a single-dash word is no option.
TEST(BatchOptions, AUsageErrorNamesTheFirstMistakeAsWritten) {
    struct Case {
        QStringList args;
        const char* error;
    };
    const Case cases[] = {
        {{"--sheet", "9", "--frobnicate"}, "--sheet needs a sheet type 1-7, not \"9\""},
        {{"--frobnicate", "--sheet", "9"}, "unknown option --frobnicate"},
        {{"--sheet", "3", "--sheet", "8"}, "--sheet needs a sheet type 1-7, not \"8\""},
        {{"--format", "gif", "--format", "png", "--export", "c.png"},
         "--format needs png or bmp, not \"gif\""},
        {{"--sheet", "--pdf"}, "--sheet needs a sheet type 1-7, not \"--pdf\""},
        {{"--help", "--dpi"}, "--dpi needs a value"},
        {{"--template=yes", "--frobnicate"}, "--template takes no value"},
        {{"--frobnicate=1"}, "--frobnicate takes no value"},
        {{"-sheet", "3"}, "unknown option -sheet"},
        {{"-x=1"}, "unknown option -x=1"},
        {{"-h"}, "unknown option -h"},
        {{"--help-all"}, "unknown option --help-all"},
        {{"--dpi=", "--export", "c.png"}, "--dpi needs a resolution 1-2400, not \"\""},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(BatchOptions::parse(c.args, error)) << c.args.join(' ').toStdString();
        EXPECT_EQ(error.toStdString(), c.error) << c.args.join(' ').toStdString();
    }
}

// A value is the next argument whatever it looks like; "--" ends the options; the last of an
// option given twice counts; --help answers whatever else the line asks for.
TEST(BatchOptions, ValuesThatLookLikeOptions) {
    QString error;
    auto o = BatchOptions::parse({"--offset", "-4.5,-2", "--pdf", "-", "--sheet", "2", "--sheet=6"},
                                 error);
    ASSERT_TRUE(o) << error.toStdString();
    EXPECT_EQ(o->offsetX, -4.5);
    EXPECT_EQ(o->offsetY, -2);
    EXPECT_EQ(o->pdfFile, QStringLiteral("-"));
    EXPECT_EQ(o->sheetType, 6);

    o = BatchOptions::parse({"--pdf", "--template", "--", "--calibration"}, error);
    ASSERT_TRUE(o) << error.toStdString();
    EXPECT_EQ(o->task, BatchOptions::Task::PrintCard);
    EXPECT_EQ(o->pdfFile, QStringLiteral("--template"));
    EXPECT_EQ(o->cardFile, QStringLiteral("--calibration"));

    o = BatchOptions::parse({"a.tvr", "--help", "b.tvr", "--template"}, error);
    ASSERT_TRUE(o) << error.toStdString();
    EXPECT_TRUE(o->help);
}

struct ToolRun {
    int exitCode = -1;
    QString out, err;
};

// A copy of the tool with its printing plugin and the sample picture in a folder of its own, as
// a portable install: the settings file it finds there is the one a test puts there, never one
// left in the build tree by a run of the program.
class PortableTool {
public:
    PortableTool() {
        EXPECT_TRUE(QFile::copy(QStringLiteral(TAVRIN_PRINT), m_dir.filePath("tavrin-print")));
        EXPECT_TRUE(
            QFile::copy(QStringLiteral(TAVRIN_QTPRINT), m_dir.filePath("tavrin-qtprint.so")));
        EXPECT_TRUE(QFile::copy(AppDir() + "tavrin1.bmp", m_dir.filePath("tavrin1.bmp")));
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    void writeFile(const QString& name, const QByteArray& bytes) const {
        WriteTestFile(path(name), bytes);
    }

    ToolRun run(const QStringList& args) const {
        QProcess p;
        p.setProgram(path("tavrin-print"));
        p.setArguments(args);
        p.start();
        ToolRun r;
        if (!p.waitForFinished(60000)) return r;
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

private:
    QTemporaryDir m_dir;
};

// The tool without a settings file.
ToolRun tool(const QStringList& args) {
    static const PortableTool bare;
    return bare.run(args);
}

const PdfCharacter* firstOf(const PdfPages& pages, const QString& text) {
    for (const PdfCharacter& c : pages.characters)
        if (c.text == text) return &c;
    return nullptr;
}

int countOf(const PdfPages& pages, const QString& text) {
    int n = 0;
    for (const PdfCharacter& c : pages.characters) n += c.text == text;
    return n;
}

QByteArray fixture(const char* name) {
    QFile f(QStringLiteral(TAVRIN_TEST_DATA "/") + QString::fromUtf8(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(BatchTool, PrintsTheSampleCardIntoAPdf) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("cards.pdf"));
    const ToolRun r = tool({"--sheet", "3", "--offset", "0.5,1", "--pdf", pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const PdfPages pages = PdfPages::read(pdf);
    EXPECT_EQ(pages.pages, 1);
    // Ten cards of the sample card: its name line once per cell.
    EXPECT_EQ(countOf(pages, QStringLiteral("花")), 10);
    // Offset 0.5, 1: the first cell lies at 13 + 0.5 = 13.5, 10 + 1 = 11.
    for (const PdfCharacter& c : pages.characters) {
        if (c.text != QStringLiteral("ベ")) continue;
        EXPECT_NEAR(c.box.left(), 13.5 + 22, 0.1);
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

// A portrait card on the 91 x 55 mm sheet: exported upright at 55 x 91 mm, with a line near its
// bottom where it stands, and merged against its own 55 mm width.
TEST(BatchTool, APortraitCardIsExportedUprightAndMergedOnItsOwnWidth) {
    CardDocument doc;
    doc.ResetAllItems();
    doc.Portrait = true;
    doc.AppendItem();
    doc.ItemTable[1].X = Cell::integer(30);
    doc.ItemTable[1].Y = Cell::integer(10);
    doc.ItemTable[1].Text = QStringLiteral("{氏名}様");
    doc.AppendItem();
    doc.ItemTable[2].FontSize = Cell::integer(20);
    doc.ItemTable[2].X = Cell::integer(5);
    doc.ItemTable[2].Y = Cell::integer(82);
    doc.ItemTable[2].Text = QStringLiteral("営業部");
    PortableTool t;
    t.writeFile("tate.tvr", CardFileBytes(doc));

    const ToolRun exported =
        t.run({"--sheet", "7", "--export", t.path("tate.png"), "--dpi", "300", t.path("tate.tvr")});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    EXPECT_TRUE(exported.err.isEmpty()) << exported.err.toStdString();
    const QImage image(t.path("tate.png"));
    EXPECT_EQ(image.size(), QSize(650, 1075));  // 55 x 91 mm at 300 dpi
    // The bottom line's first character, in its cell 82 mm down.
    const double dots = 300 / 25.4;
    int ink = 0;
    for (int y = int(83 * dots); y < int(88 * dots); ++y)
        for (int x = int(5 * dots); x < int(12 * dots); ++x) ink += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(ink, 10);

    // 長谷川五郎兵衛様 ends past 55 mm, 山田様 well inside.
    t.writeFile("people.csv", QByteArray("氏名\r\n山田\r\n長谷川五郎兵衛\r\n"));
    const ToolRun merged = t.run({"--sheet", "7", "--pdf", t.path("m.pdf"), "--merge",
                                  t.path("people.csv"), t.path("tate.tvr")});
    EXPECT_EQ(merged.exitCode, 1);
    const QStringList lines = merged.err.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << merged.err.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("tavrin-print: 2件目（3行目）[1]：右端")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("mmが名刺の幅55mmを超えます")))
        << lines[0].toStdString();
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

// --help and --version are answered from the command line before Qt starts: even where Qt could
// not start at all (a platform that does not exist), while every other line still needs Qt.
TEST(BatchTool, HelpAndVersionAnswerBeforeQtStarts) {
    struct Case {
        QStringList args;
        bool answered;
        const char* out;  // how standard output begins
    };
    const Case cases[] = {
        {{"--help"}, true, "Usage: tavrin-print"},
        {{"--sheet", "3", "--version"}, true, "tavrin-print "},
        {{"--pdf", "--help"}, false, ""},  // "--help" is the PDF file's name here
        {{"--help", "--frobnicate"}, false, ""},
    };
    for (const Case& c : cases) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("tavrin-no-such-platform"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(TAVRIN_PRINT), c.args);
        ASSERT_TRUE(p.waitForFinished(60000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        if (c.answered) {
            EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << c.args.join(' ').toStdString();
            EXPECT_EQ(p.exitCode(), 0) << c.args.join(' ').toStdString();
            EXPECT_TRUE(out.startsWith(QString::fromUtf8(c.out))) << out.toStdString();
        } else {
            // Qt refuses to start on that platform: the line was not answered early.
            EXPECT_TRUE(p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
                << c.args.join(' ').toStdString();
            EXPECT_TRUE(out.isEmpty()) << out.toStdString();
        }
    }
    // As answered with Qt running, word for word.
    EXPECT_EQ(tool({"--help"}).out, BatchOptions::usage());
}

// A usage error is one line of the tool's own and status 2; --help prints the usage text that the
// manual page is made from, and nothing else.
TEST(BatchTool, AUsageErrorIsOneLineOfTheToolsOwn) {
    ToolRun r = tool({"--export", "x.png", "--frobnicate"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err.toStdString(),
              "tavrin-print: unknown option --frobnicate\nTry 'tavrin-print --help'.\n");
    EXPECT_TRUE(r.out.isEmpty());
    r = tool({"--pdf"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err.toStdString(),
              "tavrin-print: --pdf needs a value\nTry 'tavrin-print --help'.\n");

    r = tool({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.toStdString(), BatchOptions::usage().toStdString());
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
}

// On a full disk neither a PDF nor an exported picture passes for made: the tool says it could
// not write it, ends with status 1, and an older file of that name is left as it was.
TEST(BatchTool, AFullDiskFailsTheOutputAndKeepsTheOlderFile) {
    SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << disk.reason();
    struct Case {
        const char* name;
        QStringList args;  // the output file follows
        QString message;
    };
    const Case cases[] = {
        {"cards.pdf",
         {"--sheet", "3", "--pdf"},
         QStringLiteral("印刷できませんでした。\nPDFファイルを書き込めませんでした（%1）。\n")},
        {"card.png", {"--dpi", "600", "--export"}, QStringLiteral("cannot write %1\n")},
        {"card.bmp", {"--export"}, QStringLiteral("cannot write %1\n")},
    };
    const QByteArray old(1000, 'o');
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        ASSERT_NO_FATAL_FAILURE(WriteTestFile(disk.path(name), old));
    }
    disk.fillLeaving(8 * 1024);
    for (const Case& c : cases) {
        const QString target = disk.path(QString::fromUtf8(c.name));
        const ToolRun r = tool(c.args + QStringList{target});
        EXPECT_EQ(r.exitCode, 1) << c.name;
        EXPECT_TRUE(r.err.endsWith(c.message.arg(target))) << c.name << ": " << r.err.toStdString();
        EXPECT_EQ(disk.contents(QString::fromUtf8(c.name)), old) << c.name;
    }
    const QStringList left = QDir(disk.path(QString())).entryList(QDir::Files);
    EXPECT_EQ(left, QStringList({"card.bmp", "card.png", "cards.pdf", "filler"}));
}

// Under a file size limit (ulimit -f) the output fails like on a full disk: the message and
// status 1, not the end of the tool by a signal.
TEST(BatchTool, AFileSizeLimitFailsTheOutputLikeAFullDisk) {
    QTemporaryDir dir;
    for (const QStringList& args : {QStringList{"--pdf", dir.filePath("cards.pdf")},
                                    QStringList{"--export", dir.filePath("card.bmp")}}) {
        QProcess p;
        p.setProgram(QStringLiteral(TAVRIN_PRINT));
        p.setArguments(args);
        p.setChildProcessModifier([] {
            rlimit small{4096, 4096};
            setrlimit(RLIMIT_FSIZE, &small);
        });
        p.start();
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << args.join(' ').toStdString();
        EXPECT_EQ(p.exitCode(), 1) << args.join(' ').toStdString();
        EXPECT_FALSE(p.readAllStandardError().isEmpty());
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// "-" writes the PDF or the picture to standard output, whole, and the tool ends with 0.
TEST(BatchTool, WritesToStandardOutput) {
    struct Case {
        QStringList args;
        QByteArray start;
    };
    const Case cases[] = {
        {{"--sheet", "3", "--pdf", "-"}, "%PDF-"},
        {{"--export", "-", "--format", "bmp"}, "BM"},
        {{"--export", "-", "--format", "png", "--dpi", "300"}, "\x89PNG"},
    };
    for (const Case& c : cases) {
        QProcess p;
        p.setProgram(QStringLiteral(TAVRIN_PRINT));
        p.setArguments(c.args);
        p.start();
        ASSERT_TRUE(p.waitForFinished(60000));
        const QByteArray out = p.readAllStandardOutput();
        EXPECT_EQ(p.exitCode(), 0)
            << c.args.join(' ').toStdString() << ": " << p.readAllStandardError().toStdString();
        EXPECT_TRUE(out.startsWith(c.start)) << c.args.join(' ').toStdString();
        if (c.start == "%PDF-") {
            EXPECT_TRUE(out.trimmed().endsWith("%%EOF"));
        } else {
            const QImage image = QImage::fromData(out);
            EXPECT_EQ(image.size(), c.start == "BM" ? QSize(348, 208) : QSize(1087, 650));
        }
    }
}

TEST(BatchTool, PrintsTheCardOfACardFile) {
    PortableTool t;
    const QString card = t.path("example.tvr");
    t.writeFile("example.tvr", fixture("example.tvr"));
    const QString pdf = t.path("card.pdf");
    const ToolRun r = t.run({"--sheet", "3", "--pdf", pdf, card});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const PdfPages pages = PdfPages::read(pdf);
    // The file's text item "ベルノ" (X 22, Y 10) on every cell, the sample card nowhere.
    EXPECT_EQ(countOf(pages, QStringLiteral("ル")), 10);
    EXPECT_EQ(countOf(pages, QStringLiteral("花")), 0);
    const PdfCharacter* first = firstOf(pages, QStringLiteral("ベ"));
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->box.left(), 13 + 22, 0.1);
    EXPECT_NEAR(first->box.top(), 10 + 10, 0.1);
    // Its picture names a Windows path: the program's message for it and the path, once for
    // the sheet, as lines.
    EXPECT_EQ(r.err.count(QStringLiteral("画像ファイルが不正です。(2)\nスキップします。\n"
                                         "C:\\Noname.BMP\n")),
              1)
        << r.err.toStdString();
    EXPECT_EQ(r.err.count(QStringLiteral("画像ファイルが不正です")), 1) << r.err.toStdString();
}

// A card file with a QR code: the printed sheet and the exported picture carry a code a reader
// reads as the item's content, in every cell.
TEST(BatchTool, PrintsAndExportsTheQRCodeOfACardFile) {
    if (!HaveQRCodeReader()) GTEST_SKIP() << "zbarimg (Debian's zbar-tools) is not installed";
    CardDocument doc;
    doc.ResetAllItems();
    doc.AppendItem();
    CardItem& qr = doc.ItemTable[1];
    qr.Kind = Cell::integer(KindQRCode);
    qr.X = Cell::integer(60);
    qr.Y = Cell::integer(20);
    qr.Width() = Cell::integer(25);
    const QString content = QStringLiteral("https://example.jp/名刺/山田");
    qr.Text = content;
    doc.EditPointer = 1;
    PortableTool t;
    t.writeFile("qr.tvr", CardFileBytes(doc));

    const QString pdf = t.path("qr.pdf");
    ToolRun r = t.run({"--sheet", "3", "--pdf", pdf, t.path("qr.tvr")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    const QImage page = RenderPdfPage(pdf, 300, t.path("page"));
    ASSERT_FALSE(page.isNull()) << "pdftoppm";
    const auto printed = ReadQRCodes(page, t.path("page-read.png"));
    ASSERT_TRUE(printed.has_value());
    EXPECT_EQ(*printed, QStringList(10, content));

    const QString png = t.path("qr-card.png");
    r = t.run({"--export", png, "--dpi", "300", t.path("qr.tvr")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const auto exported = ReadQRCodes(QImage(png), t.path("export-read.png"));
    ASSERT_TRUE(exported.has_value());
    EXPECT_EQ(*exported, QStringList{content});
}

// A JAN code whose check digit is wrong is named, with the digit it should be, and nothing is
// printed; with --force the card is exported without it, its Code 128 read back by a reader.
TEST(BatchTool, NamesABarcodeItCannotMakeAndExportsTheRestWithForce) {
    if (!HaveQRCodeReader()) GTEST_SKIP() << "zbarimg (Debian's zbar-tools) is not installed";
    CardDocument doc;
    doc.ResetAllItems();
    doc.AppendItem();
    CardItem& jan = doc.ItemTable[1];
    jan.Kind = Cell::integer(KindJANCode);
    jan.X = Cell::integer(5);
    jan.Y = Cell::integer(5);
    jan.Width() = Cell::integer(0);
    jan.Text = QStringLiteral("4901234567890");
    doc.AppendItem();
    CardItem& code = doc.ItemTable[2];
    code = jan;
    code.Kind = Cell::integer(KindCode128);
    code.X = Cell::integer(45);
    code.Text = QStringLiteral("No.0042");
    doc.EditPointer = 2;
    PortableTool t;
    t.writeFile("codes.tvr", CardFileBytes(doc));

    const QString named = QStringLiteral(
        "tavrin-print: item 1: the barcode \"4901234567890\" cannot be made "
        "(JANコードのチェックデジットが違います（末尾の0は4のはずです）); it is not printed\n");
    ToolRun r = t.run({"--export", t.path("a.png"), t.path("codes.tvr")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.toStdString(),
              (named + QStringLiteral("tavrin-print: nothing printed (--force prints the rest of "
                                      "the card)\n"))
                  .toStdString());
    EXPECT_FALSE(QFile::exists(t.path("a.png")));

    r = t.run({"--force", "--export", t.path("b.png"), "--dpi", "600", t.path("codes.tvr")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err.toStdString(), named.toStdString());
    const auto read = ReadBarcodes(QImage(t.path("b.png")), t.path("b-read.png"));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, QStringList{QStringLiteral("CODE-128:No.0042")});
}

// A line of more than 127 characters and a QR code too full for any code are named, with nothing
// printed or exported; --force prints the rest of the card, every later line in its own places.
TEST(BatchTool, NamesWhatCannotBePrintedWholeAndPrintsTheRestOnlyWithForce) {
    CardDocument doc;
    doc.ResetAllItems();
    doc.AppendItem();
    CardItem& line = doc.ItemTable[1];
    line.Text = QString(130, QLatin1Char('i'));
    line.FontSize = Cell::integer(2);
    line.Spacing = Cell::integer(0);
    doc.AppendItem();
    CardItem& name = doc.ItemTable[2];
    name.X = Cell::integer(10);
    name.Y = Cell::integer(30);
    name.Text = QStringLiteral("山田太郎");
    doc.AppendItem();
    CardItem& qr = doc.ItemTable[3];
    qr.Kind = Cell::integer(KindQRCode);
    qr.X = Cell::integer(60);
    qr.Text = QString(2400, QLatin1Char('q'));
    doc.EditPointer = 3;
    PortableTool t;
    t.writeFile("card.tvr", CardFileBytes(doc));
    const QString named = QStringLiteral(
        "tavrin-print: item 1: the line \"iiiiiiiiiiiiiiiiiiii…\" has 130 characters, more than "
        "the 127 a line can have; only its first characters are printed\n"
        "tavrin-print: item 3: the QR code \"qqqqqqqqqqqqqqqqqqqq…\" holds 69 bytes more than "
        "the largest QR code can; it is not printed\n");
    const QString refused =
        QStringLiteral("tavrin-print: nothing printed (--force prints the rest of the card)\n");

    struct Run {
        const char* name;
        QStringList args;
        QString output;
        int exitCode;
        QString err;
    };
    const Run runs[] = {
        {"print", {"--pdf", t.path("a.pdf")}, t.path("a.pdf"), 1, named + refused},
        {"export", {"--export", t.path("a.png")}, t.path("a.png"), 1, named + refused},
        {"print with --force", {"--force", "--pdf", t.path("b.pdf")}, t.path("b.pdf"), 0, named},
        {"export with --force",
         {"--force", "--export", t.path("b.png")},
         t.path("b.png"),
         0,
         named},
    };
    for (const Run& c : runs) {
        SCOPED_TRACE(c.name);
        const ToolRun r =
            t.run(QStringList{"--sheet", "3"} + c.args + QStringList{t.path("card.tvr")});
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(QFile::exists(c.output), c.exitCode == 0);
    }
    // The name after the long line stands character by character, not on one spot.
    const PdfPages pages = PdfPages::read(t.path("b.pdf"));
    std::vector<double> lefts;
    for (const PdfCharacter& c : pages.characters)
        if (QStringLiteral("山田太郎").contains(c.text) && lefts.size() < 4)
            lefts.push_back(c.box.left());
    ASSERT_EQ(lefts.size(), 4u);
    EXPECT_NEAR(lefts[0], 13 + 10, 0.1);
    for (std::size_t k = 1; k < lefts.size(); ++k) EXPECT_GT(lefts[k], lefts[k - 1] + 2) << k;
}

// A card with a merged name line and a merged QR code, and a table of people: the pages the
// merge makes, what it says about a name too long for the card and when it prints that.
TEST(BatchTool, MergesATableAndListsTheLinesThatStickOut) {
    CardDocument doc;
    doc.ResetAllItems();
    doc.AppendItem();
    doc.ItemTable[1].X = Cell::integer(5);
    doc.ItemTable[1].Y = Cell::integer(10);
    doc.ItemTable[1].Text = QStringLiteral("{氏名}様");
    doc.AppendItem();
    CardItem& qr = doc.ItemTable[2];
    qr.Kind = Cell::integer(KindQRCode);
    qr.X = Cell::integer(65);
    qr.Y = Cell::integer(25);
    qr.Width() = Cell::integer(20);
    qr.Text = QStringLiteral("{氏名}/{電話}");
    doc.EditPointer = 2;
    PortableTool t;
    t.writeFile("card.tvr", CardFileBytes(doc));
    QByteArray table = "氏名,電話\r\n";
    for (int i = 1; i <= 12; ++i)
        table += "P" + QByteArray::number(i) + ",0" + QByteArray::number(i) + "\r\n";
    t.writeFile("short.csv", table);
    const QString longName =
        QStringLiteral("寿限無寿限無五劫の擦り切れ海砂利水魚の水行末雲来末風来末");
    t.writeFile("long.csv", ("氏名,電話\n山田,01\n" + longName + ",02\n").toUtf8());
    t.writeFile("full.csv", "氏名,電話\nP1," + QByteArray(2400, '0') + "\n");

    struct Run {
        const char* name;
        QStringList args;
        int exitCode;
        int pages;
    };
    const Run runs[] = {
        {"one cell per row", {"--merge", t.path("short.csv")}, 0, 2},
        {"a range", {"--merge", t.path("short.csv"), "--rows", "2-11"}, 0, 1},
        {"a sheet per row",
         {"--merge", t.path("short.csv"), "--rows", "4-6", "--per-person", "sheet"},
         0,
         3},
        {"a long name without --force", {"--merge", t.path("long.csv")}, 1, 0},
        {"a long name with --force", {"--merge", t.path("long.csv"), "--force"}, 0, 1},
        {"a QR code too full without --force", {"--merge", t.path("full.csv")}, 1, 0},
        {"a QR code too full with --force", {"--merge", t.path("full.csv"), "--force"}, 0, 1},
        {"rows beyond the table", {"--merge", t.path("short.csv"), "--rows", "2-13"}, 1, 0},
        {"a table it cannot read", {"--merge", t.path("none.csv")}, 1, 0},
    };
    for (const Run& c : runs) {
        SCOPED_TRACE(c.name);
        const QString pdf = t.path(QStringLiteral("%1.pdf").arg(&c - runs));
        const ToolRun r =
            t.run(QStringList{"--sheet", "3", "--pdf", pdf, t.path("card.tvr")} + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_EQ(QFile::exists(pdf), c.pages > 0);
        if (c.pages > 0) {
            EXPECT_EQ(PdfPages::read(pdf).pages, c.pages);
        }
    }

    // The list names the row, its line in the file, the item, the line and the row's values;
    // without --force nothing is printed.
    ToolRun r = t.run({"--sheet", "3", "--pdf", t.path("long.pdf"), "--merge", t.path("long.csv"),
                       t.path("card.tvr")});
    const QStringList lines = r.err.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << r.err.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("tavrin-print: 2件目（3行目）[1]：右端")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("「%1様」 氏名=%1、電話=02").arg(longName)))
        << lines[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("tavrin-print: 1 merged items do not fit the card; "
                                       "nothing printed (--force prints them as they are)"));
    r = t.run({"--sheet", "3", "--pdf", t.path("long.pdf"), "--merge", t.path("long.csv"),
               "--force", "--rows", "2-2", t.path("card.tvr")});
    EXPECT_EQ(r.err.split('\n', Qt::SkipEmptyParts).size(), 1) << r.err.toStdString();
    // Every character of the long name is printed (in the first cell, so that none falls off the
    // paper): nothing was cut to fit.
    QString text;
    for (const PdfCharacter& c : PdfPages::read(t.path("long.pdf")).characters) text += c.text;
    EXPECT_TRUE(text.contains(longName + QStringLiteral("様"))) << text.toStdString();

    r = t.run({"--pdf", t.path("x.pdf"), "--merge", t.path("none.csv"), t.path("card.tvr")});
    EXPECT_EQ(r.err, QStringLiteral("tavrin-print: 差し込みデータのファイルを読めません。\n%1\n")
                         .arg(t.path("none.csv")));
    t.writeFile("nophone.csv", "氏名\nA\n");
    r = t.run({"--pdf", t.path("x.pdf"), "--merge", t.path("nophone.csv"), t.path("card.tvr")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, QStringLiteral(
                         "tavrin-print: 差し込みデータに列「電話」がありません。(2)\n%1：1行目\n")
                         .arg(t.path("nophone.csv")));
    EXPECT_FALSE(QFile::exists(t.path("x.pdf")));
}

// --condense 70: a name that needs 85 % of its width is condensed to end inside the card and
// printed; one that would need 60 % stays at full width on the list of lines that stick out.
TEST(BatchTool, CondenseFitsANameDownToTheMinimumAndListsOneThatNeedsLess) {
    const SheetLayout sheet = SheetLayoutOf(3);
    constexpr double em = 20 * 25.4 / 72;  // a full-width character of a 20 pt line, in mm
    // Fourteen characters need 85.5 % to fit, twenty 59.85 %.
    const double x = sheet.CellWidth - 0.855 * 14 * em;
    CardDocument doc;
    doc.ResetAllItems();
    doc.AppendItem();
    CardItem& name = doc.ItemTable[1];
    name.FontSize = Cell::integer(20);
    name.X = Cell::real(x);
    name.Y = Cell::integer(10);
    name.Spacing = Cell::integer(0);
    name.Text = QStringLiteral("{氏名}");
    PortableTool t;
    t.writeFile("card.tvr", CardFileBytes(doc));
    const QString fits = QString(14, QChar(0x5bff));     // 寿
    const QString tooLong = QString(20, QChar(0x9650));  // 限
    t.writeFile("names.csv", ("氏名\n" + fits + "\n" + tooLong + "\n").toUtf8());

    ToolRun r = t.run({"--sheet", "3", "--pdf", t.path("plain.pdf"), "--merge", t.path("names.csv"),
                       t.path("card.tvr")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.count(QStringLiteral("右端")), 2) << r.err.toStdString();

    r = t.run({"--sheet", "3", "--pdf", t.path("condensed.pdf"), "--merge", t.path("names.csv"),
               "--condense", "70", t.path("card.tvr")});
    EXPECT_EQ(r.exitCode, 1);
    QStringList lines = r.err.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << r.err.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("tavrin-print: 2件目（3行目）[1]：右端")))
        << lines[0].toStdString();
    EXPECT_FALSE(QFile::exists(t.path("condensed.pdf")));

    r = t.run({"--sheet", "3", "--pdf", t.path("condensed.pdf"), "--merge", t.path("names.csv"),
               "--condense=70", "--force", t.path("card.tvr")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.err.split('\n', Qt::SkipEmptyParts).size(), 1) << r.err.toStdString();
    const PdfPages pdf = PdfPages::read(t.path("condensed.pdf"));
    std::vector<QRectF> condensed, full;
    for (const PdfCharacter& c : pdf.characters) {
        if (c.text == fits.left(1)) condensed.push_back(c.box);
        if (c.text == tooLong.left(1)) full.push_back(c.box);
    }
    ASSERT_EQ(condensed.size(), 14u);
    ASSERT_FALSE(full.empty());  // what of it lies on the paper
    const double left = CellOriginX(sheet, 0, {});
    const double right = CellOriginX(sheet, 1, {});
    double end = 0;
    for (const QRectF& box : condensed) {
        EXPECT_LT(box.right(), right);  // the first cell's: the second cell holds the other name
        end = std::max(end, box.right());
        EXPECT_NEAR(box.width(), 0.85 * em, 0.01);  // whole percents, rounded down
        EXPECT_NEAR(box.height(), em, 0.01);
    }
    EXPECT_LE(end, left + sheet.CellWidth + 0.005);
    EXPECT_GT(end, left + sheet.CellWidth - 0.01 * 14 * em);
    for (const QRectF& box : full) EXPECT_NEAR(box.width(), em, 0.01);
}

// A portrait card condenses a merged name to its own width (the sheet's card turned), as the
// list of lines that stick out measures it: the printed name ends inside the turned card.
TEST(BatchTool, CondenseOnAPortraitCardFitsTheNameToThePortraitWidth) {
    const SheetLayout sheet = SheetLayoutOf(3);
    constexpr double em = 20 * 25.4 / 72;
    const double cardWidth = sheet.CellHeight;  // the card stands upright
    // Seven characters need 85.5 % to end at the portrait card's right edge.
    const double x = cardWidth - 0.855 * 7 * em;
    CardDocument doc;
    doc.ResetAllItems();
    doc.Portrait = true;
    doc.AppendItem();
    CardItem& name = doc.ItemTable[1];
    name.FontSize = Cell::integer(20);
    name.X = Cell::real(x);
    name.Y = Cell::integer(10);
    name.Spacing = Cell::integer(0);
    name.Text = QStringLiteral("{氏名}");
    PortableTool t;
    t.writeFile("card.tvr", CardFileBytes(doc));
    const QString fits = QString(7, QChar(0x5bff));  // 寿
    t.writeFile("names.csv", ("氏名\n" + fits + "\n").toUtf8());

    const ToolRun r = t.run({"--sheet", "3", "--pdf", t.path("portrait.pdf"), "--merge",
                             t.path("names.csv"), "--condense", "70", t.path("card.tvr")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    std::vector<QRectF> boxes;
    for (const PdfCharacter& c : PdfPages::read(t.path("portrait.pdf")).characters)
        if (c.text == fits.left(1)) boxes.push_back(c.box);
    ASSERT_EQ(boxes.size(), 7u);
    // Turned a quarter: the advance runs up the cell, so a condensed character is 0.85 em high.
    for (const QRectF& box : boxes) {
        EXPECT_NEAR(box.height(), 0.85 * em, 0.01);
        EXPECT_NEAR(box.width(), em, 0.01);
    }
}

// Copies from a column and serial numbers: the pages they make, the numbers read back from the
// PDF, and the messages for bad copies and for a serial number without a table.
TEST(BatchTool, NumbersTheCardsOfAMergeAndPrintsEachRowsCopies) {
    CardDocument doc;
    doc.ResetAllItems();
    doc.AppendItem();
    doc.ItemTable[1].X = Cell::integer(5);
    doc.ItemTable[1].Y = Cell::integer(10);
    doc.ItemTable[1].Text = QStringLiteral("{氏名} No.{連番:1:1:4}");
    PortableTool t;
    t.writeFile("card.tvr", CardFileBytes(doc));
    t.writeFile("people.csv", "氏名,枚数\r\nP1,3\r\nP2,15\r\n");
    t.writeFile("zero.csv", "氏名,枚数\r\nP1,3\r\nP2,0\r\n");
    t.writeFile("huge.csv", "氏名,枚数\r\nP1,100001\r\n");
    struct Run {
        const char* name;
        QStringList args;
        int pages;  // 0: refused with `err`
        QString err;
    };
    const QString zero = t.path("zero.csv");
    const Run runs[] = {
        {"a cell per person", {"--merge", t.path("people.csv"), "--copies-column", "枚数"}, 2, {}},
        {"a sheet per person",
         {"--merge", t.path("people.csv"), "--copies-column", "枚数", "--per-person", "sheet"},
         3,
         {}},
        {"a range",
         {"--merge", t.path("people.csv"), "--copies-column", "枚数", "--rows", "2-2"},
         2,
         {}},
        {"a zero",
         {"--merge", zero, "--copies-column", "枚数"},
         0,
         QStringLiteral(
             "tavrin-print: 枚数「0」は1以上の整数ではありません。\n%1：3行目、2列目「枚数」\n")
             .arg(zero)},
        {"a zero outside the range",
         {"--merge", zero, "--copies-column", "枚数", "--rows", "1-1"},
         1,
         {}},
        {"too many pages",
         {"--merge", t.path("huge.csv"), "--copies-column", "枚数"},
         0,
         QStringLiteral("tavrin-print: 印刷するページが多すぎます（1回の印刷は10000ページまで）。\n"
                        "%1：2行目の枚数「100001」で10000ページを超えます。\n")
             .arg(t.path("huge.csv"))},
        {"a column the table lacks",
         {"--merge", t.path("people.csv"), "--copies-column", "部数"},
         0,
         QStringLiteral("tavrin-print: 差し込みデータに枚数の列「部数」がありません。\n%1：1行目\n")
             .arg(t.path("people.csv"))},
        {"a serial number without a table",
         {},
         0,
         QStringLiteral("tavrin-print: 名刺に連番「{連番:1:1:4}」があります。(1)\n"
                        "連番は差し込み印刷で印刷する名刺に1枚ずつ振る番号です。差し込み印刷で"
                        "印刷してください（差し込みデータの枚数の列で、1行から何枚でも"
                        "印刷できます）。\n")},
    };
    for (const Run& c : runs) {
        SCOPED_TRACE(c.name);
        const QString pdf = t.path(QStringLiteral("%1.pdf").arg(&c - runs));
        const ToolRun r =
            t.run(QStringList{"--sheet", "3", "--pdf", pdf, t.path("card.tvr")} + c.args);
        EXPECT_EQ(r.exitCode, c.pages > 0 ? 0 : 1);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(QFile::exists(pdf), c.pages > 0);
        if (c.pages > 0) {
            EXPECT_EQ(PdfPages::read(pdf).pages, c.pages);
        }
    }
    // The first cell of each page: with a cell per person the numbers run on from 10 cards a
    // page; with a sheet per person P1 has the first sheet and P2 the next two.
    const auto firstCell = [&](int run, int page) {
        const SheetLayout sheet = SheetLayoutOf(3);
        return PdfTextIn(t.path(QStringLiteral("%1.pdf").arg(run)), page,
                         QRectF(CellOriginX(sheet, 0, {}), CellOriginY(sheet, 0, {}) + 8, 60, 8));
    };
    EXPECT_EQ(firstCell(0, 1), QStringLiteral("P1No.0001"));
    EXPECT_EQ(firstCell(0, 2), QStringLiteral("P2No.0011"));
    EXPECT_EQ(firstCell(1, 2), QStringLiteral("P2No.0011"));
    EXPECT_EQ(firstCell(1, 3), QStringLiteral("P2No.0021"));
    EXPECT_EQ(firstCell(2, 2), QStringLiteral("P2No.0011"));
    // A sheet per person still numbers each card: the second cell of P1's sheet.
    const SheetLayout sheet = SheetLayoutOf(3);
    EXPECT_EQ(PdfTextIn(t.path(QStringLiteral("1.pdf")), 1,
                        QRectF(CellOriginX(sheet, 1, {}), CellOriginY(sheet, 0, {}) + 8, 60, 8)),
              QStringLiteral("P1No.0002"));
}

// The manual page is made from --help and the README lists the options: each names every option,
// the Japanese of the merge fields kept.
TEST(BatchTool, TheManualPageAndTheReadmeNameEveryOption) {
    QProcess gunzip;
    gunzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), QStringLiteral(TAVRIN_PRINT_MAN)});
    ASSERT_TRUE(gunzip.waitForFinished(30000));
    ASSERT_EQ(gunzip.exitCode(), 0) << gunzip.readAllStandardError().toStdString();
    const QString manual = QString::fromUtf8(gunzip.readAllStandardOutput());
    QFile readmeFile(QStringLiteral(TAVRIN_README));
    ASSERT_TRUE(readmeFile.open(QIODevice::ReadOnly));
    const QString readme = QString::fromUtf8(readmeFile.readAll());
    QStringList options;
    for (const QString& line : BatchOptions::usage().split('\n'))
        if (line.startsWith(QStringLiteral("  --"))) options.append(line.mid(2).section(' ', 0, 0));
    ASSERT_TRUE(options.contains(QStringLiteral("--copies-column")));
    for (const QString& option : options) {
        EXPECT_TRUE(manual.contains(QString(option).replace('-', QStringLiteral("\\-"))))
            << option.toStdString();
        EXPECT_TRUE(readme.contains(QStringLiteral("\n  ") + option + QLatin1Char(' ')))
            << option.toStdString();
    }
    for (const char* field : {"{連番}", "{連番:START:STEP:WIDTH}"}) {
        EXPECT_TRUE(manual.contains(QString::fromUtf8(field))) << field;
        EXPECT_TRUE(readme.contains(QString::fromUtf8(field))) << field;
    }
}

// A cell of megabytes is quoted cut short in the list of lines that stick out, and a picture
// that is missing is reported once for the whole merge, not once per cell.
TEST(BatchTool, AMergeSaysEachThingOnceAndCutsLongValues) {
    CardDocument doc;
    doc.ResetAllItems();
    doc.AppendItem();
    doc.ItemTable[1].X = Cell::integer(5);
    doc.ItemTable[1].Y = Cell::integer(10);
    doc.ItemTable[1].Text = QStringLiteral("{氏名}様");
    doc.AppendItem();
    CardItem& picture = doc.ItemTable[2];
    picture.Kind = Cell::integer(KindPicture);
    picture.X = Cell::integer(60);
    picture.Y = Cell::integer(5);
    picture.Text = QStringLiteral("gone.bmp");
    doc.EditPointer = 2;
    PortableTool t;
    t.writeFile("card.tvr", CardFileBytes(doc));
    const QByteArray huge(10 * 1024 * 1024, 'x');
    t.writeFile("huge.csv", "氏名,電話\nA,01\n" + huge + ",02\nC,03\n");
    const ToolRun r = t.run({"--sheet", "3", "--pdf", t.path("huge.pdf"), "--force", "--merge",
                             t.path("huge.csv"), t.path("card.tvr")});
    EXPECT_EQ(r.exitCode, 0) << r.err.left(2000).toStdString();
    EXPECT_EQ(r.err.count(QStringLiteral("画像ファイルが不正です")), 1)
        << r.err.left(2000).toStdString();
    const QString cut = QString(40, 'x') + QStringLiteral("…");
    EXPECT_TRUE(r.err.contains(QStringLiteral("「%1」 氏名=%1、電話=02\n").arg(cut)))
        << r.err.left(2000).toStdString();
    EXPECT_LT(r.err.size(), 2000) << r.err.left(2000).toStdString();
}

TEST(BatchTool, FindsTheWindowsPathsPictureBesideTheCardFile) {
    PortableTool t;
    QTemporaryDir cards;
    const QString card = cards.filePath("example.tvr");
    ASSERT_NO_FATAL_FAILURE(WriteTestFile(card, fixture("example.tvr")));
    // "C:\Noname.BMP" (X 60, Y 5, 20 x 15 mm) lies beside the card under its file name.
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(cards.filePath("Noname.BMP"), "PNG"));

    const QString png = cards.filePath("card.png");
    const ToolRun r = t.run({"--export", png, "--dpi", "254", card});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("画像ファイルが不正です"))) << r.err.toStdString();
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixelColor(700, 125), QColor(Qt::red));  // 10 px per mm
    EXPECT_EQ(image.pixelColor(550, 125), QColor(Qt::white));
}

TEST(BatchTool, ACardFileItCannotReadEndsWithStatus1AndTheReason) {
    QByteArray pointerTooFar = fixture("example.tvr");
    ASSERT_TRUE(pointerTooFar.contains(",2,2\r\n"));
    pointerTooFar.replace(",2,2\r\n", ",2,5\r\n");
    struct Case {
        const char* name;
        QByteArray bytes;  // null: no such file
        QString message;
    };
    const Case cases[] = {
        {"pointer.tvr", pointerTooFar, QStringLiteral("編集ポインタが異常です\n")},
        {"notes.tvr", "\"shopping\"\r\nmilk\r\n",
         QStringLiteral("ヘッダに異常が見つかりました (shopping)\nデータが不正です！\n")},
        {"missing.tvr", QByteArray(), QStringLiteral("missing.tvr\n")},
    };
    PortableTool t;
    for (const Case& c : cases) {
        const QString card = t.path(QString::fromUtf8(c.name));
        if (!c.bytes.isNull()) t.writeFile(QString::fromUtf8(c.name), c.bytes);
        const QString pdf = t.path(QStringLiteral("out.pdf"));
        const ToolRun r = t.run({"--pdf", pdf, card});
        EXPECT_EQ(r.exitCode, 1) << c.name;
        EXPECT_TRUE(r.err.endsWith(c.message)) << c.name << ": " << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(pdf)) << c.name;
    }
}

// The sheet type, offset and item defaults come from the settings file unless the options give
// them; a settings file that cannot be read whole counts as none, and the tool says so.
TEST(BatchTool, SettingsFileGivesWhatTheOptionsDoNot) {
    double px = 2, py = -1;
    std::int16_t sheetType = 3;
    CardItem defaults = CardDocument::InitialItemDefaults();
    defaults.Spacing = Cell::real(2);
    const QByteArray settings = SettingsBytes({px, py, sheetType, defaults});
    QByteArray badMarker = settings;
    const QList<QByteArray> lines = settings.split('\n');
    ASSERT_EQ(lines.value(3), QByteArray(" 0 \r"));
    badMarker.replace(lines[0].size() + lines[1].size() + lines[2].size() + 3, 3, " 7 ");

    struct Case {
        const char* name;
        QByteArray settings;  // null: no settings file
        QStringList options;
        int cells;
        QPointF firstCell;  // mm
        double spacing;     // mm, the sample card's Spacing: the default item's
        bool note;
    };
    const Case cases[] = {
        {"no settings file", QByteArray(), {}, 8, {8, 20}, 0.2, false},
        {"from the settings file", settings, {}, 10, {13 + 2, 10 - 1}, 2, false},
        {"options given", settings, {"--sheet", "4", "--offset", "0,0"}, 8, {8, 20}, 2, false},
        {"bad marker", badMarker, {}, 8, {8, 20}, 0.2, true},
        {"ends before line 4", "\r\n 2            -1 \r\n 3 \r\n", {}, 8, {8, 20}, 0.2, true},
    };
    double nameWidth = 0;  // of 山, from the first case
    for (const Case& c : cases) {
        PortableTool t;
        if (!c.settings.isNull()) t.writeFile(QString::fromLatin1(kSettingsFileName), c.settings);
        const QString pdf = t.path(QStringLiteral("out.pdf"));
        const ToolRun r = t.run(QStringList{"--pdf", pdf} + c.options);
        ASSERT_EQ(r.exitCode, 0) << c.name << r.err.toStdString();
        EXPECT_EQ(r.err.contains(QStringLiteral("tavrin.cfg")), c.note)
            << c.name << ": " << r.err.toStdString();
        const PdfPages pages = PdfPages::read(pdf);
        EXPECT_EQ(countOf(pages, QStringLiteral("花")), c.cells) << c.name;
        const PdfCharacter* yama = firstOf(pages, QStringLiteral("山"));
        const PdfCharacter* ta = firstOf(pages, QStringLiteral("田"));
        ASSERT_TRUE(yama && ta) << c.name;
        // The name line stands at 30, 20 on the card.
        EXPECT_NEAR(yama->box.left(), c.firstCell.x() + 30, 0.1) << c.name;
        EXPECT_NEAR(yama->box.top(), c.firstCell.y() + 20, 0.1) << c.name;
        // 田 follows 山 by its width and the Spacing.
        const double width = ta->box.left() - yama->box.left() - c.spacing;
        if (&c == &cases[0]) nameWidth = width;
        EXPECT_NEAR(width, nameWidth, 0.05) << c.name;
        // The tool only reads the settings file.
        if (!c.settings.isNull()) {
            QFile f(t.path(QString::fromLatin1(kSettingsFileName)));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), c.settings) << c.name;
        }
    }
}

// A default font that is not installed is named for every line of the sample card, with or
// without a card file to print in its place, before anything the card file has to say.
TEST(BatchTool, NamesTheSampleCardsMissingFontAlsoWhenACardFileIsPrinted) {
    double px = 0, py = 0;
    std::int16_t sheetType = 3;
    CardItem defaults = CardDocument::InitialItemDefaults();
    defaults.FontName = QStringLiteral("No Such Face At All");
    const QByteArray settings = SettingsBytes({px, py, sheetType, defaults});
    CardDocument card;
    card.ResetAllItems();
    CardItem& line = card.ItemTable[1];
    line = CardDocument::InitialItemDefaults();
    line.FontName = QStringLiteral("Another Missing Face");
    line.X = Cell::integer(10);
    line.Y = Cell::integer(10);
    line.Text = QStringLiteral("本");
    card.ItemCount = 1;

    // What the font check of a layout says of slot n, and what printing says of it.
    const auto unknown = [](int slot) {
        return QStringLiteral("フォント名が不正です。(%1)\nデフォルトフォントに置換します。\n")
            .arg(slot);
    };
    const auto unprintable = [](int slot) {
        return QStringLiteral(
                   "このフォント(No Such Face At All)では印字できません。(%1)\n"
                   "デフォルトフォント(No Such Face At All)で印字します。\n")
            .arg(slot);
    };
    QString sampleChecked, samplePrinted;
    for (int slot = 1; slot <= 6; ++slot) {
        sampleChecked += unknown(slot);
        samplePrinted += unprintable(slot);
    }
    struct Case {
        const char* name;
        bool cardFile;
        QString err;
        QString printed;  // a character every cell shows
    };
    const Case cases[] = {
        {"the sample card", false, sampleChecked + samplePrinted, QStringLiteral("花")},
        {"a card file", true, sampleChecked + unknown(1) + unprintable(1), QStringLiteral("本")},
    };
    for (const Case& c : cases) {
        PortableTool t;
        t.writeFile(QString::fromLatin1(kSettingsFileName), settings);
        QStringList args{"--pdf", t.path(QStringLiteral("out.pdf"))};
        if (c.cardFile) {
            t.writeFile(QStringLiteral("card.tvr"), CardFileBytes(card));
            args << t.path(QStringLiteral("card.tvr"));
        }
        const ToolRun r = t.run(args);
        ASSERT_EQ(r.exitCode, 0) << c.name << r.err.toStdString();
        EXPECT_EQ(r.err.toStdString(), c.err.toStdString()) << c.name;
        EXPECT_EQ(countOf(PdfPages::read(t.path(QStringLiteral("out.pdf"))), c.printed), 10)
            << c.name;
    }
}

// A user's sheet of eight 86 x 54 mm cards on A4, 12 mm from the left and 30 mm from the top
// edge, at pitches of 96 and 60 mm.
UserSheet eightUp() {
    UserSheet own;
    own.Name = QStringLiteral("八面");
    own.CardWidth = 86;
    own.CardHeight = 54;
    own.Rows = 4;
    own.MarginLeft = 12;
    own.MarginTop = 30;
    own.PitchX = 96;
    own.PitchY = 60;
    return own;
}

// A book whose only sheet `sheet` is current, chosen beside SheetType `sheetType`.
UserSheetBook chosenBeside(const UserSheet& sheet, int sheetType) {
    UserSheetBook book;
    book.Sheets = {sheet};
    book.Current = sheet.Name;
    book.CurrentSheetType = sheetType;
    return book;
}

// The user's current sheet and the printer's scale, from the file the program keeps them in:
// unless a type is asked for, or the settings file holds another type than the one the sheet
// was chosen beside (the older program chose that one since).
TEST(BatchTool, PrintsOnTheUsersCurrentSheet) {
    double px = 0, py = 0;
    std::int16_t sheetType = 6;
    CardItem defaults = CardDocument::InitialItemDefaults();
    const QByteArray settings = SettingsBytes({px, py, sheetType, defaults});
    const UserSheetBook book = chosenBeside(eightUp(), 6);
    // With the scale 99 % across, 山 of the first cell stands at (12 + 30) * 0.99: 41.58.

    struct Case {
        const char* name;
        int chosenBeside;
        QStringList options;
        int cells;
        QPointF name1;  // mm, 山 of the first cell
    };
    const Case cases[] = {
        {"the user's sheet", 6, {}, 8, {42 * 0.99, 30 + 20}},
        {"a type asked for", 6, {"--sheet", "3"}, 10, {43 * 0.99, 10 + 20}},
        {"another type since", 2, {}, 10, {15 + 30, 7 + 20}},
    };
    for (const Case& c : cases) {
        PortableTool t;
        t.writeFile(QString::fromLatin1(kSettingsFileName), settings);
        t.writeFile(QString::fromLatin1(kUserSheetFileName),
                    UserSheetBytes(chosenBeside(eightUp(), c.chosenBeside),
                                   c.chosenBeside == 6 ? 99 : 100, 100));
        const QString pdf = t.path(QStringLiteral("out.pdf"));
        const ToolRun r = t.run(QStringList{"--pdf", pdf} + c.options);
        ASSERT_EQ(r.exitCode, 0) << c.name << r.err.toStdString();
        const PdfPages pages = PdfPages::read(pdf);
        EXPECT_EQ(countOf(pages, QStringLiteral("花")), c.cells) << c.name;
        const PdfCharacter* yama = firstOf(pages, QStringLiteral("山"));
        ASSERT_TRUE(yama) << c.name;
        EXPECT_NEAR(yama->box.left(), c.name1.x(), 0.1) << c.name;
        EXPECT_NEAR(yama->box.top(), c.name1.y(), 0.1) << c.name;
    }
}

// The calibration sheet is printed at the printer's kept scale, as the window prints it, about
// the printer's origin.
TEST(BatchTool, PrintsTheCalibrationSheetAtTheKeptScale) {
    std::optional<QPointF> at[2];
    const int scales[2] = {100, 98};
    for (int k = 0; k < 2; ++k) {
        PortableTool t;
        t.writeFile(QString::fromLatin1(kUserSheetFileName),
                    UserSheetBytes(chosenBeside(eightUp(), 6), scales[k], scales[k]));
        const QString pdf = t.path(QStringLiteral("calibration.pdf"));
        const ToolRun r = t.run({"--calibration", "--pdf", pdf});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // The Ｓ that begins the line "Ｓｘ＝（　　　）ｍｍ", drawn at 60 mm across: a line's
        // place scales, its characters keep their size.
        for (const PdfCharacter& c : PdfPages::read(pdf).characters)
            if (c.text == QStringLiteral("Ｓ") && c.box.left() > 50 && c.box.left() < 70)
                at[k] = c.box.topLeft();
        ASSERT_TRUE(at[k]);
    }
    EXPECT_NEAR(at[1]->x(), at[0]->x() * 0.98, 0.1);
    EXPECT_NEAR(at[1]->y(), at[0]->y() * 0.98, 0.1);
}

// A card of one text line at (x, y) mm, 12 pt.
QByteArray oneLineCard(int x, int y, const QString& text) {
    CardDocument doc;
    doc.ItemDefaults = CardDocument::InitialItemDefaults();
    doc.ResetAllItems();
    doc.AppendItem();
    CardItem& line = doc.ItemTable[1];
    line.X = Cell::integer(static_cast<std::int16_t>(x));
    line.Y = Cell::integer(static_cast<std::int16_t>(y));
    line.FontSize = Cell::single(12);
    line.Text = text;
    return CardFileBytes(doc);
}

// The characters printed in the first cell of sheet type 7 (91 x 55 mm at 14, 12), in order.
std::vector<PdfCharacter> firstCellOf(const PdfPages& pages) {
    std::vector<PdfCharacter> cell;
    for (const PdfCharacter& c : pages.characters)
        if (c.box.left() < 14 + 91 - 1 && c.box.top() < 12 + 55 - 1) cell.push_back(c);
    return cell;
}

// A line that sticks out of the card is pulled back onto it, with the messages the window
// shows, before the card is printed: never printed past the card's edge.
TEST(BatchTool, ALineThatSticksOutIsPulledBackOntoTheCard) {
    const QString longLine =
        QStringLiteral("株式会社ベルノ商会東京本社営業部第二課販売促進担当主任");
    struct Case {
        const char* name;
        int x, y;
        QString text;
        QString messages;  // standard error, how it begins
        int printedX;      // where the first character stands on the card, mm
    };
    const Case cases[] = {
        {"past the right edge", 80, 10, QStringLiteral("山田太郎"),
         QStringLiteral("Ｘ方向にはみだしたので位置を修正します。\n"), 73},
        {"wider than the card", 5, 10, longLine,
         QStringLiteral("Ｘ方向にはみだしたので位置を修正します。\n１行に収まりません\nはみ出"
                        "した文字を削除します。\n"),
         0},
        {"below the bottom edge", 5, 53, QStringLiteral("山田"),
         QStringLiteral("Ｙ方向にはみだしたので位置を修正します。\n"), 5},
    };
    PortableTool t;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.writeFile("card.tvr", oneLineCard(c.x, c.y, c.text));
        const QString pdf = t.path("card.pdf");
        const ToolRun r = t.run({"--sheet", "7", "--pdf", pdf, t.path("card.tvr")});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith(c.messages)) << r.err.toStdString();
        const std::vector<PdfCharacter> cell = firstCellOf(PdfPages::read(pdf));
        ASSERT_FALSE(cell.empty());
        QString printed;
        for (const PdfCharacter& ch : cell) {
            printed += ch.text;
            EXPECT_LE(ch.box.right(), 14 + 91 + 0.05) << ch.text.toStdString();
            EXPECT_LE(ch.box.bottom(), 12 + 55 + 0.05) << ch.text.toStdString();
        }
        EXPECT_NEAR(cell.front().box.left(), 14 + c.printedX, 0.1);
        if (c.text == longLine) {
            // Cut from the end, and what remains is said last.
            EXPECT_TRUE(longLine.startsWith(printed)) << printed.toStdString();
            EXPECT_LT(printed.size(), longLine.size());
            EXPECT_TRUE(r.err.endsWith(QStringLiteral("\n") + printed + QStringLiteral("\n")))
                << r.err.toStdString();
        } else {
            EXPECT_EQ(printed, c.text);
            EXPECT_EQ(r.err, c.messages);
        }
    }
}

// A current user sheet that cannot be printed on ends the tool with status 1 and the window's
// message naming it; a sheet type asked for prints on that type instead.
TEST(BatchTool, AUserSheetThatCannotBeUsedIsRefused) {
    const QString sampleSheets = QStringLiteral(TAVRIN_TEST_DATA
                                                "/../fuzz/corpus/user_sheet_file/"
                                                "two-sheets.json");
    QFile sample(sampleSheets);
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly)) << sampleSheets.toStdString();
    const QByteArray sampleBytes = sample.readAll();

    struct Case {
        const char* name;
        void (*change)(UserSheet&);
        QString problem;
    };
    const Case cases[] = {
        {"a card outside its paper", [](UserSheet& s) { s.MarginLeft = -3; },
         QStringLiteral("左の余白（-3 mm）が0より小さいので、カードが用紙の左にはみ出します。")},
        {"a card of no width", [](UserSheet& s) { s.CardWidth = 0; },
         QStringLiteral("カードの幅（0）は1以上にしてください。")},
        {"a negative count", [](UserSheet& s) { s.Rows = -2; },
         QStringLiteral("縦の枚数（-2）は1以上にしてください。")},
        {"a pitch smaller than the card", [](UserSheet& s) { s.PitchX = 80; },
         QStringLiteral("横のピッチ（80 mm）がカードの幅（86 mm）より小さいので、となりのカードと"
                        "重なります。")},
        {"more cells than fit", [](UserSheet& s) { s.Rows = 5; },
         QStringLiteral("下端のカードが用紙からはみ出します：上の余白 30 ＋ 縦のピッチ 60 × 4 ＋ "
                        "カードの高さ 54 ＝ 324 mm、用紙の高さは 297 mmです。")},
    };
    const auto refused = [](const PortableTool& t, const QString& name, const QString& problem) {
        const QString pdf = t.path("out.pdf");
        ToolRun r = t.run({"--pdf", pdf});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(
            r.err,
            QStringLiteral("ユーザ設定のシート（%1）は使えません。\n%2\n").arg(name, problem));
        EXPECT_FALSE(QFile::exists(pdf));
        r = t.run({"--sheet", "3", "--pdf", pdf});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        EXPECT_EQ(countOf(PdfPages::read(pdf), QStringLiteral("花")), 10);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserSheet sheet = eightUp();
        c.change(sheet);
        PortableTool t;
        t.writeFile(QString::fromLatin1(kUserSheetFileName),
                    UserSheetBytes(chosenBeside(sheet, 1), 100, 100));
        refused(t, sheet.Name, c.problem);
    }
    {
        SCOPED_TRACE("the sample B5 sheet");
        PortableTool t;
        t.writeFile(QString::fromLatin1(kUserSheetFileName), sampleBytes);
        refused(t, QStringLiteral("B5 三列"),
                QStringLiteral("カードの高さ（91 mm）は56 mm以下にしてください。画面に表示できる"
                               "大きさです。"));
    }
}

// The offset stays within what the printer position dialog can set on the sheet: the point P
// from 80 mm up to the left margin + 100 mm across and twice the top margin + 100 mm down.
TEST(BatchTool, AnOffsetBeyondThePrinterPositionRangeIsAUsageError) {
    struct Case {
        QStringList args;
        int exitCode;
    };
    const Case cases[] = {
        {{"--offset", "1000,1000"}, 2},
        {{"--offset", "-8.5,0"}, 2},
        {{"--offset", "0,-40.5"}, 2},
        {{"--offset", "20.5,0"}, 2},
        {{"--offset", "0,20.5", "--template"}, 2},
        {{"--offset", "-8,-40"}, 0},
        {{"--offset", "20,20", "--template"}, 0},
        {{"--sheet", "7", "--offset", "-14,-24"}, 0},
        {{"--sheet", "7", "--offset", "-14.5,0"}, 2},
    };
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QFile::remove(pdf);
        const ToolRun r = tool(QStringList{"--pdf", pdf} + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_EQ(QFile::exists(pdf), c.exitCode == 0);
    }
    const ToolRun r = tool({"--offset", "1000,1000", "--pdf", pdf});
    EXPECT_EQ(r.err.toStdString(),
              "tavrin-print: --offset needs PX from -8 to 20 and PY from -40 to 20 (mm) on this "
              "sheet, not 1000,1000\nTry 'tavrin-print --help'.\n");
}

}  // namespace

// --print-shop: a line 2 mm from the trim is named on standard error and the file is made all the
// same (status 0) on the trim asked for; with --merge one page per row.
TEST(BatchTool, APrintShopFileListsItemsNearTheTrimAndHasAPagePerRow) {
    CardDocument doc;
    doc.ResetAllItems();
    doc.AppendItem();
    doc.ItemTable[1].X = Cell::integer(2);
    doc.ItemTable[1].Y = Cell::integer(20);
    doc.ItemTable[1].Text = QStringLiteral("{氏名}");
    PortableTool t;
    t.writeFile("shop.tvr", CardFileBytes(doc));
    t.writeFile("people.csv", QByteArray("氏名\r\n山田\r\n佐藤\r\n鈴木\r\n"));

    const ToolRun one = t.run(
        {"--print-shop", t.path("one.pdf"), "--trim", "89x51", "--marks", t.path("shop.tvr")});
    EXPECT_EQ(one.exitCode, 0) << one.err.toStdString();
    EXPECT_EQ(one.err, QStringLiteral("tavrin-print: item 1: \"{氏名}\" comes within 2.0 mm of "
                                      "the trim (keep 3.0 mm inside)\n"));
    // 89 x 51 mm, 3 mm of bleed and 12 mm for the marks on every side.
    EXPECT_EQ(PdfPages::read(t.path("one.pdf")).firstPageSize.toSize(), QSize(119, 81));

    const ToolRun merged = t.run({"--print-shop", t.path("merged.pdf"), "--merge",
                                  t.path("people.csv"), t.path("shop.tvr")});
    EXPECT_EQ(merged.exitCode, 0) << merged.err.toStdString();
    EXPECT_EQ(merged.err.count(QStringLiteral("comes within 2.0 mm of the trim")), 3)
        << merged.err.toStdString();
    EXPECT_TRUE(merged.err.startsWith(QStringLiteral("tavrin-print: row 1: item 1: \"山田\"")))
        << merged.err.toStdString();
    EXPECT_EQ(PdfPages::read(t.path("merged.pdf")).pages, 3);
    EXPECT_EQ(PdfTextIn(t.path("merged.pdf"), 3, QRectF(0, 0, 200, 200)), QStringLiteral("鈴木"));

    // A file that cannot be written: the reason and status 1.
    const ToolRun unwritable =
        t.run({"--print-shop", t.path("no/such/folder/x.pdf"), t.path("shop.tvr")});
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_TRUE(unwritable.err.contains(QStringLiteral("PDFファイルを書き込めませんでした（")))
        << unwritable.err.toStdString();
}
