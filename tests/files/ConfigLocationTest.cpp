#include "files/ConfigLocation.h"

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

TEST(ConfigLocation, StartUpReadsTheWrittenFileElseTheProgramFoldersOne) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QDir dir(root.path());
    ASSERT_TRUE(dir.mkpath("program") && dir.mkpath("user"));
    const QString program = dir.filePath("program") + "/";
    const QString user = dir.filePath("user") + "/";
    auto put = [](const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    // The program folder's file only: read there, written to the user's folder.
    put(program + "tavrin.cfg");
    EXPECT_EQ(ConfigFileToRead(user, program, "tavrin.cfg"), program + "tavrin.cfg");
    // Once the user's folder has one, that one is newer.
    put(user + "tavrin.cfg");
    EXPECT_EQ(ConfigFileToRead(user, program, "tavrin.cfg"), user + "tavrin.cfg");
    // Neither: the user's folder, where the first start writes it.
    EXPECT_EQ(ConfigFileToRead(user, program, "Tavrin.Pos"), user + "Tavrin.Pos");
    // Both folders the same (a writable program folder).
    EXPECT_EQ(ConfigFileToRead(program, program, "tavrin.cfg"), program + "tavrin.cfg");
    // A folder of that name is no file to read.
    ASSERT_TRUE(dir.mkpath("program/Tavrin.Pos"));
    EXPECT_EQ(ConfigFileToRead(user, program, "Tavrin.Pos"), user + "Tavrin.Pos");
}

}  // namespace
