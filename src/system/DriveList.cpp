/*
 * Builds the list of places offered in place of drive letters and finds which of them a folder
 * lies on. current() puts the root and home first, then adds the mounted volumes that
 * isUserVolume() accepts. Every root it stores ends in "/", and driveOf() gives the folder the
 * same ending, so that a plain prefix test compares whole folder names.
 */
#include "system/DriveList.h"

#include "system/AppPaths.h"

#include <QDir>
#include <QStorageInfo>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace {

// Strictly below: the folder itself does not count. The added slash keeps "/media2/x" from passing
// as under "/media".
bool isUnder(const QString& path, const QString& folder) {
    const QString f = WithTrailingSlash(folder);
    return path.startsWith(f) && path.size() > f.size();
}

// Folders that hold the system itself: a disk mounted there is not a place for the user's
// files, even when it is a real disk.
bool isSystemMount(const QString& mountPoint) {
    // Some of these are refused only as mount points themselves: a disk at "/srv" is left out, but
    // one at "/srv/data" is not, as "/srv" is missing from the second list.
    static const QStringList kExact = {
        QStringLiteral("/"),    QStringLiteral("/boot"), QStringLiteral("/efi"),
        QStringLiteral("/usr"), QStringLiteral("/var"),  QStringLiteral("/opt"),
        QStringLiteral("/srv"), QStringLiteral("/tmp"),  QStringLiteral("/home"),
    };
    static const QStringList kBelow = {
        QStringLiteral("/boot"), QStringLiteral("/usr"),  QStringLiteral("/var"),
        QStringLiteral("/proc"), QStringLiteral("/sys"),  QStringLiteral("/dev"),
        QStringLiteral("/run"),  QStringLiteral("/snap"), QStringLiteral("/tmp"),
    };
    if (kExact.contains(mountPoint)) return true;
    return std::any_of(kBelow.begin(), kBelow.end(),
                       [&](const QString& f) { return isUnder(mountPoint, f); });
}

bool hasHiddenPart(const QString& path) {
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return std::any_of(parts.begin(), parts.end(),
                       [](const QString& p) { return p.startsWith(QLatin1Char('.')); });
}

}  // namespace

DriveList::DriveList(std::vector<Drive> drives) : m_drives(std::move(drives)) {}

bool DriveList::isUserVolume(const QString& mountPoint, const QString& device, const QString& home,
                             const QString& user) {
    const QString m = QDir::cleanPath(mountPoint);
    // Comes before the rules that accept, so a mount such as "/home/u/.cache/x" is refused
    // although it lies in the home folder.
    if (hasHiddenPart(m)) return false;
    // Where desktops mount removable media, and what the user mounted in the home folder.
    if (isUnder(m, QStringLiteral("/media"))) return true;
    // Has to come before the system test, which refuses everything below "/run".
    if (!user.isEmpty() && isUnder(m, QStringLiteral("/run/media/") + user)) return true;
    // With "/" as home, every mount would count as lying in the home folder.
    if (!home.isEmpty() && QDir::cleanPath(home) != QStringLiteral("/") && isUnder(m, home))
        return true;
    // Another disk wherever it is mounted, unless it holds the system or is a loop image
    // (a packaged application).
    const bool disk = device.startsWith(QStringLiteral("/dev/")) &&
                      !device.startsWith(QStringLiteral("/dev/loop"));
    // What is left must be a device under "/dev/": a "tmpfs" or "server:/share" at "/mnt/x" is
    // refused here, while "/dev/sdb1" there is accepted.
    return disk && !isSystemMount(m);
}

DriveList DriveList::current() {
    std::vector<Drive> drives;
    drives.push_back({QStringLiteral("/"), QStringLiteral("/")});
    const QString home = WithTrailingSlash(QDir::homePath());
    if (home != QStringLiteral("/"))
        drives.push_back({home, QDir::cleanPath(home) + QStringLiteral(" [ホーム]")});

    // Empty when the variable is not set; the "/run/media" rule is then skipped.
    const QString user = qEnvironmentVariable("USER");
    std::vector<Drive> volumes;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid()) continue;
        const QString root = WithTrailingSlash(v.rootPath());
        if (!isUserVolume(v.rootPath(), QString::fromLocal8Bit(v.device()), home, user)) continue;
        // A root is listed once, even if several mounts share it. A home folder on its own disk,
        // say "/dev/sda3" at "/home/u", passes isUserVolume() but is already in drives.
        const bool known = std::any_of(drives.begin(), drives.end(),
                                       [&](const Drive& d) { return d.Root == root; }) ||
                           std::any_of(volumes.begin(), volumes.end(),
                                       [&](const Drive& d) { return d.Root == root; });
        if (known) continue;
        QString label = QDir::cleanPath(root);
        const QString name = v.displayName();
        // The name is added only when it tells more than the path.
        if (!name.isEmpty() && name != v.rootPath()) label += QStringLiteral(" [") + name + ']';
        volumes.push_back({root, label});
    }
    // Only the volumes are sorted, so the root and home keep their places at the front.
    std::sort(volumes.begin(), volumes.end(),
              [](const Drive& a, const Drive& b) { return a.Root < b.Root; });
    drives.insert(drives.end(), volumes.begin(), volumes.end());
    return DriveList(std::move(drives));
}

// With the roots "/", "/home/u/" and "/home/u/usb/", the folder "/home/u/usb/a" matches all three,
// with lengths 1, 8 and 12, and the result is 2. "/home/u2" matches only "/", giving 0.
int DriveList::driveOf(const QString& folder) const {
    const QString f = WithTrailingSlash(folder);
    int best = -1;
    qsizetype bestLength = -1;
    for (std::size_t i = 0; i < m_drives.size(); ++i) {
        const QString& root = m_drives[i].Root;
        // Strictly longer, so of two equal roots the first is kept.
        if (f.startsWith(root) && root.size() > bestLength) {
            best = static_cast<int>(i);
            bestLength = root.size();
        }
    }
    return best;
}
