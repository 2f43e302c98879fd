/*
 * Chooses a reader for a picture file by content, not by name. The opening bytes and the size are
 * taken first and the file is closed; the first table entry whose test accepts those bytes then
 * gets the path and reads the picture. The order of the table therefore settles which format wins
 * when two tests accept the same bytes. Each refusal leaves its reason in one string, which is
 * handed out only when no picture came of it.
 */
#include "pictures/PictureLoader.h"

#include "pictures/BitmapPicture.h"
#include "pictures/MetafilePicture.h"
#include "pictures/PictureBudget.h"
#include "pictures/SvgPicture.h"
#include "system/RegularFile.h"

#include <QFile>
#include <QStringList>

#include <array>

namespace {

// Tried in this order; the first format that recognises the file's first bytes reads it.
const std::array kFormats{
    PictureLoader::Format{"bitmap", "*.bmp;*.dib;*.ico;*.png;*.jpg;*.jpeg;*.gif",
                          &BitmapPicture::recognises, &BitmapPicture::read},
    PictureLoader::Format{"svg", "*.svg", &SvgPicture::recognises, &SvgPicture::read},
    PictureLoader::Format{"metafile", "*.emf;*.wmf", &MetafilePicture::recognises,
                          &MetafilePicture::read},
};

}  // namespace

QString PictureLoader::filePatterns() {
    QStringList patterns;
    for (const Format& format : kFormats) patterns << QString::fromLatin1(format.patterns);
    return patterns.join(QLatin1Char(';'));
}

Picture PictureLoader::load(const QString& path, QString* error) {
    QString why;
    Picture picture;
    QFile file(path);
    if (path.isEmpty()) {
        why = QStringLiteral("no file name");
    } else if (!OpenRegularFile(file)) {
        why = QStringLiteral("not a regular file that can be read");
    } else {
        const QByteArray head = file.read(kHeadBytes);
        const qint64 size = file.size();
        file.close();
        why = QStringLiteral("not a picture of a known format");
        // Over the budget of any format: refused unread.
        if (size > PictureBudget::kFileBytes) why = QStringLiteral("larger than a picture may be");
        for (const Format& format : kFormats) {
            // Leaves the size reason in place: the break comes before a test could clear it.
            if (size > PictureBudget::kFileBytes) break;
            if (!format.recognises(head)) continue;
            // The reader now owns the reason; "not a known format" would be untrue from here on.
            why.clear();
            picture = Picture(format.read(path, why));
            break;
        }
    }
    if (error) *error = picture.isNull() ? why : QString();
    return picture;
}
