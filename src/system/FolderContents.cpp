#include "system/FolderContents.h"

#include <QDir>
#include <QFile>

#include <dirent.h>

#include <algorithm>

namespace {

// Whether the folder can be listed: what QDir reports as merely empty (no permission, gone)
// must not pass for an empty folder.
bool canList(const QString& folder) {
    DIR* d = ::opendir(QFile::encodeName(folder).constData());
    if (!d) return false;
    ::closedir(d);
    return true;
}

void sortByName(QStringList& names) {
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
}

}  // namespace

FolderContents FolderContents::read(const QString& folder) {
    FolderContents contents;
    if (folder.isEmpty() || !canList(folder)) return contents;
    const QDir dir(folder);
    contents.Folders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    contents.Files = dir.entryList(QDir::Files, QDir::NoSort);
    // Gone between the two looks: nothing to show.
    if (!dir.exists()) return FolderContents{};
    contents.Readable = true;
    sortByName(contents.Folders);
    sortByName(contents.Files);
    return contents;
}
