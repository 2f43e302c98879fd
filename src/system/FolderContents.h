#pragma once

#include <QString>
#include <QStringList>

// What a folder holds, as the directory list and the file list show it: the names of its
// subfolders and of its files, each sorted by name (case ignored, then by case). Names that
// begin with "." are hidden and left out, and so are entries that are neither folders nor
// files (sockets, devices, broken links).
struct FolderContents {
    // False when the folder cannot be read: it does not exist (any more), is no folder, or
    // the user may not list it. Both lists are empty then.
    bool Readable = false;
    QStringList Folders;
    QStringList Files;

    static FolderContents read(const QString& folder);
};
