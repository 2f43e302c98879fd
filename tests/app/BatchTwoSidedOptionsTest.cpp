// The two-sided options of tavrin-print: read, checked, and printed.
#include "app/BatchOptions.h"
#include "app/BatchOptions_TwoSided.h"
#include "document/CardDocument.h"
#include "files/CardFileFormat.h"
#include "files/UserSheetFile.h"
#include "support/PdfPages.h"
#include "support/TestCards.h"
#include "support/TestFiles.h"
#include "system/AppPaths.h"

#include <QFile>

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Checks two-sided printing at three levels: BatchOptions::parse turning arguments into fields or
// an error text, the tavrin-print program run on real card files, and DuplexPrintOf merging parsed
// options with kept values. The parse and merge tests work in memory; the program test runs a copy
// in a temporary directory and reads the resulting PDFs back by their text and character
// positions. The tests share no state. Inside the program test the order counts, because its first
// PDF is the baseline for later ones and a kept offset, once written, affects the runs after it.
TEST(BatchTwoSidedOptions, ReadsTheBackTheSideTheEdgeAndTheBackOffset) {
    QString error;
    // Mixes the two spellings, "--side=back" and "--duplex short", and gives an offset that begins
    // with a dash, which has to be taken as the value of --back-offset and not as another option.
    auto o = BatchOptions::parse({"card.tvr", "--back", "common.tvr", "--side=back", "--duplex",
                                  "short", "--back-offset", "-1.5,0.5", "--pdf", "out.pdf"},
                                 error);
    ASSERT_TRUE(o) << error.toStdString();
    EXPECT_EQ(o->cardFile, QStringLiteral("card.tvr"));
    EXPECT_EQ(o->backFile, QStringLiteral("common.tvr"));
    EXPECT_EQ(o->side, BatchOptions::Side::Back);
    EXPECT_EQ(o->duplex, BatchOptions::Duplex::Short);
    EXPECT_EQ(o->backOffsetX, -1.5);
    EXPECT_EQ(o->backOffsetY, 0.5);
    EXPECT_TRUE(o->twoSided());

    // Without them: no back, the side left to the card, the long edge, no offset.
    o = BatchOptions::parse({"card.tvr"}, error);
    ASSERT_TRUE(o);
    EXPECT_FALSE(o->twoSided());
    EXPECT_FALSE(o->side);
    EXPECT_EQ(o->duplex, BatchOptions::Duplex::Long);
    // An offset not given has to stay distinct from a given 0,0: the latter counts as asking for
    // two sides in the loop below, and in the program test it overrides a kept offset.
    EXPECT_FALSE(o->backOffsetX);

    // --duplex alone makes the calibration sheet the duplex one, for that edge.
    o = BatchOptions::parse({"--calibration", "--duplex", "short"}, error);
    ASSERT_TRUE(o) << error.toStdString();
    EXPECT_EQ(o->task, BatchOptions::Task::PrintCalibration);
    EXPECT_TRUE(o->duplexCalibration);
    EXPECT_EQ(o->duplex, BatchOptions::Duplex::Short);
    // The same task without --duplex shows that duplexCalibration comes from the option, not from
    // the calibration task itself.
    o = BatchOptions::parse({"--calibration"}, error);
    ASSERT_TRUE(o);
    EXPECT_FALSE(o->duplexCalibration);

    // Each of the four alone counts as asking for two sides; a picture takes one side.
    for (const QStringList& args :
         {QStringList{"--side", "both"}, QStringList{"--duplex=long"},
          QStringList{"--back-offset=0,0"}, QStringList{"--export", "c.png", "--side", "back"}}) {
        // twoSided() depends on an option being given, not on its value: "--duplex=long" repeats
        // the default edge and "0,0" moves nothing, yet both count.
        o = BatchOptions::parse(args, error);
        ASSERT_TRUE(o) << args.join(' ').toStdString() << ": " << error.toStdString();
        EXPECT_TRUE(o->twoSided()) << args.join(' ').toStdString();
    }
}

