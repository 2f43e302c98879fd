/*
 * Finds a file that opens for a stored picture path and loads it, either afresh at each call or
 * through a table of results. load goes through locate each time, and the table is keyed by the
 * path locate gives, so stored paths that lead to the same located path share one entry.
 */
#include "pictures/PictureFinder.h"

#include "pictures/PictureLoader.h"
#include "system/RegularFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace {

bool opens(const QString& path) {
    if (path.isEmpty()) return false;
    QFile file(path);
    return OpenRegularFile(file);
}

QString inFolder(const QString& folder, const QString& name) {
    if (folder.isEmpty() || name.isEmpty()) return QString();
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

}  // namespace

PictureFinder::PictureFinder(QString cardFolder, QString programFolder)
    : m_cardFolder(std::move(cardFolder)), m_programFolder(std::move(programFolder)) {}

QString PictureFinder::fileNameOf(const QString& stored) {
    // Without a separator both searches give -1, so the cut starts at 0 and the whole string is
    // kept.
    const qsizetype cut =
        std::max(stored.lastIndexOf(QLatin1Char('\\')), stored.lastIndexOf(QLatin1Char('/')));
    return stored.mid(cut + 1);
}

QString PictureFinder::locate(const QString& stored) const {
    if (opens(stored)) return stored;
    const QString name = fileNameOf(stored);
    for (const QString& folder : {m_cardFolder, m_programFolder}) {
        const QString candidate = inFolder(folder, name);
        if (opens(candidate)) return candidate;
    }
    return stored;
}

Picture PictureFinder::load(const QString& stored, QString* error) const {
    const QString path = locate(stored);
    if (!m_loaded) return PictureLoader::load(path, error);
    auto found = m_loaded->constFind(path);
    if (found == m_loaded->constEnd()) {
        Loaded loaded;
        loaded.picture = PictureLoader::load(path, &loaded.error);
        found = m_loaded->insert(path, loaded);
    }
    if (error) *error = found->error;
    return found->picture;
}

PictureFinder PictureFinder::loadingOnce() const {
    PictureFinder once(*this);
    // A fresh table replaces the copied pointer, so a finder that already had one does not share
    // its results with the new one.
    once.m_loaded = std::make_shared<QHash<QString, Loaded>>();
    return once;
}
