#pragma once

#include "pictures/Picture.h"

#include <QByteArray>
#include <QString>

#include <memory>

class SvgDrawing;

// A vector picture in SVG. Its natural size is the width and height its root element states
// (mm, cm, in, pt, pc, or px at 96 per inch); without them, its view box in px. It is drawn by
// the plugin tavrin-svg (SvgSupport); without the plugin an SVG picture cannot be read.
class SvgPicture : public Picture::Content {
public:
    SvgPicture(std::shared_ptr<SvgDrawing> drawing, QSizeF naturalSize);
    ~SvgPicture() override;

    static bool recognises(const QByteArray& head);
    static std::shared_ptr<const Picture::Content> read(const QString& path, QString& error);

    QSizeF naturalSize() const override { return m_naturalSize; }
    void paint(QPainter& painter, const QRectF& target) const override;

private:
    std::shared_ptr<SvgDrawing> m_drawing;
    QSizeF m_naturalSize;
};
