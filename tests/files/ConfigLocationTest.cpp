#include "ConfigLocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ConfigLocation, ProgramFolderWhenFilesCanBeMadeThereElseTheUsersFolder) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QDir dir(root.path());
    ASSERT_TRUE(dir.mkdir("portable"));
    const QString user = dir.filePath("home/.config/tavrin");

    EXPECT_EQ(ConfigDirFor(dir.filePath("portable"), user), dir.filePath("portable") + "/");
    EXPECT_EQ(QDir(dir.filePath("portable")).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_FALSE(QFileInfo::exists(user));

    // A program folder that is gone, or is not a folder at all.
    EXPECT_EQ(ConfigDirFor(dir.filePath("gone"), user), user + "/");
    EXPECT_TRUE(QFileInfo(user).isDir());
    QFile notAFolder(dir.filePath("file"));
    ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
    EXPECT_EQ(ConfigDirFor(notAFolder.fileName(), user + "/"), user + "/");
    // An installed program names no folder of its own.
    EXPECT_EQ(ConfigDirFor(QString(), user), user + "/");
}

}  // namespace
