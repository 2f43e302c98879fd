#include "pictures/BitmapPicture.h"

#include "pictures/ImageDrawing.h"
#include "pictures/PictureBudget.h"
#include "system/RegularFile.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <cstring>

namespace {
constexpr double kMillimetresPerPixel = 25.4 / 96.0;

bool startsWith(const QByteArray& head, const char* magic, int length) {
    return head.size() >= length && std::memcmp(head.constData(), magic, length) == 0;
}

// The reader's format for a file that starts with `head`; empty when it is none of ours.
QByteArray formatOf(const QByteArray& head) {
    if (startsWith(head, "BM", 2)) return "bmp";
    if (startsWith(head, "\x00\x00\x01\x00", 4)) return "ico";
    if (startsWith(head, "\x89PNG\r\n\x1a\n", 8)) return "png";
    if (startsWith(head, "\xff\xd8\xff", 3)) return "jpeg";
    if (startsWith(head, "GIF87a", 6) || startsWith(head, "GIF89a", 6)) return "gif";
    return QByteArray();
}
}  // namespace

bool BitmapPicture::recognises(const QByteArray& head) { return !formatOf(head).isEmpty(); }

std::shared_ptr<const Picture::Content> BitmapPicture::read(const QString& path, QString& error) {
    QFile file(path);
    if (!OpenRegularFile(file)) {
        error = QStringLiteral("not a regular file that can be read");
        return nullptr;
    }
    // The format its first bytes name, and only that one: the reader then asks no image
    // plugin but that format's (asking them all loads every one, a good part of a start-up).
    QImageReader reader(&file, formatOf(file.peek(16)));
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(false);
    // The size the file states, read from its header before anything is decoded.
    const QSize stated = reader.size();
    // Qt's own limit on a decoded image is lower than the budget; the budget rules.
    reader.setAllocationLimit(static_cast<int>(PictureBudget::kPixels * 4 / (1024 * 1024) + 1));
    if (stated.isValid() && qint64(stated.width()) * stated.height() > PictureBudget::kPixels) {
        error = QStringLiteral("more pixels than a picture may have");
        return nullptr;
    }
    QImage image = reader.read();
    if (image.isNull()) {
        error = reader.errorString();
        return nullptr;
    }
    if (qint64(image.width()) * image.height() > PictureBudget::kPixels) {
        error = QStringLiteral("more pixels than a picture may have");
        return nullptr;
    }
    return std::make_shared<BitmapPicture>(std::move(image));
}

QSizeF BitmapPicture::naturalSize() const {
    return QSizeF(m_image.width() * kMillimetresPerPixel, m_image.height() * kMillimetresPerPixel);
}

void BitmapPicture::paint(QPainter& painter, const QRectF& target) const {
    DrawImage(painter, target, m_image, QRectF(m_image.rect()));
}
