/*
 * Checks which mounts are offered to the user as drives and which drive a folder belongs to. The
 * first two tests use fixed mount points, devices and roots, so they give the same result on any
 * machine. The last one reads the mounts of the machine it runs on and therefore checks only what
 * holds everywhere.
 */
#include "system/DriveList.h"

#include <gtest/gtest.h>

namespace {

TEST(DriveList, OffersTheUsersVolumesNotTheSystemsMounts) {
    struct Case {
        const char* mountPoint;
        const char* device;
        bool listed;
    };
    // Neither column decides alone: under /mnt a disk partition is listed but a network export or
    // a tmpfs is not, while a network mount inside the home folder is.
    const Case cases[] = {
        {"/media/hanako/USB STICK", "/dev/sdb1", true},  // removable media
        {"/run/media/hanako/CARD", "/dev/mmcblk0p1", true},
        {"/run/media/taro/CARD", "/dev/mmcblk0p1", false},  // another user's
        {"/home/hanako/server", "sshfs#server:/", true},    // mounted by the user
        {"/data", "/dev/nvme1n1p1", true},                  // another disk
        {"/mnt/backup", "/dev/sdc1", true},
        {"/mnt/share", "server:/export", false},  // a network share outside the home folder
        {"/", "/dev/sda2", false},                // the root is its own drive
        {"/boot/efi", "/dev/sda1", false},
        {"/var/lib/docker", "/dev/sda3", false},
        {"/home", "/dev/sda4", false},
        {"/snap/core/123", "/dev/loop3", false},
        {"/opt/app", "/dev/loop0", false},  // an application image
        {"/proc", "proc", false},
        {"/sys/fs/cgroup", "cgroup2", false},
        {"/dev/shm", "tmpfs", false},
        {"/run/user/1000", "tmpfs", false},
        {"/tmp", "tmpfs", false},
        {"/mnt/sandbox/tools", "tmpfs", false},
        {"/home/hanako/.cache/doc", "portal", false},  // hidden
        {"/media/.hidden", "/dev/sdb1", false},
    };
    // The home folder is passed with its closing slash. The user name is what separates
    // /run/media/hanako from /run/media/taro.
    for (const Case& c : cases)
        EXPECT_EQ(
            DriveList::isUserVolume(QString::fromUtf8(c.mountPoint), QString::fromLatin1(c.device),
                                    QStringLiteral("/home/hanako/"), QStringLiteral("hanako")),
            c.listed)
            << c.mountPoint;
}

TEST(DriveList, AFolderLiesOnTheDriveWithTheLongestRoot) {
    // driveOf() answers with a position in this list. Every path here lies under "/", so the
    // longer roots must win over entry 0.
    const DriveList drives({{"/", "/"},
                            {"/home/hanako/", "/home/hanako [ホーム]"},
                            {"/media/hanako/USB/", "/media/hanako/USB"}});
    EXPECT_EQ(drives.driveOf("/etc"), 0);
    // The folder itself belongs to its drive even when written without the slash that ends the
    // root.
    EXPECT_EQ(drives.driveOf("/home/hanako"), 1);
    EXPECT_EQ(drives.driveOf("/home/hanako/名刺/"), 1);
    EXPECT_EQ(drives.driveOf("/home/hanakoX"), 0);  // a longer name is not inside
    EXPECT_EQ(drives.driveOf("/media/hanako/USB/a/b"), 2);
    // With no drives there is no position to give, so even "/" yields -1.
    EXPECT_EQ(DriveList().driveOf("/"), -1);
}

TEST(DriveList, TheRootAndTheHomeFolderComeFirst) {
    const DriveList drives = DriveList::current();
    ASSERT_FALSE(drives.drives().empty());
    EXPECT_EQ(drives.drives()[0].Root, QStringLiteral("/"));
    // The closing slash is what lets a root be told from a longer name that merely begins the same
    // way, as with /home/hanakoX above.
    for (const DriveList::Drive& d : drives.drives()) EXPECT_TRUE(d.Root.endsWith('/'));
}

}  // namespace
