/*
 * Turns a stored picture path into one that opens here, trying the path as stored, then its bare
 * file name in the card folder and the program folder, and hands the result to PictureLoader.
 */
#include "PictureFinder.h"

#include "PictureLoader.h"
#include "RegularFile.h"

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
    // Either separator may end the folder part: C:\pics\a.png gives a.png. With neither present
    // both searches give -1, and mid(0) keeps the whole string.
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
    // When no candidate opens, load still passes the loader the path as stored.
    return stored;
}

Picture PictureFinder::load(const QString& stored, QString* error) const {
    return PictureLoader::load(locate(stored), error);
}
