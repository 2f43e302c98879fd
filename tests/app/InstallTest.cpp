// The installed program: `cmake --install` into a staging folder (DESTDIR), then both programs
// run from there, as from any prefix a user or a package puts them in.
#include "document/CardDocument.h"
#include "files/CardFileFormat.h"
#include "files/SettingsFile.h"
#include "support/PdfPages.h"
#include "support/TestCards.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ProgramRun {
    int exitCode = -1;
    QString out, err;
};

class StagedInstall : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_root = new QTemporaryDir;
        ASSERT_TRUE(s_root->isValid());
        QProcess install;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DESTDIR"), stage());
        install.setProcessEnvironment(env);
        install.start(QStringLiteral(TAVRIN_CMAKE),
                      {"--install", TAVRIN_BUILD_DIR, "--prefix", "/usr"});
        ASSERT_TRUE(install.waitForFinished(120000));
        ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    }
    static void TearDownTestSuite() {
        delete s_root;
        s_root = nullptr;
    }

    static QString stage() { return s_root->filePath(QStringLiteral("stage")); }
    static QString prefix() { return stage() + QStringLiteral("/usr"); }
    static QString userConfig() { return s_root->filePath(QStringLiteral("config")); }

    // Runs an installed program with a home and configuration folder of the test's own, on the
    // offscreen platform or without any display.
    static ProgramRun run(const QString& program, const QStringList& args, bool display = true) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), s_root->filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), userConfig());
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QString::fromLatin1(name));
        if (display) env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(s_root->path());
        p.start(prefix() + QStringLiteral("/bin/") + program, args);
        ProgramRun r;
        if (!p.waitForFinished(60000)) return r;
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    static inline QTemporaryDir* s_root = nullptr;
};

TEST_F(StagedInstall, PutsEveryFileInItsPlace) {
    const char* files[] = {
        "bin/tavrin",
        "bin/tavrin-print",
        "lib/tavrin/plugins/tavrin-qtprint.so",
        "lib/tavrin/plugins/tavrin-svg.so",
        "share/tavrin/tavrin1.bmp",
        "share/tavrin/help/index.html",
        "share/tavrin/help/help.css",
        "share/tavrin/icons/file.svg",
        "share/applications/jp.example.tavrin.desktop",
        "share/mime/packages/jp.example.tavrin.xml",
        "share/metainfo/jp.example.tavrin.metainfo.xml",
        "share/icons/hicolor/scalable/apps/jp.example.tavrin.svg",
        "share/man/man1/tavrin.1.gz",
        "share/man/man1/tavrin-print.1.gz",
    };
    for (const char* f : files)
        EXPECT_TRUE(QFileInfo::exists(prefix() + QLatin1Char('/') + QString::fromUtf8(f))) << f;
    EXPECT_TRUE(QFileInfo(prefix() + QStringLiteral("/bin/tavrin")).isExecutable());
    // The theme's PNG sizes, made from the SVG icon.
    for (const int side : {48, 256}) {
        const QImage icon(prefix() + QStringLiteral("/share/icons/hicolor/%1x%1/apps/"
                                                    "jp.example.tavrin.png")
                                         .arg(side));
        EXPECT_EQ(icon.size(), QSize(side, side));
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << side;  // transparent around the cards
        EXPECT_EQ(icon.pixelColor(side * 25 / 32, side * 25 / 32), QColor(Qt::white)) << side;
    }
}

