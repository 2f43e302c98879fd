/*
 * Runs ProgramOptions::parse over tables of argument lists and checks both outcomes: an options
 * value whose card file and flags match the row, or an empty result with a reason in the error
 * string. The usage text is checked apart, in its short and long forms. No program is started,
 * since parse takes the arguments as a plain list.
 */
#include "app/ProgramOptions.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramOptions, OneCardOrNoneAndTheInformationOptions) {
    // Flags left out of a row stay false, so a row is written only as far as the last flag it
    // sets: the one for "--help" stops at help and leaves helpAll and version at their defaults.
    struct Case {
        QStringList args;
        QString card;
        bool help = false, helpAll = false, version = false;
    };
    // The lists carry no program name in front. The first row is a start without arguments, which
    // is accepted and gives an empty card file.
    const Case cases[] = {
        {{}, {}},
        {{"名刺.tvr"}, "名刺.tvr"},
        {{"--", "-odd name.tvr"}, "-odd name.tvr"},
        {{"--version"}, {}, false, false, true},
        {{"--help"}, {}, true},
        {{"-h"}, {}, true},
        {{"--help-all"}, {}, false, true},
        // Qt's own options, their values not taken for a card, in each way Qt takes them.
        {{"-platform", "offscreen", "a.tvr"}, "a.tvr"},
        {{"a.tvr", "--platform", "offscreen"}, "a.tvr"},
        {{"-style=fusion", "-reverse", "a.tvr"}, "a.tvr"},
        {{"-style", "fusion", "--help"}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QString error;
        const auto o = ProgramOptions::parse(c.args, error);
        ASSERT_TRUE(o) << error.toStdString();
        EXPECT_EQ(o->cardFile, c.card);
        EXPECT_EQ(o->help, c.help);
        EXPECT_EQ(o->helpAll, c.helpAll);
        EXPECT_EQ(o->version, c.version);
    }
}

TEST(ProgramOptions, AWrongCommandLineSaysWhy) {
    // Each reason is matched as a part of the message, so the row that ends in "-platform" without
    // a value asks only that the option be named.
    const std::pair<QStringList, QString> cases[] = {
        {{"a.tvr", "b.tvr"}, "one card data file at a time (2 given)"},
        {{"--frobnicate"}, "unknown option --frobnicate"},
        {{"-frobnicate=1", "a.tvr"}, "unknown option -frobnicate"},
        {{"a.tvr", "-platform"}, "platform"},
        // Qt reads -style=NAME, but -platform only with its value after a space.
        {{"-platform=offscreen"},
         "-platform=offscreen: Qt takes the value of -platform after a "
         "space (-platform name[:options])"},
    };
    for (const auto& [args, reason] : cases) {
        QString error;
        EXPECT_FALSE(ProgramOptions::parse(args, error)) << args.join(' ').toStdString();
        EXPECT_TRUE(error.contains(reason)) << error.toStdString();
    }
}

TEST(ProgramOptions, TheHelpNamesTheProgramAndItsOptions) {
    const QString help = ProgramOptions::usage();
    EXPECT_TRUE(help.startsWith(QStringLiteral("Usage: tavrin [options] [CARD]\n")))
        << help.toStdString();
    for (const char* shown : {"--help", "--version", "CARD", "second window"})
        EXPECT_TRUE(help.contains(QLatin1String(shown))) << shown;
    // Qt's options are listed by --help-all only.
    EXPECT_FALSE(help.contains(QStringLiteral("-platform <")));
    EXPECT_TRUE(ProgramOptions::usage(true).contains(QStringLiteral("-platform <")));
}

}  // namespace
