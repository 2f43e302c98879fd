#include "drawing/ImageSurface.h"

#include "system/OutputFile.h"

#include <QByteArray>
#include <QImageWriter>

#include <cmath>

namespace {
int pixels(double length, double unitsPerInch, double dotsPerInch) {
    const double px = std::round(length / unitsPerInch * dotsPerInch);
    return px > 0 && px < 1e5 ? static_cast<int>(px) : 0;
}
}  // namespace

ImageSurface::ImageSurface(double widthMm, double heightMm, double dotsPerInch)
    : m_dotsPerInch(dotsPerInch > 0 ? dotsPerInch : 96) {
    allocate(pixels(widthMm, 25.4, m_dotsPerInch), pixels(heightMm, 25.4, m_dotsPerInch));
}

ImageSurface::~ImageSurface() {
    if (m_painter.isActive()) m_painter.end();
}

void ImageSurface::allocate(int widthPx, int heightPx) {
    detachPainter();
    if (m_painter.isActive()) m_painter.end();
    m_logicalSize = QSize(std::max(widthPx, 1), std::max(heightPx, 1));
    m_image = QImage(static_cast<int>(std::lround(m_logicalSize.width() * m_pixelRatio)),
                     static_cast<int>(std::lround(m_logicalSize.height() * m_pixelRatio)),
                     QImage::Format_RGB32);
    m_image.setDevicePixelRatio(m_pixelRatio);
    const int dotsPerMetre = static_cast<int>(std::lround(m_dotsPerInch * m_pixelRatio / 0.0254));
    m_image.setDotsPerMeterX(dotsPerMetre);
    m_image.setDotsPerMeterY(dotsPerMetre);
    m_image.fill(Qt::white);
    // The painter counts logical pixels; the image's ratio makes each of them several.
    m_painter.begin(&m_image);
    attachPainter(&m_painter, m_dotsPerInch / 25.4, Device::Raster);
}

void ImageSurface::setDevicePixelRatio(double ratio) {
    if (!(ratio > 0) || ratio == m_pixelRatio) return;
    m_pixelRatio = ratio;
    allocate(m_logicalSize.width(), m_logicalSize.height());
}

void ImageSurface::clear() { m_image.fill(Qt::white); }

void ImageSurface::resize(double widthTwips, double heightTwips) {
    const int w = pixels(widthTwips, 1440, m_dotsPerInch);
    const int h = pixels(heightTwips, 1440, m_dotsPerInch);
    if (w == m_logicalSize.width() && h == m_logicalSize.height()) {
        clear();
        return;
    }
    allocate(w, h);
}

bool ImageSurface::saveBmp(const QString& path) const { return save(path, "BMP"); }

bool ImageSurface::save(const QString& path, const char* format) const {
    // The file holds the picture at its logical size, as on any screen; it replaces an older
    // file only when it was written whole.
    QImage logical = m_image;
    if (m_pixelRatio != 1) {
        logical = m_image.scaled(m_logicalSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        logical.setDevicePixelRatio(1);
        const int dotsPerMetre = static_cast<int>(std::lround(m_dotsPerInch / 0.0254));
        logical.setDotsPerMeterX(dotsPerMetre);
        logical.setDotsPerMeterY(dotsPerMetre);
    }
    OutputFile file(path);
    if (!file.open()) return false;
    QImageWriter writer(&file, format);
    // PNG at zlib's level 4 (Qt's quality 55) instead of its default 6: the same pixels in a
    // file about 2-4 % larger, written with less searching for matches. The levels below 4
    // are faster still but make a card of few colours 40 % larger.
    if (qstricmp(format, "PNG") == 0) writer.setQuality(kPngQuality);
    if (!writer.write(logical)) return false;
    return file.commit();
}
