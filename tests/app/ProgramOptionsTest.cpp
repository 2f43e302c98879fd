#include "ProgramOptions.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramOptions, OneCardOrNoneAndTheInformationOptions) {
    QString error;
    auto o = ProgramOptions::parse({}, error);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->cardFile.isEmpty());
    o = ProgramOptions::parse({"名刺.tvr"}, error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->cardFile, QStringLiteral("名刺.tvr"));
    o = ProgramOptions::parse({"--", "-odd name.tvr"}, error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->cardFile, QStringLiteral("-odd name.tvr"));
    o = ProgramOptions::parse({"--version"}, error);
    ASSERT_TRUE(o && o->version);

    for (const QStringList& bad : {QStringList{"a.tvr", "b.tvr"}, QStringList{"--frobnicate"}}) {
        error.clear();
        EXPECT_FALSE(ProgramOptions::parse(bad, error)) << bad.join(' ').toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    // The help says that every start is a program of its own.
    EXPECT_TRUE(ProgramOptions::usage().contains(QStringLiteral("second window")));
}

}  // namespace
