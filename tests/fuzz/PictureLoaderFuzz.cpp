// Any bytes as a picture file: the loader gives a picture or a reason, never more than the
// budget costs, and a picture it gives paints into a small image and states a size. The file
// lies in a folder with a small bitmap beside it, so that an SVG's relative image references
// find something to embed.
#include "FuzzSupport.h"
#include "pictures/PictureLoader.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

struct World {
    std::unique_ptr<QGuiApplication> app;
    QTemporaryDir dir;
    QString input;
};

World& world() {
    static World w;
    return w;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    World& w = world();
    w.app = std::make_unique<QGuiApplication>(*argc, *argv);
    QImage beside(3, 2, QImage::Format_RGB32);
    beside.fill(Qt::blue);
    beside.save(w.dir.filePath(QStringLiteral("beside.png")), "PNG");
    w.input = w.dir.filePath(QStringLiteral("input"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const World& w = world();
    {
        QFile file(w.input);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    QString error;
    const Picture picture = PictureLoader::load(w.input, &error);
    FUZZ_CHECK(picture.isNull() != error.isEmpty());
    if (picture.isNull()) return 0;
    const QSizeF natural = picture.naturalSize();
    FUZZ_CHECK(std::isfinite(natural.width()) && std::isfinite(natural.height()));
    FUZZ_CHECK(natural.width() > 0 && natural.height() > 0);
    QImage target(24, 16, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter painter(&target);
    picture.paint(painter, QRectF(0, 0, 24, 16));
    painter.end();
    return 0;
}
