#include "files/ConfigLocation.h"

#include "system/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

// Permission bits do not tell (a read-only mount, an administrator's rights): try.
bool canCreateFilesIn(const QString& dir) {
    if (!QFileInfo(dir).isDir()) return false;
    QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".tavrin-probe-XXXXXX")));
    return probe.open();
}

}  // namespace

QString ConfigDirFor(const QString& appDir, const QString& userConfigDir) {
    if (!appDir.isEmpty() && canCreateFilesIn(appDir)) return WithTrailingSlash(appDir);
    QDir().mkpath(userConfigDir);
    return WithTrailingSlash(userConfigDir);
}

QString ConfigDir() {
    const QString user = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         QStringLiteral("/tavrin");
    const bool installed = IsInstalledLayout(QCoreApplication::applicationDirPath());
    return ConfigDirFor(installed ? QString() : AppDir(), user);
}

QString ConfigFileToRead(const QString& configDir, const QString& appDir, const QString& fileName) {
    const QString written = QDir(configDir).filePath(fileName);
    if (QFileInfo::exists(written)) return written;
    const QString shipped = QDir(appDir).filePath(fileName);
    if (!appDir.isEmpty() && QFileInfo(shipped).isFile()) return shipped;
    return written;
}
