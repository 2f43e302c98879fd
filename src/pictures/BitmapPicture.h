#pragma once

#include "pictures/Picture.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// A raster picture (BMP, ICO, PNG, JPEG, GIF). Its natural size is its pixels at 96 per inch,
// on every surface, whatever resolution the file records.
class BitmapPicture : public Picture::Content {
public:
    explicit BitmapPicture(QImage image) : m_image(std::move(image)) {}

    static bool recognises(const QByteArray& head);
    static std::shared_ptr<const Picture::Content> read(const QString& path, QString& error);

    QSizeF naturalSize() const override;
    void paint(QPainter& painter, const QRectF& target) const override;
    const QImage& image() const { return m_image; }
    const QImage* bitmap() const override { return &m_image; }

private:
    QImage m_image;
};
