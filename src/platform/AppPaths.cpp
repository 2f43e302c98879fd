/*
 * Finds the directory holding the program's data and returns it with one trailing slash.
 */
#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#ifndef TAVRIN_DATA_FROM_BIN
#define TAVRIN_DATA_FROM_BIN "../share/tavrin"
#endif

QString WithTrailingSlash(const QString& dir) {
    // "a//" becomes "a/", a lone "/" is kept because the loop stops at one character, and an empty
    // string becomes "/".
    QString d = dir;
    while (d.size() > 1 && d.endsWith(QLatin1Char('/'))) d.chop(1);
    if (!d.endsWith(QLatin1Char('/'))) d += QLatin1Char('/');
    return d;
}

QString AppDirFor(const QString& executableDir) {
    const QDir exe(executableDir);
    // Tested first, so the executable's own directory wins even when the installed one exists.
    if (QFileInfo::exists(exe.filePath(QStringLiteral("tavrin1.bmp"))))
        return WithTrailingSlash(exe.absolutePath());
    const QString installed = QDir::cleanPath(exe.filePath(QStringLiteral(TAVRIN_DATA_FROM_BIN)));
    if (QFileInfo(installed).isDir()) return WithTrailingSlash(installed);
    return WithTrailingSlash(exe.absolutePath());
}

QString AppDir() { return AppDirFor(QCoreApplication::applicationDirPath()); }
