/*
 * Opens targets containing "://" as URLs and the others as local file paths.
 */
#include "DocumentOpener.h"

#include <QDesktopServices>
#include <QUrl>

bool DesktopOpener::open(const QString& target) {
    const QUrl url =
        target.contains(QLatin1String("://")) ? QUrl(target) : QUrl::fromLocalFile(target);
    return QDesktopServices::openUrl(url);
}
