// tavrin-print when a library it opens on first use cannot be opened, or is not the library it
// needs: the file of that name is put first on LD_LIBRARY_PATH, where the dynamic loader looks
// before the system's folders; and when its own plugins (system printers, SVG pictures) are
// missing.
#include "document/CardDocument.h"
#include "files/CardFileFormat.h"
#include "support/PdfPages.h"
#include "support/TestCards.h"
#include "support/TestFiles.h"
#include "support/WorkbookFixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <utility>

namespace {

struct ToolResult {
    int exitCode = -1;
    QString err;
};

ToolResult runWithLibraries(const QString& libraryDir, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_LIBRARY_PATH"), libraryDir);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TAVRIN_PRINT), args);
    ToolResult r;
    if (!p.waitForFinished(60000)) return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A card of one line of text, 山田 at (10, 20) mm.
CardDocument OneLineCard() {
    CardDocument doc;
    doc.ResetAllItems();
    doc.AppendItem();
    doc.ItemTable[1].X = Cell::integer(10);
    doc.ItemTable[1].Y = Cell::integer(20);
    doc.ItemTable[1].Text = QStringLiteral("山田");
    return doc;
}

}  // namespace

// Each feature says which library it could not load, stops with status 1 and leaves the file it
// was to write as it was; a library that opens but lacks the functions is refused alike.
TEST(BatchTool, AFeatureWhoseLibraryCannotBeLoadedSaysSoAndWritesNothing) {
    QTemporaryDir dir;
    const auto path = [&](const char* name) { return dir.filePath(QString::fromUtf8(name)); };
    CardDocument doc;
    doc.ResetAllItems();
    doc.AppendItem();
    doc.ItemTable[1].X = Cell::integer(10);
    doc.ItemTable[1].Y = Cell::integer(20);
    doc.ItemTable[1].Text = QStringLiteral("{氏名}");
    ASSERT_NO_FATAL_FAILURE(WriteTestFile(path("card.tvr"), CardFileBytes(doc)));
    ASSERT_NO_FATAL_FAILURE(WriteTestFile(
        path("staff.xlsx"),
        XlsxBytes({{QStringLiteral("社員"),
                    "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>氏名</t></is></c></row>"}})));
    const QByteArray kept = "the file of an earlier run";

    // A library of another name, as the one that lacks every function needed.
    const QString other = QStringLiteral("/lib/x86_64-linux-gnu/libz.so.1");
    ASSERT_TRUE(QFile::exists(other));
    const struct {
        const char* file;
        bool empty;  // an empty file, which the loader cannot open; else a copy of `other`
        QStringList args;
        QString message;
    } cases[] = {
        {"libgs.so.10",
         true,
         {"--print-shop", path("out.pdf"), path("card.tvr")},
         QStringLiteral(
             "tavrin-print: Ghostscript のライブラリ（libgs.so.10）を読み込めません。\n")},
        {"libgs.so.10",
         false,
         {"--print-shop", path("out.pdf"), path("card.tvr")},
         QStringLiteral(
             "tavrin-print: Ghostscript のライブラリ（libgs.so.10）を読み込めません。\n")},
        // A queue that does not exist: were the library loaded after all, nothing is printed.
        {"libcups.so.2",
         true,
         {"--printer", "tavrin-no-such-queue", path("card.tvr")},
         QStringLiteral("印刷できません。\nCUPS のライブラリ（libcups.so.2）を読み込めません。\n")},
        {"libcups.so.2",
         false,
         {"--printer", "tavrin-no-such-queue", path("card.tvr")},
         QStringLiteral("印刷できません。\nCUPS のライブラリ（libcups.so.2）を読み込めません。\n")},
        {"libzip.so.4",
         true,
         {"--pdf", path("out.pdf"), "--merge", path("staff.xlsx"), path("card.tvr")},
         QStringLiteral("tavrin-print: 差し込みデータのファイルを読めません（libzip のライブラリ"
                        "（libzip.so.4）を読み込めません）。\n%1\n")
             .arg(path("staff.xlsx"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.empty ? " empty" : " of another library"));
        QTemporaryDir libraries;
        const QString fake = libraries.filePath(QString::fromUtf8(c.file));
        if (c.empty)
            ASSERT_NO_FATAL_FAILURE(WriteTestFile(fake));
        else
            ASSERT_TRUE(QFile::copy(other, fake));
        ASSERT_NO_FATAL_FAILURE(WriteTestFile(path("out.pdf"), kept));

        const ToolResult r = runWithLibraries(libraries.path(), c.args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err.toStdString(), c.message.toStdString());
        EXPECT_EQ(readAll(path("out.pdf")), kept);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);
    }
}

// Without the libraries that encode them, a QR code and a barcode are named like codes that
// cannot be made and nothing is printed; --force prints the rest of the card.
TEST(BatchTool, ACodeWhoseLibraryCannotBeLoadedIsNamedAndLeftOut) {
    QTemporaryDir dir;
    CardDocument doc;
    doc.ResetAllItems();
    doc.AppendItem();
    doc.ItemTable[1].X = Cell::integer(10);
    doc.ItemTable[1].Y = Cell::integer(20);
    doc.ItemTable[1].Text = QStringLiteral("山田");
    doc.AppendItem();
    doc.ItemTable[2].Kind = Cell::integer(KindQRCode);
    doc.ItemTable[2].X = Cell::integer(60);
    doc.ItemTable[2].Text = QStringLiteral("https://example.jp/");
    doc.AppendItem();
    doc.ItemTable[3].Kind = Cell::integer(KindCode128);
    doc.ItemTable[3].Y = Cell::integer(35);
    doc.ItemTable[3].Text = QStringLiteral("No.0042");
    const QString card = dir.filePath(QStringLiteral("card.tvr"));
    ASSERT_NO_FATAL_FAILURE(WriteTestFile(card, CardFileBytes(doc)));
    QTemporaryDir libraries;
    for (const char* file : {"libqrencode.so.4", "libzint.so.2.11"})
        ASSERT_NO_FATAL_FAILURE(WriteTestFile(libraries.filePath(QString::fromUtf8(file))));

    const QString named = QStringLiteral(
        "tavrin-print: item 2: the QR code \"https://example.jp/\" cannot be made (libqrencode "
        "(libqrencode.so.4) cannot be loaded); it is not printed\n"
        "tavrin-print: item 3: the barcode \"No.0042\" cannot be made (libzint (libzint.so.2.11) "
        "cannot be loaded); it is not printed\n");
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    ToolResult r = runWithLibraries(libraries.path(), {"--pdf", pdf, card});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.toStdString(),
              (named + "tavrin-print: nothing printed (--force prints the rest of the card)\n")
                  .toStdString());
    EXPECT_FALSE(QFile::exists(pdf));

