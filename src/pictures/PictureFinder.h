#pragma once

#include "pictures/Picture.h"

#include <QHash>
#include <QString>

#include <memory>

// Where the pictures of a card are looked for. A card names each picture by the path it was
// chosen under; a card written on Windows names it by a Windows path ("C:\Users\x\logo.bmp"),
// which cannot be opened here. When the stored path cannot be opened, the picture's file name
// (what follows the last "\" or "/") is tried in the card file's folder, then in the program's
// folder. The stored path itself is never changed.
class PictureFinder {
public:
    // Only the stored paths.
    PictureFinder() = default;
    // `cardFolder`: the card data file's folder (DataDir); `programFolder`: the program's own
    // files (AppDirectory). An empty folder is not searched.
    PictureFinder(QString cardFolder, QString programFolder);

    // The file to open for the stored path `stored`: the first of the stored path, its file
    // name in the card's folder and in the program's folder that can be opened as a file;
    // `stored` itself when none can.
    QString locate(const QString& stored) const;

    // The picture for the stored path `stored`, from the file that locate() names; a null
    // picture with the reason in `error` as PictureLoader::load gives it.
    Picture load(const QString& stored, QString* error = nullptr) const;

    // A finder for one print or export: the same places, but every file is decoded once, at
    // its first load, and later loads of it (the other cells of the sheet) get the very same
    // picture, so that a PDF embeds its image once. A picture that could not be loaded stays
    // unloadable for the rest of the run. The preview and the editor do not use it: they load
    // a picture anew at every drawing.
    PictureFinder loadingOnce() const;

    // The file name part of a Windows or a local path: what follows its last "\" or "/".
    static QString fileNameOf(const QString& stored);

private:
    struct Loaded {
        Picture picture;
        QString error;
    };

    QString m_cardFolder;
    QString m_programFolder;
    // Only in a finder from loadingOnce(): what was loaded, by the file's path; shared by the
    // finder's copies.
    std::shared_ptr<QHash<QString, Loaded>> m_loaded;
};
