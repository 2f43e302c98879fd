/*
 * Checks how the folder of the program's data files is derived from the folder of its executable,
 * using an imitation directory tree and then the real test executable.
 */
#include "support/TestFiles.h"
#include "system/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(AppDir, BuildTreeOrInstalledDataFolder) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QDir dir(root.path());
    ASSERT_TRUE(dir.mkpath("portable"));
    WriteTestFile(dir.filePath("portable/tavrin1.bmp"));
    ASSERT_TRUE(dir.mkpath("usr/bin"));
    // Left empty: the folder's presence is enough for usr/bin to count as installed.
    ASSERT_TRUE(dir.mkpath("usr/share/tavrin"));
    ASSERT_TRUE(dir.mkpath("bare"));

    EXPECT_EQ(AppDirFor(dir.filePath("portable")), dir.filePath("portable") + "/");
    EXPECT_EQ(AppDirFor(dir.filePath("usr/bin")), dir.filePath("usr/share/tavrin") + "/");
    // With neither the picture nor a share folder, the executable's own folder is the answer, and
    // a slash already at its end is not doubled.
    EXPECT_EQ(AppDirFor(dir.filePath("bare") + "/"), dir.filePath("bare") + "/");
    EXPECT_FALSE(IsInstalledLayout(dir.filePath("portable")));
    EXPECT_TRUE(IsInstalledLayout(dir.filePath("usr/bin")));
    EXPECT_FALSE(IsInstalledLayout(dir.filePath("bare")));
}

TEST(AppDir, TheTestsRunBesideTheProgramsOwnFiles) {
    // The build copies the sample picture beside every executable it makes.
    EXPECT_TRUE(QFile::exists(AppDir() + "tavrin1.bmp")) << AppDir().toStdString();
}

}  // namespace
