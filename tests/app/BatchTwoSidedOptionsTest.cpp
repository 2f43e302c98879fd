// The two-sided options of tavrin-print: read and checked, and refused by the tool, which does
// not print backs yet.
#include "app/BatchOptions.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(BatchTwoSidedOptions, ReadsTheBackTheSideTheEdgeAndTheBackOffset) {
    QString error;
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
    EXPECT_FALSE(o->backOffsetX);

    // Each of the four alone counts as asking for two sides; a picture takes one side.
    for (const QStringList& args :
         {QStringList{"--side", "both"}, QStringList{"--duplex=long"},
          QStringList{"--back-offset=0,0"}, QStringList{"--export", "c.png", "--side", "back"}}) {
        o = BatchOptions::parse(args, error);
        ASSERT_TRUE(o) << args.join(' ').toStdString() << ": " << error.toStdString();
        EXPECT_TRUE(o->twoSided()) << args.join(' ').toStdString();
    }
}

TEST(BatchTwoSidedOptions, WrongValuesAndCombinationsSayWhatIsWrong) {
    struct Case {
        QStringList args;
        const char* message;
    };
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
         "--template and --calibration print no card; they take none of --back, --side, "
         "--duplex and --back-offset"},
        {{"--calibration", "--back", "b.tvr"},
         "--template and --calibration print no card; they take none of --back, --side, "
         "--duplex and --back-offset"},
        {{"--export", "c.png", "--back-offset", "1,1"},
         "--duplex and --back-offset apply to printing, not to --export"},
        {{"--export", "c.png", "--side", "both"},
         "--export saves one side: --side front or --side back"},
        {{"--back", "b.tvr", "--side", "front"}, "--side front prints no back; --back is not used"},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(BatchOptions::parse(c.args, error)) << c.args.join(' ').toStdString();
        EXPECT_EQ(error, QString::fromUtf8(c.message)) << c.args.join(' ').toStdString();
    }
}

// Until the tool prints backs, a line that asks for them prints nothing, says so and ends as a
// usage error; its help names none of them.
TEST(BatchTwoSidedOptions, TheToolRefusesThemAndItsHelpLeavesThemOut) {
    QTemporaryDir dir;
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.start(QStringLiteral(TAVRIN_PRINT),
            {"--back", "common.tvr", "--pdf", dir.filePath(QStringLiteral("out.pdf"))});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()),
              QStringLiteral("tavrin-print: two-sided cards cannot be printed by this tool yet: "
                             "--back, --side, --duplex and --back-offset are not used; print the "
                             "card without them\n"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("out.pdf"))));

    const QString usage = BatchOptions::usage();
    for (const char* option : {"--back", "--side", "--duplex"})
        EXPECT_FALSE(usage.contains(QLatin1String(option))) << option;
    EXPECT_TRUE(usage.contains(QLatin1String("--offset PX,PY")));
}
