#pragma once

#include "pictures/Picture.h"

#include <QByteArray>
#include <QString>

// Loads the pictures a card names. Each file format is one entry in the loader's table: a test
// on the file's first bytes and a reader. Bitmaps (BMP, ICO, PNG, JPEG, GIF), SVG and Windows
// metafiles (EMF, WMF) are there; a new format is one more entry.
class PictureLoader {
public:
    struct Format {
        const char* name;
        // The names its files usually carry, for the open-file dialog: "*.bmp;*.png".
        const char* patterns;
        // True when `head`, the first bytes of a file, start a picture of this format.
        bool (*recognises)(const QByteArray& head);
        // Reads the file; a null content with `error` set when it cannot.
        std::shared_ptr<const Picture::Content> (*read)(const QString& path, QString& error);
    };

    // The picture in file `path`. A null picture, with the reason in `error`, when the file is
    // missing, unreadable, of no format in the table or damaged; the caller reports it.
    static Picture load(const QString& path, QString* error = nullptr);

    // The name patterns of every format in the table, in one list: "*.bmp;*.dib;...;*.svg".
    // Files are recognised by their content, so the list only helps the user find them.
    static QString filePatterns();

    // How many bytes of a file the formats' tests see.
    static constexpr int kHeadBytes = 512;
};
