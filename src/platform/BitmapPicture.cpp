/*
 * Recognises bitmap files by their first bytes, decodes them through QImageReader and paints the
 * result. The reading step applies the pixel budget twice, to the size the header states and to
 * the decoded image, and reports a failure as a null pointer with the reason in the error string.
 */
#include "BitmapPicture.h"

#include "ImageDrawing.h"
#include "PictureBudget.h"
#include "RegularFile.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <cstring>

namespace {
// At 96 pixels to the inch, an image 96 pixels wide is 25.4 mm wide.
constexpr double kMillimetresPerPixel = 25.4 / 96.0;

// The length is passed explicitly because the icon signature contains zero bytes, at which a
// string comparison would stop.
bool startsWith(const QByteArray& head, const char* magic, int length) {
    return head.size() >= length && std::memcmp(head.constData(), magic, length) == 0;
}
}  // namespace

bool BitmapPicture::recognises(const QByteArray& head) {
    return startsWith(head, "BM", 2)                    // Windows bitmap
           || startsWith(head, "\x00\x00\x01\x00", 4)   // icon
           || startsWith(head, "\x89PNG\r\n\x1a\n", 8)  // PNG
           || startsWith(head, "\xff\xd8\xff", 3)       // JPEG
           || startsWith(head, "GIF87a", 6) || startsWith(head, "GIF89a", 6);
}

std::shared_ptr<const Picture::Content> BitmapPicture::read(const QString& path, QString& error) {
    QFile file(path);
    if (!OpenRegularFile(file)) {
        error = QStringLiteral("not a regular file that can be read");
        return nullptr;
    }
    QImageReader reader(&file);
    reader.setAutoTransform(false);
    // The size the file states, read from its header before anything is decoded.
    const QSize stated = reader.size();
    // Qt's own limit on a decoded image is lower than the budget; the budget rules.
    reader.setAllocationLimit(static_cast<int>(PictureBudget::kPixels * 4 / (1024 * 1024) + 1));
    // Widening to 64 bits before multiplying keeps huge stated sizes from overflowing. An invalid
    // stated size passes here and is left to the check after decoding.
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
