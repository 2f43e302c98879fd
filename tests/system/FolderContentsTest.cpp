/*
 * Checks the listing of a folder against real files in a temporary directory: what is included, in
 * which order, and how a failed listing differs from an empty one. Both tests build their tree
 * first, call FolderContents::read() on it and compare the Readable flag with the name lists. They
 * rely on POSIX links, sockets and permissions.
 */
#include "support/TestFiles.h"
#include "system/FolderContents.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

TEST(FolderContents, ListsFoldersAndFilesByNameWithoutHiddenOnes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir d(dir.path());
    for (const char* name : {"b.tvr", "A.tvr", "a.tvr", "名刺.tvr", ".hidden.tvr", "ロゴ.bmp"})
        WriteTestFile(d.filePath(QString::fromUtf8(name)));
    for (const char* name : {"写真", "Old", ".config", "new"}) d.mkdir(QString::fromUtf8(name));
    // A link to a file counts as a file; a broken link and a socket are no files to open.
    QFile::link(d.filePath("b.tvr"), d.filePath("link.tvr"));
    // The target is never created, which makes the link a broken one.
    QFile::link(d.filePath("gone.tvr"), d.filePath("broken.tvr"));
    const QByteArray socketPath = QFile::encodeName(d.filePath("socket"));
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a short fixed array, so a long temporary path would not fit. Being strictly
    // smaller also leaves room for the closing zero that address{} put there.
    ASSERT_LT(socketPath.size(), static_cast<qsizetype>(sizeof(address.sun_path)));
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    // Binding is what creates the socket's entry in the folder; socket() alone leaves nothing on
    // disk.
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);

    const FolderContents contents = FolderContents::read(dir.path());
    ::close(s);
    EXPECT_TRUE(contents.Readable);
    // Case is ignored in the order: by character code "Old" would come before "new". The hidden
    // .config is absent.
    EXPECT_EQ(contents.Folders, (QStringList{"new", "Old", QStringLiteral("写真")}));
    // Names differing only in case both stay, the capital first. The Japanese names follow the
    // Latin ones.
    EXPECT_EQ(contents.Files,
              (QStringList{"A.tvr", "a.tvr", "b.tvr", "link.tvr", QStringLiteral("ロゴ.bmp"),
                           QStringLiteral("名刺.tvr")}));
}

TEST(FolderContents, AFolderThatCannotBeListedIsNotAnEmptyOne) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WriteTestFile(dir.filePath("file.tvr"));
    EXPECT_TRUE(FolderContents::read(dir.path()).Readable);
    EXPECT_FALSE(FolderContents::read(dir.filePath("gone")).Readable);
    // A path that leads to a file, and below an empty path, count as unreadable just like a
    // missing folder.
    EXPECT_FALSE(FolderContents::read(dir.filePath("file.tvr")).Readable);
    EXPECT_FALSE(FolderContents::read(QString()).Readable);

    // Without the right to list it (the superuser has every right, so only others can see this).
    QDir(dir.path()).mkdir("closed");
    // The file has to be written before the permissions go, since nothing could be created inside
    // afterwards. It also ensures that an empty list comes from the refusal and not from an empty
    // folder.
    WriteTestFile(dir.filePath("closed/inside.tvr"));
    QFile::setPermissions(dir.filePath("closed"), QFileDevice::Permissions{});
    const FolderContents closed = FolderContents::read(dir.filePath("closed"));
    if (::geteuid() != 0) {
        EXPECT_FALSE(closed.Readable);
        EXPECT_TRUE(closed.Files.isEmpty());
    }
    // Gives the rights back so that QTemporaryDir can delete the folder with its content at the
    // end of the test.
    QFile::setPermissions(dir.filePath("closed"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}  // namespace
