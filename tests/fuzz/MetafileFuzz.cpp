// Loading and drawing any bytes as a metafile: a refusal with a reason, or a picture whose
// natural size lies within the limits and that draws without fault, upright and mirrored.
#include "FuzzSupport.h"
#include "pictures/MetafilePicture.h"
#include "pictures/metafile/MetafileLimits.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString error;
    const auto picture = MetafilePicture::fromBytes(bytes, error);
    if (!picture) {
        FUZZ_CHECK(!error.isEmpty());
        return 0;
    }
    const QSizeF natural = picture->naturalSize();
    FUZZ_CHECK(natural.width() >= MetafileLimits::kMinSideMm &&
               natural.width() <= MetafileLimits::kMaxSideMm);
    FUZZ_CHECK(natural.height() >= MetafileLimits::kMinSideMm &&
               natural.height() <= MetafileLimits::kMaxSideMm);
    QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setClipRect(QRect(2, 2, 60, 44));
    picture->paint(painter, QRectF(4, 4, 40, 20));
    painter.translate(60, 46);
    painter.scale(-1, -1);
    picture->paint(painter, QRectF(0, 0, 30, 30));
    return 0;
}
