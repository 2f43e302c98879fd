/*
 * Finds the program's data and plugin folders from the executable's folder. Both searches prefer
 * what lies beside the executable and fall back to a path relative to it, so an installed tree can
 * be moved as a whole. The two relative paths can be set by the build.
 */
#include "system/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#ifndef TAVRIN_DATA_FROM_BIN
#define TAVRIN_DATA_FROM_BIN "../share/tavrin"
#endif
#ifndef TAVRIN_PLUGINS_FROM_BIN
#define TAVRIN_PLUGINS_FROM_BIN "../lib/tavrin/plugins"
#endif

QString WithTrailingSlash(const QString& dir) {
    // The loop stops at one character so that the root stays "/": "/a//" becomes "/a/", and both
    // "//" and an empty string become "/".
    QString d = dir;
    while (d.size() > 1 && d.endsWith(QLatin1Char('/'))) d.chop(1);
    if (!d.endsWith(QLatin1Char('/'))) d += QLatin1Char('/');
    return d;
}

namespace {

QString installedDataDirFor(const QDir& exe) {
    return QDir::cleanPath(exe.filePath(QStringLiteral(TAVRIN_DATA_FROM_BIN)));
}

}  // namespace

QString PluginPathFor(const QString& executableDir, const QString& fileName) {
    const QDir exe(executableDir);
    const QString beside = exe.absoluteFilePath(fileName);
    if (QFileInfo::exists(beside)) return beside;
    // Returned without checking that the file exists; a missing plugin shows only when it is
    // opened.
    return QDir::cleanPath(
        exe.absoluteFilePath(QStringLiteral(TAVRIN_PLUGINS_FROM_BIN "/") + fileName));
}

bool IsInstalledLayout(const QString& executableDir) {
    const QDir exe(executableDir);
    // Both must hold: without the data folder the executable's own folder is used, even when it
    // lacks the picture.
    return !QFileInfo::exists(exe.filePath(QStringLiteral("tavrin1.bmp"))) &&
           QFileInfo(installedDataDirFor(exe)).isDir();
}

QString AppDirFor(const QString& executableDir) {
    const QDir exe(executableDir);
    if (IsInstalledLayout(executableDir)) return WithTrailingSlash(installedDataDirFor(exe));
    return WithTrailingSlash(exe.absolutePath());
}

QString AppDir() { return AppDirFor(QCoreApplication::applicationDirPath()); }