// The sample card's picture comes from the installed data folder, the sheet type from the
// settings file in the user's folder: sheet 2 makes a 90 x 53 mm card.
TEST_F(StagedInstall, TheBatchToolFindsTheSamplePictureAndTheUsersSettings) {
    double px = 0, py = 0;
    std::int16_t sheetType = 2;
    CardItem defaults = CardDocument::InitialItemDefaults();
    ASSERT_TRUE(QDir().mkpath(userConfig() + QStringLiteral("/tavrin")));
    QFile cfg(userConfig() + QStringLiteral("/tavrin/tavrin.cfg"));
    ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
    cfg.write(SettingsBytes({px, py, sheetType, defaults}));
    cfg.close();

    const QString png = s_root->filePath(QStringLiteral("card.png"));
    ProgramRun r = run(QStringLiteral("tavrin-print"), {"--export", png, "--dpi", "254"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("画像ファイルが不正です"))) << r.err.toStdString();
    const QImage card(png);
    EXPECT_EQ(card.size(), QSize(900, 530));
    // The sample picture's blue disc at 15, 9 mm, 10 px per mm: 1 mm in, 3 mm down.
    const QColor disc = card.pixelColor(160, 122);
    EXPECT_GT(disc.blue(), disc.red() + 60) << disc.name().toStdString();

    const QString pdf = s_root->filePath(QStringLiteral("cards.pdf"));
    r = run(QStringLiteral("tavrin-print"), {"--pdf", pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const PdfPages pages = PdfPages::read(pdf);
    EXPECT_EQ(pages.pages, 1);
    int names = 0;
    for (const PdfCharacter& c : pages.characters) names += c.text == QStringLiteral("花");
    EXPECT_GT(names, 0);

    EXPECT_TRUE(run(QStringLiteral("tavrin-print"), {"--version"})
                    .out.startsWith(QStringLiteral("tavrin-print ")));
}

// The installed tool prints to a system printer through its plugin in the private library
// folder: it gets as far as asking the system for the queue.
TEST_F(StagedInstall, TheBatchToolFindsItsPrintingPlugin) {
    const ProgramRun r = run(QStringLiteral("tavrin-print"), {"--printer", "tavrin-no-such-queue"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.toStdString(),
              "印刷できません。\nプリンター「tavrin-no-such-queue」が見つかりません。\n");
}

// The installed tool draws an SVG picture through its plugin in the private library folder.
TEST_F(StagedInstall, TheBatchToolFindsItsSvgPlugin) {
    const QString svg = s_root->filePath(QStringLiteral("logo.svg"));
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20mm\" height=\"15mm\">"
        "<rect width=\"100%\" height=\"100%\" fill=\"#0000ff\"/></svg>");
    file.close();
    CardDocument doc;
    doc.ResetAllItems();
    AddTestItem(doc, KindPicture, 10, 5, svg);
    const QString card = s_root->filePath(QStringLiteral("svg.tvr"));
    QFile cardFile(card);
    ASSERT_TRUE(cardFile.open(QIODevice::WriteOnly));
    cardFile.write(CardFileBytes(doc));
    cardFile.close();

    const QString png = s_root->filePath(QStringLiteral("svg.png"));
    const ProgramRun r =
        run(QStringLiteral("tavrin-print"), {"--export", png, "--dpi", "254", card});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("画像ファイルが不正です"))) << r.err.toStdString();
    // The picture's middle, 20 mm in and 12.5 mm down, at 10 px per mm.
    EXPECT_EQ(QImage(png).pixelColor(200, 125), QColor(Qt::blue));
}

// The program names the folders it uses: its files beside its own executable's prefix, its
// settings in the user's folder, since an installed program writes nothing beside itself.
TEST_F(StagedInstall, TheProgramFindsItsFilesAndKeepsSettingsInTheUsersFolder) {
    const ProgramRun r = run(QStringLiteral("tavrin"), {"--version"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString data = prefix() + QStringLiteral("/share/tavrin/");
    EXPECT_TRUE(r.out.contains(QStringLiteral("Program files: ") + data)) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Help pages: ") + data + "help/index.html"))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Settings: ") + userConfig() + "/tavrin/tavrin.cfg"))
        << r.out.toStdString();
    EXPECT_EQ(QDir(data).entryList(QDir::Files | QDir::Hidden), QStringList{"tavrin1.bmp"});
}

// --help needs no display; a wrong command line ends with status 2 and says why.
TEST_F(StagedInstall, TheProgramsCommandLine) {
    ProgramRun r = run(QStringLiteral("tavrin"), {"--help"}, false);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("Usage: tavrin [options] [CARD]")))
        << r.out.toStdString();
    r = run(QStringLiteral("tavrin"), {"a.tvr", "b.tvr"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("tavrin: one card data file at a time")))
        << r.err.toStdString();
    r = run(QStringLiteral("tavrin"), {"--frobnicate"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("--frobnicate"))) << r.err.toStdString();
}

}  // namespace