    r = runWithLibraries(libraries.path(), {"--force", "--pdf", pdf, card});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err.toStdString(), named.toStdString());
    QString text;
    for (const PdfCharacter& c : PdfPages::read(pdf).characters) text += c.text;
    // The name on every card of the sheet, and no barcode's digits under bars that are not drawn.
    EXPECT_TRUE(text.startsWith(QStringLiteral("山田"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("0042"))) << text.toStdString();
}

// The tool's plugin for system printers, copied beside a copy of the tool or left out: without
// it (or with a file that is not it) a print to a printer says so and stops with status 1, and a
// PDF file is made all the same, since it does not need the plugin.
TEST(BatchTool, APrintWithoutThePrintingPluginSaysSoAndAPdfNeedsNoPlugin) {
    QTemporaryDir dir;
    const QString card = dir.filePath(QStringLiteral("card.tvr"));
    ASSERT_NO_FATAL_FAILURE(WriteTestFile(card, CardFileBytes(OneLineCard())));

    enum class Plugin { Absent, Empty, OtherLibrary };
    const std::pair<Plugin, const char*> cases[] = {
        {Plugin::Absent, "absent"}, {Plugin::Empty, "empty"}, {Plugin::OtherLibrary, "libz"}};
    for (const auto& [plugin, name] : cases) {
        SCOPED_TRACE(name);
        QTemporaryDir folder;
        const QString tool = folder.filePath(QStringLiteral("tavrin-print"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TAVRIN_PRINT), tool));
        const QString file = folder.filePath(QStringLiteral("tavrin-qtprint.so"));
        if (plugin == Plugin::Empty) {
            ASSERT_NO_FATAL_FAILURE(WriteTestFile(file));
        }
        if (plugin == Plugin::OtherLibrary) {
            ASSERT_TRUE(QFile::copy(QStringLiteral("/lib/x86_64-linux-gnu/libz.so.1"), file));
        }

        QProcess p;
        p.start(tool, {"--printer", "tavrin-no-such-queue", card});
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 1);
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()).toStdString(),
                  "印刷できません。\n印刷の部品（tavrin-qtprint.so）を読み込めません。\n");

        const QString pdf = folder.filePath(QStringLiteral("cards.pdf"));
        p.start(tool, {"--pdf", pdf, card});
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        EXPECT_TRUE(readAll(pdf).startsWith("%PDF-"));
    }
}