// Each row is refused by parse, which returns nothing and fills in the error. The texts are
// compared whole, so rewording a message means changing its row here too.
TEST(BatchTwoSidedOptions, WrongValuesAndCombinationsSayWhatIsWrong) {
    struct Case {
        QStringList args;
        const char* message;
    };
    // The offset rows fail for different reasons: 0.25 is within -10 to 10 but not a multiple of
    // 0.5, 11 is a multiple but out of range, and "1" lacks the second number. "--back=" has an
    // empty value and gets its own message, while "--back" with nothing after it gets the general
    // one.
    const Case cases[] = {
        {{"--side", "inside"}, "--side needs front, back or both, not \"inside\""},
        {{"--duplex", "tumble"},
         "--duplex needs long or short, the edge the sheet turns over, not \"tumble\""},
        {{"--back-offset", "0.25,0"},
         "--back-offset needs DX,DY in mm in steps of 0.5 from -10 to 10 (such as 0.5,-1), not "
         "\"0.25,0\""},
        {{"--back-offset", "11,0"},
         "--back-offset needs DX,DY in mm in steps of 0.5 from -10 to 10 (such as 0.5,-1), not "
         "\"11,0\""},
        {{"--back-offset", "1"},
         "--back-offset needs DX,DY in mm in steps of 0.5 from -10 to 10 (such as 0.5,-1), not "
         "\"1\""},
        {{"--back="}, "--back needs the card file whose front is the back"},
        {{"--back"}, "--back needs a value"},
        {{"--template", "--duplex", "long"},
         "--template and --calibration print no card; they take none of --back, --side and "
         "--back-offset, and only --calibration takes --duplex (the duplex calibration sheet)"},
        {{"--calibration", "--back", "b.tvr"},
         "--template and --calibration print no card; they take none of --back, --side and "
         "--back-offset, and only --calibration takes --duplex (the duplex calibration sheet)"},
        {{"--calibration", "--duplex", "short", "--back-offset", "1,1"},
         "--template and --calibration print no card; they take none of --back, --side and "
         "--back-offset, and only --calibration takes --duplex (the duplex calibration sheet)"},
        {{"--export", "c.png", "--back-offset", "1,1"},
         "--duplex and --back-offset apply to printing, not to --export"},
        {{"--export", "c.png", "--side", "both"},
         "--export saves one side: --side front or --side back"},
        {{"--back", "b.tvr", "--side", "front"}, "--side front prints no back; --back is not used"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that a text left by the previous row can't pass for this
        // row's message.
        QString error;
        EXPECT_FALSE(BatchOptions::parse(c.args, error)) << c.args.join(' ').toStdString();
        EXPECT_EQ(error, QString::fromUtf8(c.message)) << c.args.join(' ').toStdString();
    }
}

// The tool prints the backs: --back takes another card's front as every card's back, the back
// page follows the front page, --back-offset moves the back page's content only, --side prints
// one side, and --help says how the paper is loaded for each edge.
TEST(BatchTwoSidedOptions, TheToolPrintsTheBackAfterTheFront) {
    QTemporaryDir dir;
    // The program runs from the temporary directory, so the files beside it are the ones this test
    // puts there, including the kept offset written further down.
    ASSERT_TRUE(QFile::copy(QStringLiteral(TAVRIN_PRINT), dir.filePath("tavrin-print")));
    ASSERT_TRUE(QFile::copy(AppDir() + "tavrin1.bmp", dir.filePath("tavrin1.bmp")));
    // Writes a card holding a single character and returns its path. The two cards use different
    // characters, so the text of a page tells which card was printed on it.
    const auto card = [&](const QString& name, const QString& text) {
        CardDocument doc;
        doc.ResetAllItems();
        AddTestItem(doc, KindText, 10, 10, text);
        WriteTestFile(dir.filePath(name), CardFileBytes(doc));
        return dir.filePath(name);
    };
    const QString front = card("card.tvr", QStringLiteral("表"));
    const QString common = card("common.tvr", QStringLiteral("裏"));
    struct Run {
        // Stays -1 when the program doesn't finish, which matches neither the 0 nor the 1 expected
        // below.
        int exitCode = -1;
        QString err;
        QString pdf;
    };
    // Numbers the output files out1.pdf, out2.pdf and so on. Earlier PDFs stay readable for
    // comparison, and a refused run can be checked for having left no file at its own new path.
    int runs = 0;
    const auto run = [&](QStringList args) {
        Run r;
        r.pdf = dir.filePath(QStringLiteral("out%1.pdf").arg(++runs));
        args << "--sheet"
             << "3"
             << "--pdf" << r.pdf;
        QProcess p;
        p.start(dir.filePath("tavrin-print"), args);
        // False after 60 seconds or if the program never started; the run then goes back with its
        // exit code still at -1.
        if (!p.waitForFinished(60000)) return r;
        r.exitCode = p.exitCode();
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    };
    // Gives the box of the first matching character on the page, or a null rectangle when there is
    // none, which is why backWas is checked for null before it serves as the baseline.
    const auto firstOn = [](const QString& pdf, int page, const QString& text) {
        for (const PdfCharacter& c : PdfCharactersOn(pdf, page))
            if (c.text == text) return c.box;
        return QRectF();
    };

    const Run both = run({front, "--back", common});
    ASSERT_EQ(both.exitCode, 0) << both.err.toStdString();
    ASSERT_EQ(PdfPages::read(both.pdf).pages, 2);
    // The rectangle covers a whole A4 page in mm. With one character per card, ten equal
    // characters mean ten cards of this side and none of the other.
    EXPECT_EQ(PdfTextIn(both.pdf, 1, QRectF(0, 0, 210, 297)), QString(10, QChar(u'表')));
    EXPECT_EQ(PdfTextIn(both.pdf, 2, QRectF(0, 0, 210, 297)), QString(10, QChar(u'裏')));

    const Run moved = run({front, "--back", common, "--back-offset", "1.5,-0.5"});
    ASSERT_EQ(moved.exitCode, 0) << moved.err.toStdString();
    const QRectF backWas = firstOn(both.pdf, 2, QStringLiteral("裏"));
    const QRectF backIs = firstOn(moved.pdf, 2, QStringLiteral("裏"));
    ASSERT_FALSE(backWas.isNull());
    // The tolerance of 0.05 is a tenth of the smallest offset step, 0.5, so being off by a single
    // step fails.
    EXPECT_NEAR(backIs.left() - backWas.left(), 1.5, 0.05);
    EXPECT_NEAR(backIs.top() - backWas.top(), -0.5, 0.05);
    // Compared exactly, without a tolerance, since the offset must leave the front page alone.
    EXPECT_EQ(firstOn(moved.pdf, 1, QStringLiteral("表")),
              firstOn(both.pdf, 1, QStringLiteral("表")));

    const Run frontOnly = run({front, "--side", "front"});
    ASSERT_EQ(frontOnly.exitCode, 0) << frontOnly.err.toStdString();
    EXPECT_EQ(PdfPages::read(frontOnly.pdf).pages, 1);
    const Run backOnly = run({front, "--back", common, "--side", "back"});
    ASSERT_EQ(backOnly.exitCode, 0) << backOnly.err.toStdString();
    EXPECT_EQ(PdfTextIn(backOnly.pdf, 1, QRectF(0, 0, 210, 297)), QString(10, QChar(u'裏')));
    EXPECT_EQ(PdfPages::read(backOnly.pdf).pages, 1);

    // These arguments give no --back, and the card has no back of its own. The run ends with exit
    // code 1 and no PDF, and stderr must hold this one line and nothing more.
    const Run noBack = run({front, "--side", "back"});
    EXPECT_EQ(noBack.exitCode, 1);
    EXPECT_EQ(noBack.err,
              QStringLiteral("tavrin-print: the card has no back (--back CARD gives it one)\n"));
    EXPECT_FALSE(QFile::exists(noBack.pdf));
    const Run missing = run({front, "--back", dir.filePath("none.tvr")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("cannot read"))) << missing.err.toStdString();
    EXPECT_FALSE(QFile::exists(missing.pdf));

    // The back offset the window's duplex calibration kept moves the back where no
    // --back-offset is given; one that is given goes over it.
    UserSheetBook kept;
    // The last two values are the offset, -1 and 1, that the next run must show. Written only now,
    // because the earlier runs without --back-offset must print unshifted.
    kept.Duplex = {false, -1, 1};
    WriteTestFile(dir.filePath(QString::fromLatin1(kUserSheetFileName)),
                  UserSheetBytes(kept, 100, 100));
    const Run keptOffset = run({front, "--back", common});
    ASSERT_EQ(keptOffset.exitCode, 0) << keptOffset.err.toStdString();
    const QRectF backKept = firstOn(keptOffset.pdf, 2, QStringLiteral("裏"));
    EXPECT_NEAR(backKept.left() - backWas.left(), -1, 0.05);
    EXPECT_NEAR(backKept.top() - backWas.top(), 1, 0.05);
    // A given 0,0 has to beat the kept -1,1 and put the back exactly where the first run had it.
    const Run givenOffset = run({front, "--back", common, "--back-offset", "0,0"});
    ASSERT_EQ(givenOffset.exitCode, 0) << givenOffset.err.toStdString();
    EXPECT_EQ(firstOn(givenOffset.pdf, 2, QStringLiteral("裏")), backWas);

    const QString usage = BatchOptions::usage();
    for (const char* option : {"--back CARD", "--side front|back|both", "--duplex long|short",
                               "--back-offset DX,DY", "over its long edge", "over its short edge"})
        EXPECT_TRUE(usage.contains(QLatin1String(option))) << option;
}

// The edge and the back offset not given on the line are the kept ones; each given one goes
// over its kept value alone.
TEST(BatchTwoSidedOptions, TheKeptEdgeAndBackOffsetFillWhatIsNotGiven) {
    // The kept values differ from what parse yields by default. With no options parse leaves the
    // edge at Long, so the first row gets Short only if DuplexPrintOf goes by whether the edge was
    // given, not by its value.
    DuplexPrint kept;
    kept.edge = DuplexEdge::Short;
    kept.back = {1.5, -2};
    struct Case {
        QStringList args;
        DuplexEdge edge;
        BackOffset back;
    };
    const Case cases[] = {
        {{}, DuplexEdge::Short, {1.5, -2}},
        {{"--duplex", "long"}, DuplexEdge::Long, {1.5, -2}},
        {{"--back-offset", "0,0.5"}, DuplexEdge::Short, {0, 0.5}},
        {{"--duplex", "short", "--back-offset", "-1,0"}, DuplexEdge::Short, {-1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QString error;
        const auto o = BatchOptions::parse(QStringList{"card.tvr"} + c.args, error);
        ASSERT_TRUE(o) << error.toStdString();
        // The side is passed separately because these arguments leave it unset in the options.
        const DuplexPrint d = DuplexPrintOf(*o, BatchOptions::Side::Both, kept);
        EXPECT_EQ(d.edge, c.edge);
        EXPECT_EQ(d.back, c.back);
    }
}
