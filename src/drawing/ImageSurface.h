#pragma once

#include "drawing/QtSurface.h"

#include <QImage>
#include <QPainter>
#include <QSize>

// A drawing surface with a persistent image: the preview, the editor's card area, an offscreen
// picture. What is drawn stays in the image until the next clear, and can be saved.
class ImageSurface : public QtSurface {
public:
    // An empty white surface of `widthMm` x `heightMm` at `dotsPerInch` pixels per inch.
    explicit ImageSurface(double widthMm = 0, double heightMm = 0, double dotsPerInch = 96);
    ~ImageSurface() override;

    void clear() override;
    // The outer size in twips, at this surface's resolution; the image is cleared.
    void resize(double widthTwips, double heightTwips) override;

    // The image at the device's pixels: devicePixelRatio() pixels to a logical pixel.
    const QImage& image() const { return m_image; }
    // Logical pixels per inch; a logical pixel is what a window's coordinates count.
    double dotsPerInch() const { return m_dotsPerInch; }
    // The image's size in logical pixels.
    QSize logicalSize() const { return m_logicalSize; }

    // Draws with `ratio` device pixels to a logical pixel, so that a screen of high density
    // shows sharp text at the same size; the image is cleared. Saved files keep the logical
    // size.
    void setDevicePixelRatio(double ratio);
    double devicePixelRatio() const { return m_pixelRatio; }

    // Saves the current image as a Windows bitmap. False when the file cannot be written.
    bool saveBmp(const QString& path) const;
    // Saves the current image in `format` ("BMP", "PNG"), recording this surface's resolution.
    // An older file of that name is replaced only when the new one was written whole; false,
    // with the older file as it was, when it cannot be. "-" is the standard output.
    bool save(const QString& path, const char* format) const;
    // The quality a PNG file is written with: Qt maps it to zlib's compression level 4.
    static constexpr int kPngQuality = 55;

private:
    void allocate(int widthPx, int heightPx);

    double m_dotsPerInch;
    double m_pixelRatio = 1;
    QSize m_logicalSize;
    QImage m_image;
    QPainter m_painter;
};