// An SVG picture is drawn by the tool's plugin for SVG pictures, copied beside a copy of the
// tool: with it the picture prints; without it (or with a file that is not it) the picture is
// named as a picture that cannot be read, like any other, and the rest of the card prints.
TEST(BatchTool, AnSvgPicturePrintsThroughItsPluginAndWithoutItIsNamedAndLeftOut) {
    QTemporaryDir dir;
    const QString svg = dir.filePath(QStringLiteral("logo.svg"));
    ASSERT_NO_FATAL_FAILURE(
        WriteTestFile(svg,
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20mm\" height=\"15mm\">"
                      "<rect width=\"100%\" height=\"100%\" fill=\"#0000ff\"/></svg>"));
    CardDocument doc = OneLineCard();
    AddTestItem(doc, KindPicture, 60, 5, svg);
    const QString card = dir.filePath(QStringLiteral("card.tvr"));
    ASSERT_NO_FATAL_FAILURE(WriteTestFile(card, CardFileBytes(doc)));
    // Sheet 3's first card has its top-left corner 13 mm from the paper's left, 10 mm from its
    // top: the picture's middle stands at (83, 22.5) mm.
    const double middleX = 13 + 60 + 10, middleY = 10 + 5 + 7.5;
    constexpr int kDpi = 50;

    enum class Plugin { Beside, Absent, Empty, OtherLibrary };
    const std::pair<Plugin, const char*> cases[] = {{Plugin::Beside, "beside"},
                                                    {Plugin::Absent, "absent"},
                                                    {Plugin::Empty, "empty"},
                                                    {Plugin::OtherLibrary, "libz"}};
    for (const auto& [plugin, name] : cases) {
        SCOPED_TRACE(name);
        QTemporaryDir folder;
        const QString tool = folder.filePath(QStringLiteral("tavrin-print"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TAVRIN_PRINT), tool));
        const QString file = folder.filePath(QStringLiteral("tavrin-svg.so"));
        if (plugin == Plugin::Beside) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(TAVRIN_SVG), file));
        }
        if (plugin == Plugin::Empty) {
            ASSERT_NO_FATAL_FAILURE(WriteTestFile(file));
        }
        if (plugin == Plugin::OtherLibrary) {
            ASSERT_TRUE(QFile::copy(QStringLiteral("/lib/x86_64-linux-gnu/libz.so.1"), file));
        }

        const QString pdf = folder.filePath(QStringLiteral("cards.pdf"));
        QProcess p;
        p.start(tool, {"--sheet", "3", "--pdf", pdf, card});
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        const QImage page = RenderPdfPage(pdf, kDpi, folder.filePath(QStringLiteral("page")));
        ASSERT_FALSE(page.isNull());
        QString text;
        for (const PdfCharacter& c : PdfPages::read(pdf).characters) text += c.text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("山田"))) << text.toStdString();
        if (plugin == Plugin::Beside) {
            EXPECT_EQ(err.toStdString(), "");
            EXPECT_EQ(page.pixelColor(qRound(middleX / 25.4 * kDpi), qRound(middleY / 25.4 * kDpi)),
                      QColor(Qt::blue));
        } else {
            EXPECT_EQ(
                err.toStdString(),
                ("画像ファイルが不正です。(2)\nスキップします。\n" + svg + "\n").toStdString());
            EXPECT_FALSE(InkNear(page, middleX, middleY, kDpi, 3, true));
        }
    }
}

