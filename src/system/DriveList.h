#pragma once

#include <QString>

#include <vector>

// The places a user reaches files from, standing in for the drive letters of Windows: the
// root of the file system, the home folder, and the mounted volumes a user would look at
// (removable media, other disks, mounts in the home folder), not the system's own mounts.
class DriveList {
public:
    struct Drive {
        QString Root;   // absolute, ending in "/"
        QString Label;  // what the drive list shows
    };

    // The drives now: the root, the home folder, then the user's volumes by mount point.
    static DriveList current();

    explicit DriveList(std::vector<Drive> drives = {});

    const std::vector<Drive>& drives() const { return m_drives; }

    // The index of the drive `folder` (absolute) lies on: the one whose root is the longest
    // leading part of it; the root's drive when no other fits; -1 when the list is empty.
    int driveOf(const QString& folder) const;

    // Whether a mounted volume is one a user would look for files on. `mountPoint` is where it
    // is mounted, `device` what is mounted there ("/dev/sdb1", "tmpfs", "server:/share"),
    // `home` the home folder, `user` the user's login name.
    static bool isUserVolume(const QString& mountPoint, const QString& device, const QString& home,
                             const QString& user);

private:
    std::vector<Drive> m_drives;
};