// A PDF file needs no GnuTLS (an empty file of its name comes first on LD_LIBRARY_PATH, where
// the loader would fail to open it): its /ID is two equal parts made of the time it was written,
// so two files written a second apart have different ones.
TEST(BatchTool, APdfIsWrittenWithoutGnuTLSAndItsIdChangesWithTheTime) {
    QTemporaryDir dir;
    const QString card = dir.filePath(QStringLiteral("card.tvr"));
    ASSERT_NO_FATAL_FAILURE(WriteTestFile(card, CardFileBytes(OneLineCard())));
    QTemporaryDir libraries;
    ASSERT_NO_FATAL_FAILURE(WriteTestFile(libraries.filePath(QStringLiteral("libgnutls.so.30"))));

    QStringList ids;
    for (const char* name : {"first.pdf", "second.pdf"}) {
        SCOPED_TRACE(name);
        if (!ids.isEmpty()) QThread::msleep(1100);
        const QString pdf = dir.filePath(QString::fromUtf8(name));
        const ToolResult r = runWithLibraries(libraries.path(), {"--pdf", pdf, card});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        QProcess qpdf;
        qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--show-object=trailer"), pdf});
        ASSERT_TRUE(qpdf.waitForFinished(60000));
        const QString trailer = QString::fromUtf8(qpdf.readAllStandardOutput());
        const QRegularExpressionMatch id =
            QRegularExpression(QStringLiteral("/ID \\[ <([0-9a-f]{32})> <([0-9a-f]{32})> \\]"))
                .match(trailer);
        ASSERT_TRUE(id.hasMatch()) << trailer.toStdString();
        EXPECT_EQ(id.captured(1), id.captured(2));
        ids << id.captured(1);
    }
    EXPECT_NE(ids[0], ids[1]);
}

// The tool links none of the libraries it opens when a feature first needs them (libjpeg among
// them, which only qpdf's JPEG pipelines call), nor Qt's print support and the QtWidgets it
// brings, nor Qt SVG: only its plugins for system printers and SVG pictures link those.
TEST(BatchTool, LinksNoneOfTheLibrariesItOpensOnFirstUse) {
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(TAVRIN_PRINT)});
    ASSERT_TRUE(ldd.waitForFinished(60000));
    ASSERT_EQ(ldd.exitCode(), 0);
    const QString linked = QString::fromUtf8(ldd.readAllStandardOutput());
    ASSERT_TRUE(linked.contains(QStringLiteral("libQt6Gui.so"))) << linked.toStdString();
    for (const char* library :
         {"libQt6PrintSupport", "libQt6Widgets", "libcups.so", "libgs.so", "libzip.so",
          "libgnutls.so", "libzint.so", "libqrencode.so", "libuemf.so", "libjpeg.so", "libQt6Svg"})
        EXPECT_FALSE(linked.contains(QString::fromUtf8(library))) << library;
}
